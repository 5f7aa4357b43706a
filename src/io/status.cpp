#include "io/status.h"

namespace varno {

QString errorKindText(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::None: return QStringLiteral("no error");
    case ErrorKind::FileNotFound: return QStringLiteral("file not found");
    case ErrorKind::PastEnd: return QStringLiteral("input past end of file");
    case ErrorKind::TypeMismatch: return QStringLiteral("type mismatch");
    case ErrorKind::Overflow: return QStringLiteral("overflow");
    case ErrorKind::Format: return QStringLiteral("bad value");
    case ErrorKind::WriteFailed: return QStringLiteral("write failed");
    }
    return {};
}

QString Status::describe() const
{
    QString text = message.isEmpty() ? errorKindText(kind) : message;
    if (file.isEmpty()) return text;
    if (line > 0) return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(text);
    return QStringLiteral("%1: %2").arg(file, text);
}

} // namespace varno

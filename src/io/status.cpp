/*
 * Turns error kinds and Status values into text for the user, and keeps a capped problem list
 * whose last entry, once the list is full, is a running "and N more" summary.
 */
#include "io/status.h"

namespace varno {

// A value outside the listed kinds gives an empty string.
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

void addProblem(QList<Status>& problems, const Status& problem)
{
    if (problems.size() < kMaxProblems) {
        problems.append(problem);
        return;
    }
    // Past the cap, the list holds kMaxProblems problems plus one summary. The first extra problem
    // adds "and 1 more"; the next reads 1 from it and replaces it with "and 2 more". The summary
    // takes the newest problem's kind and file.
    qint64 more = 1;
    if (problems.size() > kMaxProblems) {
        // The summary's count is its one number: "and N more".
        more = problems.last().message.section(u' ', 1, 1).toLongLong() + 1;
        problems.removeLast();
    }
    problems.append(Status::failure(problem.kind, problem.file, 0, QStringLiteral("and %1 more").arg(more)));
}

} // namespace varno

#include "core/io/status.h"

#include "core/io/textconv.h"

namespace varno {

QString errorKindText(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::None:
        return QStringLiteral("no error");
    case ErrorKind::FileNotFound:
        return QStringLiteral("file not found");
    case ErrorKind::PastEnd:
        return QStringLiteral("input past end of file");
    case ErrorKind::TypeMismatch:
        return QStringLiteral("type mismatch");
    case ErrorKind::Overflow:
        return QStringLiteral("overflow");
    case ErrorKind::Format:
        return QStringLiteral("bad value");
    case ErrorKind::WriteFailed:
        return QStringLiteral("write failed");
    }
    return {};
}

// Messages quote what files hold and name files by their paths: both are
// escaped, so that a message is one line that cannot steer a terminal.
QString Status::describe() const {
    const QString text = escapedText(message.isEmpty() ? errorKindText(kind) : message);
    const QString file = escapedText(this->file);
    if (file.isEmpty()) return text;
    if (line > 0) return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(text);
    return QStringLiteral("%1: %2").arg(file, text);
}

QString problemLine(const Status& s) {
    const QString file = escapedText(s.file);
    const QString text = escapedText(s.message.isEmpty() ? errorKindText(s.kind) : s.message);
    if (s.line > 0) return QStringLiteral("%1:%2: %3").arg(file).arg(s.line).arg(text);
    return QStringLiteral("%1: %2").arg(file, text);
}

QString openProblemsText(const QList<Status>& problems, int shown) {
    // The reader keeps at most kMaxProblems and sums up the rest in a last
    // "and N more" entry, which counts towards the total.
    qint64 total = problems.size();
    if (problems.size() > kMaxProblems)
        total += problems.last().message.section(u' ', 1, 1).toLongLong() - 1;
    QString text =
        total == 1
            ? QStringLiteral("The map opened with 1 problem; check it before saving:")
            : QStringLiteral("The map opened with %1 problems; check it before saving:").arg(total);
    for (int i = 0; i < problems.size() && i < shown; ++i)
        text += u'\n' + problemLine(problems[i]);
    if (total > shown)
        text += QStringLiteral("\n... and %1 more (varno-tool check lists them all).")
                    .arg(total - shown);
    return text;
}

void addProblem(QList<Status>& problems, const Status& problem) {
    if (problems.size() < kMaxProblems) {
        problems.append(problem);
        return;
    }
    qint64 more = 1;
    if (problems.size() > kMaxProblems) {
        // The summary's count is its one number: "and N more".
        more = problems.last().message.section(u' ', 1, 1).toLongLong() + 1;
        problems.removeLast();
    }
    problems.append(
        Status::failure(problem.kind, problem.file, 0, QStringLiteral("and %1 more").arg(more)));
}

} // namespace varno

#pragma once

#include <QList>
#include <QString>

namespace varno {

// The kind of a failure; readers and writers report one of these.
enum class ErrorKind {
    None,
    FileNotFound, // open for reading of a missing or unreadable file
    PastEnd,      // a read beyond the last value of the file
    TypeMismatch, // a text that is not a number where a number is wanted
    Overflow,     // a number outside the range of the wanted type
    Format,       // a value that reads but makes no sense (bad count, bad name)
    WriteFailed,  // the file could not be written or replaced
};

// Outcome of a file operation: the kind of failure, the file, the line and a
// text fit to show a user. Errors travel as values, never as exceptions.
struct Status {
    ErrorKind kind = ErrorKind::None;
    QString file;
    int line = 0;
    QString message;

    bool ok() const { return kind == ErrorKind::None; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status failure(ErrorKind kind, const QString& file, int line, const QString& message) {
        return Status{kind, file, line, message};
    }

    // "file, line N: message", or "file: message" when no line applies.
    QString describe() const;
};

// A reader reports at most this many problems of one file; later ones are
// only counted.
inline constexpr int kMaxProblems = 100;

// Adds `problem` to a file's `problems`, keeping at most kMaxProblems; past
// that one last entry says "and N more" (N counting up), so a hostile file
// costs a bounded list however many of its parts fail.
void addProblem(QList<Status>& problems, const Status& problem);

// A problem as `varno-tool check` prints it and the editor shows it after
// opening a map: "FILE:LINE: what was expected", or "FILE: ..." without a line.
QString problemLine(const Status& s);

// The text the editor shows once after a map opened with problems: how
// many, the first few as problemLine gives them, and how many more.
QString openProblemsText(const QList<Status>& problems, int shown = 5);

// Short name of an error kind ("input past end", "overflow", ...).
QString errorKindText(ErrorKind kind);

} // namespace varno

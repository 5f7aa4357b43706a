#pragma once

#include "cli/toolargs.h"
#include "core/io/status.h"

#include <QList>
#include <QString>
#include <QTextStream>

namespace varno {

// What check found in one file: its problems, then its warnings (findings
// a sound file can have), and whether they fail the run.
struct CheckFindings {
    QString path;
    QList<Status> problems;
    QList<Status> warnings;
    // The warnings count as problems (--strict).
    bool strict = false;
    bool failed() const { return !problems.isEmpty() || (strict && !warnings.isEmpty()); }
};

// The findings as check prints them by default: one line each, problems as
// "FILE:LINE: text", warnings as "FILE:LINE: warning: text" (with strict,
// as problems), texts escaped as every message of the tool.
QString checkTextLines(const CheckFindings& findings);

// The findings as GitHub Actions workflow commands, one line each:
// "::error file=FILE,line=N::text" for a problem, "::warning ..." for a
// warning (with strict: "::error"). Property values escape %, CR, LF, ':'
// and ',', the message %, CR and LF, as the runner reads them.
QString checkGithubLines(const CheckFindings& findings);

// A JUnit XML report of the files checked, one test case a file (its
// path as the name): a failed file carries a <failure> listing its
// problems (and, with strict, its warnings); warnings otherwise go to the
// case's <system-out>.
void writeCheckJunit(const QList<CheckFindings>& files, QTextStream& out);

} // namespace varno

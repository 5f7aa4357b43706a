#pragma once

#include "cli/toolargs.h"

#include <QStringList>
#include <QTextStream>

namespace varno {

// The command-line companion: check, dump, resave and render the game's
// files with the editor's own readers and writers. `args` excludes the
// program name. Returns the exit status: 0 success, 1 failure, 2 usage.
// `processEnds`: the program ends right after, so the last file read is not
// freed (see ToolProgram).
int runTool(const QStringList& args, QTextStream& out, QTextStream& err, bool processEnds = false);

} // namespace varno

#pragma once

#include <QStringList>
#include <QTextStream>

namespace varno {

// The command-line companion: check, dump, resave and render the game's
// files with the editor's own readers and writers. `args` excludes the
// program name. Returns the exit status: 0 success, 1 failure, 2 usage.
int runTool(const QStringList& args, QTextStream& out, QTextStream& err);

// True when `args` name a command that draws text (render), which needs the
// GUI application; every other command runs on the core application.
bool toolNeedsGui(const QStringList& args);

} // namespace varno

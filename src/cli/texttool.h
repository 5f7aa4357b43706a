#pragma once

#include <QStringList>
#include <QTextStream>

namespace varno {

// varno-tool for the command lines that need no pictures (see
// toolNeedsPictures): help, usage errors, and check, dump and resave of entie
// sets, ino sets and prefab stores. Built on QtCore alone; it answers those
// command lines exactly as runTool does. Returns the exit status.
int runTextTool(const QStringList& args, QTextStream& out, QTextStream& err,
                bool processEnds = false);

} // namespace varno

#pragma once

#include <QStringList>
#include <QTextStream>

namespace varno {

// varno-tool diff and merge (see kToolUsage):
//   diff A.map B.map [PATH]    what changed from A to B, for people; exit 0
//                              when equal, 1 when different, 2 on a read error
//   merge BASE OURS THEIRS OUT [PATH]
//                              three-way merge into OUT (written atomically);
//                              exit 0 when clean, 1 with conflicts (OUT holds
//                              ours for them, listed on standard output and in
//                              a .conflicts.json), 2 on an error
// PATH (git's %P) is the map's own path when the files are git's temporary
// copies: the game folder is found from it and the conflict list goes
// beside it. Returns -1 when `args` name another command (or --help, or an
// option error), which the tool's other commands answer.
int runMapCompare(const QStringList& args, QTextStream& out, QTextStream& err,
                  bool processEnds = false);

} // namespace varno

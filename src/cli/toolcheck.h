#pragma once

#include "cli/toolargs.h"

#include <QTextStream>

namespace varno {

struct ToolProgram;

// `varno-tool check` of the files opt.rest names: each is read with
// `program` and checked (ToolFile::checkNames) on opt.jobs threads (0: one
// a processor core), and its problems, then its warnings, are printed in
// the order of the arguments, exactly as one thread prints them: as lines
// of text to `err`, or in opt.format to `out` (see checkreport.h).
// Returns 1 when a file has a problem (with opt.strict, also a warning),
// else 0.
int checkFiles(const ToolProgram& program, const ToolOptions& opt, QTextStream& out,
               QTextStream& err);

} // namespace varno

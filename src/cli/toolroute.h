#pragma once

#include <string_view>
#include <vector>

// Which program of the tool answers a command line, decided with the
// standard library alone: varno-tool decides it before any of Qt is loaded.

namespace varno {

// True when `args` (program name excluded) name a command that reads or
// writes pictures: render, make-sample, export, import, diff and merge (of
// maps), and check, dump, resave or build of a map, tile set or sprite set,
// each file's kind told by --kind or by its name as the tool tells it.
// Every other command line (help, usage errors, the entie and ino sets and
// the prefab store) needs QtCore alone. Both programs answer every command
// line alike, so a wrong answer here costs start-up time, never a result.
bool commandNeedsPictures(const std::vector<std::string_view>& args);

// Replaces this process by the program `name` in this program's folder,
// with the same arguments (argv[0] included). `tunedHeap` sets glibc's heap
// up for reading many large files on several threads (see the source).
// Returns only on failure, after printing why; the result is then the exit
// status.
int execBeside(const char* name, char** argv, bool tunedHeap);

} // namespace varno

// varno-bench COMMAND [OPTIONS]: runs the benchmark named by the command,
// which prints its figures (README.md, "Benchmarks"). Each command gets the
// command line from its name on, as if it were a program of its own.

#include "benchutil.h"

#include <cstdio>
#include <cstring>

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* options;
};

const Command kCommands[] = {
    {"mapview", varno::bench::benchMapview, ""},
    {"mapfile", varno::bench::benchMapfile,
     "[--write DIR | --open DIR | --empty DIR | --repeat DIR N]"},
    {"undo", varno::bench::benchUndo, ""},
    {"tileset", varno::bench::benchTileset, ""},
    {"hostile", varno::bench::benchHostile, ""},
    {"fill", varno::bench::benchFill, ""},
    {"merge", varno::bench::benchMerge, "[--write DIR]"},
    {"check", varno::bench::benchCheck, "[--write DIR]"},
    {"objectlist", varno::bench::benchObjectlist, ""},
    {"open", varno::bench::benchOpen, ""},
    {"tiled", varno::bench::benchTiled, "[--write DIR]"},
};

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: varno-bench COMMAND [OPTIONS]\ncommands:\n");
    for (const Command& c : kCommands)
        std::fprintf(out, "  varno-bench %s%s%s\n", c.name, *c.options ? " " : "", c.options);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        return 0;
    }
    if (argc >= 2)
        for (const Command& c : kCommands)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    if (argc >= 2) std::fprintf(stderr, "varno-bench: no command %s\n", argv[1]);
    printUsage(stderr);
    return 2;
}

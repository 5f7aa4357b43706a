#include "cli/toolroute.h"

// varno-tool: hands the command line, unchanged, to one of the two programs
// beside it. varno-tool-text answers the command lines without pictures on
// QtCore alone; varno-tool-pictures, which loads QtGui too, answers those
// that read or write pictures (maps, tile and sprite sets, render,
// make-sample). Deciding here, with no Qt library loaded, spares a command
// with pictures the start of a Qt program that it would leave at once.
int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    if (varno::commandNeedsPictures(args))
        return varno::execBeside("varno-tool-pictures", argv, true);
    return varno::execBeside("varno-tool-text", argv, false);
}

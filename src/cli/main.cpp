#include "cli/texttool.h"
#include "cli/toolargs.h"

#include <QCoreApplication>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The program beside this one that reads and writes pictures.
std::string picturesProgram() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "varno-tool-pictures";
}

// Has varno-tool-pictures' heap taken in huge pages. A check of many maps
// touches tens of megabytes of fresh heap on each thread, and on virtual
// machines a fresh page costs its fault (measured: 16 us for each 4 KB page,
// against well under 1 us a page in 2 MB pages). glibc (2.35 on) gives its
// heap transparent huge pages when this tunable is set before the program
// starts; unknown tunables are ignored. Those the caller set come after and
// win.
void askHugePages() {
    std::string tunables = "glibc.malloc.hugetlb=1";
    if (const char* given = std::getenv("GLIBC_TUNABLES"); given && *given)
        tunables += std::string(":") + given;
    ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
}

} // namespace

// varno-tool: answers the command lines without pictures itself, on QtCore
// alone, so that they start without loading QtGui and its libraries; the
// others (maps, tile and sprite sets, render, make-sample) are handed whole,
// arguments unchanged, to varno-tool-pictures in the same folder.
int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (varno::toolNeedsPictures(args)) {
        const std::string program = picturesProgram();
        askHugePages();
        if (!program.empty()) ::execv(program.c_str(), argv);
        std::fprintf(stderr, "varno-tool: cannot start %s: %s\n",
                     program.empty() ? "varno-tool-pictures" : program.c_str(),
                     std::strerror(errno));
        return 1;
    }
    QCoreApplication app(argc, argv);
    args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = varno::runTextTool(args, out, err, true);
    out.flush();
    err.flush();
    return status;
}

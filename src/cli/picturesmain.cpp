#include "cli/tool.h"

#include <QGuiApplication>
#include <cstdio>
#include <malloc.h>
#include <memory>

// varno-tool-pictures: the whole tool, started by varno-tool for the
// command lines that read or write pictures (toolNeedsPictures).
int main(int argc, char** argv) {
    // A check of many maps reads them one after the other on each thread,
    // each map tens of megabytes in blocks large and small: what one map
    // freed is kept for the next, instead of being given back to the system
    // and its pages faulted in anew (costly on virtual machines).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // One heap for every thread: glibc gives huge pages (asked for by
    // varno-tool, see execBeside) to its main heap alone, and a heap of its
    // own for each thread would be faulted in 4 KB pages, one map's worth
    // for each thread (measured: 8,000 faults more for a check of 21
    // maximal maps on two threads). The threads keep the small blocks they
    // free for themselves (the same place), so they seldom wait for the
    // heap's lock.
    mallopt(M_ARENA_MAX, 1);
    // Only drawing needs the GUI application, and it draws on the offscreen
    // platform, no display needed. Every other command starts the core
    // application alone, which loads no platform.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    if (varno::toolNeedsGui(args)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
        // Pictures are Windows bitmaps and PNGs, told by their header and
        // decoded by Qt's own built-in readers; without a plugin folder Qt
        // does not load its image format plugins (and their libraries) on
        // the first decode.
        QCoreApplication::setLibraryPaths({});
    }
    args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = varno::runTool(args, out, err, true);
    out.flush();
    err.flush();
    return status;
}

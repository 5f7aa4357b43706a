#include "cli/texttool.h"
#include "cli/toolargs.h"
#include "cli/toolroute.h"

#include <QCoreApplication>

// varno-tool-text: the command lines without pictures, on QtCore alone, so
// that they start without loading QtGui and its libraries. varno-tool starts
// it for them; a command line with pictures started here directly is handed
// on, arguments unchanged, to varno-tool-pictures in the same folder.
int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (varno::toolNeedsPictures(args)) return varno::execBeside("varno-tool-pictures", argv, true);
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

#include "cli/tool.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // No display is needed: drawing runs on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = varno::runTool(args, out, err);
    out.flush();
    err.flush();
    return status;
}

#include "app/shell/appstate.h"
#include "app/shell/frmloading.h"
#include "app/shell/frmmapedit.h"
#include "app/ui/qtdialogs.h"
#include "core/io/paths.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// True when Qt can show windows: a display, a Wayland socket, or a
// platform chosen by hand (offscreen, vnc, ...).
bool haveDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "varno-mapedit: no display found (DISPLAY is not set); run it under a desktop "
                     "session or with: xvfb-run -a %s\n",
                     argc > 0 ? argv[0] : "varno-mapedit");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varno Map Editor"));

    varno::AppState state;
    state.appDir = varno::resolveAppDir();
    varno::QtDialogs dialogs;
    std::unique_ptr<varno::FrmMapEdit> frame;

    auto* loading = new varno::FrmLoading;
    loading->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(loading, &varno::FrmLoading::finished, [&] {
        frame = std::make_unique<varno::FrmMapEdit>(state, dialogs);
        dialogs.setParent(frame.get());
        frame->showMaximized();
        frame->startAutosave();
    });
    loading->show();
    loading->timer()->start();
    const int status = app.exec();
    frame.reset();
    return status;
}

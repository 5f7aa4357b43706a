#include "app/shell/frmloading.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/state/recentmaps.h"
#include "app/ui/qtdialogs.h"
#include "editor/session/gamefolder.h"
#include "editor/session/startsets.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// True when Qt can show windows: a display, a Wayland socket, or a
// platform chosen by hand (offscreen, vnc, ...).
bool haveDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool askedForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (askedForHelp(argc, argv)) {
        std::printf("usage: varno-mapedit [FILE.map ...]\n"
                    "Opens the editor on the game folder $VARNO_APPDIR, else on the game folder\n"
                    "of the first map named (the nearest folder holding it, or above it, that\n"
                    "holds maps/, gameenties/, gameinos/, graph/tilesets/ and graph/spritesets/),\n"
                    "else on the game folder used last; then opens each map named, as File > Open\n"
                    "does. Without any, it offers to choose a game folder or to copy the sample\n"
                    "game.\n");
        return 0;
    }
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "varno-mapedit: no display found (DISPLAY is not set); run it under a desktop "
                     "session or with: xvfb-run -a %s\n",
                     argc > 0 ? argv[0] : "varno-mapedit");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varno Map Editor"));
    // The installed desktop entry and icon (packaging/), for the desktop's
    // task bar and window list.
    QGuiApplication::setDesktopFileName(QStringLiteral("varno-mapedit"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("varno-mapedit")));
    // The maps named on the command line (Qt took its own options out).
    const QStringList maps = varno::commandLineMaps(QApplication::arguments());

    varno::AppState state;
    state.settingsFile = varno::defaultSettingsFile();
    // VARNO_APPDIR pins the game folder; without it, the first map named
    // that lies in a game folder chooses it, else the one used last.
    const QString pinned = qEnvironmentVariable("VARNO_APPDIR");
    state.appDir = varno::startGameFolder(
        pinned, maps, varno::EditorSettings(state.settingsFile).recentGameFolders().value(0));
    state.followMapGameFolder = pinned.isEmpty();
    varno::QtDialogs dialogs;
    dialogs.rememberFoldersIn(state.settingsFile);
    std::unique_ptr<varno::FrmMapEdit> frame;

    auto* loading = new varno::FrmLoading;
    loading->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(loading, &varno::FrmLoading::finished, [&] {
        frame = std::make_unique<varno::FrmMapEdit>(state, dialogs);
        dialogs.setParent(frame.get());
        // Where the frame was when the editor last ended, else maximised.
        if (frame->restoreLayout()) {
            frame->show();
        } else {
            // The whole screen also where nothing maximises windows (a
            // virtual display without a window manager).
            if (const QScreen* screen = frame->screen())
                frame->setGeometry(screen->availableGeometry());
            frame->showMaximized();
        }
        if (state.appDir.isEmpty()) {
            // None yet: the user chooses one or copies the sample game, or
            // quits.
            if (!frame->offerGameFolder()) {
                QCoreApplication::exit(0);
                return;
            }
        } else {
            // A game folder with one set of a kind starts with it loaded.
            varno::loadStartSets(state, dialogs);
            if (pinned.isEmpty())
                varno::EditorSettings(state.settingsFile).addRecentGameFolder(state.appDir);
        }
        for (const QString& map : maps)
            frame->openMapFile(map);
        frame->startAutosave();
    });
    loading->show();
    loading->timer()->start();
    const int status = app.exec();
    frame.reset();
    return status;
}

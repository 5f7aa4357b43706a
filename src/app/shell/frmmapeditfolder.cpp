#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/state/recentmaps.h"
#include "editor/session/cataloguesaving.h"
#include "editor/session/gamefolder.h"
#include "editor/ui/dialogs.h"

#include <QDir>
#include <QFileInfo>

// The main frame's game folder: choosing, switching and showing it.

namespace varno {

bool FrmMapEdit::openGameFolder(const QString& folder) {
    // The folder already open (by any path to it) stays open as it is.
    const QString open = QFileInfo(m_state.appDir).canonicalFilePath();
    if (!open.isEmpty() && open == QFileInfo(folder).canonicalFilePath()) {
        EditorSettings(m_state.settingsFile).addRecentGameFolder(m_state.appDir);
        return true;
    }
    // The questions closing the editor asks; Cancel keeps everything.
    if (!confirmExit()) return false;
    // The map windows close without asking again (their closing was
    // confirmed), and go before the sets they were drawn with; the library
    // windows stay and show the new sets.
    for (FrmMap* map : mapWindows()) {
        QWidget* window = map->parentWidget() ? map->parentWidget() : map;
        if (window->close()) delete window;
    }
    enterGameFolder(m_state, m_dialogs, QDir::cleanPath(folder));
    EditorSettings(m_state.settingsFile).addRecentGameFolder(m_state.appDir);
    showGameFolder();
    return true;
}

void FrmMapEdit::chooseGameFolder() {
    const QString start = m_state.appDir.isEmpty() ? QDir::homePath() : m_state.appDir;
    if (const QString folder = varno::chooseGameFolder(m_dialogs, start); !folder.isEmpty())
        openGameFolder(folder);
}

bool FrmMapEdit::offerGameFolder() {
    const QString folder = varno::offerGameFolder(m_dialogs, QDir::homePath());
    return !folder.isEmpty() && openGameFolder(folder);
}

void FrmMapEdit::showGameFolder() {
    setWindowTitle(frameCaption(m_state.appDir));
}

} // namespace varno

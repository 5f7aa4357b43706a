#include "tiles/tileops.h"

#include "io/paths.h"
#include "shell/editorstate.h"
#include "ui/dialogs.h"

namespace varno {

Status openTileSet(EditorState& state, Dialogs& dialogs, const QString& path) {
    const Status st = state.tileLib.read(path, dataPath(state.appDir, sub::tiles));
    if (!st) {
        dialogs.message(QString::fromLatin1(kTileSetReadFailed), QStringLiteral("Error apeared!"),
                        MsgIcon::Critical);
        return st;
    }
    state.tileSet = fileNamePart(path);
    return st;
}

Status saveTileSet(const EditorState& state, Dialogs& dialogs, const QString& path) {
    const Status st = state.tileLib.write(path);
    if (!st)
        dialogs.message(QStringLiteral("The tile set was not saved.\n%1").arg(st.describe()),
                        QStringLiteral("Can't save tile set"), MsgIcon::Critical);
    return st;
}

} // namespace varno

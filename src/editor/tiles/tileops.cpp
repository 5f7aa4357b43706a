/*
 * Opens and saves the tile set held by a TileCatalogue, whose references point into the
 * editor-wide state, and reports failures through Dialogs. Bitmaps always come from, or go to, the
 * game's tile folder found from appDir. Both functions return the Status so that callers such as
 * loadStartSets can tell whether the operation worked.
 */
#include "editor/tiles/tileops.h"

#include "core/io/paths.h"
#include "core/tiles/tileset.h"
#include "editor/ui/dialogs.h"

namespace varno {

void tellTileSetReadFailed(Dialogs& dialogs, const Status& status) {
    dialogs.message(QString::fromLatin1(kTileSetReadFailed) + u'\n' + status.describe(),
                    QStringLiteral("Error apeared!"), MsgIcon::Critical);
}

Status openTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path) {
    // replaceTileSet updates the library and the set name; on failure the message is shown and the
    // callback is skipped.
    const Status st =
        replaceTileSet(cat.tileLib, cat.tileSet, path, dataPath(cat.appDir, sub::tiles));
    if (!st) {
        tellTileSetReadFailed(dialogs, st);
        return st;
    }
    if (cat.tileSetChanged) cat.tileSetChanged();
    return st;
}

Status saveTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path) {
    const Status st = cat.tileLib.write(path, dataPath(cat.appDir, sub::tiles));
    // The set is marked as saved to this path only when the write succeeded.
    if (st)
        cat.tileLib.markSaved(path);
    else
        dialogs.message(QStringLiteral("The tile set was not saved.\n%1").arg(st.describe()),
                        QStringLiteral("Can't save tile set"), MsgIcon::Critical);
    return st;
}

} // namespace varno

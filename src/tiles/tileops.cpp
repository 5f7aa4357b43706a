#include "tiles/tileops.h"

#include "io/paths.h"
#include "tiles/tileset.h"
#include "ui/dialogs.h"

namespace varno {

Status openTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path) {
    // Read aside and take the result only when the whole file was read: a
    // half-read set would be saved over a good file later.
    TileLibrary fresh;
    const Status st = fresh.read(path, dataPath(cat.appDir, sub::tiles));
    if (!st) {
        dialogs.message(QString::fromLatin1(kTileSetReadFailed) + u'\n' + st.describe(),
                        QStringLiteral("Error apeared!"), MsgIcon::Critical);
        return st;
    }
    TileLibrary& lib = cat.tileLib;
    lib.tiles = std::move(fresh.tiles);
    lib.tilePics = std::move(fresh.tilePics);
    lib.tileGroups = std::move(fresh.tileGroups);
    lib.groupCount = fresh.groupCount;
    cat.tileSet = fileNamePart(path);
    lib.markSaved(path);
    if (lib.replaced) lib.replaced(true);
    if (cat.tileSetChanged) cat.tileSetChanged();
    return st;
}

Status saveTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path) {
    const Status st = cat.tileLib.write(path, dataPath(cat.appDir, sub::tiles));
    if (st)
        cat.tileLib.markSaved(path);
    else
        dialogs.message(QStringLiteral("The tile set was not saved.\n%1").arg(st.describe()),
                        QStringLiteral("Can't save tile set"), MsgIcon::Critical);
    return st;
}

} // namespace varno

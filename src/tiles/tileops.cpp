#include "tiles/tileops.h"

#include "io/paths.h"
#include "tiles/tileset.h"
#include "ui/dialogs.h"

namespace varno {

Status openTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path) {
    const Status st = cat.tileLib.read(path, dataPath(cat.appDir, sub::tiles));
    if (!st) {
        dialogs.message(QString::fromLatin1(kTileSetReadFailed), QStringLiteral("Error apeared!"),
                        MsgIcon::Critical);
        return st;
    }
    cat.tileSet = fileNamePart(path);
    if (cat.tileSetChanged) cat.tileSetChanged();
    return st;
}

Status saveTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path) {
    const Status st = cat.tileLib.write(path, dataPath(cat.appDir, sub::tiles));
    if (!st)
        dialogs.message(QStringLiteral("The tile set was not saved.\n%1").arg(st.describe()),
                        QStringLiteral("Can't save tile set"), MsgIcon::Critical);
    return st;
}

} // namespace varno

/*
 * Loads, at editor start, each kind of set whose data folder holds exactly one file of its
 * extension: tiles, sprites, enties and inos, in that order, then prefabs once an entie set is in.
 * onlySetFile picks the file. The tile and sprite open functions show their own read failures,
 * while entie and ino failures are shown here. Prefabs come last because readPrefabs reads them
 * against the entie library just loaded. The returned StartSets records which loads succeeded.
 */
#include "editor/session/startsets.h"

#include "core/io/paths.h"
#include "editor/session/editorstate.h"
#include "editor/sprites/spritecommands.h"
#include "editor/tiles/tileops.h"
#include "editor/ui/dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace varno {

QString onlySetFile(const QString& folder, const QString& suffix) {
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.") + suffix}, QDir::Files | QDir::Readable,
                      QDir::Name | QDir::IgnoreCase);
    return files.size() == 1 ? dir.filePath(files.first()) : QString();
}

namespace {

// The prefab file read into the store as the entie set now loaded reads it.
bool loadPrefabsQuietly(EditorState& state) {
    // A missing prefab file is no error: the store is left as it was and the flag stays false.
    const QString path = dataPath(state.appDir, sub::prefabFile);
    if (!QFileInfo::exists(path)) return false;
    // The file is read into a separate store and moved into state only on the path that keeps it,
    // so the loaded prefabs are not mixed with what the store held before.
    PrefabStore loaded;
    const PrefabReadResult result = readPrefabs(path, state.entieLib, loaded);
    if (!result.fatal) return false;
    state.prefabLib.prefabs = std::move(loaded.prefabs);
    // What was skipped is not in the store: the file is not what was loaded,
    // and the factory asks before it saves over it.
    state.prefabLib.markSaved(result.skipped.isEmpty() ? path : QString());
    // The listener hears that the whole store was replaced rather than one prefab changing.
    if (state.prefabsChanged) state.prefabsChanged({PrefabChange::Kind::Replaced, -1});
    return true;
}

} // namespace

StartSets loadStartSets(EditorState& state, Dialogs& dialogs) {
    StartSets loaded;
    const QString& appDir = state.appDir;
    // A kind with no matching file or several is skipped without a message, and its flag stays
    // false.
    if (const QString path = onlySetFile(dataPath(appDir, sub::tileSets), QStringLiteral("tsf"));
        !path.isEmpty())
        loaded.tiles = bool(openTileSet(state.tiles(), dialogs, path));
    if (const QString path = onlySetFile(dataPath(appDir, sub::spriteSets), QStringLiteral("ssf"));
        !path.isEmpty())
        loaded.sprites = openSpriteSet(state.sprites(), dialogs, path);
    if (const QString path = onlySetFile(dataPath(appDir, sub::enties), QStringLiteral("gef"));
        !path.isEmpty()) {
        // Unlike tiles and sprites, openEntieSet takes no dialogs, so its failure is shown here
        // with the file name part and the status text.
        const Status st = openEntieSet(state.enties(), path);
        loaded.enties = bool(st);
        if (!st)
            dialogs.message(QStringLiteral("Can't open the entie set %1\n%2")
                                .arg(fileNamePart(path), st.describe()),
                            QStringLiteral("Can't open entie set"), MsgIcon::Exclamation);
    }
    if (const QString path = onlySetFile(dataPath(appDir, sub::inos), QStringLiteral("ino"));
        !path.isEmpty()) {
        const Status st = openInos(state.inos(), path);
        loaded.inos = bool(st);
        if (!st)
            dialogs.message(QStringLiteral("The ino set could not be read.\n") + st.describe(),
                            QString(), MsgIcon::Exclamation);
    }
    // This runs only after an entie set loaded, because readPrefabs resolves prefabs against
    // state.entieLib.
    if (loaded.enties) loaded.prefabs = loadPrefabsQuietly(state);
    return loaded;
}

} // namespace varno

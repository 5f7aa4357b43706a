/*
 * Loads each kind of set from a file path into the workspace by a reader of that kind. Tile and
 * sprite loads also pass the folder of their data and call their change callback here.
 */
#include "core/workspace.h"

#include "core/io/paths.h"

namespace varno {

Status Workspace::loadEntieSet(const QString& path) {
    return openEntieSet({entieLib, entiesSet, appDir, entieSetChanged}, path);
}

Status Workspace::loadTileSet(const QString& path) {
    const Status st = replaceTileSet(tileLib, tileSet, path, dataPath(appDir, sub::tiles));
    // A change is told only after a successful read, and only when a callback is set, since any of
    // them may be empty.
    if (st && tileSetChanged) tileSetChanged();
    return st;
}

Status Workspace::loadSpriteSet(const QString& path) {
    const Status st = replaceSpriteSet(spriteLib, spriteSet, path, dataPath(appDir, sub::sprites));
    if (st && spriteSetChanged) spriteSetChanged();
    return st;
}

Status Workspace::loadInoSet(const QString& path) {
    return openInos({inoLib, inoSet, appDir, &inoSetChanged}, path);
}

} // namespace varno

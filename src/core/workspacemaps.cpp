// What reads and writes maps with the sets of a workspace: apart from the map
// file code, which knows set names and sets, not the workspace that holds
// them.

#include "core/io/paths.h"
#include "core/map/mapfile.h"
#include "core/workspace.h"

namespace varno {

Status savemap(const MapContent& doc, const Workspace& state, const QString& path) {
    return savemap(doc, {state.entiesSet, state.tileSet, state.spriteSet, state.inoSet},
                   state.entieLib, path);
}

QString& WorkspaceMapSets::name(MapSet kind) const {
    switch (kind) {
    case MapSet::Entie:
        return m_workspace.entiesSet;
    case MapSet::Tile:
        return m_workspace.tileSet;
    case MapSet::Sprite:
        return m_workspace.spriteSet;
    case MapSet::Ino:
        break;
    }
    return m_workspace.inoSet;
}

QString WorkspaceMapSets::loadedName(MapSet kind) const {
    return name(kind);
}

MapSets::Load WorkspaceMapSets::load(MapSet kind, const QString& setName) {
    // A name from the file becomes a path only inside its own folder.
    if (!isBareName(setName)) return Load::Failed;
    static const char* const folders[4] = {sub::enties, sub::tileSets, sub::spriteSets, sub::inos};
    const Status st =
        loadSet(kind, pathInFolder(dataPath(m_workspace.appDir, folders[int(kind)]), setName));
    if (!st) {
        // A tile or sprite set that does not load leaves the map on the
        // loaded one; the other sets fail the step.
        if (kind != MapSet::Tile && kind != MapSet::Sprite) return Load::Failed;
        setFailed(kind, st);
        return Load::KeptLoaded;
    }
    // The set is known by the name the map gives it.
    name(kind) = setName;
    return Load::Loaded;
}

Status WorkspaceMapSets::loadSet(MapSet kind, const QString& path) {
    switch (kind) {
    case MapSet::Entie:
        return m_workspace.loadEntieSet(path);
    case MapSet::Tile:
        return m_workspace.loadTileSet(path);
    case MapSet::Sprite:
        return m_workspace.loadSpriteSet(path);
    case MapSet::Ino:
        break;
    }
    return m_workspace.loadInoSet(path);
}

const EntieSet& WorkspaceMapSets::entieSet() const {
    return m_workspace.entieLib;
}

const SpriteLibrary& WorkspaceMapSets::spriteSet() const {
    return m_workspace.spriteLib;
}

void WorkspaceMapSets::setFailed(MapSet, const Status&) {}

} // namespace varno

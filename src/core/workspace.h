#pragma once

#include "core/entie/entieset.h"
#include "core/ino/inoset.h"
#include "core/io/status.h"
#include "core/prefabs/prefabstore.h"
#include "core/sprites/spriteset.h"
#include "core/tiles/tileset.h"

#include <QString>
#include <functional>

namespace varno {

// The loaded catalogues of one game folder, each with the bare name of the
// file it came from: what maps are read, drawn and written with. The editor
// keeps one for all its windows; varno-tool makes one a file.
class Workspace {
public:
    // The game folder that every data path starts from.
    QString appDir;

    // Bare file names of the loaded sets.
    QString entiesSet;
    QString tileSet;
    QString spriteSet;
    QString inoSet;

    SpriteLibrary spriteLib;
    InoSet inoLib;
    EntieSet entieLib;
    TileLibrary tileLib;
    PrefabStore prefabLib;

    // Told after a change of a catalogue; each may be empty.
    // The entie set was replaced: lists of enties are to be refilled.
    std::function<void()> entieSetChanged;
    // A tile set was loaded or a tile took another picture: every cell is
    // to be drawn anew.
    std::function<void()> tileSetChanged;
    // The prefab store changed (made, renamed, removed, loaded).
    std::function<void(const PrefabChange&)> prefabsChanged;
    // A sprite set was loaded: objects are to be drawn with its frames.
    std::function<void()> spriteSetChanged;
    // An ino set was loaded.
    std::function<void()> inoSetChanged;

    // Replace the loaded set of a kind by the file at `path`, name it after
    // the file and tell the change. A set is replaced only when its whole
    // file read (the ino set as its reader says); on failure the loaded set
    // and its name stay.
    Status loadEntieSet(const QString& path);
    Status loadTileSet(const QString& path);
    Status loadSpriteSet(const QString& path);
    Status loadInoSet(const QString& path);
};

} // namespace varno

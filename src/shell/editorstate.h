#pragma once

#include "entie/entieset.h"
#include "ino/inoset.h"
#include "prefabs/prefabfactory.h"
#include "prefabs/prefabstore.h"
#include "sprites/spritecommands.h"
#include "sprites/spriteset.h"
#include "tiles/tileops.h"
#include "tiles/tileset.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace varno {

// Toolbar buttons whose state other code reads by number (down = 1, up = 0).
namespace toolbar {
inline constexpr int NewMap = 1, OpenMap = 2, SaveMap = 3;
inline constexpr int DrawEntieName = 5, DrawObjectsFrame = 6, FillObjectsRect = 7;
inline constexpr int AllFramesSameSize = 8, PickupUsingFrame = 9, DrawObjectsId = 10;
inline constexpr int AlignToGrid = 12;
inline constexpr int Count = 12;
} // namespace toolbar

// The editor-wide state: one object made by the main frame and handed to
// every window. Catalogues (tile, sprite, entie and ino sets, prefabs) are
// members of their own types, added by their subsystems below.
class EditorState {
public:
    EditorState();

    // The game folder that every data path starts from.
    QString appDir;

    int32_t mapcount = 0;
    int32_t gridcolor = 0;
    int32_t gridbackcolor = 0;
    // Bare file names of the loaded sets.
    QString entiesSet;
    QString tileSet;
    QString spriteSet;
    QString inoSet;
    int16_t selTile = 0;
    int16_t selSprite = 0;

    // Catalogues ------------------------------------------------------------
    SpriteLibrary spriteLib;
    InoSet inoLib;
    EntieSet entieLib;
    TileLibrary tileLib;
    PrefabStore prefabLib;

    // Each catalogue as its windows and loaders see it: the set with its file
    // name (and chosen entry), bound to the members above.
    TileCatalogue tiles() { return {tileLib, tileSet, selTile, appDir, tileSetChanged}; }
    SpriteCatalogue sprites() { return {spriteLib, spriteSet, selSprite, appDir}; }
    EntieCatalogue enties() { return {entieLib, entiesSet, appDir, entieSetChanged}; }
    InoCatalogue inos() { return {inoLib, inoSet, appDir}; }
    PrefabCatalogue prefabs() { return {prefabLib, entieLib, appDir, &prefabsChanged}; }

    // Toolbar toggles, read and set by button number 1..12.
    int toolbarState(int button) const;
    void setToolbarState(int button, int down);

    // Status bar text panels, by number from 1.
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString& text);

    // Called when a toolbar state or a status panel changes, so that the
    // main frame can show it. Either may be empty.
    std::function<void(int button, int down)> toolbarChanged;
    std::function<void(int panel, const QString& text)> statusChanged;

    // Called after a set loader replaced the entie set, so that every map
    // window refills its entie list.
    std::function<void()> entieSetChanged;
    // Called after a tile set was loaded or a tile took another picture, so
    // that every map window draws every cell anew.
    std::function<void()> tileSetChanged;
    // Called after "MakePrefab" in a map window added a prefab, so that the
    // prefab factory opens (when it is not open) and lists it.
    std::function<void()> prefabMade;
    // Called after every change of the prefab store (made, renamed, removed,
    // loaded), so that every map window's prefab list follows it.
    std::function<void(const PrefabChange&)> prefabsChanged;

private:
    std::array<int, toolbar::Count + 1> m_toolbar{};
    std::array<QString, 5> m_status;
};

} // namespace varno

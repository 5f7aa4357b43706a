#pragma once

#include "core/objects/overlay.h"
#include "core/prefabs/prefabstore.h"
#include "core/sprites/spriteset.h"
#include "core/tiles/tileset.h"
#include "core/workspace.h"
#include "editor/prefabs/prefabfactory.h"
#include "editor/sprites/spritecommands.h"
#include "editor/tiles/tileops.h"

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
// every window. The catalogues with their file names are the workspace's.
class EditorState : public Workspace {
public:
    EditorState();

    int32_t mapcount = 0;
    int32_t gridcolor = 0;
    int32_t gridbackcolor = 0;
    int16_t selTile = 0;
    int16_t selSprite = 0;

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

    // Called after "MakePrefab" in a map window added a prefab, so that the
    // prefab factory opens (when it is not open) and lists it.
    std::function<void()> prefabMade;

private:
    std::array<int, toolbar::Count + 1> m_toolbar{};
    std::array<QString, 5> m_status;
};

// The object overlay's toggles as the toolbar now shows them.
OverlayToggles overlayToggles(const EditorState& state);

} // namespace varno

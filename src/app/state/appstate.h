#pragma once

#include "core/objects/overlay.h"
#include "editor/session/editorstate.h"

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

// The state of the editor's windows on top of the editor-wide state: the
// toolbar's toggles, the status bar's panels, the grid's colours and the
// number of map windows opened. The main frame shows and changes them; the
// canvases read them and hand them to the drawing and the tools as values.
class AppState : public EditorState {
public:
    AppState();

    int32_t mapcount = 0;
    int32_t gridcolor = 0;
    int32_t gridbackcolor = 0;
    // View > Show grid: grid lines drawn over the tiles.
    bool showGrid = false;
    // The file the editor keeps its recent maps, its frame's layout and its
    // dialogs' last folders in between runs; empty: nothing is remembered.
    QString settingsFile;
    // "draw sprites" on the Tools toolbar: objects show their sprites.
    bool drawSprites = true;
    // A map of another game folder, opened or dropped, asks whether to
    // switch to that folder (the editor without VARNO_APPDIR); else it opens
    // with the open game folder's sets.
    bool followMapGameFolder = false;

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
OverlayToggles overlayToggles(const AppState& state);

} // namespace varno

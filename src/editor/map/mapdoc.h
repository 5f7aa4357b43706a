#pragma once

#include "core/map/mapcontent.h"
#include "core/map/viewport.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace varno {

// The pointer over the canvas: where it is and where its buttons last went
// down and up.
struct MapPointer {
    bool dragging = false;
    int16_t mouseX = 0;
    int16_t mouseY = 0;
    double lastX = 0;
    double lastY = 0;
    int16_t downX = 0;
    int16_t downY = 0;
    int16_t upX = 0;
    int16_t upY = 0;
};

// The selected object and the number of marked ones (the marks themselves
// are on the objects, MapObj::marked).
struct MapSelection {
    int16_t OBJselected = -1;
    int16_t markedCount = 0;
};

// The state of the canvas tools: what a press on the selected object does.
struct MapTools {
    // Object manipulation states of OBJcontrol.
    static constexpr int16_t kNoObject = 0, kMoving = 123, kResizing = 234;

    int16_t OBJcontrol = kNoObject;
    bool OBJadd = false;
};

// Everything of one map window but its content: what the window and its
// tools change directly, never as undo steps.
struct MapViewState : MapViewport, MapPointer, MapSelection, MapTools {
    // A whole map assigned to its view state would drop its content.
    MapViewState& operator=(const struct MapDoc&) = delete;

    int32_t winNum = 0;
    // The file this map was last saved to or read from without a failure;
    // empty for a new map. File > Save writes here, the caption shows it.
    QString filePath;
    // The window's own clipboard of objects.
    std::vector<MapObj> objClipboard;
};

// One map window's map: its content and its view state.
struct MapDoc : MapContent, MapViewState {};

} // namespace varno

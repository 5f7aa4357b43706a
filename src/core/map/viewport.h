#pragma once

#include <cstdint>

namespace varno {

// Where a view of a map looks, as drawing takes it: the camera (the top-left
// cell shown), the camera before its last step (drawing after a step skips
// the cells that show the same tile as before) and the zoom in pixels a
// cell. A plain value; a map window keeps its own.
struct MapViewport {
    int16_t camx = 0;
    int16_t camy = 0;
    int16_t lcamx = 0;
    int16_t lcamy = 0;
    uint8_t zoom = 50;
};

} // namespace varno

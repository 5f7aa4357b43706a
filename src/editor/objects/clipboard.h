#pragma once

#include "core/map/mapdoc.h"

namespace varno {

// Unmarks every object of the map.
void clearMarks(MapDoc& doc);

// Copies the marked objects into the window's clipboard, positions relative
// to the view. Does nothing while no object is selected; with none marked
// the clipboard becomes one empty record.
void copy_obj(MapDoc& doc);

// The objects a paste adds: copies of the clipboard at the view's current
// corner, unmarked. Empty when the paste adds nothing (a clipboard never
// filled or empty, or a paste that would leave the 16-bit range).
std::vector<MapObj> pastedObjects(const MapDoc& doc);

} // namespace varno

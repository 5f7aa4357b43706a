#pragma once

#include "editor/map/mapdoc.h"

#include <QPoint>
#include <vector>

namespace varno {

// Unmarks every object of the map. (Functions here read the map as `map`
// and change its view state through `view`, the same map's.)
void clearMarks(const MapDoc& map, MapViewState& view);
inline void clearMarks(MapDoc& doc) {
    clearMarks(doc, doc);
}

// Copies the marked objects into the window's clipboard, positions relative
// to the view. Does nothing while no object is selected; with none marked
// the clipboard becomes one empty record.
void copy_obj(const MapDoc& map, MapViewState& view);
inline void copy_obj(MapDoc& doc) {
    copy_obj(doc, doc);
}

// The objects a paste adds: copies of the clipboard at the view's current
// corner, unmarked. Empty when the paste adds nothing (a clipboard never
// filled or empty, or a paste that would leave the 16-bit range).
std::vector<MapObj> pastedObjects(const MapDoc& doc);
// The same copies placed so that the top-left corner of the copied objects
// (their least x and least y) lies at `corner`, in hundredths of a cell.
std::vector<MapObj> pastedObjectsAt(const MapDoc& doc, QPoint corner);

} // namespace varno

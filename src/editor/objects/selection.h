#pragma once

#include "editor/map/mapdoc.h"

#include <QFont>
#include <QString>
#include <functional>
#include <vector>

namespace varno {

class EntieSet;
class SpriteLibrary;

// Picking objects under the pointer and marking them. Selection and marks
// are view state of the map window: none of this is an edit of the map.

// The pointer position (mouseX, mouseY) in map hundredths, rounded to
// single precision as the hit tests compare it.
float pointerMapX(const MapDoc& doc);
float pointerMapY(const MapDoc& doc);

// What a pick or a band selection leaves for the group line; empty when
// the line keeps its text.
struct SelectOutcome {
    QString groupLine;
};

// Picks the object under the pointer: by its label box (the entie name
// measured in `font`), or with `byFrame` by its own rectangle; while
// sprites are drawn (`drawnSprites` is the sprite set they are drawn from),
// also by the pixels of its drawn sprite (objectSprite, objectPixels), so
// that an object without a sprite keeps the box test alone. The last hit
// fixed-size object wins, else the last sizable one; a hit selects it
// (OBJcontrol 123, dragging on) and marks its group, or toggles its mark
// when OBJadd is set. `loadSelected` runs once an object is selected,
// before the marks are settled (the creation panel loads it). A miss clears
// every mark and the selection but leaves OBJcontrol. An object whose entie
// the set lacks counts as fixed-size, its name "#" and its entie number.
//
// The map is read as `map` and its view state changed through `view`, the
// same map's (a map document's map() and viewState()).
SelectOutcome selectObject(const MapDoc& map, MapViewState& view, const EntieSet& enties,
                           bool byFrame, const QFont& font,
                           const std::function<void()>& loadSelected = {},
                           const SpriteLibrary* drawnSprites = nullptr);
inline SelectOutcome selectObject(MapDoc& doc, const EntieSet& enties, bool byFrame,
                                  const QFont& font, const std::function<void()>& loadSelected = {},
                                  const SpriteLibrary* drawnSprites = nullptr) {
    return selectObject(doc, doc, enties, byFrame, font, loadSelected, drawnSprites);
}

// Marks the objects whose top-left corner lies in the band between (downX,
// downY) and (upX, upY), whichever corner is the anchor. The last object
// inside becomes the selected one.
SelectOutcome markInRect(const MapDoc& map, MapViewState& view);
inline SelectOutcome markInRect(MapDoc& doc) {
    return markInRect(doc, doc);
}

// Marks exactly the objects `indices` (those the map has), as a band around
// them would mark them, and leaves the selected object and the tool state
// as they were. The group line says how many were marked.
SelectOutcome markObjects(const MapDoc& map, MapViewState& view, const std::vector<int>& indices);

// The group line for an object of `group` with `count` objects in it:
// "Group: NAME | objects: N", or "No group" for an object without one.
QString groupLine(const QString& group, int count);

// The group line for object s as a pick states it: its group and how many
// objects share that group (0 when the object is in none).
QString pickGroupLine(const MapDoc& doc, int s);

// True when an entie is sizable in both directions (a right press on its
// object starts resizing).
bool sizableBothWays(const EntieSet& enties, int entie);

} // namespace varno

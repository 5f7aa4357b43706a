#pragma once

#include "editor/map/mapdoc.h"

namespace varno {

// An object's mark is view state: the object commands change every field
// of an object but its mark.

// The marks the objects carry.
int marksOf(const MapDoc& doc);

// Copies every field of `value` into `obj` but the mark.
void assignKeepingMark(MapObj& obj, const MapObj& value);

// True when the objects differ in nothing but their marks.
bool sameButMark(MapObj a, const MapObj& b);

} // namespace varno

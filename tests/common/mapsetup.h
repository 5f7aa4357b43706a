#pragma once

#include "editor/map/mapdocument.h"

namespace varno::test {

// The whole map of a document, content included, for a test to set up and
// change directly; what is written this way bypasses the history, as a file
// read does (call contentReplaced() when the views are to follow).
inline MapDoc& mapForSetUp(MapDocument& document) {
    return const_cast<MapDoc&>(document.map());
}

} // namespace varno::test

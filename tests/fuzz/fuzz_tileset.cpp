// Fuzz target: the tile set reader, then its writer and the reader again.

#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varno::fuzz::roundTrip(varno::FileKind::TileSet, QStringLiteral("graph/tilesets/fuzz.tsf"),
                           data, size);
    return 0;
}

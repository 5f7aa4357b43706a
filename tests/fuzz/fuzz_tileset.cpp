// Fuzz target: the tile set reader, then its writer and the reader again.

#include "fuzzcommon.h"

VARNO_FUZZ_TARGET(tileset) {
    varno::fuzz::roundTrip(varno::FileKind::TileSet, QStringLiteral("graph/tilesets/fuzz.tsf"),
                           data, size);
    return 0;
}

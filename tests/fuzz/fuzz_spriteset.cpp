// Fuzz target: the sprite set reader, then its writer and the reader again.

#include "fuzzcommon.h"

VARNO_FUZZ_TARGET(spriteset) {
    varno::fuzz::roundTrip(varno::FileKind::SpriteSet, QStringLiteral("graph/spritesets/fuzz.ssf"),
                           data, size);
    return 0;
}

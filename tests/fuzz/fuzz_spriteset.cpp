// Fuzz target: the sprite set reader, then its writer and the reader again.

#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varno::fuzz::roundTrip(varno::FileKind::SpriteSet, QStringLiteral("graph/spritesets/fuzz.ssf"),
                           data, size);
    return 0;
}

// Fuzz target: the map reader, then its writer and the reader again.

#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varno::fuzz::roundTrip(varno::FileKind::Map, QStringLiteral("maps/fuzz.map"), data, size);
    return 0;
}

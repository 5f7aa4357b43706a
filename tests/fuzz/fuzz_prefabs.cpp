// Fuzz target: the prefab store reader, then its writer and the reader again.

#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varno::fuzz::roundTrip(varno::FileKind::Prefabs, QStringLiteral("prefabs.dat"), data, size);
    return 0;
}

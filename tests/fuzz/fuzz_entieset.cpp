// Fuzz target: the entie set reader, then its writer and the reader again.

#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varno::fuzz::roundTrip(varno::FileKind::EntieSet, QStringLiteral("gameenties/fuzz.gef"), data,
                           size);
    return 0;
}

// Fuzz target: the ino set reader, then its writer and the reader again.

#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varno::fuzz::roundTrip(varno::FileKind::InoSet, QStringLiteral("gameinos/fuzz.ino"), data,
                           size);
    return 0;
}

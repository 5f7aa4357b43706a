// Fuzz target: the map reader, then its writer and the reader again.

#include "fuzzcommon.h"

VARNO_FUZZ_TARGET(map) {
    varno::fuzz::roundTrip(varno::FileKind::Map, QStringLiteral("maps/fuzz.map"), data, size);
    return 0;
}

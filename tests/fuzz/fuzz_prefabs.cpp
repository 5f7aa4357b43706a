// Fuzz target: the prefab store reader, then its writer and the reader again.

#include "fuzzcommon.h"

VARNO_FUZZ_TARGET(prefabs) {
    varno::fuzz::roundTrip(varno::FileKind::Prefabs, QStringLiteral("prefabs.dat"), data, size);
    return 0;
}

// Fuzz target: the entie set reader, then its writer and the reader again.

#include "fuzzcommon.h"

VARNO_FUZZ_TARGET(entieset) {
    varno::fuzz::roundTrip(varno::FileKind::EntieSet, QStringLiteral("gameenties/fuzz.gef"), data,
                           size);
    return 0;
}

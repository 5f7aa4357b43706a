// Fuzz target: the ino set reader, then its writer and the reader again.

#include "fuzzcommon.h"

VARNO_FUZZ_TARGET(inoset) {
    varno::fuzz::roundTrip(varno::FileKind::InoSet, QStringLiteral("gameinos/fuzz.ino"), data,
                           size);
    return 0;
}

// The entry point of a libFuzzer program: the target named by
// VARNO_FUZZ_TARGET_NAME, registered by its own source file.

#include "fuzzcommon.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const varno::fuzz::Target target = [] {
        const varno::fuzz::Target t = varno::fuzz::target(VARNO_FUZZ_TARGET_NAME);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", VARNO_FUZZ_TARGET_NAME);
            std::abort();
        }
        return t;
    }();
    return target(data, size);
}

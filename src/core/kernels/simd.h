#pragma once

#include <vector>

// Where the SSE2 and AVX2 versions of the kernels are built: x86-64 with
// GCC or Clang (SSE2 is part of x86-64; AVX2 is compiled per function and
// run only where the processor has it). Elsewhere every kernel is plain.
#if defined(__GNUC__) && defined(__x86_64__)
#define VARNO_SIMD_X86 1
#else
#define VARNO_SIMD_X86 0
#endif

namespace varno {

// The instruction sets the fast kernels (the files beside this one) are
// written for, each tier a superset of the one before. Every kernel has a
// plain version, in standard C++ alone, that the others must match byte for
// byte; a kernel without a version of its own for a tier runs the highest
// one it has below it.
enum class SimdTier { Plain, Sse2, Avx2 };

// The highest tier this build and processor have, or a lower one when the
// environment variable VARNO_SIMD says plain, sse2 or avx2 (never above what
// the machine has; any other value is ignored).
SimdTier chooseSimdTier();
// The tier the kernels run in this process: chooseSimdTier(), chosen once.
// Inline, so that a kernel called a row at a time pays no call for it.
inline SimdTier simdTier() {
    static const SimdTier tier = chooseSimdTier();
    return tier;
}
// The highest tier this build and processor have.
SimdTier machineTier();
// Every tier this build and processor have, from Plain up: what the kernel
// tests run.
std::vector<SimdTier> machineTiers();
// "plain", "sse2" or "avx2".
const char* tierName(SimdTier tier);

} // namespace varno

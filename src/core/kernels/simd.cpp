/*
 * Finds the processor's highest kernel tier once and caches it in a static, then lets VARNO_SIMD
 * choose a tier by name. Only the names of tiers listed by machineTiers() are accepted, so the
 * variable can lower the tier but never raise it above what the machine has.
 */
#include "core/kernels/simd.h"

#include <cstdlib>
#include <cstring>

namespace varno {

namespace {

SimdTier detect() {
#if VARNO_SIMD_X86
    // Avx2 also needs popcnt, because copyZoom2Avx2 is compiled for that target as well.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return SimdTier::Avx2;
    return SimdTier::Sse2;
#else
    return SimdTier::Plain;
#endif
}

} // namespace

SimdTier chooseSimdTier() {
    const SimdTier machine = machineTier();
    const char* wanted = std::getenv("VARNO_SIMD");
    if (!wanted) return machine;
    for (SimdTier tier : machineTiers())
        if (std::strcmp(wanted, tierName(tier)) == 0) return tier;
    return machine;
}

SimdTier machineTier() {
    static const SimdTier tier = detect();
    return tier;
}

std::vector<SimdTier> machineTiers() {
    std::vector<SimdTier> tiers;
    for (SimdTier tier : {SimdTier::Plain, SimdTier::Sse2, SimdTier::Avx2})
        if (tier <= machineTier()) tiers.push_back(tier);
    return tiers;
}

const char* tierName(SimdTier tier) {
    switch (tier) {
    case SimdTier::Plain:
        return "plain";
    case SimdTier::Sse2:
        return "sse2";
    case SimdTier::Avx2:
        return "avx2";
    }
    return "plain";
}

} // namespace varno

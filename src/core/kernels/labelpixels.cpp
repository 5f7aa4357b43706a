#include "core/kernels/labelpixels.h"

#include <cstring>

#if VARNO_SIMD_X86
#include <immintrin.h>
#endif

namespace varno {

namespace {

#if VARNO_SIMD_X86
// v x f / 255 in each 16-bit lane, rounded as byteMul.
__attribute__((target("avx2"))) inline __m256i mul255(__m256i v, __m256i f) {
    const __m256i t = _mm256_mullo_epi16(v, f);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}

// blendRow eight pixels at a time; returns how many pixels it did.
__attribute__((target("avx2"))) int blendRowAvx2(uint32_t* d, const uint8_t* cov, int n,
                                                 uint32_t c) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i color = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(c)), zero);
    // Each pixel's coverage in the four 16-bit channels of that pixel, for
    // the pixels that unpacking the low and the high halves of each lane
    // gives: 0, 1 | 4, 5 and 2, 3 | 6, 7.
    const __m256i low = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4,
                                         -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i high = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6,
                                          -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t eight;
        std::memcpy(&eight, cov + k, 8);
        if (eight == 0) continue;
        const __m256i a = _mm256_set1_epi64x(static_cast<long long>(eight));
        const __m256i alo = _mm256_shuffle_epi8(a, low);
        const __m256i ahi = _mm256_shuffle_epi8(a, high);
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        const __m256i keep = _mm256_packus_epi16(
            mul255(_mm256_unpacklo_epi8(dst, zero), _mm256_sub_epi16(full, alo)),
            mul255(_mm256_unpackhi_epi8(dst, zero), _mm256_sub_epi16(full, ahi)));
        const __m256i add = _mm256_packus_epi16(mul255(color, alo), mul255(color, ahi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_add_epi32(keep, add));
    }
    return k;
}

// blendRow four pixels at a time, from k on; returns how far it went.
int blendRowSse2(uint32_t* d, const uint8_t* cov, int k, int n, uint32_t c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    // The colour's channels for two pixels, in 16 bits.
    const __m128i color = _mm_unpacklo_epi8(_mm_set1_epi32(int(c)), zero);
    for (; k + 4 <= n; k += 4) {
        uint32_t four;
        std::memcpy(&four, cov + k, 4);
        if (four == 0) continue;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        // 255 - a for each channel of each pixel, in 16 bits.
        const __m128i a8 = _mm_cvtsi32_si128(int(four));
        const __m128i a16 = _mm_unpacklo_epi8(a8, zero);  // a0 a1 a2 a3 (16 bits)
        const __m128i a32 = _mm_unpacklo_epi16(a16, a16); // a0 a0 a1 a1 a2 a2 a3 a3
        const __m128i alo = _mm_unpacklo_epi32(a32, a32); // a0 x4, a1 x4
        const __m128i ahi = _mm_unpackhi_epi32(a32, a32); // a2 x4, a3 x4
        auto mul = [&](__m128i v, __m128i f) {
            const __m128i t = _mm_mullo_epi16(v, f);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        };
        const __m128i keep =
            _mm_packus_epi16(mul(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, alo)),
                             mul(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, ahi)));
        const __m128i add = _mm_packus_epi16(mul(color, alo), mul(color, ahi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_add_epi32(keep, add));
    }
    return k;
}
#endif

} // namespace

void fillRow(uint32_t* d, int n, uint32_t c, SimdTier tier) {
    int k = 0;
#if VARNO_SIMD_X86
    if (tier >= SimdTier::Sse2) {
        const __m128i four = _mm_set1_epi32(int(c));
        for (; k + 4 <= n; k += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), four);
    }
#else
    (void)tier;
#endif
    for (; k < n; ++k)
        d[k] = c;
}

void blendRow(uint32_t* d, const uint8_t* cov, int n, const uint32_t* times, SimdTier tier) {
    int k = 0;
#if VARNO_SIMD_X86
    if (tier >= SimdTier::Avx2) k = blendRowAvx2(d, cov, n, times[255]);
    if (tier >= SimdTier::Sse2) k = blendRowSse2(d, cov, k, n, times[255]);
#else
    (void)tier;
#endif
    for (; k < n; ++k) {
        const uint32_t a = cov[k];
        if (a) d[k] = times[a] + byteMul(d[k], 255 - a);
    }
}

} // namespace varno

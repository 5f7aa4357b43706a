#include "core/kernels/plaincells.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if VARNO_SIMD_X86
#include <emmintrin.h>
#endif

namespace varno {

namespace {

constexpr uint64_t kZeros = 0x3030303030303030ull, kLow7 = 0x7F7F7F7F7F7F7F7Full,
                   kTen = 0x7676767676767676ull, kHighBits = 0x8080808080808080ull;

// The number that the first `count` (one to three) bytes of `digits` make,
// each byte a digit's value (0 to 9) in memory order; for any other count
// a number of no meaning.
inline unsigned cellValue(uint64_t digits, unsigned count) {
    // The digits moved to bytes 0 to 2 as hundreds, tens and units.
    const uint64_t w = digits << ((24 - 8 * count) & 63);
    return unsigned(w & 0xFF) * 100 + unsigned((w >> 8) & 0xFF) * 10 + unsigned((w >> 16) & 0xFF);
}

// The cell that starts with the eight bytes `bytes` (in memory order): how
// many digits it starts with (8 when all are) and the number the first
// three of them make (see cellValue). No branch on the number of digits.
struct CellDigits {
    unsigned digits;
    unsigned value;
};
inline CellDigits cellDigits(uint64_t bytes) {
    // Each byte minus '0' (as a xor: digits become 0 to 9); a byte is not a
    // digit when that is 10 or more, which sets its high bit here with no
    // carry into the next byte.
    const uint64_t v = bytes ^ kZeros;
    const uint64_t notDigit = (((v & kLow7) + kTen) | v) & kHighBits;
    const unsigned digits = unsigned(std::countr_zero(notDigit)) >> 3;
    return {digits, cellValue(v, digits)};
}

inline uint64_t load8(const char* p) {
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    return bytes;
}

#if VARNO_SIMD_X86
// Nine cells at a time from the next 48 bytes, which hold at least nine
// plain cells. The line feeds, returns and digits of the 48 bytes are found
// at once; each cell is then taken from between two line feeds, so where a
// cell starts does not wait for the digits of the one before it, and the
// nine are checked together: every byte up to the ninth line feed a digit, a
// return or a line feed; every return followed by a line feed; every cell
// starting with a digit and holding at most three. Nine cells that are not
// all plain are left to the plain loop, which stops exactly where the plain
// cells end. Returns how many cells it read, from k on, of the first n.
std::ptrdiff_t plainCellsSse2(const char*& at, const char* end, uint8_t* out, std::ptrdiff_t k,
                              std::ptrdiff_t n) {
    // A local copy: the stores to `out` could change `at` for the compiler.
    const char* p = at;
    // A cell starts at most 57 bytes on and is read through eight bytes: 72
    // bytes are always there.
    constexpr int kChunks = 3, kBytes = 16 * kChunks, kStep = kBytes / 5;
    const __m128i lineFeed = _mm_set1_epi8('\n'), cReturn = _mm_set1_epi8('\r'),
                  zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    while (k + kStep <= n && end - p >= 64 + 8) {
        // Bit i stands for byte i.
        uint64_t feeds = 0, returns = 0, digits = 0;
#pragma GCC unroll 3
        for (int c = 0; c < kChunks; ++c) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * c));
            const __m128i d = _mm_sub_epi8(x, zero);
            auto bits = [c](__m128i m) {
                return uint64_t(unsigned(_mm_movemask_epi8(m))) << (16 * c);
            };
            feeds |= bits(_mm_cmpeq_epi8(x, lineFeed));
            returns |= bits(_mm_cmpeq_epi8(x, cReturn));
            digits |= bits(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d));
        }
        // Past the 48 bytes, line feeds that fail the checks below.
        uint64_t ends = feeds | (0xFFFFull << kBytes);
        unsigned start = 0, values = 0;
        // Unrolled, the nine cells are decoded side by side.
#pragma GCC unroll 9
        for (int i = 0; i < kStep; ++i) {
            // `ends` is never 0 here: it has 16 bits past the 48 bytes.
            const unsigned feed = unsigned(__builtin_ctzll(ends));
            ends &= ends - 1;
            const unsigned count = feed - start - unsigned(((returns << 1) >> feed) & 1);
            const unsigned value = cellValue(load8(p + start) ^ kZeros, count);
            values |= value;
            out[k + i] = uint8_t(value);
            start = feed + 1;
        }
        const uint64_t cells = (uint64_t(1) << start) - 1;
        const uint64_t wrong = ~(feeds | returns | digits) | (returns & ~(feeds >> 1)) |
                               (((feeds << 1) | 1) & ~digits) |
                               (digits & (digits >> 1) & (digits >> 2) & (digits >> 3));
        if ((wrong & cells) != 0 || values > 255) break;
        p += start;
        k += kStep;
    }
    at = p;
    return k;
}
#endif

} // namespace

std::ptrdiff_t readPlainCells(const char*& at, const char* end, uint8_t* out, std::ptrdiff_t count,
                              SimdTier tier) {
    // A local copy: the stores to `out` could change `at` for the compiler.
    const char* p = at;
    // Each cell is looked at through the eight bytes from its start, and a
    // cell and its line end take at most five bytes ("255\r\n"): the first
    // n cells can be read without a bound check.
    const std::ptrdiff_t n = std::clamp<std::ptrdiff_t>((end - p - 3) / 5, 0, count);
    std::ptrdiff_t k = 0;
    // A first cell that is not plain reads none, as the loops below would,
    // without their wide reads: a file of such cells costs what the generic
    // reading costs.
    if (n > 0) {
        const CellDigits first = cellDigits(load8(p));
        const char* q = p + first.digits;
        if (first.digits - 1 > 2 || first.value > 255 ||
            !(q[0] == '\n' || (q[0] == '\r' && q[1] == '\n')))
            return 0;
    }
#if VARNO_SIMD_X86
    if (tier >= SimdTier::Sse2) k = plainCellsSse2(p, end, out, k, n);
#else
    (void)tier;
#endif
    for (; k < n; ++k) {
        const CellDigits cell = cellDigits(load8(p));
        if (cell.digits - 1 > 2) break; // none, or more than three
        const char* q = p + cell.digits;
        if (q[0] == '\r' && q[1] == '\n')
            q += 2;
        else if (q[0] == '\n')
            q += 1;
        else
            break;
        if (cell.value > 255) break;
        out[k] = uint8_t(cell.value);
        p = q;
    }
    at = p;
    return k;
}

} // namespace varno

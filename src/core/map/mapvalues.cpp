#include "core/map/mapvalues.h"

#include "core/io/cp1252.h"

#include <QLatin1StringView>
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varno {

MapValues::MapValues(const QByteArray& bytes, const QString& name, bool fast)
    : m_fast(fast), m_bytes(bytes), m_name(name), m_data(m_bytes.constData()),
      m_size(m_bytes.size()) {
    // The fast mode reads the values off its fast path through this reader
    // too, moved to where it stands: the blank tail of the file is found
    // once, not once a value.
    m_reader.openBytes(m_bytes, m_name);
}

bool MapValues::fastString(QString& out) {
    if (m_pos >= m_size || m_data[m_pos] != '"') return false;
    const char* begin = m_data + m_pos + 1;
    const char* end = m_data + m_size;
    // One pass finds the closing quote and hashes the text on the way. A
    // text that runs over lines counts them the generic way.
    const char* q = begin;
    quint32 hash = 0;
    uchar high = 0;
    for (; q < end && *q != '"'; ++q) {
        const uchar c = uchar(*q);
        if (c == '\r' || c == '\n') return false;
        high |= c;
        hash = hash * 31 + c;
    }
    if (q == end) return false;
    const qsizetype after = q + 1 - m_data;
    const qsizetype lineEnd = lineEndAt(after);
    if (lineEnd == 0) return false;
    out = sharedText(begin, q - begin, hash, high < 0x80);
    m_pos = after + lineEnd;
    ++m_line;
    return true;
}

namespace {

constexpr quint64 kZeros = 0x3030303030303030ull, kLow7 = 0x7F7F7F7F7F7F7F7Full,
                  kTen = 0x7676767676767676ull, kHigh = 0x8080808080808080ull;

// The number that the first `count` (one to three) bytes of `digits` make,
// each byte a digit's value (0 to 9) in memory order; for any other count
// a number of no meaning.
inline unsigned cellValue(quint64 digits, unsigned count) {
    // The digits moved to bytes 0 to 2 as hundreds, tens and units.
    const quint64 w = digits << ((24 - 8 * count) & 63);
    return unsigned(w & 0xFF) * 100 + unsigned((w >> 8) & 0xFF) * 10 + unsigned((w >> 16) & 0xFF);
}

// The cell that starts with the eight bytes `bytes` (in memory order): how
// many digits it starts with (8 when all are) and the number the first
// three of them make (see cellValue). No branch on the number of digits.
struct CellDigits {
    unsigned digits;
    unsigned value;
};
inline CellDigits cellDigits(quint64 bytes) {
    // Each byte minus '0' (as a xor: digits become 0 to 9); a byte is not a
    // digit when that is 10 or more, which sets its high bit here with no
    // carry into the next byte.
    const quint64 v = bytes ^ kZeros;
    const quint64 notDigit = (((v & kLow7) + kTen) | v) & kHigh;
    const unsigned digits = unsigned(std::countr_zero(notDigit)) >> 3;
    return {digits, cellValue(v, digits)};
}

inline quint64 load8(const char* p) {
    quint64 bytes;
    std::memcpy(&bytes, p, 8);
    return bytes;
}

} // namespace

qsizetype MapValues::readPlainCells(uint8_t* out, qsizetype count) {
    if (!m_fast) return 0;
    const char* p = m_data + m_pos;
    const char* const end = m_data + m_size;
    // Each cell is looked at through the eight bytes from its start, and a
    // cell and its line end take at most five bytes ("255\r\n"): the first
    // n cells can be read without a bound check.
    const qsizetype n = std::clamp<qsizetype>((end - p - 3) / 5, 0, count);
    qsizetype k = 0;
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
#if defined(__SSE2__)
    // Nine cells at a time from the next 48 bytes, which hold at least nine
    // plain cells. The line feeds, returns and digits of the 48 bytes are
    // found at once; each cell is then taken from between two line feeds,
    // so where a cell starts does not wait for the digits of the one before
    // it, and the nine are checked together: every byte up to the ninth line
    // feed a digit, a return or a line feed; every return followed by a
    // line feed; every cell starting with a digit and holding at most three.
    // Nine cells that are not all plain are left to the loop below, which
    // stops exactly where the plain cells end. A cell starts at most 57
    // bytes on and is read through eight bytes: 72 bytes are always there.
    constexpr int kChunks = 3, kBytes = 16 * kChunks, kStep = kBytes / 5;
    const __m128i lineFeed = _mm_set1_epi8('\n'), cReturn = _mm_set1_epi8('\r'),
                  zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    while (k + kStep <= n && end - p >= 64 + 8) {
        // Bit i stands for byte i.
        quint64 feeds = 0, returns = 0, digits = 0;
#pragma GCC unroll 3
        for (int c = 0; c < kChunks; ++c) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * c));
            const __m128i d = _mm_sub_epi8(x, zero);
            auto bits = [c](__m128i m) {
                return quint64(unsigned(_mm_movemask_epi8(m))) << (16 * c);
            };
            feeds |= bits(_mm_cmpeq_epi8(x, lineFeed));
            returns |= bits(_mm_cmpeq_epi8(x, cReturn));
            digits |= bits(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d));
        }
        // Past the 48 bytes, line feeds that fail the checks below.
        quint64 ends = feeds | (0xFFFFull << kBytes);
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
        const quint64 cells = (quint64(1) << start) - 1;
        const quint64 wrong = ~(feeds | returns | digits) | (returns & ~(feeds >> 1)) |
                              (((feeds << 1) | 1) & ~digits) |
                              (digits & (digits >> 1) & (digits >> 2) & (digits >> 3));
        if ((wrong & cells) != 0 || values > 255) break;
        p += start;
        k += kStep;
    }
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
    if (k > 0) {
        m_pos = p - m_data;
        m_line += int(k);
        m_valueLine = m_line - 1;
    }
    return k;
}

namespace {

// True when the UTF-16 text holds the ASCII bytes, character for character.
bool sameText(const QString& text, const char* data, qsizetype size) {
    if (text.size() != size) return false;
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < size; ++i)
        if (chars[i] != char16_t(uchar(data[i]))) return false;
    return true;
}

} // namespace

QString MapValues::sharedText(const char* data, qsizetype size, quint32 hash, bool ascii) {
    // An empty text allocates nothing.
    if (size == 0) return QString();
    // Above 0x7F the code page is not Latin-1: such rare texts are not shared.
    if (!ascii) return fromCp1252(data, size);
    hash += quint32(size) * 0x01000193u;
    // Equal texts (groups, targets that name IDs, repeated values) share one
    // string. The table stays at most half full.
    if ((m_texts.size() + 1) * 2 > m_slots.size()) growTexts(m_slots.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash * 0x9E3779B1u) & mask;; i = (i + 1) & mask) {
        const quint64 slot = m_slots[i];
        if (slot == 0) {
            const QString& text = m_texts.emplace_back(QLatin1StringView(data, size));
            m_slots[i] = (quint64(hash) << 32) | quint64(m_texts.size());
            return text;
        }
        if (quint32(slot >> 32) == hash) {
            const QString& text = m_texts[size_t(quint32(slot)) - 1];
            if (sameText(text, data, size)) return text;
        }
    }
}

void MapValues::growTexts(size_t wanted) {
    std::vector<quint64> grown(std::max<size_t>(1024, std::bit_ceil(wanted)), 0);
    const size_t mask = grown.size() - 1;
    for (quint64 slot : m_slots) {
        if (slot == 0) continue;
        size_t i = size_t((slot >> 32) * 0x9E3779B1u) & mask;
        while (grown[i] != 0)
            i = (i + 1) & mask;
        grown[i] = slot;
    }
    m_slots.swap(grown);
}

void MapValues::expectTexts(qsizetype count) {
    if (!m_fast) return;
    const size_t texts = size_t(std::clamp<qsizetype>(count, 0, qsizetype(1) << 20));
    m_texts.reserve(texts);
    if (texts * 2 > m_slots.size()) growTexts(texts * 2);
}

template <typename Read> bool MapValues::throughReader(Read read) {
    m_reader.moveTo(m_pos, m_line);
    const bool ok = read(m_reader);
    m_pos = m_reader.position();
    m_line = m_reader.line();
    return ok;
}

bool MapValues::slowString(QString& out) {
    if (!m_fast) return m_reader.readString(out).ok();
    return throughReader([&](ValueLineReader& r) { return r.readString(out).ok(); });
}

bool MapValues::slow16(int16_t& out) {
    if (!m_fast) return m_reader.read16(out).ok();
    return throughReader([&](ValueLineReader& r) { return r.read16(out).ok(); });
}

bool MapValues::slowByte(uint8_t& out) {
    if (!m_fast) return m_reader.readByte(out).ok();
    return throughReader([&](ValueLineReader& r) { return r.readByte(out).ok(); });
}

bool MapValues::skip() {
    m_valueLine = line();
    AnyValue drop;
    if (!m_fast) return m_reader.readAny(drop).ok();
    return throughReader([&](ValueLineReader& r) { return r.readAny(drop).ok(); });
}

} // namespace varno

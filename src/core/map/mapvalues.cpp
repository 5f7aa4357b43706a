#include "core/map/mapvalues.h"

#include "core/io/cp1252.h"
#include "core/kernels/plaincells.h"

#include <QLatin1StringView>
#include <algorithm>
#include <bit>

namespace varno {

MapValues::MapValues(const QByteArray& bytes, const QString& name, bool fast)
    : m_fast(fast), m_bytes(bytes), m_name(name), m_data(m_bytes.constData()),
      m_size(m_bytes.size()) {
    // The fast mode reads the values off its fast path through this reader
    // too, moved to where it stands: the blank tail of the file is found
    // once, not once a value.
    m_reader.openBytes(m_bytes, m_name);
}

bool MapValues::plainText(PlainText& text) const {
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
    text = {begin, q - begin, hash, high < 0x80, after + lineEnd};
    return true;
}

bool MapValues::fastString(QString& out) {
    PlainText text;
    if (!plainText(text)) return false;
    out = sharedText(text.data, text.size, text.hash, text.ascii);
    m_pos = text.next;
    ++m_line;
    return true;
}

bool MapValues::fastSkipString() {
    PlainText text;
    if (!plainText(text)) return false;
    m_pos = text.next;
    ++m_line;
    return true;
}

qsizetype MapValues::readPlainCells(uint8_t* out, qsizetype count) {
    if (!m_fast) return 0;
    const char* p = m_data + m_pos;
    const qsizetype k = varno::readPlainCells(p, m_data + m_size, out, count);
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
    if (!m_share) return QString(QLatin1StringView(data, size));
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
    if (!m_fast || !m_share) return;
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

#include "map/mapvalues.h"

#include "io/cp1252.h"

#include <QLatin1StringView>
#include <algorithm>

namespace varno {

MapValues::MapValues(const QByteArray& bytes, const QString& name, bool fast)
    : m_fast(fast), m_bytes(bytes), m_name(name), m_data(m_bytes.constData()),
      m_size(m_bytes.size()) {
    if (!m_fast) m_reader.openBytes(m_bytes, m_name);
}

bool MapValues::fastString(QString& out) {
    if (m_pos >= m_size || m_data[m_pos] != '"') return false;
    const char* begin = m_data + m_pos + 1;
    const char* end = m_data + m_size;
    // A text that runs over lines counts them the generic way.
    const char* q = begin;
    while (q < end && *q != '"') {
        if (*q == '\r' || *q == '\n') return false;
        ++q;
    }
    if (q == end) return false;
    const qsizetype after = q + 1 - m_data;
    const qsizetype lineEnd = lineEndAt(after);
    if (lineEnd == 0) return false;
    out = sharedText(begin, q - begin);
    m_pos = after + lineEnd;
    ++m_line;
    return true;
}

qsizetype MapValues::readPlainCells(uint8_t* out, qsizetype count) {
    if (!m_fast) return 0;
    const char* p = m_data + m_pos;
    const char* const end = m_data + m_size;
    // A cell and its line end take at most five bytes ("255\r\n"): the
    // first n cells can be read without a bound check.
    const qsizetype n = std::min(count, qsizetype(end - p) / 5);
    qsizetype k = 0;
    // Cells take one, two or three digits at random: the digits are counted
    // and added without a branch on their number.
    for (; k < n; ++k) {
        const unsigned d0 = unsigned(p[0] - '0'), d1 = unsigned(p[1] - '0'),
                       d2 = unsigned(p[2] - '0');
        if (d0 > 9) break;
        const unsigned two = d1 < 10, three = two & (d2 < 10);
        unsigned value = two ? d0 * 10 + d1 : d0;
        value = three ? value * 10 + d2 : value;
        const char* q = p + 1 + two + three;
        if (q[0] == '\r' && q[1] == '\n')
            q += 2;
        else if (q[0] == '\n')
            q += 1;
        else
            break;
        if (value > 255) break;
        out[k] = uint8_t(value);
        p = q;
    }
    if (k > 0) {
        m_pos = p - m_data;
        m_line += int(k);
        m_valueLine = m_line - 1;
    }
    return k;
}

QString MapValues::sharedText(const char* data, qsizetype size) {
    // An empty text allocates nothing.
    if (size == 0) return QString();
    bool ascii = true;
    quint32 hash = quint32(size);
    for (qsizetype i = 0; i < size; ++i) {
        ascii &= uchar(data[i]) < 0x80;
        hash = hash * 31 + uchar(data[i]);
    }
    // Above 0x7F the code page is not Latin-1: such rare texts are not shared.
    if (!ascii) return fromCp1252(data, size);
    const QLatin1StringView bytes(data, size);
    // Equal texts (groups, targets that name IDs, repeated values) share one
    // string. The table stays at most half full.
    if ((m_texts.size() + 1) * 2 > m_slots.size()) {
        std::vector<quint64> grown(std::max<size_t>(1024, m_slots.size() * 2), 0);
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
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash * 0x9E3779B1u) & mask;; i = (i + 1) & mask) {
        const quint64 slot = m_slots[i];
        if (slot == 0) {
            m_texts.push_back(QString(bytes));
            m_slots[i] = (quint64(hash) << 32) | quint64(m_texts.size());
            return m_texts.back();
        }
        if (quint32(slot >> 32) == hash) {
            const QString& text = m_texts[size_t(quint32(slot)) - 1];
            if (text == bytes) return text;
        }
    }
}

template <typename Read> bool MapValues::throughReader(Read read) {
    // The raw view copies nothing; the reader sees the rest of the file
    // and counts its lines from 1, which are added to ours.
    ValueLineReader reader;
    reader.openBytes(QByteArray::fromRawData(m_data + m_pos, m_size - m_pos), m_name);
    const bool ok = read(reader);
    m_pos = m_size - reader.maxValuesLeft();
    m_line += reader.line() - 1;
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

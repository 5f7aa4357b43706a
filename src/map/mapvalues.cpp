#include "map/mapvalues.h"

#include "io/cp1252.h"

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

QString MapValues::sharedText(const char* data, qsizetype size) {
    // An empty text allocates nothing; equal texts (groups, targets that
    // name IDs, repeated values) share one string.
    if (size == 0) return QString();
    const QByteArrayView key(data, size);
    auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd()) return *it;
    const QString text = fromCp1252(data, size);
    m_texts.insert(key, text);
    return text;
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

/*
 * Reads values out of a text that JsonText::read has checked, each by the byte offset of its first
 * character. kind() tells a value by its first byte. valueEnd(), firstEntry(), nextEntry() and
 * memberValue() step from one offset to the next, passing over whitespace. count() and valueEnd()
 * take the end and entry count of a large array or object from the table the scan built, and walk
 * bracket by bracket for smaller ones. Strings are decoded only when asked: as they lie when they
 * hold no escape, else through unescaped(), which rebuilds their UTF-8.
 */
#include "cli/jsontext.h"

#include <algorithm>
#include <charconv>
#include <cstring>

// Every offset given here is one the check of read() passed: the text is
// known to be JSON, so the walks below need no check of their own.

namespace varno {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

char32_t hex4(const char* p) {
    return char32_t(hexDigit(p[0]) << 12 | hexDigit(p[1]) << 8 | hexDigit(p[2]) << 4 |
                    hexDigit(p[3]));
}

// Encodes one code point, e.g. U+00E9 as C3 A9: 0xE9 >> 6 is 3, giving lead byte 0xC0 | 3, and
// 0xE9 & 0x3F is 0x29, giving 0x80 | 0x29.
void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// UTF-8 as text, a byte order mark first kept (QString::fromUtf8 drops it).
QString fromUtf8(const char* p, qsizetype n) {
    if (n < 3 || std::memcmp(p, "\xEF\xBB\xBF", 3) != 0) return QString::fromUtf8(p, n);
    return QChar(0xFEFF) + QString::fromUtf8(p + 3, n - 3);
}

} // namespace

QString JsonTextFault::describe() const {
    return path.isEmpty() ? message : path + QStringLiteral(": ") + message;
}

JsonKind JsonText::kind(qsizetype at) const {
    if (at < 0) return JsonKind::Missing;
    switch (data()[at]) {
    case '{':
        return JsonKind::Object;
    case '[':
        return JsonKind::Array;
    case '"':
        return JsonKind::String;
    case 't':
    case 'f':
    case 'n':
        return JsonKind::Literal;
    // Any other byte that starts a checked value is '-' or a digit.
    default:
        return JsonKind::Number;
    }
}

qsizetype JsonText::skipSpace(qsizetype at) const {
    const char* p = data();
    const qsizetype size = m_bytes.size();
    while (at < size && (p[at] == ' ' || p[at] == '\n' || p[at] == '\r' || p[at] == '\t'))
        ++at;
    return at;
}

// Binary search by start, which relies on run() having sorted m_tabled; a container smaller than
// kTabledBytes finds no entry.
const JsonText::Container* JsonText::tabled(qsizetype at) const {
    const auto it =
        std::lower_bound(m_tabled.begin(), m_tabled.end(), quint32(at),
                         [](const Container& c, quint32 start) { return c.start < start; });
    return it != m_tabled.end() && it->start == quint32(at) ? &*it : nullptr;
}

qsizetype JsonText::stringEnd(qsizetype at, bool& escaped) const {
    const char* p = data();
    escaped = false;
    for (qsizetype i = at + 1;; ++i) {
        if (p[i] == '"') return i + 1;
        if (p[i] == '\\') {
            escaped = true;
            ++i;
        }
    }
}

qsizetype JsonText::valueEnd(qsizetype at) const {
    const char* p = data();
    bool escaped = false;
    switch (p[at]) {
    case '"':
        return stringEnd(at, escaped);
    case 't':
    case 'n':
        return at + 4;
    case 'f':
        return at + 5;
    case '{':
    case '[': {
        if (const Container* c = tabled(at)) return c->end;
        // A container without a table entry is walked by bracket depth, jumping whole strings so
        // that a ']' inside one, as in [1,"]",2], is not counted.
        int depth = 0;
        for (qsizetype i = at;; ++i) {
            if (p[i] == '"') {
                i = stringEnd(i, escaped) - 1;
            } else if (p[i] == '[' || p[i] == '{') {
                ++depth;
            } else if (p[i] == ']' || p[i] == '}') {
                if (--depth == 0) return i + 1;
            }
        }
    }
    // Runs while bytes can belong to a number; in a checked text a number is followed by
    // whitespace, ',', ']', '}' or the end.
    default: {
        qsizetype i = at;
        while (i < m_bytes.size() && isNumberByte(p[i]))
            ++i;
        return i;
    }
    }
}

qsizetype JsonText::firstEntry(qsizetype at) const {
    const qsizetype first = skipSpace(at + 1);
    // e.g. "[ ]" gives -1.
    return data()[first] == ']' || data()[first] == '}' ? -1 : first;
}

qsizetype JsonText::nextEntry(qsizetype value) const {
    // For an object entry the caller passes memberValue() of its key, not the key itself.
    const qsizetype after = skipSpace(valueEnd(value));
    return after < m_bytes.size() && data()[after] == ',' ? skipSpace(after + 1) : -1;
}

qsizetype JsonText::memberValue(qsizetype key) const {
    bool escaped = false;
    return skipSpace(skipSpace(stringEnd(key, escaped)) + 1); // past the colon
}

qsizetype JsonText::count(qsizetype at) const {
    if (const Container* c = tabled(at)) return c->count;
    const bool object = data()[at] == '{';
    qsizetype n = 0;
    // For an object each step goes from key to value to the next key.
    for (qsizetype e = firstEntry(at); e >= 0; e = nextEntry(object ? memberValue(e) : e))
        ++n;
    return n;
}

QByteArray JsonText::unescaped(qsizetype at) const {
    const char* p = data();
    QByteArray out;
    for (qsizetype i = at + 1; p[i] != '"'; ++i) {
        if (p[i] != '\\') {
            out += p[i];
            continue;
        }
        const char c = p[++i];
        switch (c) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            char32_t u = hex4(p + i + 1);
            i += 4;
            if (u >= 0xD800 && u < 0xDC00) { // its pair follows: \uDC00 to \uDFFF
                u = 0x10000 + ((u - 0xD800) << 10) + (hex4(p + i + 3) - 0xDC00);
                i += 6;
            }
            appendUtf8(out, u);
            break;
        }
        default: // " \ /
            out += c;
            break;
        }
    }
    return out;
}

QString JsonText::string(qsizetype at) const {
    bool escaped = false;
    const qsizetype end = stringEnd(at, escaped);
    if (!escaped) return fromUtf8(data() + at + 1, end - at - 2);
    const QByteArray utf8 = unescaped(at);
    return fromUtf8(utf8.constData(), utf8.size());
}

bool JsonText::stringIs(qsizetype at, const char* name) const {
    const size_t n = std::strlen(name);
    const char* s = data() + at + 1;
    // The name itself, then (seldom) the name written with escapes.
    if (qsizetype(n) < m_bytes.size() - at - 1 && std::memcmp(s, name, n) == 0 && s[n] == '"')
        return true;
    bool escaped = false;
    stringEnd(at, escaped);
    return escaped && unescaped(at) == name;
}

bool JsonText::number(qsizetype at, double& out) const {
    // The span ends at valueEnd(); any error from from_chars, such as result_out_of_range, gives
    // false.
    const auto [end, error] = std::from_chars(data() + at, data() + valueEnd(at), out);
    return error == std::errc();
}

bool JsonText::plainInteger(qsizetype at, qint64& out) const {
    const char* p = data();
    const qsizetype size = m_bytes.size();
    qsizetype i = at;
    const bool negative = p[i] == '-';
    if (negative) ++i;
    qint64 v = 0;
    const qsizetype first = i;
    for (; i < size && p[i] >= '0' && p[i] <= '9'; ++i) {
        // A 19th digit gives false; 18 digits stay below 10^18, inside qint64, so v never
        // overflows.
        if (i - first == 18) return false;
        v = v * 10 + (p[i] - '0');
    }
    if (i < size && (p[i] == '.' || p[i] == 'e' || p[i] == 'E')) return false;
    out = negative ? -v : v;
    return true;
}

} // namespace varno

// The one pass that checks a JSON text before any value of it is read, and
// that tables its large arrays and objects (see JsonText).

#include "cli/jsontext.h"

#include <algorithm>
#include <cstring>

namespace varno {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// (c | 0x20) sets the ASCII lowercase bit, so 'A' to 'F' and 'a' to 'f' fall in one range.
bool isHex(char c) {
    return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Hashes `n` bytes by xor then multiply, one byte at a time. keysOnce only sorts and groups by
// this hash and compares the texts whenever hashes match, so two keys with one hash are still told
// apart.
quint32 fnv1a(const char* p, qsizetype n) {
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ uchar(p[i])) * 16777619u;
    return h;
}

// The length of the UTF-8 sequence at `p` (at most `left` bytes there): 0
// when it is not one (a stray byte, an overlong form, a surrogate, past
// U+10FFFF, cut short).
int utf8Length(const uchar* p, qsizetype left) {
    // cont(i) is false past `left`, so a sequence cut short by the end of the text gives 0 instead
    // of reading beyond it.
    auto cont = [&](int i) { return i < left && (p[i] & 0xC0) == 0x80; };
    // 0x80 to 0xBF are continuation bytes with no lead byte, and 0xC0 and 0xC1 can only start
    // overlong two-byte forms.
    if (p[0] < 0xC2) return 0;
    if (p[0] < 0xE0) return cont(1) ? 2 : 0;
    if (p[0] < 0xF0) {
        if (!cont(1) || !cont(2)) return 0;
        // E0 followed by less than A0 is an overlong three-byte form; ED followed by more than 9F
        // encodes U+D800 to U+DFFF, e.g. ED A0 80 for U+D800.
        if ((p[0] == 0xE0 && p[1] < 0xA0) || (p[0] == 0xED && p[1] > 0x9F)) return 0;
        return 3;
    }
    if (p[0] < 0xF5) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        // F0 followed by less than 90 is overlong; F4 followed by more than 8F goes past U+10FFFF,
        // e.g. F4 90 80 80 would be U+110000.
        if ((p[0] == 0xF0 && p[1] < 0x90) || (p[0] == 0xF4 && p[1] > 0x8F)) return 0;
        return 4;
    }
    // No lead byte from F5 to FF starts a valid sequence.
    return 0;
}

} // namespace

// Walks the bytes of a JsonText once, using an explicit stack of frames instead of recursion, so
// kMaxJsonDepth bounds the stack; the first fault found stops the walk and fills m_fault.
class JsonScanner {
public:
    JsonScanner(JsonText& text, JsonTextFault& fault)
        : m_text(text), m_fault(fault), m_begin(text.m_bytes.constData()),
          m_end(m_begin + text.m_bytes.size()) {}
    bool run();

private:
    // An array or object still open: `start` is the offset of its opening bracket. The index or
    // key of the entry being read is count - 1.
    struct Frame {
        quint32 start;
        quint32 count; // entries begun
        quint32 keys;  // the first of its keys in m_keys
        bool object;
    };
    // A key of an open object: the hash of its unescaped text and the offset of its opening quote.
    struct Key {
        quint32 hash;
        quint32 at;
    };

    const char* space(const char* p) const {
        while (p < m_end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
        return p;
    }
    // Offsets fit in quint32 because read() refuses texts above kMaxJsonBytes.
    quint32 offset(const char* p) const { return quint32(p - m_begin); }
    bool string(const char*& p, bool key);
    bool escape(const char*& p, bool key);
    bool number(const char*& p);
    bool key(const char*& p);
    bool close(const char* p);
    bool keysOnce(const Frame& frame);
    QString path(bool inEntry) const;
    bool fail(const char* p, const QString& message, bool inEntry);

    JsonText& m_text;
    JsonTextFault& m_fault;
    const char* const m_begin;
    const char* const m_end;
    std::vector<Frame> m_frames;
    std::vector<Key> m_keys; // of the open objects
};

// Joins the current key or index of each open frame. For a fault at x in {"a":[1,x]}, the object's
// count of 1 gives its key "a" and the array's count of 2 gives [1], so the path is a[1]. The
// innermost frame is left out unless `inEntry`, and a frame with no entry begun ends the path.
QString JsonScanner::path(bool inEntry) const {
    QString out;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& f = m_frames[i];
        if ((i + 1 == m_frames.size() && !inEntry) || f.count == 0) break;
        if (f.object) {
            // An object's keys lie together from f.keys, because nested objects push theirs after
            // and are cut back when they close; so the last key begun is at f.keys + f.count - 1.
            const QString key = m_text.string(m_keys[f.keys + f.count - 1].at);
            out = out.isEmpty() ? key : out + u'.' + key;
        } else {
            out += QStringLiteral("[%1]").arg(f.count - 1);
        }
    }
    return out;
}

// Records the fault at `p`, in the entry being read of the innermost array
// or object when `inEntry`, else in that array or object itself.
bool JsonScanner::fail(const char* p, const QString& message, bool inEntry) {
    m_fault.offset = p - m_begin;
    m_fault.path = path(inEntry);
    m_fault.message = message;
    // Every fault from fail() is one of syntax; only keysOnce records a fault in JSON that is
    // valid.
    m_fault.notJson = true;
    return false;
}

bool JsonScanner::escape(const char*& p, bool key) {
    const char* e = p + 1;
    if (e == m_end) return fail(e, QStringLiteral("the text ends inside a string"), !key);
    // The '\0' test is needed because strchr also finds the string's terminator, which would take
    // a NUL byte after a backslash for a known escape.
    if (*e != '\0' && std::strchr("\"\\/bfnrt", *e)) {
        p = e + 1;
        return true;
    }
    // "uXXXX" at u, its value into out.
    auto unit = [&](const char* u, char32_t& out) {
        // Needs 'u' and four more bytes before m_end.
        if (m_end - u < 5 || u[0] != 'u') return false;
        out = 0;
        for (int i = 1; i <= 4; ++i) {
            const char h = u[i];
            if (!isHex(h)) return false;
            // e.g. "u00e9" builds 0, 0, 0xE, then 0xE9.
            out = out << 4 | char32_t(isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        return true;
    };
    char32_t c = 0;
    if (*e != 'u')
        return fail(p, QStringLiteral("an unknown escape \\%1 in a string").arg(QChar(uchar(*e))),
                    !key);
    if (!unit(e, c))
        return fail(p, QStringLiteral("expected four hexadecimal digits after \\u"), !key);
    // A low surrogate, 0xDC00 to 0xDFFF, is accepted only right after a high one, and that case
    // reads it together with the high one below.
    if (c >= 0xDC00 && c < 0xE000)
        return fail(p, QStringLiteral("a \\u escape of a low surrogate without its high one"),
                    !key);
    p = e + 5;
    // Values below 0xD800, or from 0xDC00 up (low surrogates were refused above), are whole
    // characters.
    if (c < 0xD800 || c >= 0xDC00) return true;
    char32_t low = 0;
    if (m_end - p < 6 || p[0] != '\\' || !unit(p + 1, low) || low < 0xDC00 || low >= 0xE000)
        return fail(e - 1,
                    QStringLiteral("a \\u escape of a high surrogate without its low one after it"),
                    !key);
    p += 6;
    return true;
}

// A string at `p` (its opening quote); `p` then past it.
bool JsonScanner::string(const char*& p, bool key) {
    // The inner loop passes printable ASCII other than '"' and '\' in bulk; each other byte is
    // handled below.
    const char* q = p + 1;
    for (;;) {
        while (q < m_end && uchar(*q) >= 0x20 && uchar(*q) < 0x80 && *q != '"' && *q != '\\')
            ++q;
        // With `key`, inEntry is false: the key's entry is counted only after the key is read, so
        // a fault in a key is reported at its object's path.
        if (q == m_end) return fail(q, QStringLiteral("the text ends inside a string"), !key);
        const uchar c = uchar(*q);
        if (c == '"') {
            p = q + 1;
            return true;
        }
        if (c == '\\') {
            if (!escape(q, key)) return false;
        } else if (c < 0x20) {
            return fail(q,
                        QStringLiteral("a raw control character (byte 0x%1) in a %2; JSON writes "
                                       "it as \\u%3")
                            .arg(c, 2, 16, QChar(u'0'))
                            .arg(key ? QStringLiteral("key") : QStringLiteral("string"))
                            .arg(c, 4, 16, QChar(u'0')),
                        !key);
        } else {
            // Only bytes of 0x80 and up reach here; a valid sequence is passed whole.
            const int n = utf8Length(reinterpret_cast<const uchar*>(q), m_end - q);
            if (n == 0)
                return fail(q,
                            QStringLiteral("a byte that is not UTF-8 (0x%1) in a string")
                                .arg(c, 2, 16, QChar(u'0')),
                            !key);
            q += n;
        }
    }
}

// A number at `p`, as RFC 8259 writes numbers; `p` then past it.
bool JsonScanner::number(const char*& p) {
    // A number is '-' at most once, then a lone 0 or digits not led by 0, then an optional
    // fraction and exponent. e.g. -0.5e+3 passes, 01 fails at the 1, and 1. fails after the point.
    const char* q = p;
    if (*q == '-') ++q;
    if (q == m_end || !isDigit(*q)) return fail(q, QStringLiteral("expected a digit"), true);
    if (*q == '0') {
        if (++q < m_end && isDigit(*q))
            return fail(q, QStringLiteral("a number that starts with 0 and goes on with digits"),
                        true);
    } else {
        while (q < m_end && isDigit(*q))
            ++q;
    }
    if (q < m_end && *q == '.') {
        if (++q == m_end || !isDigit(*q))
            return fail(q, QStringLiteral("expected a digit after the decimal point"), true);
        while (q < m_end && isDigit(*q))
            ++q;
    }
    if (q < m_end && (*q == 'e' || *q == 'E')) {
        if (++q < m_end && (*q == '+' || *q == '-')) ++q;
        if (q == m_end || !isDigit(*q))
            return fail(q, QStringLiteral("expected a digit in the exponent"), true);
        while (q < m_end && isDigit(*q))
            ++q;
    }
    p = q;
    return true;
}

// The key of an object's entry at `p`, then its colon; `p` then at its value.
bool JsonScanner::key(const char*& p) {
    Frame& f = m_frames.back();
    // Until the key is counted, faults belong to the object; from the colon on (inEntry true) the
    // path carries the key.
    if (p == m_end) return fail(p, QStringLiteral("the text ends inside an object"), false);
    if (*p != '"') return fail(p, QStringLiteral("expected a key (a string)"), false);
    const char* const start = p;
    if (!string(p, true)) return false;
    quint32 hash = 0;
    if (std::memchr(start, '\\', size_t(p - start)) == nullptr) {
        hash = fnv1a(start + 1, p - start - 2);
    } else {
        const QByteArray text = m_text.unescaped(offset(start));
        hash = fnv1a(text.constData(), text.size());
    }
    m_keys.push_back({hash, offset(start)});
    ++f.count;
    p = space(p);
    if (p == m_end || *p != ':') return fail(p, QStringLiteral("expected ':' after the key"), true);
    p = space(p + 1);
    return true;
}

// The keys of the object `frame`, each once; else a fault at the first
// that is there before.
bool JsonScanner::keysOnce(const Frame& frame) {
    const auto first = m_keys.begin() + frame.keys;
    if (m_keys.end() - first < 2) return true;
    // A key's decoded bytes, taken in place when it has no escape, the same text that key()
    // hashed.
    auto text = [&](const Key& k) {
        bool escaped = false;
        const qsizetype end = m_text.stringEnd(k.at, escaped);
        return escaped ? m_text.unescaped(k.at)
                       : QByteArray::fromRawData(m_begin + k.at + 1, end - k.at - 2);
    };
    // In order of their hash, then their text, then where they are.
    std::sort(first, m_keys.end(), [&](const Key& a, const Key& b) {
        if (a.hash != b.hash) return a.hash < b.hash;
        const int order = text(a).compare(text(b));
        // Offset as the last tie-break puts the first occurrence of each key at the head of its
        // run.
        return order != 0 ? order < 0 : a.at < b.at;
    });
    const Key* repeated = nullptr;
    const Key* firstOfIt = nullptr;
    // runStart follows the first key of each run of equal texts. The repeat kept is the one at the
    // lowest offset among all second and later occurrences. e.g. keys a, b, a, b give the second
    // a, with the first a as firstOfIt.
    for (auto it = first + 1, runStart = first; it != m_keys.end(); ++it) {
        if (it->hash != (it - 1)->hash || text(*it) != text(*(it - 1))) {
            runStart = it;
            continue;
        }
        if (!repeated || it->at < repeated->at) {
            repeated = &*it;
            firstOfIt = &*runStart;
        }
    }
    if (!repeated) return true;
    // The object's frame is still innermost, so path(false) is the object's own path, joined with
    // the key below; the sort above does not affect it because path skips this frame's keys.
    const QString objectPath = path(false);
    const QString key = m_text.string(repeated->at);
    m_fault.offset = repeated->at;
    m_fault.path = objectPath.isEmpty() ? key : objectPath + u'.' + key;
    m_fault.message = QStringLiteral("the key appears twice (at bytes %1 and %2)")
                          .arg(firstOfIt->at)
                          .arg(repeated->at);
    // A repeated key is still JSON, so notJson is false here, unlike every fault from fail().
    m_fault.notJson = false;
    return false;
}

// The array or object of the innermost frame ends at `p`.
bool JsonScanner::close(const char* p) {
    // A copy, since pop_back below ends the frame.
    const Frame f = m_frames.back();
    // `end` is past the closing bracket; a container of kTabledBytes or more, brackets included,
    // enters the table. Entries are pushed in order of their end, inner before outer, and run()
    // sorts them by start at the end.
    const quint32 end = offset(p) + 1;
    if (end - f.start >= JsonText::kTabledBytes) m_text.m_tabled.push_back({f.start, end, f.count});
    // keysOnce runs while the frame is still open, so its path and keys are still there; the
    // resize after drops the keys before the enclosing object goes on.
    if (f.object && !keysOnce(f)) return false;
    m_keys.resize(f.keys);
    m_frames.pop_back();
    return true;
}

bool JsonScanner::run() {
    const char* p = m_begin;
    // The byte order mark is passed over, yet m_root and all offsets still count from the first
    // byte of m_bytes.
    if (m_end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    p = space(p);
    if (p == m_end) return fail(p, QStringLiteral("no value: the text is empty or blank"), false);
    m_text.m_root = p - m_begin;
    for (;;) {
        // A value at p.
        switch (p == m_end ? '\0' : *p) {
        case '[':
        case '{': {
            const bool object = *p == '{';
            // With kMaxJsonDepth frames already open, one more opening bracket is refused.
            if (m_frames.size() == size_t(kMaxJsonDepth))
                return fail(p,
                            QStringLiteral("more than %1 arrays and objects inside one another")
                                .arg(kMaxJsonDepth),
                            true);
            m_frames.push_back({offset(p), 0, quint32(m_keys.size()), object});
            p = space(p + 1);
            // An empty [] or {} closes at once and is a finished value; `break` leaves the switch
            // for the loop after values.
            if (p < m_end && *p == (object ? '}' : ']')) {
                if (!close(p++)) return false;
                break;
            }
            // Otherwise the first entry begins: an object's key and colon are read, leaving p at
            // the value, and `continue` goes back to read that value.
            if (object) {
                if (!key(p)) return false;
            } else {
                ++m_frames.back().count;
            }
            continue;
        }
        case '"':
            if (!string(p, false)) return false;
            break;
        case 't':
        case 'f':
        case 'n': {
            const char* word = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
            const size_t n = std::strlen(word);
            // The size test comes first, so memcmp never reads past m_end; e.g. "tru" at the end
            // fails here.
            if (size_t(m_end - p) < n || std::memcmp(p, word, n) != 0)
                return fail(p, QStringLiteral("expected a value"), true);
            p += n;
            break;
        }
        case '\0':
            if (p == m_end) return fail(p, QStringLiteral("the text ends before a value"), true);
            return fail(p, QStringLiteral("expected a value"), true);
        default:
            // A trailing comma, as in [1,], lands here with ']' and fails as "expected a value".
            if (*p != '-' && !isDigit(*p)) return fail(p, QStringLiteral("expected a value"), true);
            if (!number(p)) return false;
            break;
        }
        // Past a value: the next entry, or the end of arrays and objects.
        for (;;) {
            p = space(p);
            // With no frame open, the root value is done and only whitespace may follow. m_tabled
            // is sorted by start here because JsonText::tabled finds entries by binary search.
            if (m_frames.empty()) {
                if (p != m_end)
                    return fail(p, QStringLiteral("more after the end of the value"), false);
                std::sort(m_text.m_tabled.begin(), m_text.m_tabled.end(),
                          [](const auto& a, const auto& b) { return a.start < b.start; });
                return true;
            }
            Frame& f = m_frames.back();
            const char closing = f.object ? '}' : ']';
            if (p == m_end)
                return fail(p,
                            f.object ? QStringLiteral("the text ends inside an object")
                                     : QStringLiteral("the text ends inside an array"),
                            false);
            // A closing bracket ends the frame, and that container is itself a finished value of
            // the frame outside it, so the loop goes round again.
            if (*p == closing) {
                if (!close(p++)) return false;
                continue;
            }
            if (*p != ',')
                return fail(p, QStringLiteral("expected ',' or '%1' after an entry").arg(closing),
                            false);
            p = space(p + 1);
            // After a comma the next entry begins as for the first: a key for objects, a count for
            // arrays; `break` returns to read its value.
            if (f.object) {
                if (!key(p)) return false;
            } else {
                ++f.count;
            }
            break;
        }
    }
}

bool JsonText::read(QByteArray bytes, JsonTextFault& fault) {
    // m_root and the table are reset first, so a refused text leaves no part of an earlier one.
    m_bytes = std::move(bytes);
    m_root = -1;
    m_tabled.clear();
    if (m_bytes.size() > kMaxJsonBytes) {
        // The fault is at offset 0 with an empty path; kMaxJsonBytes >> 20 gives the limit in MB.
        fault = {0, QString(), QStringLiteral("larger than %1 MB").arg(kMaxJsonBytes >> 20), true};
        return false;
    }
    JsonScanner scanner(*this, fault);
    if (scanner.run()) return true;
    // run() set m_root before scanning, so it is cleared again when the text is refused.
    m_root = -1;
    return false;
}

} // namespace varno

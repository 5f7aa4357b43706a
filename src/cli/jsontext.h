#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace varno {

// The most bytes of JSON that build reads, as import bounds a Tiled map.
inline constexpr qint64 kMaxJsonBytes = 256ll * 1024 * 1024;
// The most arrays and objects inside one another.
inline constexpr int kMaxJsonDepth = 64;

// Why a text is refused before any of its values is read: where (the byte,
// counted from 0, and the path of the value it is in, empty at the top) and
// what is wrong there. Most are not JSON at all; a key twice in an object
// is JSON that no file is built from.
struct JsonTextFault {
    qint64 offset = 0;
    QString path;
    QString message;
    bool notJson = true;
    // "tileMap[3]: expected ',' or ']' after an entry"
    QString describe() const;
};

enum class JsonKind { Missing, Object, Array, String, Number, Literal };

// A JSON text (RFC 8259, UTF-8) read whole and checked once: its strings
// and their escapes, numbers, nesting at most kMaxJsonDepth deep, no key
// twice in an object. Values are then read where they lie in the text, by
// their offset (-1 for a value that is not there), each decoded when it is
// asked for. Arrays and objects of kTabledBytes or more keep their end and
// entry count in a table, so that passing over them or counting their
// entries costs no scan; smaller ones are scanned when asked.
class JsonText {
public:
    static constexpr qsizetype kTabledBytes = 4096;

    // Takes `bytes` (a UTF-8 byte order mark first is passed over); false
    // with the first fault found when they are refused.
    bool read(QByteArray bytes, JsonTextFault& fault);

    // The offset of the value the text is.
    qsizetype root() const { return m_root; }
    JsonKind kind(qsizetype at) const;

    // Of an array or object: the number of entries; the offset of the first
    // entry (of an array its value, of an object its key), -1 when empty.
    qsizetype count(qsizetype at) const;
    qsizetype firstEntry(qsizetype at) const;
    // The entry after the one whose value is at `value`, as firstEntry.
    qsizetype nextEntry(qsizetype value) const;
    // The value of the object entry whose key is at `key`.
    qsizetype memberValue(qsizetype key) const;

    // Of a string: its text; whether it is `name` (ASCII).
    QString string(qsizetype at) const;
    bool stringIs(qsizetype at, const char* name) const;
    // Of a number: its value, the nearest double; false beyond the doubles'
    // range (overflow or underflow).
    bool number(qsizetype at, double& out) const;
    // Of a number written as a whole number of at most 18 digits (no
    // fraction, no exponent): its exact value; false for any other.
    bool plainInteger(qsizetype at, qint64& out) const;

private:
    friend class JsonScanner;
    struct Container {
        quint32 start, end, count; // end: past the closing bracket
    };
    const char* data() const { return m_bytes.constData(); }
    qsizetype skipSpace(qsizetype at) const;
    qsizetype valueEnd(qsizetype at) const;
    // The table's entry of the array or object at `at`, if it has one.
    const Container* tabled(qsizetype at) const;
    // Of a string: its end, past the closing quote; `escaped` tells whether
    // it holds an escape.
    qsizetype stringEnd(qsizetype at, bool& escaped) const;
    // Of a string with escapes: its text as UTF-8.
    QByteArray unescaped(qsizetype at) const;

    QByteArray m_bytes;
    qsizetype m_root = -1;
    std::vector<Container> m_tabled; // by start
};

} // namespace varno

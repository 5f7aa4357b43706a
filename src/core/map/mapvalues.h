#pragma once

#include "core/io/valuelinefile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace varno {

// Reads the values of a map file, one after the other, as ValueLineReader
// does. In the fast mode a plain value (digits ended by a line end, or a
// quoted text on one line ended by a line end) is taken straight from the
// bytes, without a Status or a text per number, and equal texts share one
// string. Any other value, damaged ones included, goes through the
// ValueLineReader of the file, moved to the same place, so that values,
// failures and line numbers are the generic reader's whatever the bytes,
// and so that such values cost what they cost the generic reader. The
// generic mode reads every value through that reader alone; it is kept to
// check the fast mode against.
class MapValues {
public:
    // `bytes` must outlive the reads: the fast mode reads them in place.
    MapValues(const QByteArray& bytes, const QString& name, bool fast);

    bool readString(QString& out) {
        m_valueLine = line();
        if (m_fast && fastString(out)) return true;
        return slowString(out);
    }
    bool read16(int16_t& out) {
        m_valueLine = line();
        int value = 0;
        if (m_fast && fastNumber(value, -32768, 32767)) {
            out = int16_t(value);
            return true;
        }
        return slow16(out);
    }
    bool readByte(uint8_t& out) {
        m_valueLine = line();
        int value = 0;
        if (m_fast && fastNumber(value, 0, 255)) {
            out = uint8_t(value);
            return true;
        }
        return slowByte(out);
    }
    // Reads a text as readString does, with the same failures, and drops it.
    bool checkString() {
        m_valueLine = line();
        if (m_fast && fastSkipString()) return true;
        QString dropped;
        return slowString(dropped);
    }
    // Reads a value of any kind and drops it.
    bool skip();
    // Whether equal texts read in the fast mode share one string (the
    // default): sharing saves the memory of a map kept open, and costs a
    // table lookup a text.
    void setSharing(bool share) { m_share = share; }
    // Makes room for about `count` distinct texts to come, so that the
    // table that shares them is not grown step by step while they are read.
    void expectTexts(qsizetype count);
    // Reads cells while they are plain (up to three digits ended by a line
    // end, at most 255), at most `count` of them, into `out`; returns how
    // many. The value it stops before is for readByte. Entries of `out`
    // after those read may have been written too. Reads none in the
    // generic mode.
    qsizetype readPlainCells(uint8_t* out, qsizetype count);

    // The line (from 1) where the next value starts.
    int line() const { return m_fast ? m_line : m_reader.line(); }
    // The line where the last value read, or failing to read, started.
    int valueLine() const { return m_valueLine; }
    // An upper bound on the values still in the file.
    qint64 maxValuesLeft() const { return m_fast ? m_size - m_pos : m_reader.maxValuesLeft(); }

private:
    // The length of the line end ("\r\n" or "\n") at p, 0 when none is there.
    qsizetype lineEndAt(qsizetype p) const {
        if (p < m_size && m_data[p] == '\n') return 1;
        if (p + 1 < m_size && m_data[p] == '\r' && m_data[p + 1] == '\n') return 2;
        return 0;
    }
    // Up to five digits after an optional minus sign, then a line end, for
    // a value from `min` to `max`: the value is taken. Otherwise nothing moves.
    bool fastNumber(int& out, int min, int max) {
        const char* p = m_data + m_pos;
        // "-32768\r\n" fits: no bound checks below. The file's last few
        // bytes go the generic way.
        if (m_size - m_pos < 8) return false;
        const bool negative = *p == '-';
        p += negative;
        unsigned digit = unsigned(*p - '0');
        if (digit > 9) return false;
        int value = int(digit);
        ++p;
        for (int i = 1; i < 5; ++i, ++p) {
            digit = unsigned(*p - '0');
            if (digit > 9) break;
            value = value * 10 + int(digit);
        }
        if (*p == '\n')
            ++p;
        else if (*p == '\r' && p[1] == '\n')
            p += 2;
        else
            return false;
        if (negative) value = -value;
        if (value < min || value > max) return false;
        out = value;
        m_pos = p - m_data;
        ++m_line;
        return true;
    }
    // A plain text (a quoted text on one line, ended by a line end) where
    // reading stands: its bytes, their hash and whether all are ASCII (for
    // sharedText), and where the value after it starts.
    struct PlainText {
        const char* data = nullptr;
        qsizetype size = 0;
        quint32 hash = 0;
        bool ascii = true;
        qsizetype next = 0;
    };
    bool plainText(PlainText& text) const;
    bool fastString(QString& out);
    // fastString without the text: moves past a plain text.
    bool fastSkipString();
    // The text of `size` bytes at `data`, shared with every equal text read.
    // `hash` is h = h * 31 + byte over the bytes from 0; `ascii` says that
    // every byte is below 0x80.
    QString sharedText(const char* data, qsizetype size, quint32 hash, bool ascii);
    // Makes the table of shared texts at least `wanted` slots large.
    void growTexts(size_t wanted);

    // Reads one value through m_reader moved to where this one stands,
    // then moves on as far as it went.
    template <typename Read> bool throughReader(Read read);
    bool slowString(QString& out);
    bool slow16(int16_t& out);
    bool slowByte(uint8_t& out);

    bool m_fast;
    bool m_share = true;
    ValueLineReader m_reader; // every value off the fast path
    QByteArray m_bytes;       // keeps the bytes the fast mode reads
    QString m_name;
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_valueLine = 1;
    // Texts read so far, for sharing: open addressing over slots that hold
    // a text's hash in the high half and its index in m_texts + 1 in the
    // low half, 0 for a free slot.
    std::vector<quint64> m_slots;
    std::vector<QString> m_texts;
};

} // namespace varno

#pragma once

#include "core/io/status.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace varno {

// An untyped value: a number when the text reads as one, else the text.
struct AnyValue {
    bool isNumber = false;
    double number = 0;
    QString text;
};

// How a count read as an untyped value is checked, before anything is sized.
struct CountRule {
    // The smallest and largest values the file may hold.
    qint64 min = 0;
    qint64 max = 2147483647;
    // True when the value is the index of the last entry (entries = value + 1),
    // false when it is the number of entries.
    bool lastIndex = false;
    // The fewest values one entry takes in the file, and the values that
    // must still follow all the entries.
    qint64 valuesEach = 1;
    qint64 valuesAfter = 0;
    // Fractions round half to even; otherwise only whole numbers are taken.
    bool roundFractions = false;
    // A number in double quotes is taken as a number too.
    bool quotedNumbers = false;
};

// Reads a value-line file: a flat sequence of values, one a line. The whole
// file is read into memory when it is opened and closed at once, so no data
// file stays open, whatever path a reader takes out.
//
// Reading one value: spaces and tabs are skipped; a double quote starts a
// string that runs to the next double quote, line breaks included, and the
// rest up to the next comma or line end is skipped; otherwise the value is
// the text up to the next comma or line end, trailing spaces dropped. Line
// ends are CR LF, a lone LF or a lone CR.
class ValueLineReader {
public:
    // Reads the file; a missing or unreadable file is FileNotFound.
    Status open(const QString& path);
    // Reads from memory; `name` stands for the file in errors.
    void openBytes(const QByteArray& bytes, const QString& name);

    Status readString(QString& out);
    Status read16(int16_t& out);
    Status read32(int32_t& out);
    Status readByte(uint8_t& out);
    Status readAny(AnyValue& out);
    // Reads a count or last index and checks it by `rule`: a number, in
    // range, and no more entries than the rest of the file can hold. `what`
    // names the value in errors, which point at the value's own line.
    Status readCount(const QString& what, const CountRule& rule, qint64& out);

    // True when only blanks and line ends are left; takes constant time.
    bool atEnd() const { return m_pos >= m_contentEnd; }
    // An upper bound on the values still in the file: every value takes at
    // least one byte. Readers check counts against it before sizing tables.
    qint64 maxValuesLeft() const { return m_data.size() - m_pos; }
    // The same bound without the blank tail of the file, which holds no
    // name or number; readCount checks counts against it.
    qint64 maxValuesBeforeTail() const { return m_pos < m_contentEnd ? m_contentEnd - m_pos : 0; }
    // The line (from 1) where the next value starts.
    int line() const { return m_line; }
    // The byte of the data where reading goes on.
    qsizetype position() const { return m_pos; }
    // Goes on reading at byte `pos` of the same data, which is taken to
    // start line `line`. Takes constant time: the blank tail of the data,
    // found once when it was opened, stays known.
    void moveTo(qsizetype pos, int line);
    // The path or name given to open.
    const QString& fileName() const { return m_name; }
    // A failure at the line of the next value, for format checks of readers.
    Status fail(ErrorKind kind, const QString& message) const;

private:
    // Finds the next value's raw bytes; `quoted` tells whether it was a string.
    Status next(const char*& begin, qsizetype& size, bool& quoted, int& startLine);
    template <typename T> Status readInteger(T& out);
    // Finds where the blank tail of the data starts, once per file.
    void findContentEnd();

    QByteArray m_data;
    qsizetype m_pos = 0;
    // Everything from here on is spaces, tabs and line ends.
    qsizetype m_contentEnd = 0;
    int m_line = 1;
    QString m_name;
};

// Writes a value-line file beside the target and replaces the target only
// when every value was written (commit). Each value ends with CR LF.
class ValueLineWriter {
public:
    explicit ValueLineWriter(const QString& path);

    // `what` names the value in the error when the text holds a double
    // quote, which the file cannot carry: commit then fails and writes nothing.
    void writeString(const QString& text, const QString& what = QString());
    // The same, `what` a pattern whose %1 is `index` ("the name of group
    // %1"), made into the name only for the error: a set of many values
    // makes no name it does not need.
    void writeString(const QString& text, const char* what, qint64 index);
    void write16(int16_t value);
    void write32(int32_t value);
    void writeByte(uint8_t value);

    // The bytes written so far.
    const QByteArray& bytes() const { return m_data; }
    // Writes the file atomically; the old file stays as it was on failure.
    Status commit();

private:
    void endValue() {
        m_data.append("\r\n", 2);
        ++m_line;
    }
    void writeNumber(qint64 value);

    QString m_path;
    QByteArray m_data;
    int m_line = 1;
    Status m_error;
};

} // namespace varno

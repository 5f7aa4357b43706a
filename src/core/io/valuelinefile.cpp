/*
 * Reads and writes value-line files. The reader holds the whole file in memory, next() splits it
 * into raw values, and the typed reads convert those bytes with fromCp1252; every read moves m_pos
 * and m_line, so errors name the line where a value starts and readCount can weigh a count against
 * the bytes still unread. The writer builds the whole file in memory, keeps the first error it
 * meets while it goes on writing, and only commit touches the target.
 */
#include "core/io/valuelinefile.h"

#include "core/io/atomicwrite.h"
#include "core/io/cp1252.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace varno {

// State is reset first, so a reader whose file could not be opened holds no data: atEnd is true
// and every read is PastEnd.
Status ValueLineReader::open(const QString& path) {
    m_name = path;
    m_data.clear();
    m_pos = 0;
    m_contentEnd = 0;
    m_line = 1;
    QFile file(path);
    // A folder, pipe, device or socket is refused with notAFileReason's words before QFile opens
    // it.
    if (const QString why = notAFileReason(path); !why.isEmpty())
        return Status::failure(ErrorKind::FileNotFound, path, 0, why);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(ErrorKind::FileNotFound, path, 0, file.errorString());
    m_data = file.readAll();
    findContentEnd();
    if (file.error() != QFileDevice::NoError)
        return Status::failure(ErrorKind::FileNotFound, path, 0, file.errorString());
    return Status::success();
}

void ValueLineReader::openBytes(const QByteArray& bytes, const QString& name) {
    m_data = bytes;
    m_pos = 0;
    m_line = 1;
    m_name = name;
    findContentEnd();
}

void ValueLineReader::moveTo(qsizetype pos, int line) {
    m_pos = std::clamp<qsizetype>(pos, 0, m_data.size());
    m_line = line;
}

Status ValueLineReader::fail(ErrorKind kind, const QString& message) const {
    return Status::failure(kind, m_name, m_line, message);
}

void ValueLineReader::findContentEnd() {
    // Read through constData: indexing the array itself would detach it
    // and copy the whole file when the bytes are shared or a raw view.
    const char* data = m_data.constData();
    qsizetype end = m_data.size();
    while (end > 0) {
        const char c = data[end - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
        --end;
    }
    m_contentEnd = end;
}

Status ValueLineReader::next(const char*& begin, qsizetype& size, bool& quoted, int& startLine) {
    const char* data = m_data.constData();
    const qsizetype n = m_data.size();
    qsizetype p = m_pos;
    while (p < n && (data[p] == ' ' || data[p] == '\t'))
        ++p;
    // startLine is taken before line ends inside a quoted string move m_line, so errors point at
    // the value's first line.
    startLine = m_line;
    if (p >= n) {
        m_pos = p;
        return fail(ErrorKind::PastEnd, QStringLiteral("input past end of file"));
    }
    // Moves past one line end at q, counting it; returns false when none is there.
    auto skipLineEnd = [&](qsizetype& q) {
        if (data[q] == '\r') {
            ++q;
            if (q < n && data[q] == '\n') ++q;
        } else if (data[q] == '\n') {
            ++q;
        } else {
            return false;
        }
        ++m_line;
        return true;
    };
    if (data[p] == '"') {
        const qsizetype start = p + 1;
        qsizetype q = start;
        int lines = 0;
        while (q < n && data[q] != '"') {
            // CR LF counts once, on its LF, and a lone CR or LF once each: "a\r\nb\rc" inside
            // quotes adds two lines.
            if (data[q] == '\n' || (data[q] == '\r' && (q + 1 >= n || data[q + 1] != '\n')))
                ++lines;
            ++q;
        }
        if (q >= n) {
            m_pos = n;
            return fail(ErrorKind::PastEnd,
                        QStringLiteral("input past end of file inside a string"));
        }
        begin = data + start;
        size = q - start;
        quoted = true;
        m_line += lines;
        // Past the closing quote, text up to the next comma or line end is dropped: "ab"xy,5
        // yields ab and then 5.
        ++q;
        while (q < n) {
            if (data[q] == ',') {
                ++q;
                break;
            }
            if (skipLineEnd(q)) break;
            ++q;
        }
        m_pos = q;
        return Status::success();
    }
    qsizetype q = p;
    // An unquoted value ends at a comma or either line end, so an empty line reads as an empty
    // value.
    while (q < n && data[q] != ',' && data[q] != '\r' && data[q] != '\n')
        ++q;
    qsizetype end = q;
    while (end > p && (data[end - 1] == ' ' || data[end - 1] == '\t'))
        --end;
    begin = data + p;
    size = end - p;
    quoted = false;
    // A comma is consumed but no line end after it, so "5,\r\n" yields 5 and then an empty value.
    if (q < n && data[q] == ',')
        ++q;
    else if (q < n)
        skipLineEnd(q);
    m_pos = q;
    return Status::success();
}

Status ValueLineReader::readString(QString& out) {
    const char* begin = nullptr;
    qsizetype size = 0;
    bool quoted = false;
    int startLine = 0;
    Status st = next(begin, size, quoted, startLine);
    if (!st) return st;
    out = fromCp1252(begin, size);
    return st;
}

template <typename T> Status ValueLineReader::readInteger(T& out) {
    const char* begin = nullptr;
    qsizetype size = 0;
    bool quoted = false;
    int startLine = 0;
    Status st = next(begin, size, quoted, startLine);
    if (!st) return st;
    auto failAt = [&](ErrorKind kind, const QString& message) {
        return Status::failure(kind, m_name, startLine, message);
    };
    // An empty value reads as 0 without error.
    if (size == 0) {
        out = 0;
        return st;
    }
    // Fast path: plain decimal digits with an optional minus sign.
    qsizetype i = 0;
    bool negative = false;
    if (begin[0] == '-') {
        negative = true;
        i = 1;
    }
    // Twelve digits stay far below the qint64 limit, so the sum cannot overflow; "007" gives 7,
    // while "+5", "2.5" or longer digit runs take the slow path.
    if (i < size && size - i <= 12) {
        qint64 value = 0;
        qsizetype k = i;
        while (k < size && begin[k] >= '0' && begin[k] <= '9')
            value = value * 10 + (begin[k++] - '0');
        if (k == size) {
            if (negative) value = -value;
            // Example: "300" read as a byte passes the digit loop and fails here as Overflow.
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                return failAt(
                    ErrorKind::Overflow,
                    QStringLiteral("overflow: %1 does not fit").arg(QString::number(value)));
            out = static_cast<T>(value);
            return st;
        }
    }
    const QString text = fromCp1252(begin, size);
    double real = 0;
    // The slow path takes what toReal takes, a sign, a fraction and blanks around, and rounds half
    // to even: "2.5" gives 2, and "-" alone is a TypeMismatch. Quoted values are read as numbers
    // the same way.
    Conv<double> conv = toReal(text);
    if (!conv.ok())
        return failAt(
            ErrorKind::TypeMismatch,
            QStringLiteral("type mismatch: expected a number, found \"%1\"").arg(text.left(40)));
    real = roundHalfEven(conv.value);
    if (real < std::numeric_limits<T>::min() || real > std::numeric_limits<T>::max())
        return failAt(ErrorKind::Overflow,
                      QStringLiteral("overflow: %1 does not fit").arg(text.left(40)));
    out = static_cast<T>(real);
    return st;
}

Status ValueLineReader::read16(int16_t& out) {
    return readInteger(out);
}
Status ValueLineReader::read32(int32_t& out) {
    return readInteger(out);
}
Status ValueLineReader::readByte(uint8_t& out) {
    return readInteger(out);
}

Status ValueLineReader::readAny(AnyValue& out) {
    const char* begin = nullptr;
    qsizetype size = 0;
    bool quoted = false;
    int startLine = 0;
    Status st = next(begin, size, quoted, startLine);
    if (!st) return st;
    out.text = fromCp1252(begin, size);
    out.isNumber = false;
    out.number = 0;
    // A quoted value stays text even when it reads as a number.
    if (!quoted) {
        Conv<double> conv = toReal(out.text);
        if (conv.ok()) {
            out.isNumber = true;
            out.number = conv.value;
        }
    }
    return st;
}

Status ValueLineReader::readCount(const QString& what, const CountRule& rule, qint64& out) {
    const int line = m_line;
    AnyValue v;
    Status st = readAny(v);
    if (!st) return st;
    auto failAt = [&](ErrorKind kind, const QString& message) {
        return Status::failure(kind, m_name, line, message);
    };
    double number = v.number;
    if (!v.isNumber) {
        const Conv<double> conv =
            rule.quotedNumbers ? toReal(v.text) : Conv<double>{0, ConvError::TypeMismatch};
        if (!conv.ok())
            return failAt(
                ErrorKind::TypeMismatch,
                QStringLiteral("%1: expected a number, found \"%2\"").arg(what, v.text.left(40)));
        number = conv.value;
    }
    if (rule.roundFractions)
        number = roundHalfEven(number);
    else if (number != std::floor(number))
        return failAt(
            ErrorKind::Format,
            QStringLiteral("%1: expected a whole number, found %2").arg(what, v.text.left(40)));
    // Checked after rounding, so with max 10 and roundFractions "10.4" passes as 10; the message
    // quotes the text as the file wrote it.
    if (number < double(rule.min) || number > double(rule.max))
        return failAt(ErrorKind::Format, QStringLiteral("%1 %2 is out of range (%3 to %4)")
                                             .arg(what, v.text.left(40))
                                             .arg(rule.min)
                                             .arg(rule.max));
    const qint64 n = qint64(number);
    const qint64 entries = n + (rule.lastIndex ? 1 : 0);
    // The bound is measured after the count itself was read. Example: last index 9, two values
    // each and one after need 10 * 2 + 1 = 21 bytes before the blank tail.
    if (entries * rule.valuesEach + rule.valuesAfter > maxValuesBeforeTail())
        return failAt(
            ErrorKind::Format,
            QStringLiteral("%1 %2 is more than the rest of the file can hold").arg(what).arg(n));
    out = n;
    return st;
}

ValueLineWriter::ValueLineWriter(const QString& path) : m_path(path) {}

void ValueLineWriter::writeString(const QString& text, const QString& what) {
    // Only the first error is kept; the text is still appended, so the bytes and line count go on
    // as if it were stored.
    if (m_error.ok() && text.contains(u'"')) {
        m_error =
            Status::failure(ErrorKind::Format, m_path, m_line,
                            QStringLiteral("%1 holds a double quote, which the file cannot store")
                                .arg(what.isEmpty() ? QStringLiteral("a text") : what));
    }
    m_data.append('"');
    m_data.append(toCp1252(text));
    m_data.append('"');
    // Line breaks inside the text advance m_line, so later errors name the line the value would
    // have in the file.
    m_line += int(text.count(u'\n'));
    endValue();
}

void ValueLineWriter::writeString(const QString& text, const char* what, qint64 index) {
    const bool named = m_error.ok() && text.contains(u'"');
    // The pattern is filled only when the first-error test in the other overload will use the
    // name; otherwise an empty name is passed.
    writeString(text, named ? QString::fromLatin1(what).arg(index) : QString());
}

void ValueLineWriter::writeNumber(qint64 value) {
    // Formatted in place: no temporary text per value.
    char buffer[24];
    // 24 bytes hold any qint64 in decimal (20 characters with the sign), so to_chars cannot run
    // out of room.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_data.append(buffer, result.ptr - buffer);
    endValue();
}

void ValueLineWriter::write16(int16_t value) {
    writeNumber(value);
}
void ValueLineWriter::write32(int32_t value) {
    writeNumber(value);
}
void ValueLineWriter::writeByte(uint8_t value) {
    writeNumber(value);
}

Status ValueLineWriter::commit() {
    if (!m_error.ok()) return m_error;
    return writeFileAtomically(m_path, m_data);
}

} // namespace varno

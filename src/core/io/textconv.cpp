/*
 * Converts between the text of data files and numbers, and makes file text fit for one-line
 * messages. parseDecimal is the one grammar shared by to16, to32, toByte, toReal, isNumeric and
 * leadingNumber; the integer conversions then round half to even and check the type's range.
 * textOf writes numbers back, and escapedText and shortenedText turn control characters into
 * visible escapes.
 */
#include "core/io/textconv.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varno {

namespace {

// Only space and tab are blanks here, so a line end or any other whitespace around a number makes
// it fail to parse.
bool isSpace(QChar c) {
    return c == u' ' || c == u'\t';
}

// Parses "[sign]digits[.digits]" (at least one digit), spaces around allowed.
bool parseDecimal(const QString& text, double& out) {
    qsizetype i = 0, n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    while (n > i && isSpace(text[n - 1]))
        --n;
    if (i >= n) return false;
    QString body;
    body.reserve(n - i);
    if (text[i] == u'-' || text[i] == u'+') body += text[i++];
    int digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        body += text[i++];
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        body += text[i++];
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            body += text[i++];
            ++digits;
        }
    }
    // Leftover text or no digit at all fails: "5." and ".5" pass, while ".", "+" and "1e3" do not.
    if (i != n || digits == 0) return false;
    bool ok = false;
    out = body.toDouble(&ok);
    return ok && std::isfinite(out);
}

template <typename T> Conv<T> toInteger(const QString& text) {
    Conv<T> result;
    double value = 0;
    if (!parseDecimal(text, value)) {
        result.error = ConvError::TypeMismatch;
        return result;
    }
    // Rounding comes before the range check, so for int16 "32767.4" gives 32767 while "32767.5"
    // rounds to 32768 and is an Overflow.
    const double rounded = roundHalfEven(value);
    if (rounded < double(std::numeric_limits<T>::min()) ||
        rounded > double(std::numeric_limits<T>::max())) {
        result.error = ConvError::Overflow;
        return result;
    }
    result.value = static_cast<T>(rounded);
    return result;
}

} // namespace

Conv<int16_t> to16(const QString& text) {
    return toInteger<int16_t>(text);
}
Conv<int32_t> to32(const QString& text) {
    return toInteger<int32_t>(text);
}
Conv<uint8_t> toByte(const QString& text) {
    return toInteger<uint8_t>(text);
}

Conv<double> toReal(const QString& text) {
    Conv<double> result;
    if (!parseDecimal(text, result.value)) result.error = ConvError::TypeMismatch;
    return result;
}

double leadingNumber(const QString& text) {
    // Collect the leading characters that can belong to a number, skipping
    // spaces, then take the longest prefix of them that parses.
    QString compact;
    // A sign counts only before any digit or point, and a second point ends the run: "1 2.3.4"
    // compacts to "12.3" and "5-3" to "5".
    bool seenDigit = false, seenPoint = false, seenSign = false;
    for (QChar c : text) {
        if (isSpace(c)) continue;
        if (c >= u'0' && c <= u'9') {
            compact += c;
            seenDigit = true;
        } else if ((c == u'-' || c == u'+') && !seenSign && !seenDigit && !seenPoint) {
            compact += c;
            seenSign = true;
        } else if (c == u'.' && !seenPoint) {
            compact += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    double value = 0;
    // Chopping from the end finds the longest prefix that parses: "-." fails, then "-", then
    // nothing is left and the result is 0.
    while (!compact.isEmpty()) {
        if (parseDecimal(compact, value)) return value == 0 ? 0.0 : value;
        compact.chop(1);
    }
    return 0;
}

bool isNumeric(const QString& text) {
    double ignored = 0;
    return parseDecimal(text, ignored);
}

QString textOf(qint64 number) {
    return QString::number(number);
}
QString textOf(int number) {
    return QString::number(number);
}

QString textOf(double number) {
    // Zero, negative zero included, prints as "0"; whole values below 1e15 print through qint64,
    // so 3.0 gives "3", and the rest use 15 significant digits.
    if (number == 0) return QStringLiteral("0");
    if (std::abs(number) < 1e15 && number == std::trunc(number))
        return QString::number(static_cast<qint64>(number));
    QString text = QString::number(number, 'g', 15);
    return text;
}

double roundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    // Working from the floor makes negative ties go to even too: -2.5 has lower -3 and diff 0.5,
    // and fmod(-3, 2) is -1, giving -2.
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

double floor(double x) {
    return std::floor(x);
}

QString escapedText(const QString& text) {
    // Any control found is below 0xa0, so two hex digits always suffice for its escape.
    auto isControl = [](char16_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); };
    qsizetype first = 0;
    while (first < text.size() && !isControl(text[first].unicode()))
        ++first;
    if (first == text.size()) return text;
    QString out = text.left(first);
    out.reserve(text.size() + 8);
    static constexpr char kHex[] = "0123456789abcdef";
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isControl(c)) {
            out += text[i];
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else {
            const char escape[] = {'\\', 'x', kHex[(c >> 4) & 15], kHex[c & 15], 0};
            out += QLatin1String(escape);
        }
    }
    return out;
}

QString shortenedText(const QString& text, qsizetype maxChars) {
    // Cut first, so that a long text is not escaped whole.
    QString cut = escapedText(text.left(maxChars + 1));
    // One character beyond maxChars is kept so that a cut shows: with maxChars 10 and a
    // 20-character text, 11 escaped characters exceed 10, so 7 are kept and "..." added.
    if (cut.size() <= maxChars) return cut;
    const qsizetype keep = std::max<qsizetype>(maxChars - 3, 0);
    return cut.left(keep) + QLatin1String("...");
}

} // namespace varno

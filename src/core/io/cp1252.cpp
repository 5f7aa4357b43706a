/*
 * Converts between bytes and text one to one. Bytes below 0x80 and from 0xA0 up take the character
 * of the same number, and bytes 0x80..0x9F go through the kHigh table in both directions.
 * fileTextProblem checks a text against the same ranges and table that toCp1252 uses, so an empty
 * answer from it means toCp1252 turns nothing into '?'.
 */
#include "core/io/cp1252.h"

#include <algorithm>
#include <array>

namespace varno {

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString fromCp1252(const char* data, qsizetype size) {
    // One QChar per byte, so the text is exactly `size` long; the loop writes every element, so
    // nothing uninitialized is left.
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // Only 0x80..0x9F go through the table, as index b - 0x80: byte 0x85 reads kHigh[5], while
        // byte 0xE9 becomes U+00E9 directly.
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return text;
}

QString fromCp1252(const QByteArray& bytes) {
    return fromCp1252(bytes.constData(), bytes.size());
}

QByteArray toCp1252(const QString& text) {
    // The output has one byte per UTF-16 unit, so a character outside the Basic Multilingual
    // Plane, being two surrogate units, becomes two '?' bytes.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<char>(c);
        } else {
            // A linear search of the 32 entries; a character that matches none keeps the '?' set
            // above.
            for (int k = 0; k < 32; ++k) {
                if (kHigh[k] == c) {
                    b = static_cast<char>(0x80 + k);
                    break;
                }
            }
        }
        bytes[i] = b;
    }
    return bytes;
}

QString fileTextProblem(const QString& text) {
    // The quote is checked first, so a text with both a quote and an unstorable character reports
    // the quote.
    if (text.contains(QLatin1Char('"')))
        return QStringLiteral("A double quote cannot be stored in the file.");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These are the ranges toCp1252 copies unchanged; any other character passes only when the
        // table lists it, and the first one that fails is named.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) continue;
        if (std::find(kHigh.begin(), kHigh.end(), u) == kHigh.end())
            return QStringLiteral("The character '%1' cannot be stored in the file.").arg(c);
    }
    return QString();
}

} // namespace varno

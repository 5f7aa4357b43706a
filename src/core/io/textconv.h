#pragma once

#include <QString>
#include <cstdint>

namespace varno {

enum class ConvError { None, TypeMismatch, Overflow };

// A converted number, or why the text did not convert.
template <typename T> struct Conv {
    T value{};
    ConvError error = ConvError::None;
    bool ok() const { return error == ConvError::None; }
};

// Text to number: the text, spaces around it ignored, must be a decimal
// number (optional sign, digits, optional fraction). Fractions round half to
// even. Anything else is a type mismatch; a result out of range an overflow.
Conv<int16_t> to16(const QString& text);
Conv<int32_t> to32(const QString& text);
Conv<uint8_t> toByte(const QString& text);
Conv<double> toReal(const QString& text);

// The number formed by the longest leading run of the text that reads as a
// decimal number, spaces inside it ignored; 0 when there is none. Never fails.
double leadingNumber(const QString& text);

// True when to32 or toReal would succeed; false for an empty text.
bool isNumeric(const QString& text);

// Number to text: plain decimal, "-" when negative, nothing else. Doubles
// keep at most 15 significant digits and drop trailing zeros.
QString textOf(qint64 number);
QString textOf(int number);
QString textOf(double number);

// `text` safe to print to a terminal or show in one line: control
// characters (C0, DEL and C1) become visible escapes, "\n", "\r" and "\t"
// for line ends and tabs, "\x1b" and the like for the rest, so that a text
// read from a file can neither steer the terminal nor break a message
// across lines. Other characters, backslashes included, stay as they are.
QString escapedText(const QString& text);

// escapedText(text) cut to at most `maxChars` characters (at least 2), the
// cut shown by "..." at its end: for a name from a file shown in a message.
QString shortenedText(const QString& text, qsizetype maxChars);

// Rounds to the nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double x);
// Rounds toward minus infinity (floor(-0.5) = -1).
double floor(double x);

} // namespace varno

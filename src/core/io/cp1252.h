#pragma once

#include <QByteArray>
#include <QString>

namespace varno {

// Windows-1252 text, kept byte-exact: every byte maps to one character and
// back. The five bytes that the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same number.
QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype size);

// Characters outside the code page become '?'.
QByteArray toCp1252(const QString& text);

// Why a text typed by the user cannot be stored in a data file: a double
// quote ends a string value there, and a character outside Windows-1252 would
// be saved as '?'. Empty when the text can be stored as it is.
QString fileTextProblem(const QString& text);

} // namespace varno

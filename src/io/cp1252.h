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

} // namespace varno

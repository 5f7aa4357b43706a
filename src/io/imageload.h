#pragma once

#include <QImage>
#include <QString>

namespace varno {

// Loads a bitmap for a tile or sprite sheet: Windows bitmaps of every common
// depth, PNG and the other formats Qt reads. A Windows bitmap shorter than
// its header promises is a failure (Qt alone would fill the missing rows
// with garbage). On failure `why` says what went wrong.
bool loadImageFile(const QString& path, QImage& out, QString* why = nullptr);

// The size of an image in hundredths of a millimetre at 96 pixels per inch.
int himetricWidth(const QImage& image);
int himetricHeight(const QImage& image);

} // namespace varno

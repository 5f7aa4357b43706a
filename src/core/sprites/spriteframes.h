#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace varno {

// Frame arithmetic shared by every animated sprite preview. A sheet of
// cols x rows frames runs left to right, then top to bottom.

// The frame counter after one tick: counter + 1, back to 0 once it passes
// cols x rows - 2. So the counter runs 0 .. cols x rows - 2 and the sheet's
// last frame is never shown; a sheet of one or two frames always shows 0.
int nextFrame(int counter, int cols, int rows);

// The source rectangle of frame f in a sheet of the given size: column
// f mod cols, row floor(f / cols), each frame width / cols by height / rows.
// Empty when cols or rows is 0 or f is negative.
QRectF frameRect(QSizeF sheet, int cols, int rows, int f);

// Draws frame f of the sheet stretched into target with a plain copy (no
// smoothing, no blending). Returns false and draws nothing when the sheet is
// null or the frame is empty.
bool drawFrame(QPainter& painter, const QRectF& target, const QImage& sheet, int cols, int rows,
               int f);

} // namespace varno

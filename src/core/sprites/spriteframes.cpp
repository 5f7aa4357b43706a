/*
 * Steps through and draws the animation frames of a sprite sheet cut into cols x rows equal cells,
 * numbered row by row; frameRect gives a frame's source rectangle and drawFrame copies it without
 * smoothing.
 */
#include "core/sprites/spriteframes.h"

namespace varno {

int nextFrame(int counter, int cols, int rows) {
    const qint64 next = qint64(counter) + 1;
    // The 64-bit sum and product cannot overflow; with 4 x 2 the counter runs 0..6 and then
    // returns to 0.
    if (next > qint64(cols) * rows - 2 || next < 0) return 0;
    return int(next);
}

QRectF frameRect(QSizeF sheet, int cols, int rows, int f) {
    if (cols <= 0 || rows <= 0 || f < 0) return QRectF();
    const double w = sheet.width() / cols;
    const double h = sheet.height() / rows;
    return QRectF(w * (f % cols), h * (f / cols), w, h);
}

bool drawFrame(QPainter& painter, const QRectF& target, const QImage& sheet, int cols, int rows,
               int f) {
    if (sheet.isNull()) return false;
    const QRectF source = frameRect(QSizeF(sheet.size()), cols, rows, f);
    if (source.isEmpty()) return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, sheet, source);
    painter.restore();
    return true;
}

} // namespace varno

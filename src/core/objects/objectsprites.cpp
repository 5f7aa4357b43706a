/*
 * Decides which sprite sheet an object is drawn with, turns an object's position and size in
 * hundredths of a cell into the canvas pixels it covers, and keeps first frames scaled to pixel
 * sizes so that a redraw copies them instead of scaling again. The viewport form of objectPixels
 * converts the camera and zoom, then calls the pixel form.
 */
#include "core/objects/objectsprites.h"

#include "core/entie/entieset.h"
#include "core/io/textconv.h"
#include "core/sprites/spriteframes.h"
#include "core/sprites/spriteset.h"

#include <QHash>
#include <QPainter>
#include <algorithm>

namespace varno {

ObjectSprite objectSprite(const MapObj& obj, const EntieSet& enties, const SpriteLibrary& sprites) {
    if (!enties.hasEntie(obj.entie) || enties.entie(obj.entie).gotSprite != 1) return {};
    if (!sprites.hasSprite(obj.sprite) || obj.sprite >= sprites.spritePics.size()) return {};
    const SpriteRec& rec = sprites.sprites[obj.sprite];
    const QImage& sheet = sprites.spritePics[obj.sprite];
    if (sheet.isNull() || frameRect(QSizeF(sheet.size()), rec.cols, rec.rows, 0).isEmpty())
        return {};
    return {&sheet, rec.cols, rec.rows};
}

QRect objectPixels(double px, double py, int w, int h, double zoom) {
    // Example: px 10.5, w 100, zoom 50 gives left round(10.5) = 10 and right round(60.5) = 60, so
    // columns 10..59.
    const int left = int(roundHalfEven(px));
    const int top = int(roundHalfEven(py));
    const int right = int(roundHalfEven(px + w / 100.0 * zoom));
    const int bottom = int(roundHalfEven(py + h / 100.0 * zoom));
    // Made as the outline's rectangle is made (normalized, which for a
    // negative size also moves both edges in by one), less its right
    // column and bottom row.
    const QRect r =
        QRect(QPoint(left, top), QPoint(right, bottom)).normalized().adjusted(0, 0, -1, -1);
    return r.isEmpty() ? QRect() : r;
}

QRect objectPixels(const MapObj& obj, const MapViewport& doc) {
    const double zoom = doc.zoom > 0 ? doc.zoom : 1;
    // The corner placed as the overlay places it.
    const int camX = doc.camx * 100, camY = doc.camy * 100;
    // Object x 250 with camx 2 at zoom 50 lands at (250 - 200) / 100 x 50 = 25 pixels.
    return objectPixels((obj.x - camX) / 100.0 * zoom, (obj.y - camY) / 100.0 * zoom, obj.w, obj.h,
                        zoom);
}

size_t ScaledFrames::KeyHash::operator()(const Key& k) const noexcept {
    // Every field of the key goes into the hash, with seed 0.
    return qHashMulti(0, k.sheet, k.cols, k.rows, k.width, k.height);
}

QImage ScaledFrames::firstFrame(const ObjectSprite& sprite, QSize size) {
    if (!sprite || size.isEmpty()) return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    // kMaxPixels is 2^22 pixels, for example 2048 x 2048; larger frames are not made here.
    if (pixels > kMaxPixels) return {};
    // The sheet's cache key changes whenever its pixels do.
    const Key key{sprite.sheet->cacheKey(), sprite.cols, sprite.rows, size.width(), size.height()};
    if (const auto it = m_kept.find(key); it != m_kept.end()) return it->second;
    QImage scaled(size, QImage::Format_RGB32);
    // Started black so the opaque copy has a set colour wherever the frame leaves pixels
    // uncovered.
    scaled.fill(Qt::black);
    {
        // The painter ends with this block, before the image is kept and returned.
        QPainter painter(&scaled);
        drawFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)), *sprite.sheet, sprite.cols,
                  sprite.rows, 0);
    }
    // Kept frames are bounded by dropping them all at once: with 15 x 2^20 pixels kept, a frame of
    // 2 x 2^20 clears them and leaves only its own.
    if (m_keptPixels + pixels > kMaxKept) {
        m_kept.clear();
        m_keptPixels = 0;
    }
    m_keptPixels += pixels;
    m_kept.emplace(key, scaled);
    return scaled;
}

} // namespace varno

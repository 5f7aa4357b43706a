/*
 * Paints a map window's back buffer: drawgrid draws the cell lines, drawmap the tiles seen from
 * the camera. Each tile picture is scaled once per zoom into m_scaled, indexed by tile value and
 * rebuilt when the zoom or the picture's cache key changes. Opaque scaled tiles are copied into
 * 32-bit buffers as raw pixel rows; others, and all tiles once setScaledCopies(false) is called,
 * go through QPainter.
 */
#include "map/mapview.h"

#include "io/textconv.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace varno {

namespace {

// Both formats store a pixel as one 32-bit word, so an opaque premultiplied pixel can be copied in
// unchanged.
bool fastFormat(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

void MapView::drawgrid(QImage& back, const MapDoc& doc, const QColor& gridColor,
                       const QColor& backColor) {
    back.fill(backColor);
    const qint64 zoom = doc.zoom;
    // A zero or negative zoom would make the line loops below never advance.
    if (zoom <= 0) return;
    // In 64 bits the product cannot overflow; e.g. maph 45 at zoom 16 gives h 736, where the red
    // bottom line goes.
    const qint64 h = (qint64(doc.maph) + 1) * zoom;
    const qint64 w = (qint64(doc.mapW) + 1) * zoom;
    QPainter p(&back);
    p.setPen(QPen(gridColor, 1));
    // Lines past the buffer's edge cannot show; the red last line is drawn
    // only when it lies within the buffer.
    const qint64 lastY = std::min<qint64>(h, back.height());
    // A line ends just before its end point, so the vertical lines leave
    // the red bottom line whole.
    const int right = int(std::min<qint64>(w - 1, back.width()));
    // y steps by zoom, so it meets h only when h fits in the buffer; with h 736, a 500-pixel
    // buffer stops at 496 with no red line.
    for (qint64 y = 0; y <= lastY; y += zoom) {
        if (y == h) p.setPen(QPen(QColor(255, 0, 0), 1));
        p.drawLine(0, int(y), right, int(y));
    }
    // The horizontal loop may have left the pen red.
    p.setPen(QPen(gridColor, 1));
    const qint64 lastX = std::min<qint64>(w, back.width());
    const int bottom = int(std::min<qint64>(h - 1, back.height()));
    for (qint64 x = 0; x <= lastX; x += zoom) {
        if (x == w) p.setPen(QPen(QColor(255, 0, 0), 1));
        p.drawLine(int(x), 0, int(x), bottom);
    }
}

// The returned pointer points into m_scaled and stays valid only while m_scaled is not resized.
const MapView::Scaled* MapView::scaled(const std::vector<QImage>& tilePics, int tile, int zoom) {
    if (tile < 0 || size_t(tile) >= tilePics.size()) return nullptr;
    const QImage& pic = tilePics[size_t(tile)];
    if (pic.isNull()) return nullptr;
    // Growing the vector moves its entries; drawmap sizes it to 256 beforehand so the pointers it
    // holds survive.
    if (m_scaled.size() <= size_t(tile)) m_scaled.resize(size_t(tile) + 1);
    Scaled& s = m_scaled[size_t(tile)];
    if (s.zoom == zoom && s.key == pic.cacheKey() && !s.image.isNull()) return &s;
    // Drawn exactly as a cell is drawn, so the copy gives the same pixels.
    s.image = QImage(zoom, zoom, QImage::Format_ARGB32_Premultiplied);
    s.image.fill(Qt::transparent);
    {
        QPainter p(&s.image);
        p.drawImage(QRect(0, 0, zoom, zoom), pic);
    }
    s.opaque = true;
    // The outer condition ends the scan after the first pixel whose alpha is below 255.
    for (int y = 0; y < zoom && s.opaque; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(s.image.constScanLine(y));
        for (int x = 0; x < zoom; ++x)
            if (qAlpha(row[x]) != 255) {
                s.opaque = false;
                break;
            }
    }
    s.zoom = zoom;
    s.key = pic.cacheKey();
    return &s;
}

// Clips the square tile to the buffer: at x -3 with size 16 and width 100, buffer pixels 0..12 get
// tile columns 3..15.
void MapView::copyRows(uchar* bits, qsizetype bpl, int width, int height, int x, int y,
                       const QImage& tile) {
    const int size = tile.width();
    const int x0 = std::max(x, 0), x1 = std::min(x + size, width);
    const int y0 = std::max(y, 0), y1 = std::min(y + size, height);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t bytes = size_t(x1 - x0) * 4;
    const uchar* src = tile.constBits() + qsizetype(y0 - y) * tile.bytesPerLine() + (x0 - x) * 4;
    uchar* dst = bits + qsizetype(y0) * bpl + qsizetype(x0) * 4;
    for (int r = y0; r < y1; ++r) {
        std::memcpy(dst, src, bytes);
        dst += bpl;
        src += tile.bytesPerLine();
    }
}

bool MapView::drawTile(QImage& back, int x, int y, int zoom, const std::vector<QImage>& tilePics,
                       int tile) {
    if (zoom <= 0 || tile < 0 || size_t(tile) >= tilePics.size() || tilePics[size_t(tile)].isNull())
        return false;
    if (!m_useCache) {
        QPainter p(&back);
        p.drawImage(QRect(x, y, zoom, zoom), tilePics[size_t(tile)]);
        return true;
    }
    // Never null here: the checks above rule out every case in which scaled returns null.
    const Scaled* s = scaled(tilePics, tile, zoom);
    if (s->opaque && fastFormat(back)) {
        copyRows(back.bits(), back.bytesPerLine(), back.width(), back.height(), x, y, s->image);
    } else {
        QPainter p(&back);
        p.drawImage(x, y, s->image);
    }
    return true;
}

void MapView::drawmap(QImage& back, const MapDoc& doc, const std::vector<QImage>& tilePics) {
    const int zoom = doc.zoom;
    if (zoom <= 0 || back.isNull()) return;
    // Rounded half to even and looped inclusively, so one extra row and column are drawn; height
    // 100 at zoom 16 gives 6, rows 0..6.
    const int rows = int(roundHalfEven(double(back.height()) / zoom));
    const int cols = int(roundHalfEven(double(back.width()) / zoom));
    const TileGrid& grid = doc.tileMap;
    const int gridCols = grid.columns();
    const uint8_t* cells = grid.cells().data();
    const bool afterStep = doc.camx != 0 || doc.camy != 0;
    // The last view column that lies in the map (and in the grid).
    const int lastCol = std::min({cols, doc.mapW - doc.camx, gridCols - 1 - doc.camx});
    if (lastCol < 0 || doc.camx < 0) return;

    if (!m_useCache || !fastFormat(back)) {
        for (int i = 0; i <= rows; ++i) {
            const int row = i + doc.camy;
            if (doc.maph < row || !grid.contains(row, 0)) continue;
            const int lrow = i + doc.lcamy;
            const bool lrowIn = afterStep && grid.contains(lrow, 0);
            for (int j = 0; j <= lastCol; ++j) {
                const uint8_t t = grid.at(row, j + doc.camx);
                const int lcol = j + doc.lcamx;
                if (lrowIn && grid.contains(lrow, lcol) && grid.at(lrow, lcol) == t) continue;
                drawTile(back, j * zoom, i * zoom, zoom, tilePics, t);
            }
        }
        return;
    }

    // Resolved once per call for each tile value met: its scaled picture's
    // pixels. The table is sized first, so the pointers into it stay valid.
    if (m_scaled.size() < 256) m_scaled.resize(256);
    struct Resolved {
        bool done = false;
        const Scaled* scaled = nullptr;
        const quint32* pixels = nullptr;
        qsizetype stride = 0;
    };
    // done stays true even when the tile has no picture, so a missing picture is looked up once
    // per call.
    Resolved tiles[256];
    uchar* bits = back.bits();
    const qsizetype bpl = back.bytesPerLine();
    const int width = back.width(), height = back.height();

    for (int i = 0; i <= rows; ++i) {
        const int row = i + doc.camy;
        if (doc.maph < row || !grid.contains(row, 0)) continue;
        // cur[j] is the cell shown at view column j; prev is indexed by j + lcamx instead.
        const uint8_t* cur = cells + qsizetype(row) * gridCols + doc.camx;
        const int lrow = i + doc.lcamy;
        const uint8_t* prev =
            afterStep && grid.contains(lrow, 0) ? cells + qsizetype(lrow) * gridCols : nullptr;
        const int y = i * zoom;
        const bool rowInside = y + zoom <= height;
        // The view columns whose previous cell lies in the grid, where runs
        // of eight unchanged cells are skipped at once.
        const int wordFrom = std::max(0, -doc.lcamx);
        // The last j whose eight-cell word stays within lastCol and the previous grid row; lastCol
        // 35, 46 columns and lcamx 2 give min(36, 44) - 8 = 28.
        const int wordTo = std::min(lastCol + 1, gridCols - doc.lcamx) - 8;
        // Runs are looked for while cells keep being unchanged; where most
        // cells change, cell by cell is faster.
        bool inRun = true;
        for (int j = 0; j <= lastCol; ++j) {
            if (prev && inRun && j >= wordFrom) {
                const uint8_t* before = prev + doc.lcamx;
                // A differing word leaves j at its start, so its cells are then checked one at a
                // time.
                for (; j <= wordTo; j += 8) {
                    quint64 a, b;
                    std::memcpy(&a, cur + j, 8);
                    std::memcpy(&b, before + j, 8);
                    if (a != b) break;
                }
                // Every remaining cell was unchanged.
                if (j > lastCol) break;
            }
            const uint8_t t = cur[j];
            if (prev) {
                // As unsigned, a negative column wraps to a large value, so one comparison rejects
                // both edges.
                const unsigned lcol = unsigned(j + doc.lcamx);
                inRun = lcol < unsigned(gridCols) && prev[lcol] == t;
                if (inRun) continue;
            }
            Resolved& r = tiles[t];
            if (!r.done) {
                r.done = true;
                r.scaled = scaled(tilePics, t, zoom);
                if (r.scaled && r.scaled->opaque) {
                    r.pixels = reinterpret_cast<const quint32*>(r.scaled->image.constBits());
                    r.stride = r.scaled->image.bytesPerLine() / 4;
                }
            }
            if (!r.scaled) continue;
            const int x = j * zoom;
            // Tiles with transparent pixels are composited by QPainter rather than copied.
            if (!r.pixels) {
                QPainter p(&back);
                p.drawImage(x, y, r.scaled->image);
                continue;
            }
            // A cell crossing the right or bottom edge is copied clipped.
            if (!rowInside || x + zoom > width) {
                copyRows(bits, bpl, width, height, x, y, r.scaled->image);
                continue;
            }
            // A whole cell inside the buffer: copy its rows straight.
            const quint32* src = r.pixels;
            uchar* line = bits + qsizetype(y) * bpl + qsizetype(x) * 4;
            // At zoom 2 the four pixels are copied without loops.
            if (zoom == 2) {
                auto* top = reinterpret_cast<quint32*>(line);
                auto* bottom = reinterpret_cast<quint32*>(line + bpl);
                top[0] = src[0];
                top[1] = src[1];
                bottom[0] = src[r.stride];
                bottom[1] = src[r.stride + 1];
                continue;
            }
            // src advances by the scaled image's line length in pixels, line by the buffer's in
            // bytes.
            for (int k = 0; k < zoom; ++k, line += bpl, src += r.stride) {
                auto* dst = reinterpret_cast<quint32*>(line);
                for (int c = 0; c < zoom; ++c)
                    dst[c] = src[c];
            }
        }
    }
}

} // namespace varno

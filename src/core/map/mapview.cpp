#include "core/map/mapview.h"

#include "core/io/textconv.h"
#include "core/kernels/zoom2row.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cstring>

namespace varno {

namespace {

bool fastFormat(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Where grid lines go: either straight into a 32-bit buffer, or with
// QPainter for other formats and see-through colours. A line covers both of
// its end points, as QPainter draws a one-pixel line, clipped to the buffer.
class GridLines {
public:
    GridLines(QImage& back, const QColor& color) : m_back(back) {
        m_direct = fastFormat(back) && color.alpha() == 255;
        if (!m_direct) m_painter.begin(&back);
        setColor(color);
    }
    void setColor(const QColor& color) {
        m_color = color;
        m_pixel = color.rgba();
        if (!m_direct) m_painter.setPen(QPen(color, 1));
    }
    void horizontal(int x0, int x1, int y) {
        if (!m_direct) return m_painter.drawLine(x0, y, x1, y);
        if (y < 0 || y >= m_back.height()) return;
        if (x0 > x1) std::swap(x0, x1);
        x0 = std::max(x0, 0);
        x1 = std::min(x1, m_back.width() - 1);
        if (x0 > x1) return;
        auto* row = reinterpret_cast<quint32*>(m_back.scanLine(y));
        std::fill(row + x0, row + x1 + 1, m_pixel);
    }
    void vertical(int x, int y0, int y1) {
        if (!m_direct) return m_painter.drawLine(x, y0, x, y1);
        if (x < 0 || x >= m_back.width()) return;
        if (y0 > y1) std::swap(y0, y1);
        y0 = std::max(y0, 0);
        y1 = std::min(y1, m_back.height() - 1);
        if (y0 > y1) return;
        const qsizetype stride = m_back.bytesPerLine() / 4;
        quint32* at = reinterpret_cast<quint32*>(m_back.scanLine(y0)) + x;
        for (int y = y0; y <= y1; ++y, at += stride)
            *at = m_pixel;
    }

private:
    QImage& m_back;
    QPainter m_painter;
    QColor m_color;
    quint32 m_pixel = 0;
    bool m_direct = false;
};

} // namespace

void MapView::drawGridOver(QImage& canvas, const MapContent& doc, const MapViewport& at,
                           const QColor& color) {
    const qint64 zoom = at.zoom;
    if (zoom <= 0 || canvas.isNull()) return;
    const qint64 ox = -qint64(at.camx) * zoom, oy = -qint64(at.camy) * zoom;
    // The map's right and bottom edges; the lines stop a pixel short of
    // them, where the red edge lines are.
    const qint64 w = ox + (qint64(doc.mapW) + 1) * zoom;
    const qint64 h = oy + (qint64(doc.maph) + 1) * zoom;
    if (w <= 0 || h <= 0) return;
    GridLines lines(canvas, color);
    const int left = int(std::max<qint64>(ox, 0)), top = int(std::max<qint64>(oy, 0));
    const int right = int(std::min<qint64>(w - 1, canvas.width() - 1));
    const int bottom = int(std::min<qint64>(h - 1, canvas.height() - 1));
    const qint64 firstY = oy < 0 ? oy + (-oy + zoom - 1) / zoom * zoom : oy;
    for (qint64 y = firstY; y < std::min<qint64>(h, canvas.height()); y += zoom)
        lines.horizontal(left, right, int(y));
    const qint64 firstX = ox < 0 ? ox + (-ox + zoom - 1) / zoom * zoom : ox;
    for (qint64 x = firstX; x < std::min<qint64>(w, canvas.width()); x += zoom)
        lines.vertical(int(x), top, bottom);
}

void MapView::drawgrid(QImage& back, const MapContent& doc, const MapViewport& at,
                       const QColor& gridColor, const QColor& backColor) {
    back.fill(backColor);
    const qint64 zoom = at.zoom;
    if (zoom <= 0) return;
    // The map's top-left corner lies camx, camy cells left of and above the
    // buffer's; lines are drawn from the first one inside the buffer.
    const qint64 ox = -qint64(at.camx) * zoom, oy = -qint64(at.camy) * zoom;
    const qint64 h = oy + (qint64(doc.maph) + 1) * zoom;
    const qint64 w = ox + (qint64(doc.mapW) + 1) * zoom;
    if (w < 0 || h < 0) return;
    GridLines lines(back, gridColor);
    // Lines past the buffer's edge cannot show; the red last line is drawn
    // only when it lies within the buffer.
    const qint64 lastY = std::min<qint64>(h, back.height());
    // A line ends just before its end point, so the vertical lines leave
    // the red bottom line whole.
    const int left = int(std::max<qint64>(ox, 0)), top = int(std::max<qint64>(oy, 0));
    const int right = int(std::min<qint64>(w - 1, back.width()));
    for (qint64 y = oy < 0 ? oy + (-oy) / zoom * zoom : oy; y <= lastY; y += zoom) {
        if (y == h) lines.setColor(QColor(255, 0, 0));
        lines.horizontal(left, right, int(y));
    }
    lines.setColor(gridColor);
    const qint64 lastX = std::min<qint64>(w, back.width());
    const int bottom = int(std::min<qint64>(h - 1, back.height()));
    for (qint64 x = ox < 0 ? ox + (-ox) / zoom * zoom : ox; x <= lastX; x += zoom) {
        if (x == w) lines.setColor(QColor(255, 0, 0));
        lines.vertical(int(x), top, bottom);
    }
}

void MapView::setColors(const QColor& gridColor, const QColor& backColor) {
    if (gridColor == m_grid && backColor == m_back) return;
    m_grid = gridColor;
    m_back = backColor;
    m_placeholder = Scaled();
    // Pictures with see-through pixels were laid on the old colours.
    m_scaled.clear();
}

QImage MapView::placeholder(int zoom) const {
    QImage img(std::max(zoom, 1), std::max(zoom, 1), QImage::Format_ARGB32_Premultiplied);
    img.fill(m_back.rgb());
    // Grid lines in the background colour hide nothing, but a placeholder
    // must show that the cell holds a tile without a picture.
    QColor line = m_grid;
    if (line.rgb() == m_back.rgb())
        line = m_back.lightness() < 128 ? QColor(160, 160, 160) : QColor(96, 96, 96);
    QPainter p(&img);
    p.setPen(QPen(line, 1));
    const int last = img.width() - 1;
    p.drawRect(0, 0, last, last);
    p.drawLine(0, 0, last, last);
    p.drawLine(last, 0, 0, last);
    return img;
}

void MapView::drawBeyondMap(QImage& back, const MapContent& doc, const MapViewport& at) const {
    const qint64 zoom = at.zoom;
    const qint64 w = (qint64(doc.mapW) + 1 - at.camx) * zoom;
    const qint64 h = (qint64(doc.maph) + 1 - at.camy) * zoom;
    if (w < 0 || h < 0 || (w >= back.width() && h >= back.height())) return;
    // The same fills and lines as drawgrid gives these parts of the buffer.
    QPainter p(&back);
    p.setPen(QPen(QColor(255, 0, 0), 1));
    if (w < back.width()) {
        p.fillRect(QRect(int(w), 0, back.width() - int(w), back.height()), m_back);
        p.drawLine(int(w), 0, int(w), int(std::min<qint64>(h - 1, back.height())));
    }
    if (h < back.height()) {
        p.fillRect(QRect(0, int(h), int(std::min<qint64>(w, back.width())), back.height() - int(h)),
                   m_back);
        p.drawLine(0, int(h), int(std::min<qint64>(w - 1, back.width())), int(h));
    }
}

const MapView::Scaled* MapView::scaled(const std::vector<QImage>& tilePics, int tile, int zoom) {
    if (tile < 0 || size_t(tile) >= tilePics.size() || tilePics[size_t(tile)].isNull()) {
        if (m_placeholder.zoom != zoom || m_placeholder.image.isNull()) {
            m_placeholder.image = placeholder(zoom);
            m_placeholder.zoom = zoom;
            m_placeholder.opaque = true;
        }
        return &m_placeholder;
    }
    const QImage& pic = tilePics[size_t(tile)];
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
    for (int y = 0; y < zoom && s.opaque; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(s.image.constScanLine(y));
        for (int x = 0; x < zoom; ++x)
            if (qAlpha(row[x]) != 255) {
                s.opaque = false;
                break;
            }
    }
    if (!s.opaque) {
        // Where the picture lets light through, the cell's own background
        // and grid lines show, never what the cell showed before.
        QImage cell(zoom, zoom, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&cell);
        drawCellBackground(p, 0, 0, zoom);
        p.drawImage(0, 0, s.image);
        p.end();
        s.image = cell;
        s.opaque = true;
    }
    s.zoom = zoom;
    s.key = pic.cacheKey();
    return &s;
}

void MapView::drawCellBackground(QPainter& p, int x, int y, int zoom) const {
    // What drawgrid leaves in every cell: the background, and the grid
    // lines along its top and left edges.
    p.fillRect(QRect(x, y, zoom, zoom), m_back);
    p.setPen(QPen(m_grid, 1));
    p.drawLine(x, y, x + zoom - 1, y);
    p.drawLine(x, y, x, y + zoom - 1);
}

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
    if (zoom <= 0) return false;
    const bool hasPicture =
        tile >= 0 && size_t(tile) < tilePics.size() && !tilePics[size_t(tile)].isNull();
    if (!m_useCache) {
        QPainter p(&back);
        if (hasPicture) {
            drawCellBackground(p, x, y, zoom);
            p.drawImage(QRect(x, y, zoom, zoom), tilePics[size_t(tile)]);
        } else {
            p.drawImage(x, y, placeholder(zoom));
        }
        return hasPicture;
    }
    const Scaled* s = scaled(tilePics, tile, zoom);
    if (s->opaque && fastFormat(back)) {
        copyRows(back.bits(), back.bytesPerLine(), back.width(), back.height(), x, y, s->image);
    } else {
        QPainter p(&back);
        p.drawImage(x, y, s->image);
    }
    return hasPicture;
}

void MapView::drawmap(QImage& back, const MapContent& doc, const MapViewport& at,
                      const std::vector<QImage>& tilePics) {
    const int zoom = at.zoom;
    if (zoom <= 0 || back.isNull()) return;
    drawCells(back, doc, at, tilePics, true);
    drawBeyondMap(back, doc, at);
}

void MapView::redraw(QImage& back, const MapContent& doc, const MapViewport& at,
                     const std::vector<QImage>& tilePics) {
    if (back.isNull()) return;
    const int zoom = at.zoom;
    // Every cell drawn is opaque: the background and grid lines under the
    // cells need not be drawn when the view starts inside the map and the
    // grid holds every cell of the map.
    const bool cellsCover = zoom > 0 && at.camx >= 0 && at.camy >= 0 && at.camx <= doc.mapW &&
                            at.camy <= doc.maph && doc.tileMap.columns() > doc.mapW &&
                            doc.tileMap.rows() > doc.maph;
    if (!cellsCover) drawgrid(back, doc, at, m_grid, m_back);
    if (zoom <= 0) return;
    drawCells(back, doc, at, tilePics, false);
    drawBeyondMap(back, doc, at);
}

void MapView::drawCells(QImage& back, const MapContent& doc, const MapViewport& at,
                        const std::vector<QImage>& tilePics, bool skipUnchanged) {
    const int zoom = at.zoom;
    const int rows = int(roundHalfEven(double(back.height()) / zoom));
    const int cols = int(roundHalfEven(double(back.width()) / zoom));
    const TileGrid& grid = doc.tileMap;
    const int gridCols = grid.columns();
    const uint8_t* cells = grid.cells().data();
    const bool afterStep = skipUnchanged && (at.camx != 0 || at.camy != 0);
    // The last view column that lies in the map (and in the grid).
    const int lastCol = std::min({cols, doc.mapW - at.camx, gridCols - 1 - at.camx});
    if (lastCol < 0 || at.camx < 0) return;

    if (!m_useCache || !fastFormat(back)) {
        for (int i = 0; i <= rows; ++i) {
            const int row = i + at.camy;
            if (doc.maph < row || !grid.contains(row, 0)) continue;
            const int lrow = i + at.lcamy;
            const bool lrowIn = afterStep && grid.contains(lrow, 0);
            for (int j = 0; j <= lastCol; ++j) {
                const uint8_t t = grid.at(row, j + at.camx);
                const int lcol = j + at.lcamx;
                if (lrowIn && grid.contains(lrow, lcol) && grid.at(lrow, lcol) == t) continue;
                drawTile(back, j * zoom, i * zoom, zoom, tilePics, t);
            }
        }
        return;
    }

    // Every tile value's scaled picture, resolved once per call. The table
    // is sized first, so the pointers into it stay valid.
    if (m_scaled.size() < 256) m_scaled.resize(256);
    struct Resolved {
        const Scaled* scaled = nullptr;
        const quint32* pixels = nullptr; // null: not opaque, drawn with QPainter
        qsizetype stride = 0;
    };
    Resolved tiles[256];
    Zoom2Tiles zoom2{};
    auto resolve = [&](uint8_t t) -> const Resolved& {
        Resolved& r = tiles[t];
        if (r.scaled) return r;
        r.scaled = scaled(tilePics, t, zoom);
        if (r.scaled->opaque) {
            r.pixels = reinterpret_cast<const quint32*>(r.scaled->image.constBits());
            r.stride = r.scaled->image.bytesPerLine() / 4;
            if (zoom == 2) {
                std::memcpy(&zoom2.top[t], r.pixels, 8);
                std::memcpy(&zoom2.bottom[t], r.pixels + r.stride, 8);
            }
        }
        return r;
    };
    uchar* bits = back.bits();
    const qsizetype bpl = back.bytesPerLine();
    const int width = back.width(), height = back.height();
    // View columns whose cells lie wholly inside the buffer.
    const int wholeCols = std::min(lastCol + 1, width / zoom);
    // Cells that start past the buffer's edge draw nothing.
    const int lastShownCol = std::min(lastCol, (width - 1) / zoom);
    const int lastShownRow = std::min(rows, (height - 1) / zoom);

    for (int i = 0; i <= lastShownRow; ++i) {
        const int row = i + at.camy;
        if (doc.maph < row || !grid.contains(row, 0)) continue;
        const uint8_t* cur = cells + qsizetype(row) * gridCols + at.camx;
        const int lrow = i + at.lcamy;
        // The cell that view column j showed before the step is prev[j],
        // for j in [prevFrom, prevTo); the others are drawn.
        const uint8_t* prev = nullptr;
        int prevFrom = 0, prevTo = 0;
        if (afterStep && grid.contains(lrow, 0)) {
            prev = cells + qsizetype(lrow) * gridCols + at.lcamx;
            prevFrom = std::clamp(-at.lcamx, 0, lastCol + 1);
            prevTo = std::clamp(gridCols - at.lcamx, prevFrom, lastCol + 1);
        }
        const int y = i * zoom;
        const bool rowInside = y + zoom <= height;
        const int inside = rowInside ? wholeCols : 0;
        auto changed = [&](int j) {
            return !prev || j < prevFrom || j >= prevTo || prev[j] != cur[j];
        };
        uchar* line = bits + qsizetype(y) * bpl;

        if (zoom == 2 && rowInside) {
            auto* top = reinterpret_cast<quint32*>(line);
            auto* bottom = reinterpret_cast<quint32*>(line + bpl);
            const int from = prev ? std::min(prevFrom, inside) : inside;
            const int to = prev ? std::min(prevTo, inside) : inside;
            // Each range is drawn until a tile not resolved yet turns up;
            // it is resolved and the range goes on from there.
            auto run = [&](int j, int end, const uint8_t* before) {
                while ((j = copyZoom2(top, bottom, cur, before, j, end, zoom2)) < end) {
                    const Resolved& r = resolve(cur[j]);
                    if (!r.pixels) {
                        QPainter p(&back);
                        p.drawImage(j * 2, y, r.scaled->image);
                        ++j;
                    }
                }
            };
            run(0, from, nullptr);
            run(from, to, prev);
            run(to, inside, nullptr);
            for (int j = inside; j <= lastShownCol; ++j)
                if (changed(j)) drawTile(back, j * zoom, y, zoom, tilePics, cur[j]);
            continue;
        }

        for (int j = 0; j <= lastShownCol; ++j) {
            // Runs of eight unchanged cells are passed over at once.
            if (prev && j >= prevFrom) {
                for (; j + 8 <= prevTo; j += 8) {
                    quint64 a, b;
                    std::memcpy(&a, cur + j, 8);
                    std::memcpy(&b, prev + j, 8);
                    if (a != b) break;
                }
                if (j > lastShownCol) break;
            }
            if (!changed(j)) continue;
            const Resolved& r = resolve(cur[j]);
            const int x = j * zoom;
            if (!r.pixels) {
                QPainter p(&back);
                p.drawImage(x, y, r.scaled->image);
                continue;
            }
            if (j >= inside) {
                copyRows(bits, bpl, width, height, x, y, r.scaled->image);
                continue;
            }
            // A whole cell inside the buffer: copy its rows straight.
            const quint32* src = r.pixels;
            uchar* dst = line + qsizetype(x) * 4;
            for (int k = 0; k < zoom; ++k, dst += bpl, src += r.stride)
                std::memcpy(dst, src, size_t(zoom) * 4);
        }
    }
}

void MapView::drawCells(QImage& back, const MapContent& doc, const MapViewport& at,
                        const std::vector<QImage>& tilePics, const QRect& cells) {
    const int zoom = at.zoom;
    if (zoom <= 0 || back.isNull() || cells.isEmpty()) return;
    // The cells the view shows, clipped to the map.
    const int firstCol = std::max({cells.left(), int(at.camx), 0});
    const int firstRow = std::max({cells.top(), int(at.camy), 0});
    const int lastCol = std::min(
        {cells.right(), at.camx + back.width() / zoom, int(doc.mapW), doc.tileMap.columns() - 1});
    const int lastRow = std::min(
        {cells.bottom(), at.camy + back.height() / zoom, int(doc.maph), doc.tileMap.rows() - 1});
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col)
            drawTile(back, (col - at.camx) * zoom, (row - at.camy) * zoom, zoom, tilePics,
                     doc.tileMap.at(row, col));
}

} // namespace varno

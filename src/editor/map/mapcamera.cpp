#include "editor/map/mapcamera.h"

#include "core/io/textconv.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <limits>

namespace varno {

int wholeCells(int pixels, int zoom) {
    if (zoom <= 0) return 1;
    return std::max(1, pixels / zoom);
}

QPoint cameraLimit(const MapDoc& doc, QSize canvas) {
    return {std::max(0, doc.mapW + 1 - wholeCells(canvas.width(), doc.zoom)),
            std::max(0, doc.maph + 1 - wholeCells(canvas.height(), doc.zoom))};
}

bool moveCamera(const MapDoc& map, MapViewState& view, int camx, int camy, QSize canvas) {
    const QPoint limit = cameraLimit(map, canvas);
    camx = std::clamp(camx, 0, limit.x());
    camy = std::clamp(camy, 0, limit.y());
    if (camx == map.camx && camy == map.camy) return false;
    view.lcamx = map.camx;
    view.lcamy = map.camy;
    view.camx = int16_t(camx);
    view.camy = int16_t(camy);
    return true;
}

int wheelCells(int delta, int& rest) {
    // Three cells a notch of 120: one cell for every 40.
    rest += delta;
    const int cells = rest / 40;
    rest -= cells * 40;
    return -cells;
}

int nextZoomStep(int zoom, int direction) {
    if (direction > 0) {
        for (int step : kZoomSteps)
            if (step > zoom) return step;
    } else if (direction < 0) {
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < zoom) return *it;
    }
    return zoom;
}

QString scaleAlignText(const QString& alignText, int oldZoom, int newZoom) {
    const Conv<double> align = toReal(alignText);
    if (!align.ok() || align.value == 0 || oldZoom <= 0) return alignText;
    return textOf(align.value * newZoom / oldZoom);
}

bool zoomAt(const MapDoc& map, MapViewState& view, int newZoom, QPointF at, QSize canvas) {
    if (newZoom < 2 || newZoom > 100 || newZoom == map.zoom) return false;
    const QPoint cell = cellUnder(map, at);
    view.zoom = uint8_t(newZoom);
    const QPoint limit = cameraLimit(map, canvas);
    const int camx = std::clamp(cell.x() - int(std::floor(at.x() / newZoom)), 0, limit.x());
    const int camy = std::clamp(cell.y() - int(std::floor(at.y() / newZoom)), 0, limit.y());
    // Every cell is drawn anew at the new zoom: nothing to compare with.
    view.camx = view.lcamx = int16_t(camx);
    view.camy = view.lcamy = int16_t(camy);
    return true;
}

QPoint panTarget(const MapDoc& doc, QPoint cameraAtPress, QPoint pressAt, QPoint pointer) {
    const int zoom = doc.zoom > 0 ? doc.zoom : 1;
    // Whole cells travelled, counted towards the press, so that the cell
    // taken at the press follows the pointer.
    const QPoint travel = pointer - pressAt;
    return cameraAtPress - QPoint(travel.x() / zoom, travel.y() / zoom);
}

QPoint cellUnder(const MapDoc& doc, QPointF at) {
    const double zoom = doc.zoom > 0 ? doc.zoom : 1;
    return {int(std::floor(at.x() / zoom)) + doc.camx, int(std::floor(at.y() / zoom)) + doc.camy};
}

std::optional<QPoint> mapCellAt(const MapDoc& doc, QPoint at, QSize canvas) {
    if (!QRect(QPoint(0, 0), canvas).contains(at)) return std::nullopt;
    const QPoint cell = cellUnder(doc, QPointF(at));
    if (cell.x() < 0 || cell.y() < 0 || cell.x() > doc.mapW || cell.y() > doc.maph)
        return std::nullopt;
    return cell;
}

QString positionText(QPoint cell) {
    return QStringLiteral("Pos: %1 | %2").arg(cell.x()).arg(cell.y());
}

namespace {

bool onCanvas(QPointF p, QSize canvas) {
    return p.x() >= 0 && p.y() >= 0 && p.x() < canvas.width() && p.y() < canvas.height();
}

// Moves `from` along the segment to `to` until it lies on the canvas (to
// does); false when the segment never reaches it.
bool clipStart(QPointF& from, QPointF to, QSize canvas) {
    if (onCanvas(from, canvas)) return true;
    // Points just short of the far edges count as on the canvas.
    const double right = std::nextafter(double(canvas.width()), 0.0);
    const double bottom = std::nextafter(double(canvas.height()), 0.0);
    double t0 = 0;
    const double d[2] = {to.x() - from.x(), to.y() - from.y()};
    const double p0[2] = {from.x(), from.y()};
    const double lo[2] = {0, 0}, hi[2] = {right, bottom};
    for (int a = 0; a < 2; ++a) {
        if (d[a] == 0) continue;
        // Where the segment enters the band [lo, hi] along this axis.
        const double enter = d[a] > 0 ? (lo[a] - p0[a]) / d[a] : (hi[a] - p0[a]) / d[a];
        t0 = std::max(t0, enter);
    }
    if (t0 > 1) return false;
    QPointF p(from.x() + d[0] * t0, from.y() + d[1] * t0);
    p.setX(std::clamp(p.x(), 0.0, right));
    p.setY(std::clamp(p.y(), 0.0, bottom));
    from = p;
    return true;
}

} // namespace

std::vector<QPoint> strokeCells(const MapDoc& doc, QPointF from, QPointF to, QSize canvas) {
    std::vector<QPoint> cells;
    if (doc.zoom == 0 || !onCanvas(to, canvas) || !clipStart(from, to, canvas)) return cells;
    const double zoom = doc.zoom;
    const double fx = from.x() / zoom, fy = from.y() / zoom;
    const double tx = to.x() / zoom, ty = to.y() / zoom;
    int cx = int(std::floor(fx)), cy = int(std::floor(fy));
    const int ex = int(std::floor(tx)), ey = int(std::floor(ty));
    const double dx = tx - fx, dy = ty - fy;
    const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // The part of the segment (0 to 1) at which it crosses the next column
    // and the next row boundary, and the part that one cell takes.
    double nextX = dx != 0 ? ((stepX > 0 ? cx + 1 : cx) - fx) / dx : kNever;
    double nextY = dy != 0 ? ((stepY > 0 ? cy + 1 : cy) - fy) / dy : kNever;
    const double cellX = dx != 0 ? 1 / std::abs(dx) : kNever;
    const double cellY = dy != 0 ? 1 / std::abs(dy) : kNever;

    auto add = [&](int col, int row) {
        const QPoint cell(col + doc.camx, row + doc.camy);
        if (cell.x() < 0 || cell.y() < 0 || cell.x() > doc.mapW || cell.y() > doc.maph ||
            !doc.tileMap.contains(cell.y(), cell.x()))
            return;
        cells.push_back(cell);
    };
    add(cx, cy);
    // Each cell boundary crossed takes one step; the bound guards against
    // rounding running past the end cell.
    for (int steps = std::abs(ex - cx) + std::abs(ey - cy); steps > 0; --steps) {
        if (cx == ex && cy == ey) break;
        if (cy == ey || (cx != ex && nextX <= nextY)) {
            cx += stepX;
            nextX += cellX;
        } else {
            cy += stepY;
            nextY += cellY;
        }
        add(cx, cy);
    }
    return cells;
}

} // namespace varno

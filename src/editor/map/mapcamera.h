#pragma once

#include "editor/map/mapdoc.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace varno {

// The arithmetic of a map window's camera: how far it may go, where the
// wheel, the scroll bars and a drag of the middle button take it, and which
// cells a stroke of the pointer passes over. Cells are QPoint(column, row).

// Whole cells of `zoom` pixels that fit in `pixels`; at least one.
int wholeCells(int pixels, int zoom);

// The highest camx and camy: the camera stops where the map's last column
// and row are fully visible (0 when the whole map fits).
QPoint cameraLimit(const MapDoc& doc, QSize canvas);

// Puts the camera at (camx, camy), each kept within 0 and the limit; the
// previous camera goes to lcamx, lcamy when it moves. False when it stays.
// (Here and below, the map is read as `map` and its view changed through
// `view`, the same map's.)
bool moveCamera(const MapDoc& map, MapViewState& view, int camx, int camy, QSize canvas);
inline bool moveCamera(MapDoc& doc, int camx, int camy, QSize canvas) {
    return moveCamera(doc, doc, camx, camy, canvas);
}

// Cells to scroll for a turn of the wheel: three cells a notch (120 eighths
// of a degree), a positive turn (away from the user) scrolling up or left.
// Parts of a notch, as fine wheels and touch pads send them, gather in
// `rest` until they make a cell.
int wheelCells(int delta, int& rest);

// The zoom steps of Ctrl+wheel, from 2 to 100 pixels a cell.
inline constexpr std::array<int, 17> kZoomSteps{2,  3,  4,  5,  6,  8,  10, 12, 16,
                                                20, 25, 32, 40, 50, 64, 80, 100};
// The step above (`direction` > 0) or below the zoom; the zoom itself when
// there is none.
int nextZoomStep(int zoom, int direction);

// The alignment text after a zoom change from oldZoom to newZoom: the step
// scaled by new / old zoom, so that it stays the same part of a cell. A
// text that is empty, not a number or 0 is returned as it is.
QString scaleAlignText(const QString& alignText, int oldZoom, int newZoom);

// Sets the zoom and moves the camera so that the cell under canvas point
// `at` stays under it (as far as the camera limits allow). False when the
// zoom is outside 2 to 100 or already in force.
bool zoomAt(const MapDoc& map, MapViewState& view, int newZoom, QPointF at, QSize canvas);
inline bool zoomAt(MapDoc& doc, int newZoom, QPointF at, QSize canvas) {
    return zoomAt(doc, doc, newZoom, at, canvas);
}

// The camera for a drag of the middle button: the camera at the press,
// moved by the whole cells the pointer travelled since, against the drag.
QPoint panTarget(const MapDoc& doc, QPoint cameraAtPress, QPoint pressAt, QPoint pointer);

// The cell under canvas point (x, y): column Int(x / zoom) + camx, row
// Int(y / zoom) + camy.
QPoint cellUnder(const MapDoc& doc, QPointF at);

// The map's cell under canvas point `at` of a canvas of the given size; none
// when the point lies off the canvas or the cell off the map.
std::optional<QPoint> mapCellAt(const MapDoc& doc, QPoint at, QSize canvas);

// "Pos: column | row", the status bar's readout of the cell under the pointer.
QString positionText(QPoint cell);

// The cells that a stroke of the pointer from canvas point `from` to `to`
// passes over, in order from `from`'s cell to `to`'s, each once: every cell
// the straight segment between them crosses (where it passes exactly
// through a corner, the cell beside the corner on the row of `from` too),
// so that a fast stroke leaves no gap. Only cells of the map count, and
// only when `to` lies on the canvas: a move outside the canvas paints
// nothing, and the segment's part outside the canvas paints nothing either.
std::vector<QPoint> strokeCells(const MapDoc& doc, QPointF from, QPointF to, QSize canvas);

} // namespace varno

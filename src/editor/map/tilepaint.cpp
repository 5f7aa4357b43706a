/*
 * Turns canvas points into map cells and paints selected tiles into them through
 * MapDocument::paintCell. It also records the pointer, steps the camera with the arrow keys and
 * applies zoom text. A press goes pressPaint, then paintTileAt, then cellAt, then paintCell. A
 * move goes through movePaint, which paints every cell strokeCells yields between the previous and
 * current point. Camera and zoom changes are written to a MapViewState, and the header overloads
 * pass one MapDoc as both map and view.
 */
#include "editor/map/tilepaint.h"

#include "core/io/textconv.h"
#include "editor/map/mapcamera.h"

#include <algorithm>
#include <cmath>

namespace varno {

CellPos cellAt(const MapDoc& doc, double x, double y) {
    // A zoom of 0 is counted as 1 so the division stays defined. Example: zoom 16, x 40, y 20,
    // camx 3, camy 5 gives column floor(2.5)+3 = 5 and row floor(1.25)+5 = 6.
    const double zoom = doc.zoom > 0 ? doc.zoom : 1;
    return {int(std::floor(y / zoom)) + doc.camy, int(std::floor(x / zoom)) + doc.camx};
}

bool paintTileAt(MapDocument& document, int tile, double x, double y) {
    const MapDoc& doc = document.map();
    if (tile < 0 || tile > 255 || doc.zoom == 0) return false;
    const CellPos cell = cellAt(doc, x, y);
    if (cell.col > doc.mapW || cell.row > doc.maph || !doc.tileMap.contains(cell.row, cell.col))
        return false;
    return document.paintCell(cell.row, cell.col, uint8_t(tile));
}

bool pressPaint(MapDocument& document, int selTile, int button, double x, double y) {
    const MapDoc& doc = document.map();
    // Only button 1 paints, and only while no object is handled.
    if (button != 1 || doc.OBJcontrol != MapDoc::kNoObject) return false;
    return paintTileAt(document, selTile, x, y);
}

void recordPointer(MapViewState& view, double x, double y) {
    // Rounds half to even, then clamps to the int16_t range: 2.5 becomes 2, and 40000 becomes
    // 32767.
    view.mouseX = int16_t(std::clamp(roundHalfEven(x), -32768.0, 32767.0));
    view.mouseY = int16_t(std::clamp(roundHalfEven(y), -32768.0, 32767.0));
}

MoveOutcome movePaint(MapDocument& document, int selTile, int buttons, double x, double y,
                      QPointF from, QSize canvas) {
    const MapDoc& map = document.map();
    // The pointer is recorded before any check, so it is kept even when the move goes on to return
    // OutsideGrid.
    recordPointer(document.viewState(), x, y);
    const CellPos cell = cellAt(map, x, y);
    if (!map.tileMap.contains(cell.row, cell.col)) return MoveOutcome::OutsideGrid;
    if (buttons != 1 || map.OBJcontrol != MapDoc::kNoObject) return MoveOutcome::NotPainted;
    if (selTile < 0 || selTile > 255) return MoveOutcome::NotPainted;
    bool painted = false;
    for (const QPoint& c : strokeCells(map, from, QPointF(x, y), canvas))
        painted |= document.paintCell(c.y(), c.x(), uint8_t(selTile));
    return painted ? MoveOutcome::Painted : MoveOutcome::NotPainted;
}

bool stepCamera(const MapDoc& map, MapViewState& view, int key, QSize canvas) {
    // The camera goes as far as showing the last column and row whole.
    const QPoint limit = cameraLimit(map, canvas);
    // The key only steps a copy of the camera within 0 and the limit. moveCamera receives the
    // stepped position and gives the result.
    int camx = map.camx, camy = map.camy;
    switch (key) {
    case Qt::Key_Up:
        if (camy > 0) --camy;
        break;
    case Qt::Key_Down:
        if (camy < limit.y()) ++camy;
        break;
    case Qt::Key_Left:
        if (camx > 0) --camx;
        break;
    case Qt::Key_Right:
        if (camx < limit.x()) ++camx;
        break;
    default:
        return false;
    }
    return moveCamera(map, view, camx, camy, canvas);
}

QString cameraText(const MapDoc& doc) {
    return QStringLiteral("Cam.Pos: %1 | %2").arg(doc.camx).arg(doc.camy);
}

ZoomChange changeZoom(const MapDoc& map, MapViewState& view, const QString& zoomText,
                      const QString& alignText) {
    ZoomChange result;
    result.alignText = alignText;
    if (!isNumeric(zoomText)) return result;
    const Conv<double> z = toReal(zoomText);
    if (!z.ok() || z.value < 2 || z.value > 100) return result;
    const Conv<uint8_t> zoom = toByte(zoomText);
    if (!zoom.ok()) return result;
    // The step stays the same part of a cell: scaled by new / old zoom.
    result.alignText = scaleAlignText(alignText, map.zoom, zoom.value);
    view.zoom = zoom.value;
    // The previous camera, lcamx and lcamy, is reset to 0 along with the current camera.
    view.camx = view.camy = view.lcamx = view.lcamy = 0;
    result.changed = true;
    return result;
}

bool alignTextUsable(const QString& alignText) {
    return isNumeric(alignText);
}

} // namespace varno

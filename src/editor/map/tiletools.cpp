/*
 * Implements the canvas tile tools on top of CanvasTool's press, move, release, escape, cancel and
 * preview calls. The tools share the document and the editor-wide PaintTools, whose stamp changes
 * how the brush and shape fill write. The brush paints single tiles through pressPaint and
 * movePaint, or writes the stamp cell by cell. CellDragTool tracks an anchor and corner cell that
 * its subclasses read through dragged(). Shape fill and bucket fill write through a CellEdit from
 * beginCells and commit it. Cell selection keeps a rectangle that dragMoved clips to the grid and
 * selection() clips again.
 */
#include "editor/map/tiletools.h"

#include "editor/map/canvastiles.h"
#include "editor/map/mapcamera.h"
#include "editor/map/mapdocument.h"
#include "editor/map/tilepaint.h"

#include <utility>

namespace varno {

QPoint TileTool::cellUnder(double x, double y) const {
    return varno::cellUnder(m_document.map(), QPointF(x, y));
}

bool TileTool::paintsWith(const CanvasEvent& event) const {
    const MapDoc& map = m_document.map();
    // Only button 1 counts, and not while an object is handled or while the zoom is 0.
    return event.button == 1 && map.OBJcontrol == MapDoc::kNoObject && map.zoom != 0;
}

// Brush -------------------------------------------------------------------------

bool BrushTool::press(const CanvasEvent& event) {
    if (!paintsWith(event)) return false;
    // With no stamp the press paints one tile. The result is whether that cell changed.
    if (m_tools.stamp.isEmpty()) return pressPaint(m_document, event.selTile, 1, event.x, event.y);
    const QPoint cell = cellUnder(event.x, event.y);
    // Stored before stamping so that move skips this same cell. The press counts as handled even
    // when no cell changed.
    m_stampedAt = cell;
    stampAt(cell);
    return true;
}

bool BrushTool::move(const CanvasEvent& event) {
    const MapDoc& map = m_document.map();
    // Only Painted counts as true. OutsideGrid and NotPainted both return false.
    if (m_tools.stamp.isEmpty())
        return movePaint(m_document, event.selTile, event.button, event.x, event.y, event.from,
                         event.canvas) == MoveOutcome::Painted;
    // With no m_stampedAt (no press yet, or after release or cancel), a drag never stamps.
    if (event.button != 1 || map.OBJcontrol != MapDoc::kNoObject || map.zoom == 0 || !m_stampedAt)
        return false;
    const QPoint cell = cellUnder(event.x, event.y);
    // The stamp is written again only when its top-left cell moves into another cell of the grid.
    if (!map.tileMap.contains(cell.y(), cell.x()) || cell == *m_stampedAt) return false;
    m_stampedAt = cell;
    return stampAt(cell);
}

bool BrushTool::release(const CanvasEvent&) {
    m_stampedAt.reset();
    return false;
}

bool BrushTool::stampAt(QPoint cell) {
    // Part of the open stroke: a press and its drag are one step.
    bool painted = false;
    // Stamp cell (r, c) goes to row cell.y()+r and column cell.x()+c. A 2-row, 3-column stamp at
    // column 5, row 2 covers rows 2 and 3, columns 5 to 7.
    for (int r = 0; r < m_tools.stamp.rows; ++r)
        for (int c = 0; c < m_tools.stamp.columns; ++c)
            painted |= m_document.paintCell(cell.y() + r, cell.x() + c, m_tools.stamp.at(r, c),
                                            QStringLiteral("stamp"));
    return painted;
}

bool BrushTool::escape() {
    if (m_tools.stamp.isEmpty()) return false;
    // The stamp is cleared and the shared tools are told through changed, when that callback is
    // set.
    m_tools.stamp = Stamp();
    if (m_tools.changed) m_tools.changed();
    return true;
}

CellPreview BrushTool::preview(std::optional<QPoint> cell) const {
    if (!cell) return {};
    if (!m_tools.stamp.isEmpty())
        return {CellPreview::Stamp, QRect(*cell, QSize(m_tools.stamp.columns, m_tools.stamp.rows))};
    return {CellPreview::Brush, QRect(*cell, QSize(1, 1))};
}

// Rectangles dragged ----------------------------------------------------------

bool CellDragTool::press(const CanvasEvent& event) {
    if (!paintsWith(event)) return false;
    const QPoint cell = cellUnder(event.x, event.y);
    if (!m_document.map().tileMap.contains(cell.y(), cell.x())) return false;
    m_dragging = true;
    // Anchor and corner start at the pressed cell, so a click without a drag is one cell.
    // dragMoved lets a subclass react at once.
    m_anchor = m_corner = cell;
    dragMoved();
    return true;
}

bool CellDragTool::move(const CanvasEvent& event) {
    // There is no grid check here, so the corner may leave the map.
    if (!m_dragging || event.button != 1 || m_document.map().zoom == 0) return false;
    const QPoint cell = cellUnder(event.x, event.y);
    if (cell == m_corner) return false;
    m_corner = cell;
    dragMoved();
    return true;
}

bool ShapeFillTool::press(const CanvasEvent& event) {
    // A right press during a drag ends it without filling. Any other press is handled by
    // CellDragTool::press.
    if (event.button == 2 && m_dragging) {
        // A right press cancels the shape being dragged.
        m_dragging = false;
        return true;
    }
    return CellDragTool::press(event);
}

bool ShapeFillTool::release(const CanvasEvent& event) {
    if (event.button != 1 || !m_dragging) return false;
    m_dragging = false;
    const QRect area = dragged();
    // The drag has already ended, so an out-of-range tile with no stamp ends it as handled without
    // a fill.
    if (m_tools.stamp.isEmpty() && (event.selTile < 0 || event.selTile > 255)) return true;
    CellEdit fill = m_document.beginCells(QStringLiteral("shape fill"));
    fillRect(fill.writer(), area, uint8_t(event.selTile), m_tools.stamp);
    // commit's result is not used; a release that ended a drag reports true either way.
    fill.commit();
    return true;
}

bool ShapeFillTool::escape() {
    // Returns whether a drag was running and ends it.
    return std::exchange(m_dragging, false);
}

CellPreview ShapeFillTool::preview(std::optional<QPoint> cell) const {
    if (m_dragging) return {CellPreview::Shape, dragged()};
    if (!cell) return {};
    return {CellPreview::Brush, QRect(*cell, QSize(1, 1))};
}

// Bucket fill -----------------------------------------------------------------

bool BucketFillTool::press(const CanvasEvent& event) {
    // The tile range is checked at the press. The result is what commit returns.
    if (!paintsWith(event) || event.selTile < 0 || event.selTile > 255) return false;
    const QPoint cell = cellUnder(event.x, event.y);
    CellEdit fill = m_document.beginCells(QStringLiteral("bucket fill"));
    bucketFill(fill.writer(), cell.y(), cell.x(), uint8_t(event.selTile));
    return fill.commit();
}

CellPreview BucketFillTool::preview(std::optional<QPoint> cell) const {
    if (!cell) return {};
    return {CellPreview::Brush, QRect(*cell, QSize(1, 1))};
}

// Select cells ----------------------------------------------------------------

void SelectCellsTool::dragMoved() {
    const TileGrid& grid = m_document.map().tileMap;
    // Clipped to the grid on every move. On a 10×10 grid, a drag from (-2, -1) to (3, 4) keeps
    // only the part from (0, 0) on.
    m_selection = dragged() & QRect(0, 0, grid.columns(), grid.rows());
}

bool SelectCellsTool::release(const CanvasEvent& event) {
    if (event.button != 1 || !m_dragging) return false;
    // The selection is already current from dragMoved, so release only ends the drag.
    m_dragging = false;
    return true;
}

bool SelectCellsTool::escape() {
    const bool had = m_dragging || m_selection;
    m_dragging = false;
    m_selection.reset();
    return had;
}

std::optional<QRect> SelectCellsTool::selection() const {
    if (!m_selection) return std::nullopt;
    const TileGrid& grid = m_document.map().tileMap;
    // The clipping is repeated here because the grid may have been resized since the drag. A
    // rectangle wholly outside gives no selection.
    const QRect inside = *m_selection & QRect(0, 0, grid.columns(), grid.rows());
    if (inside.isEmpty()) return std::nullopt;
    return inside;
}

CellPreview SelectCellsTool::preview(std::optional<QPoint> cell) const {
    // An existing selection is shown instead of the pointer's cell.
    if (const std::optional<QRect> area = selection()) return {CellPreview::Selection, *area};
    if (!cell) return {};
    return {CellPreview::Brush, QRect(*cell, QSize(1, 1))};
}

} // namespace varno

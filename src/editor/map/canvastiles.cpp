#include "editor/map/canvastiles.h"

#include "editor/map/mapcamera.h"
#include "editor/session/keytable.h"

#include <Qt>

namespace varno {

QString paintToolName(PaintTool tool) {
    switch (tool) {
    case PaintTool::Brush:
        return QStringLiteral("Brush");
    case PaintTool::ShapeFill:
        return QStringLiteral("Shape fill");
    case PaintTool::BucketFill:
        return QStringLiteral("Bucket fill");
    case PaintTool::SelectCells:
        return QStringLiteral("Select cells");
    case PaintTool::PlaceObject:
        return QStringLiteral("Place object");
    }
    return {};
}

QString paintToolText(const PaintTools& tools) {
    QString text = QStringLiteral("Tool: ") + paintToolName(tools.tool);
    if (tools.tool == PaintTool::Brush && !tools.stamp.isEmpty())
        text += QStringLiteral(", stamp %1 x %2").arg(tools.stamp.columns).arg(tools.stamp.rows);
    return text;
}

std::optional<PaintTool> paintToolForKey(int key) {
    return paintToolForCommand(canvasCommandForKey(key, Qt::NoModifier));
}

QString paintToolCommand(PaintTool tool) {
    switch (tool) {
    case PaintTool::Brush:
        return QStringLiteral("toolBrush");
    case PaintTool::ShapeFill:
        return QStringLiteral("toolShapeFill");
    case PaintTool::BucketFill:
        return QStringLiteral("toolBucketFill");
    case PaintTool::SelectCells:
        return QStringLiteral("toolSelectCells");
    case PaintTool::PlaceObject:
        return QStringLiteral("toolPlaceObject");
    }
    return {};
}

std::optional<PaintTool> paintToolForCommand(const QString& command) {
    for (PaintTool tool : {PaintTool::Brush, PaintTool::ShapeFill, PaintTool::BucketFill,
                           PaintTool::SelectCells, PaintTool::PlaceObject})
        if (!command.isEmpty() && paintToolCommand(tool) == command) return tool;
    return std::nullopt;
}

std::optional<int> tileUnder(const MapDoc& doc, double x, double y) {
    if (doc.zoom == 0) return std::nullopt;
    const CellPos cell = cellAt(doc, x, y);
    if (!doc.tileMap.contains(cell.row, cell.col)) return std::nullopt;
    return doc.tileMap.at(cell.row, cell.col);
}

CanvasTiles::CanvasTiles(MapDocument& document, PaintTools& tools)
    : m_document(document), m_tools(tools) {}

QPoint CanvasTiles::cellUnder(double x, double y) const {
    const CellPos cell = cellAt(m_document.map(), x, y);
    return {cell.col, cell.row};
}

bool CanvasTiles::press(int button, double x, double y, int selTile) {
    const MapDoc& map = m_document.map();
    if (button == 2 && m_dragging && m_tools.tool == PaintTool::ShapeFill) {
        // A right press cancels the shape being dragged.
        m_dragging = false;
        return true;
    }
    if (button != 1 || map.OBJcontrol != MapDoc::kNoObject || map.zoom == 0) return false;
    const QPoint cell = cellUnder(x, y);
    switch (m_tools.tool) {
    case PaintTool::Brush:
        if (m_tools.stamp.isEmpty()) return pressPaint(m_document, selTile, button, x, y);
        m_stampedAt = cell;
        stampAt(cell);
        return true;
    case PaintTool::BucketFill:
        if (selTile < 0 || selTile > 255) return false;
        return m_document.editCells(QStringLiteral("bucket fill"), [&](CellWriter& cells) {
            bucketFill(cells, cell.y(), cell.x(), uint8_t(selTile));
        });
    case PaintTool::ShapeFill:
    case PaintTool::SelectCells:
        if (!map.tileMap.contains(cell.y(), cell.x())) return false;
        m_dragging = true;
        m_anchor = m_corner = cell;
        if (m_tools.tool == PaintTool::SelectCells) m_selection = cellRect(cell, cell);
        return true;
    case PaintTool::PlaceObject:
        // The window places the object through its object panel.
        return false;
    }
    return false;
}

CanvasTiles::Moved CanvasTiles::move(int buttons, double x, double y, QPointF from, QSize canvas,
                                     int selTile) {
    Moved moved;
    const bool plainBrush = m_tools.tool == PaintTool::Brush && m_tools.stamp.isEmpty();
    moved.outcome = movePaint(m_document, plainBrush ? selTile : -1, buttons, x, y, from, canvas);
    const MapDoc& map = m_document.map();
    if (map.zoom == 0) return moved;
    const QPoint cell = cellUnder(x, y);
    if (m_dragging && buttons == 1 && cell != m_corner) {
        m_corner = cell;
        if (m_tools.tool == PaintTool::SelectCells)
            m_selection = cellRect(m_anchor, m_corner) &
                          QRect(0, 0, map.tileMap.columns(), map.tileMap.rows());
        moved.redraw = true;
    }
    if (moved.outcome == MoveOutcome::OutsideGrid) return moved;
    if (m_tools.tool == PaintTool::Brush && !m_tools.stamp.isEmpty() && buttons == 1 &&
        map.OBJcontrol == MapDoc::kNoObject && m_stampedAt && cell != *m_stampedAt) {
        m_stampedAt = cell;
        if (stampAt(cell)) moved.outcome = MoveOutcome::Painted;
    }
    return moved;
}

bool CanvasTiles::stampAt(QPoint cell) {
    // Part of the open stroke: a press and its drag are one step.
    bool painted = false;
    for (int r = 0; r < m_tools.stamp.rows; ++r)
        for (int c = 0; c < m_tools.stamp.columns; ++c)
            painted |= m_document.paintCell(cell.y() + r, cell.x() + c, m_tools.stamp.at(r, c),
                                            QStringLiteral("stamp"));
    return painted;
}

bool CanvasTiles::release(int button, int selTile) {
    m_stampedAt.reset();
    if (button != 1 || !m_dragging) return false;
    m_dragging = false;
    if (m_tools.tool == PaintTool::ShapeFill) {
        const QRect area = cellRect(m_anchor, m_corner);
        if (m_tools.stamp.isEmpty() && (selTile < 0 || selTile > 255)) return true;
        m_document.editCells(QStringLiteral("shape fill"), [&](CellWriter& cells) {
            fillRect(cells, area, uint8_t(selTile), m_tools.stamp);
        });
    }
    return true;
}

bool CanvasTiles::escape() {
    if (m_dragging) {
        m_dragging = false;
        if (m_tools.tool == PaintTool::SelectCells) m_selection.reset();
        return true;
    }
    if (m_selection) {
        m_selection.reset();
        return true;
    }
    if (m_tools.tool == PaintTool::Brush && !m_tools.stamp.isEmpty()) {
        m_tools.stamp = Stamp();
        if (m_tools.changed) m_tools.changed();
        return true;
    }
    return false;
}

void CanvasTiles::toolChanged() {
    m_dragging = false;
    m_stampedAt.reset();
    if (m_tools.tool != PaintTool::SelectCells) m_selection.reset();
}

std::optional<QRect> CanvasTiles::selection() const {
    if (!m_selection) return std::nullopt;
    const TileGrid& grid = m_document.map().tileMap;
    const QRect inside = *m_selection & QRect(0, 0, grid.columns(), grid.rows());
    if (inside.isEmpty()) return std::nullopt;
    return inside;
}

bool CanvasTiles::copySelection() {
    const std::optional<QRect> area = selection();
    if (!area) return false;
    m_tools.stamp = copyCells(m_document.map().tileMap, *area);
    m_selection.reset();
    m_tools.choose(PaintTool::Brush);
    return true;
}

bool CanvasTiles::deleteSelection() {
    const std::optional<QRect> area = selection();
    if (!area) return false;
    m_document.editCells(QStringLiteral("delete cells"),
                         [&](CellWriter& cells) { fillRect(cells, *area, 0, Stamp()); });
    return true;
}

CellPreview CanvasTiles::preview(std::optional<QPoint> pointer, QSize canvas) const {
    const MapDoc& map = m_document.map();
    if (m_dragging && m_tools.tool == PaintTool::ShapeFill)
        return {CellPreview::Shape, cellRect(m_anchor, m_corner)};
    if (const std::optional<QRect> area = selection()) return {CellPreview::Selection, *area};
    if (!pointer || map.OBJcontrol != MapDoc::kNoObject) return {};
    const std::optional<QPoint> cell = mapCellAt(map, *pointer, canvas);
    if (!cell || m_tools.tool == PaintTool::PlaceObject) return {};
    if (m_tools.tool == PaintTool::Brush && !m_tools.stamp.isEmpty())
        return {CellPreview::Stamp, QRect(*cell, QSize(m_tools.stamp.columns, m_tools.stamp.rows))};
    return {CellPreview::Brush, QRect(*cell, QSize(1, 1))};
}

} // namespace varno

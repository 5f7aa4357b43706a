/*
 * Routes canvas pointer and key events to the one tile tool named by PaintTools and turns the
 * tools' answers into redraw flags and move outcomes for the window. All four tool objects share
 * the document and the PaintTools and live as long as this object; chosen() picks among them at
 * each call, so a change of tool takes effect on the next event, and toolChanged cancels what any
 * tool holds. While the object tool is chosen there is no tool object, so the event methods return
 * false or a default. Copying and deleting cells work on the cell-selection tool's rectangle.
 */
#include "editor/map/canvastiles.h"

#include "editor/map/mapcamera.h"

#include <Qt>
#include <initializer_list>
#include <utility>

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
    // Reached only for a value outside the listed tools, which gets an empty name.
    return {};
}

QString paintToolText(const PaintTools& tools) {
    QString text = QStringLiteral("Tool: ") + paintToolName(tools.tool);
    // The stamp size is added only for a brush with a stamp, as in "Tool: Brush, stamp 3 x 2".
    if (tools.tool == PaintTool::Brush && !tools.stamp.isEmpty())
        text += QStringLiteral(", stamp %1 x %2").arg(tools.stamp.columns).arg(tools.stamp.rows);
    return text;
}

std::optional<int> tileUnder(const MapDoc& doc, double x, double y) {
    // A zoom of 0 gives no tile before cellAt is asked for a cell.
    if (doc.zoom == 0) return std::nullopt;
    const CellPos cell = cellAt(doc, x, y);
    if (!doc.tileMap.contains(cell.row, cell.col)) return std::nullopt;
    return doc.tileMap.at(cell.row, cell.col);
}

CanvasTiles::CanvasTiles(MapDocument& document, PaintTools& tools)
    : m_document(document), m_tools(tools), m_brush(document, tools), m_shape(document, tools),
      m_bucket(document, tools), m_select(document, tools) {}

CanvasTool* CanvasTiles::chosen() {
    // The non-const overload forwards to the const one, so the choice of tool is made in one
    // place.
    return const_cast<CanvasTool*>(std::as_const(*this).chosen());
}

const CanvasTool* CanvasTiles::chosen() const {
    switch (m_tools.tool) {
    case PaintTool::Brush:
        return &m_brush;
    case PaintTool::ShapeFill:
        return &m_shape;
    case PaintTool::BucketFill:
        return &m_bucket;
    case PaintTool::SelectCells:
        return &m_select;
    case PaintTool::PlaceObject:
        break;
    }
    return nullptr;
}

namespace {

CanvasEvent canvasEvent(int button, double x, double y, int selTile) {
    CanvasEvent event;
    event.button = button;
    event.x = x;
    event.y = y;
    event.selTile = selTile;
    return event;
}

} // namespace

bool CanvasTiles::press(int button, double x, double y, int selTile) {
    CanvasTool* tool = chosen();
    return tool && tool->press(canvasEvent(button, x, y, selTile));
}

CanvasTiles::Moved CanvasTiles::move(int buttons, double x, double y, QPointF from, QSize canvas,
                                     int selTile) {
    // The pointer is recorded first, even while no tile tool is chosen.
    recordPointer(m_document.viewState(), x, y);
    CanvasEvent event = canvasEvent(buttons, x, y, selTile);
    event.from = from;
    event.canvas = canvas;
    CanvasTool* tool = chosen();
    const bool changed = tool && tool->move(event);
    // Only shape and selection drags ask for a redraw; the brush reports its painting through the
    // outcome instead. A brush move that painted inside the grid gives Painted with no redraw; a
    // changed shape drag outside the grid gives OutsideGrid with a redraw.
    const bool drags = tool == &m_shape || tool == &m_select;
    const CellPos cell = cellAt(m_document.map(), x, y);
    Moved moved;
    moved.redraw = drags && changed;
    // A point outside the grid is reported as such whatever the tool did.
    if (!m_document.map().tileMap.contains(cell.row, cell.col))
        moved.outcome = MoveOutcome::OutsideGrid;
    else if (!drags && changed)
        moved.outcome = MoveOutcome::Painted;
    return moved;
}

bool CanvasTiles::release(int button, int selTile) {
    // The brush's stroke is cancelled on every release, whichever tool is chosen, before the
    // chosen tool sees the release.
    m_brush.cancel();
    CanvasTool* tool = chosen();
    // A release carries no position, so the event holds the point (0, 0).
    return tool && tool->release(canvasEvent(button, 0, 0, selTile));
}

bool CanvasTiles::escape() {
    CanvasTool* tool = chosen();
    return tool && tool->escape();
}

void CanvasTiles::toolChanged() {
    for (CanvasTool* tool :
         std::initializer_list<CanvasTool*>{&m_brush, &m_shape, &m_bucket, &m_select})
        tool->cancel();
    // The selection survives a change of tool only when cell selection is still the tool.
    if (m_tools.tool != PaintTool::SelectCells) m_select.putAway();
}

std::optional<QRect> CanvasTiles::selection() const {
    return m_select.selection();
}

bool CanvasTiles::copySelection() {
    const std::optional<QRect> area = selection();
    if (!area) return false;
    // The stamp is set before choose() runs the changed callback, so listeners see the new tool
    // and the new stamp together.
    m_tools.stamp = copyCells(m_document.map().tileMap, *area);
    m_select.dropSelection();
    m_tools.choose(PaintTool::Brush);
    return true;
}

bool CanvasTiles::deleteSelection() {
    const std::optional<QRect> area = selection();
    if (!area) return false;
    // The whole rectangle is set to tile 0 in one editCells step, under the name "delete cells".
    m_document.editCells(QStringLiteral("delete cells"),
                         [&](CellWriter& cells) { fillRect(cells, *area, 0, Stamp()); });
    return true;
}

CellPreview CanvasTiles::preview(std::optional<QPoint> pointer, QSize canvas) const {
    const CanvasTool* tool = chosen();
    if (!tool) return {};
    // No cell under the pointer while an object is handled: only what a
    // tool holds (a shape being dragged, the selection) shows.
    const MapDoc& map = m_document.map();
    std::optional<QPoint> cell;
    // The cell under the pointer is passed on only while no object is being handled.
    if (pointer && map.OBJcontrol == MapDoc::kNoObject) cell = mapCellAt(map, *pointer, canvas);
    return tool->preview(cell);
}

} // namespace varno

#pragma once

#include "editor/map/canvastool.h"
#include "editor/map/cellfill.h"

#include <QPoint>
#include <QRect>
#include <optional>

namespace varno {

class MapDocument;
struct PaintTools;

// The tile tools of a map canvas. Each acts with the left button only while
// no object is handled (OBJcontrol 0), and each change of cells is one undo
// step of the document named after the tool.

// Shared by the tile tools: the document, the editor-wide choice of tool and
// stamp, and the cell under a canvas point.
class TileTool : public CanvasTool {
public:
    TileTool(MapDocument& document, PaintTools& tools) : m_document(document), m_tools(tools) {}

protected:
    // The cell under canvas point (x, y): x is the column, y the row.
    QPoint cellUnder(double x, double y) const;
    // True for a left press that may paint: no object handled, a zoom.
    bool paintsWith(const CanvasEvent& event) const;

    MapDocument& m_document;
    PaintTools& m_tools;
};

// The brush: paints the selected tile into every cell a left drag passes
// over, or with a stamp stamps it at each new cell; press to release is one
// step.
class BrushTool : public TileTool {
public:
    using TileTool::TileTool;
    bool press(const CanvasEvent& event) override;
    bool move(const CanvasEvent& event) override;
    bool release(const CanvasEvent& event) override;
    // Escape brings a brush with a stamp back to one tile.
    bool escape() override;
    void cancel() override { m_stampedAt.reset(); }
    CellPreview preview(std::optional<QPoint> cell) const override;

private:
    // Writes the stamp with its top-left cell at `cell` into the open
    // stroke (cells past the map's edges dropped); true when a cell changed.
    bool stampAt(QPoint cell);

    // The last cell the stamp was placed at in this stroke.
    std::optional<QPoint> m_stampedAt;
};

// A rectangle dragged from corner to corner, also past the map's edges.
class CellDragTool : public TileTool {
public:
    using TileTool::TileTool;
    bool press(const CanvasEvent& event) override;
    bool move(const CanvasEvent& event) override;
    void cancel() override { m_dragging = false; }

protected:
    // The corners' rectangle, in cells.
    QRect dragged() const { return cellRect(m_anchor, m_corner); }
    // The rectangle changed while dragged.
    virtual void dragMoved() {}

    bool m_dragging = false;
    QPoint m_anchor;
    QPoint m_corner;
};

// Shape fill: the dragged rectangle is filled with the selected tile (or
// tiled with the stamp) at the release; a right press or Escape cancels it.
class ShapeFillTool : public CellDragTool {
public:
    using CellDragTool::CellDragTool;
    bool press(const CanvasEvent& event) override;
    bool release(const CanvasEvent& event) override;
    bool escape() override;
    CellPreview preview(std::optional<QPoint> cell) const override;
};

// Bucket fill: a left press fills the cells joined to the pressed one that
// hold its tile.
class BucketFillTool : public TileTool {
public:
    using TileTool::TileTool;
    bool press(const CanvasEvent& event) override;
    bool move(const CanvasEvent&) override { return false; }
    bool release(const CanvasEvent&) override { return false; }
    CellPreview preview(std::optional<QPoint> cell) const override;
};

// Select cells: the dragged rectangle, clipped to the map, becomes the cell
// selection, which Copy turns into the brush's stamp and Delete clears.
class SelectCellsTool : public CellDragTool {
public:
    using CellDragTool::CellDragTool;
    bool release(const CanvasEvent& event) override;
    // Escape ends a drag and drops the selection, or drops the selection.
    bool escape() override;
    // Another tool was chosen: the selection goes too.
    void putAway() {
        m_dragging = false;
        m_selection.reset();
    }
    CellPreview preview(std::optional<QPoint> cell) const override;

    // The selected cells, clipped to the map, if there is a selection.
    std::optional<QRect> selection() const;
    void dropSelection() { m_selection.reset(); }

protected:
    void dragMoved() override;

private:
    std::optional<QRect> m_selection;
};

} // namespace varno

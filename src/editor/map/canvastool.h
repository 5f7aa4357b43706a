#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <optional>

namespace varno {

// One pointer event on a map canvas as the canvas controller hands it to a
// tool. Points are in canvas pixels.
struct CanvasEvent {
    // A press or release: its button (1 left, 2 right, 4 middle); a move:
    // the buttons held, summed.
    int button = 0;
    // The modifier keys, summed: 1 Shift, 2 Ctrl, 4 Alt.
    int shift = 0;
    double x = 0;
    double y = 0;
    // A move: where the pointer was at the last press or move, so that a
    // stroke leaves no gap.
    QPointF from;
    // The canvas's size in pixels.
    QSize canvas;
    // The tile that painting puts: the palette's choice (cells hold 0 to
    // 255; anything else paints nothing).
    int selTile = 0;
};

// What the canvas outlines over the objects: the cells a press would paint,
// the rectangle of a shape fill being dragged, or the cell selection.
struct CellPreview {
    enum Kind { None, Brush, Stamp, Shape, Selection };
    Kind kind = None;
    // In map cells (x = column, y = row); may reach past the map's edges.
    QRect cells;
};

// A tool of the map canvas. It keeps its own state between the events of a
// gesture; the canvas controller decides which tool an event goes to. Each
// event returns true when the canvas is to be drawn again.
class CanvasTool {
public:
    virtual ~CanvasTool() = default;

    virtual bool press(const CanvasEvent& event) = 0;
    virtual bool move(const CanvasEvent& event) = 0;
    virtual bool release(const CanvasEvent& event) = 0;
    // Escape: true when the tool had something to drop.
    virtual bool escape() { return false; }
    // Another tool was chosen: a drag in progress ends.
    virtual void cancel() {}
    // The outline for a pointer over map cell `cell` (none when the pointer
    // is off the canvas or the map).
    virtual CellPreview preview(std::optional<QPoint> cell) const {
        (void)cell;
        return {};
    }
};

} // namespace varno

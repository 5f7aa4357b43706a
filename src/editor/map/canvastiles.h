#pragma once

#include "editor/map/canvastool.h"
#include "editor/map/cellfill.h"
#include "editor/map/mapdocument.h"
#include "editor/map/tilepaint.h"
#include "editor/map/tiletools.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace varno {

// The tools of the map canvas, chosen editor-wide on the "Tools" toolbar or
// with their keys on a canvas: four tile tools and the object tool, whose
// press places an object (the window does that through its object panel).
enum class PaintTool { Brush, ShapeFill, BucketFill, SelectCells, PlaceObject };

// "Brush", "Shape fill", "Bucket fill", "Select cells", "Place object".
QString paintToolName(PaintTool tool);

// The editor-wide choice: the tool and the brush's stamp (empty: the brush
// paints the selected tile).
struct PaintTools {
    PaintTool tool = PaintTool::Brush;
    Stamp stamp;
    // Called after the tool or the stamp changed.
    std::function<void()> changed;

    void choose(PaintTool next) {
        tool = next;
        if (changed) changed();
    }
};

// "Tool: Brush", and for a brush with a stamp "Tool: Brush, stamp 3 x 2".
QString paintToolText(const PaintTools& tools);

// The tile half of one map canvas: a tool object for each tile tool, each
// keeping its own state, and the chosen one (PaintTools::tool) taking the
// events. Canvas points are in canvas pixels; buttons 1 left, 2 right.
class CanvasTiles {
public:
    CanvasTiles(MapDocument& document, PaintTools& tools);

    // The chosen tile tool; none while the object tool is chosen.
    CanvasTool* chosen();
    const CanvasTool* chosen() const;

    // A press that went past the objects; `selTile` is the tile to paint.
    // True when the canvas is to be redrawn.
    bool press(int button, double x, double y, int selTile);
    // A pointer move: records the pointer (mouseX, mouseY) and hands the
    // move to the chosen tool: the brush paints the stroke from `from` to
    // (x, y), or with a stamp stamps at each new cell; a shape or
    // selection drag follows the pointer (also past the map's edges).
    // `outcome` says whether the point lies in the grid and the brush
    // painted; `redraw` when a drag's rectangle changed.
    struct Moved {
        MoveOutcome outcome = MoveOutcome::NotPainted;
        bool redraw = false;
    };
    Moved move(int buttons, double x, double y, QPointF from, QSize canvas, int selTile);
    // A release: a shape fill fills its rectangle, a selection drag ends.
    // True when the canvas is to be redrawn.
    bool release(int button, int selTile);
    // Escape: cancels a shape drag, drops the cell selection, or brings the
    // brush back to one tile. True when it did something.
    bool escape();
    // The tool changed: a drag in progress ends, and the cell selection
    // unless cell selection is still the tool.
    void toolChanged();

    // The selected cells, clipped to the map, if there is a selection.
    std::optional<QRect> selection() const;
    // Copies the selected cells into the brush's stamp and chooses the
    // brush. False without a selection.
    bool copySelection();
    // Sets the selected cells to tile 0 as one step. False without a
    // selection.
    bool deleteSelection();

    // The outline to draw for a pointer at canvas point `pointer` (none when
    // the pointer is off the canvas).
    CellPreview preview(std::optional<QPoint> pointer, QSize canvas) const;

private:
    MapDocument& m_document;
    PaintTools& m_tools;
    BrushTool m_brush;
    ShapeFillTool m_shape;
    BucketFillTool m_bucket;
    SelectCellsTool m_select;
};

// The tile under canvas point (x, y), if the cell lies in the map: what an
// Alt press picks.
std::optional<int> tileUnder(const MapDoc& doc, double x, double y);

} // namespace varno

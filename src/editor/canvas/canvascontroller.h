#pragma once

#include "editor/map/canvastiles.h"
#include "editor/objects/canvasobjects.h"
#include "editor/objects/placeobject.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>

namespace varno {

class EditorState;
class MapDocument;
class ObjectPanel;

// The modifier keys as the canvas tools take them, summed: 1 Shift, 2 Ctrl,
// 4 Alt.
int canvasShiftCode(Qt::KeyboardModifiers modifiers);

// How the toolbar sets the object tool: pick by an object's rectangle
// rather than its label, keep moves to the alignment step, and pick inside
// drawn sprites.
struct CanvasOptions {
    bool pickupByFrame = false;
    bool alignToGrid = true;
    bool spritesDrawn = true;
};

// What a map window shows again after an event, in this order.
struct CanvasRedraw {
    // The zoom changed: the zoom and alignment boxes show the new values
    // and the whole view is drawn anew.
    bool zoomed = false;
    // The camera moved: the visible cells are drawn again (and the canvas).
    bool cells = false;
    // The objects, the band and the outlines are drawn again over the cells.
    bool canvas = false;
    // The creation panel shows its state again; with `clearSprite` its
    // sprite preview is cleared first.
    bool panel = false;
    bool clearSprite = false;
    // The marks or the selected object may have changed.
    bool marks = false;
    // The pointer's shape: a closed hand while the middle button drags the
    // view, the usual one after.
    enum class Cursor { Keep, Hand, Normal };
    Cursor cursor = Cursor::Keep;

    CanvasRedraw& operator|=(const CanvasRedraw& other);
};

// The one owner of a map canvas's gestures. The window hands it each event
// of the canvas (press, move, release, key, wheel, leave) and shows what
// comes back; what the event does is decided here:
//
// - the middle button drags the view, the wheel scrolls it, Ctrl + wheel
//   zooms about the pointer;
// - Alt + left press takes the cell's tile as the selected tile;
// - every other press goes to the object tool first (CanvasObjects:
//   picking, marking, moving, resizing, the band), then, while no object is
//   handled, to the chosen tool: a tile tool of CanvasTiles (brush, shape
//   fill, bucket fill, cell selection) or Place object;
// - keys act as the key table says.
//
// Press to release is one undo step of the document.
class CanvasController {
public:
    CanvasController(MapDocument& document, EditorState& state, ObjectPanel& panel);

    // The toolbar's settings, read before each event.
    void setOptions(const CanvasOptions& options) { m_options = options; }
    // The canvas's size in pixels.
    void setCanvasSize(QSize size) { m_canvas = size; }
    QSize canvasSize() const { return m_canvas; }
    // The text of the alignment step box; a zoom by the wheel scales it.
    void setAlignText(const QString& text);
    const QString& alignText() const { return m_alignText; }

    CanvasRedraw press(int button, int shift, double x, double y);
    CanvasRedraw move(int buttons, int shift, double x, double y);
    CanvasRedraw release(int button, int shift, double x, double y);
    // A key of the canvas's key table; modifiers as Qt gives them.
    CanvasRedraw key(int key, Qt::KeyboardModifiers modifiers);
    // A turn of the wheel by `angleDelta` (eighths of a degree) at (x, y).
    CanvasRedraw wheel(QPoint angleDelta, int shift, double x, double y);
    // The pointer left the canvas.
    CanvasRedraw leave();

    // The press now being delivered activated the window: that press, its
    // moves and its release do nothing; call pressDelivered() once it is.
    void activatedByPress() { m_pressActivated = true; }
    void pressDelivered() { m_pressActivated = false; }

    // A tool was chosen: a drag in progress ends.
    CanvasRedraw toolChanged();
    // Back to tile painting as a right press on empty canvas brings it: the
    // marks cleared, the panel ready for a new object. Nothing without a
    // handled object.
    CanvasRedraw letGoOfObject();
    // Every marked object goes, as one step (the Delete key).
    CanvasRedraw deleteMarkedObjects();
    // Objects were removed by a command: the panel is ready for a new
    // object, a drag in progress ends.
    CanvasRedraw objectsRemoved();

    // Where the pointer is on the canvas; none once it left.
    std::optional<QPoint> pointer() const { return m_pointerAt; }
    // What the tile tools outline for the pointer's place.
    CellPreview preview() const { return m_tiles.preview(m_pointerAt, m_canvas); }

    CanvasTiles& tiles() { return m_tiles; }
    const CanvasTiles& tiles() const { return m_tiles; }
    CanvasObjects& objects() { return m_objects; }
    const CanvasObjects& objects() const { return m_objects; }

private:
    // The drawing an event needs when it changed nothing but maybe the
    // outline under the pointer.
    CanvasRedraw previewFollows(const CellPreview& before) const;
    // Ends the stroke and the drag of a gesture; the panel gets ready for a
    // new object when none is selected.
    CanvasRedraw endGesture(int button, int shift, double x, double y);
    CanvasRedraw scrollTo(int camx, int camy);
    CanvasRedraw zoomTo(int zoom, QPointF at);
    void applyOptions();

    MapDocument& m_document;
    EditorState& m_state;
    ObjectPanel& m_panel;
    CanvasObjects m_objects;
    CanvasTiles m_tiles;
    PlaceObjectTool m_place;
    CanvasOptions m_options;
    QSize m_canvas;
    QString m_alignText = QStringLiteral("25");
    // Set when a pick loaded the selected object into the panel.
    bool m_panelLoaded = false;

    // Where the pointer was at the last press or move: a left drag paints
    // every cell between there and the next move.
    QPointF m_strokeFrom;
    std::optional<QPoint> m_pointerAt;
    // The middle-button drag of the view.
    bool m_panning = false;
    QPoint m_panFrom;
    QPoint m_panCamera;
    // Parts of a wheel notch not yet turned into cells or zoom steps.
    QPoint m_wheelRest;
    int m_zoomRest = 0;
    // Set while a press that activated the window is being delivered; from
    // that press until its release the canvas ignores the gesture.
    bool m_pressActivated = false;
    bool m_ignoringPress = false;
};

} // namespace varno

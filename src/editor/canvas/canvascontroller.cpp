#include "editor/canvas/canvascontroller.h"

#include "editor/map/mapcamera.h"
#include "editor/map/mapdocument.h"
#include "editor/map/tilepaint.h"
#include "editor/objects/objectpanel.h"
#include "editor/session/editorstate.h"
#include "editor/session/keytable.h"
#include "editor/session/paintkeys.h"

#include <utility>

namespace varno {

namespace {

constexpr int kLeft = 1, kMiddle = 4;

} // namespace

int canvasShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

CanvasRedraw& CanvasRedraw::operator|=(const CanvasRedraw& other) {
    zoomed |= other.zoomed;
    cells |= other.cells;
    canvas |= other.canvas;
    panel |= other.panel;
    clearSprite |= other.clearSprite;
    marks |= other.marks;
    if (other.cursor != Cursor::Keep) cursor = other.cursor;
    return *this;
}

CanvasController::CanvasController(MapDocument& document, EditorState& state, ObjectPanel& panel)
    : m_document(document), m_state(state), m_panel(panel), m_objects(document, state),
      m_tiles(document, state.paintTools), m_place(document, state.paintTools, m_objects, panel) {
    m_objects.loadSelected = [this] {
        m_panel.loadSelected();
        m_panelLoaded = true;
    };
}

void CanvasController::setAlignText(const QString& text) {
    m_alignText = text;
    m_objects.setAlignText(text);
}

void CanvasController::applyOptions() {
    m_objects.setPickupByFrame(m_options.pickupByFrame);
    m_objects.setAlignToGrid(m_options.alignToGrid);
    m_objects.setSpritesDrawn(m_options.spritesDrawn);
}

CanvasRedraw CanvasController::previewFollows(const CellPreview& before) const {
    const CellPreview after = preview();
    CanvasRedraw redraw;
    redraw.canvas = after.kind != before.kind || after.cells != before.cells;
    return redraw;
}

// Pointer -----------------------------------------------------------------------

CanvasRedraw CanvasController::press(int button, int shift, double x, double y) {
    // A press that brought the window to the front only does that: the
    // layout may have changed under the pointer.
    if (m_pressActivated || m_ignoringPress) {
        m_ignoringPress = true;
        return {};
    }
    CanvasRedraw redraw;
    if (button == kMiddle) {
        // The middle button drags the view and does nothing else.
        m_panning = true;
        m_panFrom = QPoint(int(x), int(y));
        m_panCamera = QPoint(m_document.map().camx, m_document.map().camy);
        redraw.cursor = CanvasRedraw::Cursor::Hand;
        return redraw;
    }
    if (button == kLeft && (shift & 4)) {
        // Alt + press takes the cell's tile as the selected tile; no object
        // is picked and nothing is painted.
        if (const std::optional<int> tile = tileUnder(m_document.map(), x, y)) {
            m_state.selTile = int16_t(*tile);
            if (m_state.tilePicked) m_state.tilePicked(*tile);
        }
        return redraw;
    }
    applyOptions();
    m_panelLoaded = false;
    // The objects first; a press while another button holds an object does
    // nothing more.
    if (!m_objects.press(button, shift, x, y)) return redraw;
    redraw.canvas = redraw.marks = true;
    // The chosen tool acts where the press left no object handled.
    m_strokeFrom = QPointF(x, y);
    m_tiles.press(button, x, y, m_state.selTile);
    if (m_state.paintTools.tool == PaintTool::PlaceObject) {
        CanvasEvent event;
        event.button = button;
        event.shift = shift;
        event.x = x;
        event.y = y;
        if (m_place.press(event)) redraw.panel = true;
    }
    if (m_document.map().OBJselected == -1) {
        redraw.clearSprite = true;
        m_panel.refreshObjectType();
        redraw.panel = true;
    }
    redraw.panel |= std::exchange(m_panelLoaded, false);
    return redraw;
}

CanvasRedraw CanvasController::move(int buttons, int shift, double x, double y) {
    const CellPreview before = preview();
    m_pointerAt = QPoint(int(x), int(y));
    if (m_ignoringPress) {
        // The release went elsewhere when no button is held any more.
        if (buttons != 0) return previewFollows(before);
        m_ignoringPress = false;
    }
    CanvasRedraw redraw;
    if (m_panning) {
        if (buttons & kMiddle) {
            const QPoint to =
                panTarget(m_document.map(), m_panCamera, m_panFrom, QPoint(int(x), int(y)));
            redraw = scrollTo(to.x(), to.y());
            redraw |= previewFollows(before);
            return redraw;
        }
        // The release went elsewhere: the drag is over.
        m_panning = false;
        redraw.cursor = CanvasRedraw::Cursor::Normal;
    }
    const QPointF from = std::exchange(m_strokeFrom, QPointF(x, y));
    const CanvasTiles::Moved moved = m_tiles.move(buttons, x, y, from, m_canvas, m_state.selTile);
    if (moved.outcome == MoveOutcome::OutsideGrid) {
        redraw.canvas = moved.redraw;
        redraw |= previewFollows(before);
        return redraw;
    }
    applyOptions();
    redraw.canvas = m_objects.move(buttons, shift, x, y);
    redraw |= previewFollows(before);
    return redraw;
}

CanvasRedraw CanvasController::release(int button, int shift, double x, double y) {
    // The release of a press that activated the window ends that gesture.
    if (m_ignoringPress && button != 0) {
        m_ignoringPress = false;
        return {};
    }
    if (button == kMiddle) {
        // The middle button only pans.
        CanvasRedraw redraw;
        if (std::exchange(m_panning, false)) redraw.cursor = CanvasRedraw::Cursor::Normal;
        return redraw;
    }
    return endGesture(button, shift, x, y);
}

CanvasRedraw CanvasController::endGesture(int button, int shift, double x, double y) {
    // Press to release is one step: the stroke or the drag ends here, a
    // shape fill fills.
    m_tiles.release(button, m_state.selTile);
    m_document.endStroke();
    m_objects.release(button, shift, x, y);
    CanvasRedraw redraw;
    redraw.canvas = redraw.marks = true;
    if (m_document.map().OBJselected == -1 && !m_panel.entieChoiceEnabled()) {
        m_panel.resetForNewObject();
        redraw.panel = true;
    }
    return redraw;
}

CanvasRedraw CanvasController::leave() {
    const CellPreview before = preview();
    m_pointerAt.reset();
    return previewFollows(before);
}

// Wheel and camera --------------------------------------------------------------

CanvasRedraw CanvasController::wheel(QPoint angleDelta, int shift, double x, double y) {
    const MapDoc& map = m_document.map();
    if (shift & 2) {
        m_zoomRest += angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
        int zoom = map.zoom;
        for (; m_zoomRest >= 120; m_zoomRest -= 120)
            zoom = nextZoomStep(zoom, 1);
        for (; m_zoomRest <= -120; m_zoomRest += 120)
            zoom = nextZoomStep(zoom, -1);
        return zoomTo(zoom, QPointF(x, y));
    }
    int dx = 0, dy = 0;
    if (shift & 1) {
        // Sideways; some systems already turn Shift+wheel into a sideways turn.
        dx = wheelCells(angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x(), m_wheelRest.rx());
    } else {
        dx = wheelCells(angleDelta.x(), m_wheelRest.rx());
        dy = wheelCells(angleDelta.y(), m_wheelRest.ry());
    }
    if (dx == 0 && dy == 0) return {};
    return scrollTo(map.camx + dx, map.camy + dy);
}

CanvasRedraw CanvasController::scrollTo(int camx, int camy) {
    CanvasRedraw redraw;
    redraw.cells = moveCamera(m_document.map(), m_document.viewState(), camx, camy, m_canvas);
    return redraw;
}

CanvasRedraw CanvasController::zoomTo(int zoom, QPointF at) {
    const int old = m_document.map().zoom;
    CanvasRedraw redraw;
    if (!zoomAt(m_document.map(), m_document.viewState(), zoom, at, m_canvas)) return redraw;
    setAlignText(scaleAlignText(m_alignText, old, zoom));
    redraw.zoomed = true;
    return redraw;
}

// Keys and commands -------------------------------------------------------------

CanvasRedraw CanvasController::key(int key, Qt::KeyboardModifiers modifiers) {
    // What a key does comes from the key table, which the help lists.
    const QString command = canvasCommandForKey(key, modifiers);
    CanvasRedraw redraw;
    if (command == QLatin1String("deleteMarked")) return deleteMarkedObjects();
    if (command == QLatin1String("cancel")) {
        // With an object handled: back to tile painting, as a right press on
        // empty canvas; else the chosen tool drops what it holds (the object
        // tool gives way to the brush).
        if (m_document.map().OBJcontrol != MapDoc::kNoObject) return letGoOfObject();
        if (m_state.paintTools.tool == PaintTool::PlaceObject)
            m_place.escape();
        else
            redraw.canvas = m_tiles.escape();
        // The panel as a right press on empty canvas leaves it: with no
        // object selected, ready for a new one.
        if (m_document.map().OBJselected == -1 && !m_panel.entieChoiceEnabled()) {
            m_panel.resetForNewObject();
            redraw.panel = true;
        }
        return redraw;
    }
    if (command == QLatin1String("nudge")) {
        // Ctrl + arrow nudges the marked objects; the camera stays.
        const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        applyOptions();
        redraw.canvas = m_objects.nudge(dx, dy);
        return redraw;
    }
    if (const std::optional<PaintTool> tool = paintToolForCommand(command)) {
        // Every map canvas hears of the choice (toolChanged).
        m_state.paintTools.choose(*tool);
        return redraw;
    }
    if (command == QLatin1String("camera"))
        redraw.cells = stepCamera(m_document.map(), m_document.viewState(), key, m_canvas);
    redraw.canvas = true;
    return redraw;
}

CanvasRedraw CanvasController::toolChanged() {
    m_tiles.toolChanged();
    CanvasRedraw redraw;
    redraw.canvas = true;
    return redraw;
}

CanvasRedraw CanvasController::letGoOfObject() {
    CanvasRedraw redraw;
    if (m_document.map().OBJcontrol == MapDoc::kNoObject) return redraw;
    // As a right press on empty canvas: marks cleared, back to painting,
    // the panel ready for a new object.
    m_objects.letGo();
    redraw.clearSprite = true;
    m_panel.refreshObjectType();
    if (m_document.map().OBJselected == -1 && !m_panel.entieChoiceEnabled())
        m_panel.resetForNewObject();
    redraw.panel = redraw.canvas = redraw.marks = true;
    return redraw;
}

CanvasRedraw CanvasController::deleteMarkedObjects() {
    m_objects.deleteMarked();
    return objectsRemoved();
}

CanvasRedraw CanvasController::objectsRemoved() {
    m_panel.refreshObjectType();
    CanvasRedraw redraw = endGesture(0, 0, 0, 0);
    redraw.panel = true;
    return redraw;
}

} // namespace varno

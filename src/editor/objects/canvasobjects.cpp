/*
 * Turns canvas pointer events and keys into object edits of one MapDocument. A press picks an
 * object and switches between moving, resizing and no object; a move drags the object or the
 * marked ones, or stretches the band; a release marks by the band and ends the drag. Nudge, delete
 * and marking from a list act through the same document. Positions are held in 16-bit fields, so
 * every computed position goes through to16bit, and a value that does not fit stops the step.
 * Moves and resizes go through the document's drag and modify calls, while selection, marks and
 * corners are written to its view state. The constructor's connection refreshes the overlay and
 * the group line whenever the document's objects change.
 */
#include "editor/objects/canvasobjects.h"

#include "core/io/textconv.h"
#include "editor/objects/clipboard.h"
#include "editor/objects/selection.h"
#include "editor/session/editorstate.h"

#include <cmath>
#include <optional>

namespace varno {

namespace {

// Rounds half to even into a 16-bit field; nothing when it does not fit.
std::optional<int16_t> to16bit(double v) {
    // Example: 2.5 becomes 2 and 3.5 becomes 4. 32767.5 rounds to 32768 and gives nothing, as do
    // NaN and infinities.
    const double r = roundHalfEven(v);
    if (!std::isfinite(r) || r < -32768 || r > 32767) return std::nullopt;
    return int16_t(r);
}

} // namespace

CanvasObjects::CanvasObjects(MapDocument& document, const EditorState& state)
    : m_doc(document), m_state(state) {
    // The lambda captures this without a context object, so Qt would not cut the connection when
    // this object dies; the destructor disconnects it.
    m_objectsChanged = QObject::connect(&m_doc, &MapDocument::objectsChanged, [this] {
        m_overlay.objectsChanged();
        followDocument();
    });
}

CanvasObjects::~CanvasObjects() {
    QObject::disconnect(m_objectsChanged);
}

void CanvasObjects::drawOverlay(QImage& canvas, const EntieSet& enties,
                                const OverlayToggles& toggles, const QFont& font) {
    m_overlay.draw(canvas, m_doc.map(), m_doc.map(), m_doc.map().OBJselected, enties,
                   m_state.spriteLib, toggles, font);
}

bool CanvasObjects::press(int button, int shift, double x, double y) {
    const MapDoc& map = m_doc.map();
    MapViewState& view = m_doc.viewState();
    m_band = false;
    // A point outside the 16-bit range keeps the previous corner rather than storing a wrapped
    // value.
    view.downX = to16bit(x).value_or(map.downX);
    view.downY = to16bit(y).value_or(map.downY);
    // OBJadd holds only for a left press with Ctrl (modifier 2).
    view.OBJadd = button == 1 && shift == 2;
    // The corner is recorded even here. While a drag is under way the press neither picks nor
    // changes state, and it returns false.
    if (map.dragging) return false;

    // Sprites reach the pick only while they are drawn, so a hidden sprite never catches a press.
    // loadSelected is handed on for the pick to call.
    const SelectOutcome picked =
        selectObject(map, view, m_state.entieLib, m_pickupByFrame, m_font, loadSelected,
                     m_spritesDrawn ? &m_state.spriteLib : nullptr);
    // An empty group line from the pick leaves the current line and its fresh flag alone.
    if (!picked.groupLine.isEmpty()) setGroupLine(picked.groupLine);

    // A right press while moving turns into resizing when the pick left a drag going and the
    // object's entie is sizable both ways; otherwise it lets go of the object. A right press while
    // resizing always lets go.
    if (map.OBJcontrol == MapDoc::kMoving && button == 2) {
        // dragging was false when the pick started (see the early return above).
        if (map.dragging) {
            if (sizableBothWays(m_state.entieLib, map.objs[map.OBJselected].entie))
                view.OBJcontrol = MapDoc::kResizing;
        } else {
            view.OBJcontrol = MapDoc::kNoObject;
            view.OBJselected = -1;
        }
    } else if (map.OBJcontrol == MapDoc::kResizing && button == 2) {
        view.OBJcontrol = MapDoc::kNoObject;
        view.OBJselected = -1;
    }
    return true;
}

// Snaps by subtracting the remainder of the rounded coordinate, which keeps the fraction. With
// step 25, x = 60.4 rounds to 60, 60 % 25 is 10, and the result is 50.4. C++ % keeps the
// dividend's sign, so x = -10 gives -10 - (-10) = 0, and a negative step snaps like its absolute
// value.
std::optional<QPointF> CanvasObjects::alignedPoint(double x, double y) const {
    if (!m_alignToGrid) return QPointF(x, y);
    const Conv<int32_t> step = to32(m_alignText);
    // A step that is not a 32-bit number, or is 0, would leave % undefined, so the point is
    // refused.
    if (!step.ok() || step.value == 0) return std::nullopt;
    const auto rx = roundHalfEven(x), ry = roundHalfEven(y);
    // Coordinates that round beyond the 32-bit range are refused before the int32_t cast.
    if (std::abs(rx) > 2147483647.0 || std::abs(ry) > 2147483647.0) return std::nullopt;
    return QPointF(x - double(int32_t(rx) % step.value), y - double(int32_t(ry) % step.value));
}

bool CanvasObjects::nudge(int dx, int dy) {
    const MapDoc& map = m_doc.map();
    // A zoom of 0 or less counts as 1, so the division below stays finite.
    const double zoom = map.zoom > 0 ? map.zoom : 1;
    double pixels = 1;
    if (m_alignToGrid) {
        const Conv<int32_t> step = to32(m_alignText);
        if (!step.ok() || step.value == 0) return false;
        pixels = std::abs(double(step.value));
    }
    // Example: step 25 at zoom 4 gives 25 / 4 x 100 = 625 hundredths. Without aligning, one pixel
    // at zoom 3 gives 33.33, rounded to 33. Beyond zoom 200 one pixel rounds to 0.
    const double hundredths = roundHalfEven(pixels / zoom * 100);
    std::vector<std::pair<int, MapObj>> changes;
    for (int i = 0; i < map.objCount(); ++i) {
        // With marks, the marked objects move; without marks, only the selected one moves.
        const bool moves = map.markedCount > 0 ? map.objs[i].marked : i == map.OBJselected;
        if (!moves) continue;
        MapObj obj = map.objs[i];
        const auto nx = to16bit(obj.x + dx * hundredths);
        const auto ny = to16bit(obj.y + dy * hundredths);
        // Any object leaving 16 bits cancels the whole nudge before the document is touched, so
        // the moved objects never end up apart.
        if (!nx || !ny) return false;
        obj.x = *nx;
        obj.y = *ny;
        changes.emplace_back(i, std::move(obj));
    }
    // Nothing is recorded when no object moves or when the step rounded to 0.
    if (changes.empty() || hundredths == 0) return false;
    m_doc.modifyObjects(changes.size() == 1 ? QStringLiteral("nudge object")
                                            : QStringLiteral("nudge objects"),
                        std::move(changes));
    return true;
}

bool CanvasObjects::move(int buttons, int shift, double x, double y) {
    const MapDoc& map = m_doc.map();
    MapViewState& view = m_doc.viewState();
    double X = x, Y = y;
    if (map.OBJcontrol != MapDoc::kNoObject && m_alignToGrid) {
        const std::optional<QPointF> aligned = alignedPoint(x, y);
        if (!aligned) return false;
        X = aligned->x();
        Y = aligned->y();
    }

    const double zoom = map.zoom > 0 ? map.zoom : 1;
    // Moving and resizing need a drag in progress and a selection index that names an existing
    // object.
    if (map.dragging && map.OBJselected >= 0 && map.OBJselected < map.objCount()) {
        std::vector<std::pair<int, MapObj>> changes;
        bool overflow = false;
        if (map.OBJcontrol == MapDoc::kMoving) {
            // A left drag moves only the selected object when nothing is marked or Shift (1) is
            // held; otherwise it moves every marked object.
            if (buttons == 1 && (map.markedCount == 0 || shift == 1)) {
                MapObj obj = map.objs[map.OBJselected];
                // Pointer to map position: canvas pixels over zoom give cells, x 100 gives
                // hundredths, and the camera is added in hundredths. Example: X 40 at zoom 16 with
                // camx 3 gives 250 + 300 = 550.
                const auto nx = to16bit(X / zoom * 100 + map.camx * 100);
                if (nx) obj.x = *nx;
                // y is tried only when x fitted, so a failed x leaves the object as it was and
                // records nothing.
                const auto ny = nx ? to16bit(Y / zoom * 100 + map.camy * 100) : std::nullopt;
                if (ny) obj.y = *ny;
                overflow = !nx || !ny;
                // Whatever was stored before the overflow stays stored.
                if (nx) changes.emplace_back(map.OBJselected, obj);
            } else if (buttons == 1 && map.markedCount > 0) {
                // The marked objects move by the pointer's travel since the last handled point,
                // converted to hundredths.
                const double dx = (X - map.lastX) / zoom * 100;
                const double dy = (Y - map.lastY) / zoom * 100;
                // The loop stops at the first object that leaves 16 bits; the objects before it
                // keep their move.
                for (int i = 0; i < map.objCount() && !overflow; ++i) {
                    if (!map.objs[i].marked) continue;
                    MapObj obj = map.objs[i];
                    const auto nx = to16bit(obj.x + dx);
                    if (nx) obj.x = *nx;
                    const auto ny = nx ? to16bit(obj.y + dy) : std::nullopt;
                    if (ny) obj.y = *ny;
                    overflow = !nx || !ny;
                    if (nx) changes.emplace_back(i, obj);
                }
            }
            // Each drag event goes through dragObjects; release closes the drag as one step with
            // endDrag.
            if (!changes.empty()) m_doc.dragObjects(QStringLiteral("move objects"), changes);
            // After an overflow, lastX and lastY stay at the last point that applied, so the next
            // move measures its travel from there.
            if (overflow) return false;
            view.lastX = X;
            view.lastY = Y;
        } else if (map.OBJcontrol == MapDoc::kResizing && buttons == 2) {
            // The far corner follows the pointer: the size is the pointer's map position minus the
            // object's x and y.
            MapObj obj = map.objs[map.OBJselected];
            const auto nw = to16bit(X / zoom * 100 + map.camx * 100 - obj.x);
            if (nw) obj.w = *nw;
            const auto nh = nw ? to16bit(Y / zoom * 100 + map.camy * 100 - obj.y) : std::nullopt;
            if (nh) obj.h = *nh;
            if (nw) m_doc.dragObjects(QStringLiteral("resize object"), {{map.OBJselected, obj}});
            // A width that did not fit changes nothing; a height that did not fit keeps the new
            // width.
            if (!nw || !nh) return false;
        }
    }

    // A right drag outside resizing stretches the band from the press corner to this point, stored
    // as rounded 16-bit canvas values. A point out of range ends the handler with false.
    if (buttons == 2 && map.OBJcontrol != MapDoc::kResizing) {
        const auto ux = to16bit(X), uy = to16bit(Y);
        if (!ux || !uy) return false;
        view.upX = *ux;
        view.upY = *uy;
        m_band = true;
    } else {
        m_band = false;
    }
    // Recorded on every move, so the next drag of marked objects measures its travel from the
    // latest pointer position.
    view.lastX = X;
    view.lastY = Y;
    return true;
}

void CanvasObjects::release(int button, int, double x, double y) {
    const MapDoc& map = m_doc.map();
    MapViewState& view = m_doc.viewState();
    m_band = false;
    // As with the press corner, an out-of-range point keeps the previous value.
    view.upX = to16bit(x).value_or(map.upX);
    view.upY = to16bit(y).value_or(map.upY);
    // The band marks only when the corners differ on both axes, so a plain click or a flat band
    // marks nothing. A release while resizing never marks.
    if (map.upX != map.downX && map.upY != map.downY && map.OBJcontrol != MapDoc::kResizing &&
        button == 2)
        setGroupLine(markInRect(map, view).groupLine);
    // Every release clears dragging and calls endDrag, whatever the button or state.
    view.dragging = false;
    // The drag, if any, is one finished step.
    m_doc.endDrag();
}

bool CanvasObjects::press(const CanvasEvent& event) {
    return press(event.button, event.shift, event.x, event.y);
}

bool CanvasObjects::move(const CanvasEvent& event) {
    return move(event.button, event.shift, event.x, event.y);
}

bool CanvasObjects::release(const CanvasEvent& event) {
    // The release gives no answer of its own; the tool always asks for a redraw.
    release(event.button, event.shift, event.x, event.y);
    return true;
}

bool CanvasObjects::escape() {
    // False leaves Escape to other handlers when no object is handled.
    if (m_doc.map().OBJcontrol == MapDoc::kNoObject) return false;
    letGo();
    return true;
}

void CanvasObjects::letGo() {
    const MapDoc& map = m_doc.map();
    MapViewState& view = m_doc.viewState();
    clearMarks(map, view);
    view.OBJselected = -1;
    view.OBJcontrol = MapDoc::kNoObject;
}

void CanvasObjects::deleteMarked() {
    const MapDoc& map = m_doc.map();
    MapViewState& view = m_doc.viewState();
    // The indices are gathered in ascending order before anything is removed, so all of them name
    // objects of the map as it was.
    std::vector<int> marked;
    for (int i = 0; i < map.objCount(); ++i)
        if (map.objs[i].marked) marked.push_back(i);
    m_doc.removeObjects(marked.size() == 1 ? QStringLiteral("delete object")
                                           : QStringLiteral("delete objects"),
                        std::move(marked));
    // After the removal the old selection index would name another object or none, so the marks
    // and the selection are cleared.
    clearMarks(map, view);
    view.OBJselected = -1;
}

void CanvasObjects::markObjects(const std::vector<int>& indices) {
    // The free function of the same name does the marking; only its group line is kept here.
    setGroupLine(varno::markObjects(m_doc.map(), m_doc.viewState(), indices).groupLine);
}

QRect CanvasObjects::band() const {
    const MapDoc& doc = m_doc.map();
    // The band runs between the press corner and the release corner, which a right drag also
    // updates as it moves. Both are in canvas pixels.
    return QRect(QPoint(doc.downX, doc.downY), QPoint(doc.upX, doc.upY));
}

QString CanvasObjects::takeGroupLine() {
    // Returns empty when nothing changed since the last read, so the caller can tell that there is
    // no new line.
    if (!m_groupLineFresh) return {};
    m_groupLineFresh = false;
    return m_groupLine;
}

void CanvasObjects::setGroupLine(const QString& line) {
    m_groupLine = line;
    m_groupLineFresh = true;
}

void CanvasObjects::followDocument() {
    const MapDoc& doc = m_doc.map();
    const int sel = doc.OBJselected;
    // Checked against both counts, so a selection index left over after a removal or an undo is
    // not used.
    const bool selected = sel >= 0 && sel < doc.objCount() && sel < int(doc.objs.size());
    const QString line = selected ? pickGroupLine(doc, sel) : QStringLiteral("Group:");
    // Only a different line raises the fresh flag, so a change that keeps the line reports
    // nothing.
    if (line != m_groupLine) setGroupLine(line);
}

} // namespace varno

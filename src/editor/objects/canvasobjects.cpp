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
    const double r = roundHalfEven(v);
    if (!std::isfinite(r) || r < -32768 || r > 32767) return std::nullopt;
    return int16_t(r);
}

} // namespace

CanvasObjects::CanvasObjects(MapDocument& document, const EditorState& state)
    : m_doc(document), m_state(state) {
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
    m_overlay.draw(canvas, m_doc.map(), enties, toggles, font);
}

bool CanvasObjects::press(int button, int shift, double x, double y) {
    MapDoc& doc = m_doc.viewState();
    m_band = false;
    doc.downX = to16bit(x).value_or(doc.downX);
    doc.downY = to16bit(y).value_or(doc.downY);
    doc.OBJadd = button == 1 && shift == 2;
    if (doc.dragging) return false;

    const bool byFrame = m_state.toolbarState(toolbar::PickupUsingFrame) == 1;
    const SelectOutcome picked = selectObject(doc, m_state.entieLib, byFrame, m_font, loadSelected);
    if (!picked.groupLine.isEmpty()) setGroupLine(picked.groupLine);

    if (doc.OBJcontrol == MapDoc::kMoving && button == 2) {
        if (doc.dragging) {
            if (sizableBothWays(m_state.entieLib, doc.objs[doc.OBJselected].entie))
                doc.OBJcontrol = MapDoc::kResizing;
        } else {
            doc.OBJcontrol = MapDoc::kNoObject;
            doc.OBJselected = -1;
        }
    } else if (doc.OBJcontrol == MapDoc::kResizing && button == 2) {
        doc.OBJcontrol = MapDoc::kNoObject;
        doc.OBJselected = -1;
    }
    return true;
}

bool CanvasObjects::move(int buttons, int shift, double x, double y) {
    MapDoc& doc = m_doc.viewState();
    double X = x, Y = y;
    if (doc.OBJcontrol != MapDoc::kNoObject && m_state.toolbarState(toolbar::AlignToGrid) == 1) {
        const Conv<int32_t> step = to32(m_alignText);
        if (!step.ok() || step.value == 0) return false;
        const auto rx = roundHalfEven(X), ry = roundHalfEven(Y);
        if (std::abs(rx) > 2147483647.0 || std::abs(ry) > 2147483647.0) return false;
        X -= double(int32_t(rx) % step.value);
        Y -= double(int32_t(ry) % step.value);
    }

    const double zoom = doc.zoom > 0 ? doc.zoom : 1;
    if (doc.dragging && doc.OBJselected >= 0 && doc.OBJselected < doc.objCount) {
        std::vector<std::pair<int, MapObj>> changes;
        bool overflow = false;
        if (doc.OBJcontrol == MapDoc::kMoving) {
            if (buttons == 1 && (doc.markedCount == 0 || shift == 1)) {
                MapObj obj = doc.objs[doc.OBJselected];
                const auto nx = to16bit(X / zoom * 100 + doc.camx * 100);
                if (nx) obj.x = *nx;
                const auto ny = nx ? to16bit(Y / zoom * 100 + doc.camy * 100) : std::nullopt;
                if (ny) obj.y = *ny;
                overflow = !nx || !ny;
                // Whatever was stored before the overflow stays stored.
                if (nx) changes.emplace_back(doc.OBJselected, obj);
            } else if (buttons == 1 && doc.markedCount > 0) {
                const double dx = (X - doc.lastX) / zoom * 100;
                const double dy = (Y - doc.lastY) / zoom * 100;
                for (int i = 0; i < doc.objCount && !overflow; ++i) {
                    if (!doc.objs[i].marked) continue;
                    MapObj obj = doc.objs[i];
                    const auto nx = to16bit(obj.x + dx);
                    if (nx) obj.x = *nx;
                    const auto ny = nx ? to16bit(obj.y + dy) : std::nullopt;
                    if (ny) obj.y = *ny;
                    overflow = !nx || !ny;
                    if (nx) changes.emplace_back(i, obj);
                }
            }
            if (!changes.empty()) m_doc.dragObjects(QStringLiteral("move objects"), changes);
            if (overflow) return false;
            doc.lastX = X;
            doc.lastY = Y;
        } else if (doc.OBJcontrol == MapDoc::kResizing && buttons == 2) {
            MapObj obj = doc.objs[doc.OBJselected];
            const auto nw = to16bit(X / zoom * 100 + doc.camx * 100 - obj.x);
            if (nw) obj.w = *nw;
            const auto nh = nw ? to16bit(Y / zoom * 100 + doc.camy * 100 - obj.y) : std::nullopt;
            if (nh) obj.h = *nh;
            if (nw) m_doc.dragObjects(QStringLiteral("resize object"), {{doc.OBJselected, obj}});
            if (!nw || !nh) return false;
        }
    }

    if (buttons == 2 && doc.OBJcontrol != MapDoc::kResizing) {
        const auto ux = to16bit(X), uy = to16bit(Y);
        if (!ux || !uy) return false;
        doc.upX = *ux;
        doc.upY = *uy;
        m_band = true;
    } else {
        m_band = false;
    }
    doc.lastX = X;
    doc.lastY = Y;
    return true;
}

void CanvasObjects::release(int button, int, double x, double y) {
    MapDoc& doc = m_doc.viewState();
    m_band = false;
    doc.upX = to16bit(x).value_or(doc.upX);
    doc.upY = to16bit(y).value_or(doc.upY);
    if (doc.upX != doc.downX && doc.upY != doc.downY && doc.OBJcontrol != MapDoc::kResizing &&
        button == 2)
        setGroupLine(markInRect(doc).groupLine);
    doc.dragging = false;
    // The drag, if any, is one finished step.
    m_doc.endDrag();
}

void CanvasObjects::deleteMarked() {
    MapDoc& doc = m_doc.viewState();
    std::vector<int> marked;
    for (int i = 0; i < doc.objCount; ++i)
        if (doc.objs[i].marked) marked.push_back(i);
    m_doc.removeObjects(marked.size() == 1 ? QStringLiteral("delete object")
                                           : QStringLiteral("delete objects"),
                        std::move(marked));
    clearMarks(doc);
    doc.OBJselected = -1;
}

QRect CanvasObjects::band() const {
    const MapDoc& doc = m_doc.map();
    return QRect(QPoint(doc.downX, doc.downY), QPoint(doc.upX, doc.upY));
}

QString CanvasObjects::takeGroupLine() {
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
    const bool selected = sel >= 0 && sel < doc.objCount && sel < int(doc.objs.size());
    const QString line = selected ? pickGroupLine(doc, sel) : QStringLiteral("Group:");
    if (line != m_groupLine) setGroupLine(line);
}

} // namespace varno

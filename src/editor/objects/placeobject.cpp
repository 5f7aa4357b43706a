/*
 * The place-object tool's canvas input: a left press makes an object at the aligned pointer
 * through the panel, and Escape switches to the brush.
 */
#include "editor/objects/placeobject.h"

#include "editor/map/canvastiles.h"
#include "editor/map/mapdocument.h"
#include "editor/objects/canvasobjects.h"
#include "editor/objects/objectpanel.h"

namespace varno {

bool PlaceObjectTool::press(const CanvasEvent& event) {
    // Other buttons, or a press while an object is handled, are left to other handlers.
    if (event.button != 1 || m_document.map().OBJcontrol != MapDoc::kNoObject) return false;
    if (const std::optional<QPointF> at = m_objects.alignedPoint(event.x, event.y))
        m_panel.placeObject(at->x(), at->y());
    return true;
}

bool PlaceObjectTool::escape() {
    m_tools.choose(PaintTool::Brush);
    return true;
}

} // namespace varno

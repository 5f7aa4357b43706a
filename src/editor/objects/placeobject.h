#pragma once

#include "editor/map/canvastool.h"

namespace varno {

class CanvasObjects;
class MapDocument;
class ObjectPanel;
struct PaintTools;

// The object tool "Place object": a left press where no object is handled
// makes a new object of the panel's chosen kind at the pressed point
// (aligned to the step while "Align to grid" is down), as one step.
class PlaceObjectTool : public CanvasTool {
public:
    PlaceObjectTool(MapDocument& document, PaintTools& tools, const CanvasObjects& objects,
                    ObjectPanel& panel)
        : m_document(document), m_tools(tools), m_objects(objects), m_panel(panel) {}

    // True when the press was the tool's (the panel is then to be shown).
    bool press(const CanvasEvent& event) override;
    bool move(const CanvasEvent&) override { return false; }
    bool release(const CanvasEvent&) override { return false; }
    // Escape leaves the tool for the brush.
    bool escape() override;

private:
    MapDocument& m_document;
    PaintTools& m_tools;
    const CanvasObjects& m_objects;
    ObjectPanel& m_panel;
};

} // namespace varno

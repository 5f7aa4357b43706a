#pragma once

#include "core/objects/overlay.h"
#include "editor/map/canvastool.h"
#include "editor/map/mapdocument.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace varno {

class EditorState;

// The object tool of the map canvas, which acts whatever tile tool is
// chosen: picking, marking, moving, resizing, the selection band and the
// Delete key. The canvas controller hands it every event first (buttons 1
// left, 2 right, 4 middle; modifiers 1 Shift, 2 Ctrl, 4 Alt). Moves and
// resizes are edits of the document, one step a drag; selection and marks
// are view state.
class CanvasObjects : public CanvasTool {
public:
    CanvasObjects(MapDocument& document, const EditorState& state);
    ~CanvasObjects() override;
    CanvasObjects(const CanvasObjects&) = delete;
    CanvasObjects& operator=(const CanvasObjects&) = delete;

    // The font that labels are measured in.
    void setFont(const QFont& font) { m_font = font; }
    // The text of the alignment step box.
    void setAlignText(const QString& text) { m_alignText = text; }
    // Whether a press picks an object by its own rectangle rather than by
    // its label, and whether moves keep to the alignment step.
    void setPickupByFrame(bool byFrame) { m_pickupByFrame = byFrame; }
    void setAlignToGrid(bool align) { m_alignToGrid = align; }
    // Whether the canvas shows objects' sprites: a press inside a drawn
    // sprite then picks its object too.
    void setSpritesDrawn(bool drawn) { m_spritesDrawn = drawn; }

    // Called when a pick selected an object, to load it into the panel.
    std::function<void()> loadSelected;

    // Press: records the corner and OBJadd; false when an object is still
    // held by another button and the press does nothing else. Otherwise
    // picks (selectObject) and applies the state transitions.
    bool press(int button, int shift, double x, double y);

    // Move, after the tile half ran and found the point inside the grid:
    // aligns the point, moves or resizes, updates the band. False when the
    // handler ends without a redraw (a bad alignment step, a position out of
    // the 16-bit range).
    bool move(int buttons, int shift, double x, double y);

    // Release: the band marks by corners (right button), the drag ends.
    void release(int button, int shift, double x, double y);

    // The same as a tool: press and move give their answers above, a
    // release always redraws; Escape lets go of a handled object.
    bool press(const CanvasEvent& event) override;
    bool move(const CanvasEvent& event) override;
    bool release(const CanvasEvent& event) override;
    bool escape() override;

    // The canvas point (x, y) as a move with an object handled uses it:
    // aligned to the step when "Align to grid" is down; none when the step
    // cannot be used.
    std::optional<QPointF> alignedPoint(double x, double y) const;

    // Ctrl + arrow key: moves the marked objects (or the selected one) one
    // step to the left (dx -1), right (1), up (dy -1) or down (1), as one
    // step of the document: by the alignment step in hundredths (step /
    // zoom x 100) while aligning, else by one canvas pixel's worth. False
    // when nothing moved (no object, or a position would leave 16 bits).
    bool nudge(int dx, int dy);

    // Back to tile painting as a right press on empty canvas brings it: the
    // marks cleared, no object selected, OBJcontrol 0.
    void letGo();

    // Delete key: every marked object goes, as one step.
    void deleteMarked();

    // Marks exactly the objects `indices` (markObjects), the group line
    // saying how many.
    void markObjects(const std::vector<int>& indices);

    // The selection band to draw over the overlay, or an empty rectangle.
    bool bandVisible() const { return m_band; }
    QRect band() const;

    // The group line, when the last event or document change changed it;
    // cleared by reading.
    QString takeGroupLine();
    // Works the group line out again after the document changed: it states
    // the selected object's group as a pick does, or reads "Group:" when no
    // object is selected (it was removed, or an undo took it away). Runs by
    // itself on every change of the objects; call it when the selection
    // changed right after a change.
    void followDocument();

    // Draws the document's objects over `canvas`, which holds the tiles,
    // their sprites from the editor's sprite set.
    // The overlay keeps what it sorted and rasterised between drawings and
    // forgets the objects' positions whenever the document's objects change.
    void drawOverlay(QImage& canvas, const EntieSet& enties, const OverlayToggles& toggles,
                     const QFont& font);

private:
    void setGroupLine(const QString& line);

    MapDocument& m_doc;
    const EditorState& m_state;
    QFont m_font;
    QString m_alignText = QStringLiteral("25");
    bool m_pickupByFrame = false;
    bool m_alignToGrid = true;
    bool m_spritesDrawn = true;
    // The line the window shows, and whether it changed since it was read.
    QString m_groupLine = QStringLiteral("Group:");
    bool m_groupLineFresh = false;
    bool m_band = false;
    ObjectOverlay m_overlay;
    QMetaObject::Connection m_objectsChanged;
};

} // namespace varno

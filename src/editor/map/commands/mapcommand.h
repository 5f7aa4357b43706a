#pragma once

#include "core/map/mapcontent.h"

#include <QRect>
#include <QUndoCommand>

namespace varno {

// The ids under which steps merge on a document's stack (QUndoCommand::id()).
enum MapCommandId : int {
    kPaintStrokeId = 0x4e00,
    kObjectDragId = 0x4e01,
    // The panel's typing: this plus the box's merge key.
    kObjectTypingId = 0x4f00,
};

// What a step of a map's history works on: the map's content, and the
// document that passes on what changed (and keeps its view of the map in
// step with it).
class MapCommandTarget {
public:
    // How the objects changed.
    enum class ObjectChange {
        // Fields of objects changed; none came or went.
        Changed,
        // Objects were added at the end.
        Appended,
        // Objects added at the end went again (an undone append).
        AppendedGone,
        // Objects were removed or put back at their places.
        Removed,
    };

    virtual MapContent& commandContent() = 0;
    virtual void commandChangedCells(const QRect& cells) = 0;
    // The map's size changed.
    virtual void commandResized() = 0;
    virtual void commandChangedObjects(ObjectChange change) = 0;
    // The map's name or description changed.
    virtual void commandRenamed() = 0;
    // Whether a paint stroke or a pointer drag is open: the next cell or
    // drag change then merges into the step on top.
    virtual bool strokeIsOpen() const = 0;
    virtual bool dragIsOpen() const = 0;

protected:
    ~MapCommandTarget() = default;
};

// A step of a map document's history. It changes the map's content and
// tells its target what changed; nothing else is in its reach.
class MapCommand : public QUndoCommand {
protected:
    explicit MapCommand(MapCommandTarget& target) : m_target(target) {}

    // The map's content, to change.
    MapContent& map() const { return m_target.commandContent(); }
    // What changed, passed on to the target.
    void cellsChanged(const QRect& cells) const { m_target.commandChangedCells(cells); }
    void sizeChanged() const { m_target.commandResized(); }
    void objectsChanged(
        MapCommandTarget::ObjectChange change = MapCommandTarget::ObjectChange::Changed) const {
        m_target.commandChangedObjects(change);
    }
    void nameChanged() const { m_target.commandRenamed(); }
    bool strokeOpen() const { return m_target.strokeIsOpen(); }
    bool dragOpen() const { return m_target.dragIsOpen(); }

private:
    MapCommandTarget& m_target;
};

} // namespace varno

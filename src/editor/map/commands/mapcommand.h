#pragma once

#include "editor/map/mapdoc.h"

#include <QRect>
#include <QUndoCommand>

namespace varno {

class MapDocument;

// The ids under which steps merge on a document's stack (QUndoCommand::id()).
enum MapCommandId : int {
    kPaintStrokeId = 0x4e00,
    kObjectDragId = 0x4e01,
    // The panel's typing: this plus the box's merge key.
    kObjectTypingId = 0x4f00,
};

// A step of a map document's history. It changes the map's content and
// tells the document what changed, so that the document's signals reach the
// views; everything else about the document is out of its reach.
class MapCommand : public QUndoCommand {
protected:
    explicit MapCommand(MapDocument& document) : m_document(document) {}

    // The map's content, to change.
    MapDoc& map() const;
    // What changed, passed on as the document's signal of the same name.
    void cellsChanged(const QRect& cells) const;
    void sizeChanged() const;
    void objectsChanged() const;
    void nameChanged() const;

    // Whether the document holds a paint stroke or a pointer drag open: the
    // next cell or drag change then merges into the step on top.
    bool strokeOpen() const;
    bool dragOpen() const;

private:
    MapDocument& m_document;
};

} // namespace varno

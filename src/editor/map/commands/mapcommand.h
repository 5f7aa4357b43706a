#pragma once

#include "core/map/mapdoc.h"

#include <QRect>
#include <QUndoCommand>

namespace varno {

class MapDocument;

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

private:
    MapDocument& m_document;
};

} // namespace varno

/*
 * Gives each map step access to its document: the content it edits, the flags for an open stroke
 * or drag, and the document's change signals, which each step raises after it writes.
 */
#include "editor/map/commands/mapcommand.h"

#include "editor/map/mapdocument.h"

namespace varno {

MapDoc& MapCommand::map() const {
    return m_document.m_doc;
}

void MapCommand::cellsChanged(const QRect& cells) const {
    emit m_document.cellsChanged(cells);
}

void MapCommand::sizeChanged() const {
    emit m_document.sizeChanged();
}

void MapCommand::objectsChanged() const {
    emit m_document.objectsChanged();
}

void MapCommand::nameChanged() const {
    emit m_document.nameChanged();
}

bool MapCommand::strokeOpen() const {
    return m_document.m_strokeOpen;
}

bool MapCommand::dragOpen() const {
    return m_document.m_dragOpen;
}

} // namespace varno

/*
 * Removes objects at recorded indices on redo and puts them back at those same indices on undo.
 */
#include "editor/map/commands/removeobjectscommand.h"

namespace varno {

RemoveObjectsCommand::RemoveObjectsCommand(MapCommandTarget& document, const QString& text,
                                           std::vector<std::pair<int, MapObj>> removed)
    : MapCommand(document), m_removed(std::move(removed)) {
    setText(text);
}

void RemoveObjectsCommand::redo() {
    MapContent& doc = map();
    // Erasing from the highest index down leaves the lower indices still pointing at their
    // objects: removing 1 and 3 from a b c d e erases d, then b, leaving a c e.
    for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it)
        doc.objs.erase(doc.objs.begin() + it->first);
    objectsChanged(MapCommandTarget::ObjectChange::Removed);
}

void RemoveObjectsCommand::undo() {
    MapContent& doc = map();
    // Reinserting in ascending order puts each object back at its recorded index: b at 1 gives a b
    // c e, then d at 3 gives a b c d e.
    for (const auto& [index, obj] : m_removed)
        doc.objs.insert(doc.objs.begin() + index, obj);
    objectsChanged(MapCommandTarget::ObjectChange::Removed);
}

} // namespace varno

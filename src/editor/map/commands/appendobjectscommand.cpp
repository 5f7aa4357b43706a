/*
 * Appends a fixed list of objects to the end of the map's objects on redo, removes the same number
 * from the end on undo, and tells the document after each.
 */
#include "editor/map/commands/appendobjectscommand.h"

#include <algorithm>

namespace varno {

AppendObjectsCommand::AppendObjectsCommand(MapCommandTarget& document, const QString& text,
                                           std::vector<MapObj> objs)
    : MapCommand(document), m_objs(std::move(objs)) {
    setText(text);
}

void AppendObjectsCommand::redo() {
    MapContent& doc = map();
    doc.objs.insert(doc.objs.end(), m_objs.begin(), m_objs.end());
    objectsChanged(MapCommandTarget::ObjectChange::Appended);
}

void AppendObjectsCommand::undo() {
    MapContent& doc = map();
    // Undo removes as many objects from the end as redo appended, stopping at zero, so the
    // appended objects must still be the last ones.
    doc.objs.resize(size_t(std::max<int>(0, int(doc.objs.size()) - int(m_objs.size()))));
    objectsChanged(MapCommandTarget::ObjectChange::AppendedGone);
}

} // namespace varno

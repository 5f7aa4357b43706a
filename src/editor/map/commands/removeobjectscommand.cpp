#include "editor/map/commands/removeobjectscommand.h"

#include "editor/map/commands/objectmarks.h"

namespace varno {

namespace {

// Keeps markedCount equal to the marks after objects came or went.
void recountMarks(MapDoc& doc) {
    doc.markedCount = int16_t(marksOf(doc));
    if (doc.OBJselected >= doc.objCount()) doc.OBJselected = -1;
}

} // namespace

RemoveObjectsCommand::RemoveObjectsCommand(MapDocument& document, const QString& text,
                                           std::vector<std::pair<int, MapObj>> removed)
    : MapCommand(document), m_removed(std::move(removed)) {
    setText(text);
}

void RemoveObjectsCommand::redo() {
    MapDoc& doc = map();
    for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it)
        doc.objs.erase(doc.objs.begin() + it->first);
    doc.OBJselected = -1;
    recountMarks(doc);
    objectsChanged();
}

void RemoveObjectsCommand::undo() {
    MapDoc& doc = map();
    for (const auto& [index, obj] : m_removed)
        doc.objs.insert(doc.objs.begin() + index, obj);
    doc.OBJselected = -1;
    recountMarks(doc);
    objectsChanged();
}

} // namespace varno

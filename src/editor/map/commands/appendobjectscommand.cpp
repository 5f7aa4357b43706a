#include "editor/map/commands/appendobjectscommand.h"

#include "editor/map/commands/objectmarks.h"

#include <algorithm>

namespace varno {

namespace {

// After objects went that were appended: markedCount counts no more marks
// than are left, and is not raised by marks it did not count (a picked
// object carries its mark with the count at 0).
void dropGoneMarks(MapDoc& doc) {
    doc.markedCount = int16_t(std::min<int>(doc.markedCount, marksOf(doc)));
    if (doc.OBJselected >= doc.objCount()) doc.OBJselected = -1;
}

} // namespace

AppendObjectsCommand::AppendObjectsCommand(MapDocument& document, const QString& text,
                                           std::vector<MapObj> objs)
    : MapCommand(document), m_objs(std::move(objs)) {
    setText(text);
}

// The appended objects come with their marks (an inserted prefab made from
// marked objects comes marked) but markedCount stays as the selection left
// it: counting them would make the next drag of a picked object move them
// instead.
void AppendObjectsCommand::redo() {
    MapDoc& doc = map();
    doc.objs.insert(doc.objs.end(), m_objs.begin(), m_objs.end());
    objectsChanged();
}

void AppendObjectsCommand::undo() {
    MapDoc& doc = map();
    doc.objs.resize(size_t(std::max<int>(0, int(doc.objs.size()) - int(m_objs.size()))));
    dropGoneMarks(doc);
    objectsChanged();
}

} // namespace varno

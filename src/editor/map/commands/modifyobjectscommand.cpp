#include "editor/map/commands/modifyobjectscommand.h"

#include "editor/map/commands/objectmarks.h"

#include <algorithm>

namespace varno {

ModifyObjectsCommand::ModifyObjectsCommand(MapDocument& document, const QString& text,
                                           std::vector<Change> changes, int mergeKey)
    : MapCommand(document), m_changes(std::move(changes)), m_mergeKey(mergeKey) {
    setText(text);
}

int ModifyObjectsCommand::id() const {
    return m_mergeKey >= 0 ? 0x4f00 + m_mergeKey : -1;
}

bool ModifyObjectsCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const ModifyObjectsCommand*>(other);
    if (next->m_mergeKey != m_mergeKey || m_changes.size() != 1 || next->m_changes.size() != 1 ||
        next->m_changes[0].index != m_changes[0].index)
        return false;
    m_changes[0].after = next->m_changes[0].after;
    // Typed back to what it was: the step goes from the history.
    setObsolete(sameButMark(m_changes[0].before, m_changes[0].after));
    return true;
}

void ModifyObjectsCommand::extend(std::vector<std::pair<int, MapObj>>& changes) {
    MapDoc& doc = map();
    for (auto& [index, value] : changes) {
        if (index < 0 || index >= doc.objCount()) continue;
        auto it = std::find_if(m_changes.begin(), m_changes.end(),
                               [index = index](const Change& c) { return c.index == index; });
        if (it == m_changes.end()) {
            m_changes.push_back({index, doc.objs[index], value});
        } else {
            it->after = value;
        }
    }
    apply(false);
}

void ModifyObjectsCommand::apply(bool back) {
    MapDoc& doc = map();
    for (const Change& c : m_changes)
        if (c.index < doc.objCount())
            assignKeepingMark(doc.objs[c.index], back ? c.before : c.after);
    objectsChanged();
}

} // namespace varno

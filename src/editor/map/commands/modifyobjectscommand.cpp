/*
 * Replaces the listed objects with their before or after values and leaves their marks alone.
 * Typing steps on a single object merge into one step, and that step leaves the history when the
 * typing ends where it began.
 */
#include "editor/map/commands/modifyobjectscommand.h"

#include "editor/map/commands/objectmarks.h"

namespace varno {

ModifyObjectsCommand::ModifyObjectsCommand(MapCommandTarget& document, const QString& text,
                                           std::vector<Change> changes, int mergeKey)
    : MapCommand(document), m_changes(std::move(changes)), m_mergeKey(mergeKey) {
    setText(text);
}

int ModifyObjectsCommand::id() const {
    // A negative key gives -1, which QUndoStack never merges. Key 3 gives kObjectTypingId + 3, so
    // each box merges only with its own steps.
    return m_mergeKey >= 0 ? kObjectTypingId + m_mergeKey : -1;
}

bool ModifyObjectsCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const ModifyObjectsCommand*>(other);
    // Only one-object steps with the same key and the same object join; the kept step takes the
    // newer `after` and keeps its own `before`.
    if (next->m_mergeKey != m_mergeKey || m_changes.size() != 1 || next->m_changes.size() != 1 ||
        next->m_changes[0].index != m_changes[0].index)
        return false;
    m_changes[0].after = next->m_changes[0].after;
    // Typed back to what it was: the step goes from the history.
    setObsolete(sameButMark(m_changes[0].before, m_changes[0].after));
    return true;
}

void ModifyObjectsCommand::apply(bool back) {
    MapContent& doc = map();
    for (const Change& c : m_changes)
        if (c.index < doc.objCount())
            assignKeepingMark(doc.objs[c.index], back ? c.before : c.after);
    objectsChanged();
}

} // namespace varno

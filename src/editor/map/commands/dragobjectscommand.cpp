/*
 * Merges the successive steps of one object drag into the drag step on top of the stack for as
 * long as the document holds the drag open.
 */
#include "editor/map/commands/dragobjectscommand.h"

#include <algorithm>

namespace varno {

DragObjectsCommand::DragObjectsCommand(MapCommandTarget& document, const QString& text,
                                       std::vector<Change> changes)
    : ModifyObjectsCommand(document, text, std::move(changes), -1) {}

bool DragObjectsCommand::mergeWith(const QUndoCommand* other) {
    if (!dragOpen()) return false;
    std::vector<Change>& mine = changes();
    // QUndoStack offers a command for merging only when its id equals this one's, which makes the
    // cast hold.
    for (const Change& change : static_cast<const DragObjectsCommand*>(other)->changes()) {
        auto it = std::find_if(mine.begin(), mine.end(),
                               [&change](const Change& c) { return c.index == change.index; });
        if (it == mine.end())
            mine.push_back(change);
        else
            it->after = change.after;
    }
    return true;
}

} // namespace varno

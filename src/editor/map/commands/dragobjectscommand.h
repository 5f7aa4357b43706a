#pragma once

#include "editor/map/commands/modifyobjectscommand.h"

namespace varno {

// The live changes of a pointer drag (a move or a resize). Each change the
// pointer makes is pushed as a command of its own whose redo applies it;
// while the document holds the drag open, it merges into the drag on top of
// the stack, where an object met before keeps its first `before`.
class DragObjectsCommand : public ModifyObjectsCommand {
public:
    DragObjectsCommand(MapCommandTarget& document, const QString& text,
                       std::vector<Change> changes);

    int id() const override { return kObjectDragId; }
    bool mergeWith(const QUndoCommand* other) override;
};

} // namespace varno

#pragma once

#include "editor/map/commands/mapcommand.h"

#include <QString>
#include <utility>
#include <vector>

namespace varno {

// Replaces objects, each with its value before and after; marks stay as
// they are. Steps with the same non-negative merge key on the same single
// object merge into one (the creation panel's typing).
class ModifyObjectsCommand : public MapCommand {
public:
    struct Change {
        int index;
        MapObj before;
        MapObj after;
    };
    ModifyObjectsCommand(MapDocument& document, const QString& text, std::vector<Change> changes,
                         int mergeKey);

    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    // Adds to an open drag: objects met before keep their first `before`.
    void extend(std::vector<std::pair<int, MapObj>>& changes);
    void redo() override { apply(false); }
    void undo() override { apply(true); }

private:
    void apply(bool back);

    std::vector<Change> m_changes;
    int m_mergeKey;
};

} // namespace varno

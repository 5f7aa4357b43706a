#pragma once

#include "editor/map/commands/mapcommand.h"

#include <QString>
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
    ModifyObjectsCommand(MapCommandTarget& document, const QString& text,
                         std::vector<Change> changes, int mergeKey);

    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    void redo() override { apply(false); }
    void undo() override { apply(true); }

protected:
    std::vector<Change>& changes() { return m_changes; }
    const std::vector<Change>& changes() const { return m_changes; }

private:
    void apply(bool back);

    std::vector<Change> m_changes;
    int m_mergeKey;
};

} // namespace varno

#pragma once

#include "editor/map/cellchanges.h"
#include "editor/map/commands/mapcommand.h"

#include <QString>
#include <cstdint>

namespace varno {

// Changed cells, each with its tile before and after. A paint stroke grows
// while it is the open stroke; a fill, a stamp or clearing the tiles is one
// edit of many cells.
class PaintStrokeCommand : public MapCommand {
public:
    PaintStrokeCommand(MapDocument& document, const QString& text);

    // Records a cell and stores its new tile (the step is already on the stack).
    void add(int32_t index, uint8_t before, uint8_t after);
    CellChanges& cells() { return m_cells; }
    const CellChanges& cells() const { return m_cells; }
    bool isEmpty() const { return m_cells.isEmpty(); }

    void redo() override;
    void undo() override;

    // Marks that the cells are stored already, so the push's redo skips them.
    void setApplied() { m_skipRedo = true; }

private:
    CellChanges m_cells;
    bool m_skipRedo = false;
};

} // namespace varno

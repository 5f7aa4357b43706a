#pragma once

#include "editor/map/commands/cellchanges.h"
#include "editor/map/commands/mapcommand.h"

#include <QString>
#include <cstdint>

namespace varno {

// Changed cells, each with its tile before and after. A fill, a stamp or
// clearing the tiles is one edit of many cells. A paint stroke is pushed a
// cell at a time, each cell a command of its own whose redo paints it; while
// the document holds the stroke open, a cell merges into the stroke on top
// of the stack and is gone.
class PaintStrokeCommand : public MapCommand {
public:
    // An edit of no cells yet, recorded through cells().
    PaintStrokeCommand(MapCommandTarget& document, const QString& text);
    // One painted cell.
    PaintStrokeCommand(MapCommandTarget& document, const QString& text, int32_t index,
                       uint8_t before, uint8_t after);

    CellChanges& cells() { return m_cells; }
    const CellChanges& cells() const { return m_cells; }
    bool isEmpty() const { return m_cells.isEmpty(); }

    int id() const override { return kPaintStrokeId; }
    bool mergeWith(const QUndoCommand* other) override;
    // Writes the new tiles; the first redo of an edit whose cells were
    // written as they were recorded writes the same tiles again.
    void redo() override;
    void undo() override;

private:
    CellChanges m_cells;
};

} // namespace varno

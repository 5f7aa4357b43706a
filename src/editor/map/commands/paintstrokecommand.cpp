/*
 * A cell edit kept as CellChanges. Redo writes the new tiles and undo the old ones, and each then
 * signals the rectangle around all changed cells. While a stroke is open, each one-cell step
 * pushed after it joins its record.
 */
#include "editor/map/commands/paintstrokecommand.h"

namespace varno {

PaintStrokeCommand::PaintStrokeCommand(MapCommandTarget& document, const QString& text)
    : MapCommand(document) {
    setText(text);
}

PaintStrokeCommand::PaintStrokeCommand(MapCommandTarget& document, const QString& text,
                                       int32_t index, uint8_t before, uint8_t after)
    : PaintStrokeCommand(document, text) {
    m_cells.add(index, before, after);
}

bool PaintStrokeCommand::mergeWith(const QUndoCommand* other) {
    // Once the stroke is closed, the next cell starts a step of its own that is undone separately.
    if (!strokeOpen()) return false;
    m_cells.append(static_cast<const PaintStrokeCommand*>(other)->m_cells);
    return true;
}

void PaintStrokeCommand::redo() {
    TileGrid& grid = map().tileMap;
    m_cells.applyAfter(grid);
    // The signalled rectangle may also hold unchanged cells lying between changed ones.
    cellsChanged(m_cells.bounds(grid.columns()));
}

void PaintStrokeCommand::undo() {
    TileGrid& grid = map().tileMap;
    m_cells.applyBefore(grid);
    cellsChanged(m_cells.bounds(grid.columns()));
}

} // namespace varno

#include "editor/map/mapdocument.h"

#include "editor/map/commands/appendobjectscommand.h"
#include "editor/map/commands/dragobjectscommand.h"
#include "editor/map/commands/modifyobjectscommand.h"
#include "editor/map/commands/objectmarks.h"
#include "editor/map/commands/paintstrokecommand.h"
#include "editor/map/commands/removeobjectscommand.h"
#include "editor/map/commands/settingscommand.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace varno {

MapDocument::MapDocument(QObject* parent) : QObject(parent) {
    // Any other step, an undo or a redo closes the open stroke and the open
    // drag. The stack reports a merged cell or drag change too, after the
    // merge: paintCell() and dragObjects() open theirs again.
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] {
        m_strokeOpen = false;
        m_dragOpen = false;
    });
    connect(&m_undo, &QUndoStack::cleanChanged, this, &MapDocument::emitModified);
}

MapDocument::~MapDocument() {
    // The stack clears itself as it goes and would report that to a
    // document half destroyed.
    disconnect(&m_undo, nullptr, this, nullptr);
    blockSignals(true);
}

void MapDocument::emitModified() {
    const bool now = isModified();
    if (now == m_lastModified) return;
    m_lastModified = now;
    emit modifiedChanged(now);
}

void MapDocument::markSaved() {
    endStroke();
    endDrag();
    m_forcedModified = false;
    m_undo.setClean();
    emitModified();
}

void MapDocument::contentReplaced(bool modified) {
    m_strokeOpen = false;
    m_dragOpen = false;
    m_undo.clear();
    m_forcedModified = modified;
    emitModified();
    emit sizeChanged();
    emit nameChanged();
    emit objectsChanged();
}

void MapDocument::push(QUndoCommand* command) {
    // Every new step closes the open stroke and the open drag.
    m_strokeOpen = false;
    m_dragOpen = false;
    m_undo.push(command);
}

bool MapDocument::paintCell(int row, int col, uint8_t tile, const QString& text) {
    TileGrid& grid = m_doc.tileMap;
    if (!grid.contains(row, col) || grid.at(row, col) == tile) return false;
    const int32_t index = int32_t(row) * grid.columns() + col;
    endDrag();
    // The cell's redo paints it; it merges into the open stroke on top, or
    // else opens a stroke of its own (the stack does not merge into the step
    // the map was saved at).
    m_undo.push(new PaintStrokeCommand(target(), text, index, grid.at(row, col), tile));
    m_strokeOpen = true;
    return true;
}

void MapDocument::endStroke() {
    m_strokeOpen = false;
}

void MapDocument::dragObjects(const QString& text, std::vector<std::pair<int, MapObj>> changes) {
    endStroke();
    std::vector<ModifyObjectsCommand::Change> real;
    for (auto& [index, value] : changes)
        if (index >= 0 && index < m_doc.objCount())
            real.push_back({index, m_doc.objs[index], std::move(value)});
    if (real.empty()) return;
    // Applied by its redo, the change merges into the open drag on top or
    // else opens a drag of its own.
    m_undo.push(new DragObjectsCommand(target(), text, std::move(real)));
    m_dragOpen = true;
}

void MapDocument::endDrag() {
    m_dragOpen = false;
}

void MapDocument::clearTiles() {
    editCells(QStringLiteral("clear tiles"), [](CellWriter& cells) {
        for (int row = 0; row < cells.rows(); ++row)
            for (int col = 0; col < cells.columns(); ++col)
                cells.set(row, col, 0);
    });
}

bool MapDocument::editCells(const QString& text, const std::function<void(CellWriter&)>& edit) {
    CellEdit cells = beginCells(text);
    edit(cells.writer());
    return cells.commit();
}

CellEdit::~CellEdit() {
    // Cells written are never left out of the history.
    commit();
}

bool CellEdit::commit() {
    return m_command && m_document.pushCells(std::move(m_command));
}

bool MapDocument::pushCells(std::unique_ptr<PaintStrokeCommand> command) {
    if (command->isEmpty()) return false;
    command->cells().shrink();
    // The writer stored the cells as it went; the push's redo stores them
    // again and tells the views.
    push(command.release());
    return true;
}

std::size_t MapDocument::historyBytes(int step) const {
    const auto* command = dynamic_cast<const PaintStrokeCommand*>(m_undo.command(step));
    return command ? command->cells().bytes() : 0;
}

MapSettingsResult MapDocument::applySettings(const MapSettingsTexts& texts) {
    endStroke();
    const MapHead before = MapHead::of(m_doc, true);
    const MapSettingsResult result = applyMapSettings(m_doc, texts);
    if (!result.applied) return result;
    MapHead after = MapHead::of(m_doc, result.resized);
    MapHead old = before;
    if (!result.resized) old.tiles.reset();
    if (old.mapW == after.mapW && old.maph == after.maph && old.name == after.name &&
        old.discr == after.discr)
        return result;
    push(new SettingsCommand(target(), std::move(old), std::move(after)));
    if (result.resized) emit sizeChanged();
    emit nameChanged();
    return result;
}

void MapDocument::modifyObjects(const QString& text, std::vector<std::pair<int, MapObj>> changes,
                                int mergeKey) {
    endStroke();
    std::vector<ModifyObjectsCommand::Change> real;
    for (auto& [index, value] : changes) {
        if (index < 0 || index >= m_doc.objCount()) continue;
        if (sameButMark(m_doc.objs[index], value)) continue;
        real.push_back({index, m_doc.objs[index], std::move(value)});
    }
    if (real.empty()) return;
    push(new ModifyObjectsCommand(target(), text, std::move(real), mergeKey));
}

void MapDocument::appendObjects(const QString& text, std::vector<MapObj> objs) {
    endStroke();
    if (objs.empty()) return;
    push(new AppendObjectsCommand(target(), text, std::move(objs)));
}

void MapDocument::removeObjects(const QString& text, std::vector<int> indices) {
    endStroke();
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<std::pair<int, MapObj>> removed;
    for (int index : indices)
        if (index >= 0 && index < m_doc.objCount()) removed.emplace_back(index, m_doc.objs[index]);
    if (removed.empty()) return;
    push(new RemoveObjectsCommand(target(), text, std::move(removed)));
}

void MapDocument::commandResized() {
    // A new size starts the view at the map's top-left corner.
    m_doc.camx = m_doc.camy = m_doc.lcamx = m_doc.lcamy = 0;
    emit sizeChanged();
}

void MapDocument::commandChangedObjects(ObjectChange change) {
    // The selection and the count of marks refer to objects by place.
    switch (change) {
    case ObjectChange::Changed:
    case ObjectChange::Appended:
        // Appended objects come with their marks (an inserted prefab made
        // from marked objects comes marked) but markedCount stays as the
        // selection left it: counting them would make the next drag of a
        // picked object move them instead.
        break;
    case ObjectChange::AppendedGone:
        // No more marks counted than are left, and none counted that were
        // not (a picked object carries its mark with the count at 0).
        m_doc.markedCount = int16_t(std::min<int>(m_doc.markedCount, marksOf(m_doc)));
        break;
    case ObjectChange::Removed:
        m_doc.OBJselected = -1;
        m_doc.markedCount = int16_t(marksOf(m_doc));
        break;
    }
    if (m_doc.OBJselected >= m_doc.objCount()) m_doc.OBJselected = -1;
    emit objectsChanged();
}

} // namespace varno

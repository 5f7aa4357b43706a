#include "editor/map/mapdocument.h"

#include <QUndoCommand>
#include <algorithm>
#include <cstring>
#include <optional>

namespace varno {

namespace {

// The marks the objects carry.
int marksOf(const MapDoc& doc) {
    int marked = 0;
    for (int i = 0; i < doc.objCount() && i < int(doc.objs.size()); ++i)
        marked += doc.objs[i].marked ? 1 : 0;
    return marked;
}

// Keeps markedCount equal to the marks after objects came or went.
void recountMarks(MapDoc& doc) {
    doc.markedCount = int16_t(marksOf(doc));
    if (doc.OBJselected >= doc.objCount()) doc.OBJselected = -1;
}

// After objects went that were appended: markedCount counts no more marks
// than are left, and is not raised by marks it did not count (a picked
// object carries its mark with the count at 0).
void dropGoneMarks(MapDoc& doc) {
    doc.markedCount = int16_t(std::min<int>(doc.markedCount, marksOf(doc)));
    if (doc.OBJselected >= doc.objCount()) doc.OBJselected = -1;
}

// Copies every field of `value` into `obj` but the mark, which is view state.
void assignKeepingMark(MapObj& obj, const MapObj& value) {
    const bool marked = obj.marked;
    obj = value;
    obj.marked = marked;
}

bool sameButMark(MapObj a, const MapObj& b) {
    a.marked = b.marked;
    return a == b;
}

} // namespace

// Changed cells, each with its tile before and after. A paint stroke grows
// while it is the open stroke; a fill, a stamp or clearing the tiles is one
// edit of many cells.
class PaintStrokeCommand : public QUndoCommand {
public:
    PaintStrokeCommand(MapDocument& doc, const QString& text) : m_doc(doc) { setText(text); }

    // Records a cell and stores its new tile (the step is already on the stack).
    void add(int32_t index, uint8_t before, uint8_t after) {
        m_cells.add(index, before, after);
        m_doc.m_doc.tileMap.setAt(index, after);
    }
    CellChanges& cells() { return m_cells; }
    const CellChanges& cells() const { return m_cells; }
    bool isEmpty() const { return m_cells.isEmpty(); }

    void redo() override {
        // The cells were stored as they were painted.
        if (m_skipRedo) {
            m_skipRedo = false;
            return;
        }
        m_cells.applyAfter(m_doc.m_doc.tileMap);
        emit m_doc.cellsChanged(m_cells.bounds(m_doc.m_doc.tileMap.columns()));
    }
    void undo() override {
        m_cells.applyBefore(m_doc.m_doc.tileMap);
        emit m_doc.cellsChanged(m_cells.bounds(m_doc.m_doc.tileMap.columns()));
    }

    // Marks that the cells are stored already, so the push's redo skips them.
    void setApplied() { m_skipRedo = true; }

private:
    MapDocument& m_doc;
    CellChanges m_cells;
    bool m_skipRedo = false;
};

class ModifyObjectsCommand : public QUndoCommand {
public:
    struct Change {
        int index;
        MapObj before;
        MapObj after;
    };
    ModifyObjectsCommand(MapDocument& doc, const QString& text, std::vector<Change> changes,
                         int mergeKey)
        : m_doc(doc), m_changes(std::move(changes)), m_mergeKey(mergeKey) {
        setText(text);
    }
    int id() const override { return m_mergeKey >= 0 ? 0x4f00 + m_mergeKey : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ModifyObjectsCommand*>(other);
        if (next->m_mergeKey != m_mergeKey || m_changes.size() != 1 ||
            next->m_changes.size() != 1 || next->m_changes[0].index != m_changes[0].index)
            return false;
        m_changes[0].after = next->m_changes[0].after;
        // Typed back to what it was: the step goes from the history.
        setObsolete(sameButMark(m_changes[0].before, m_changes[0].after));
        return true;
    }
    // Adds to an open drag: objects met before keep their first `before`.
    void extend(std::vector<std::pair<int, MapObj>>& changes) {
        MapDoc& doc = m_doc.m_doc;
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
    void redo() override { apply(false); }
    void undo() override { apply(true); }

private:
    void apply(bool back) {
        MapDoc& doc = m_doc.m_doc;
        for (const Change& c : m_changes)
            if (c.index < doc.objCount())
                assignKeepingMark(doc.objs[c.index], back ? c.before : c.after);
        emit m_doc.objectsChanged();
    }

    MapDocument& m_doc;
    std::vector<Change> m_changes;
    int m_mergeKey;
};

namespace {

// Size, name, description and (when the size changed) the cells.
struct MapHead {
    int16_t mapW = 0;
    int16_t maph = 0;
    QString name;
    QString discr;
    std::optional<TileGrid> tiles;

    static MapHead of(const MapDoc& doc, bool withTiles) {
        MapHead head{doc.mapW, doc.maph, doc.mapName, doc.mapDiscription, std::nullopt};
        if (withTiles) head.tiles = doc.tileMap;
        return head;
    }
};

} // namespace

class SettingsCommand : public QUndoCommand {
public:
    SettingsCommand(MapDocument& doc, MapHead before, MapHead after)
        : m_doc(doc), m_before(std::move(before)), m_after(std::move(after)) {
        setText(QStringLiteral("map settings"));
    }
    void redo() override {
        if (m_skipRedo) {
            m_skipRedo = false;
            return;
        }
        apply(m_after);
    }
    void undo() override { apply(m_before); }
    void setApplied() { m_skipRedo = true; }

private:
    void apply(const MapHead& head) {
        MapDoc& doc = m_doc.m_doc;
        const bool resized = head.mapW != doc.mapW || head.maph != doc.maph;
        const bool renamed = head.name != doc.mapName || head.discr != doc.mapDiscription;
        doc.mapW = head.mapW;
        doc.maph = head.maph;
        doc.mapName = head.name;
        doc.mapDiscription = head.discr;
        if (head.tiles) doc.tileMap = *head.tiles;
        if (resized) {
            doc.camx = doc.camy = doc.lcamx = doc.lcamy = 0;
            emit m_doc.sizeChanged();
        }
        if (renamed) emit m_doc.nameChanged();
    }

    MapDocument& m_doc;
    MapHead m_before;
    MapHead m_after;
    bool m_skipRedo = false;
};

class AppendObjectsCommand : public QUndoCommand {
public:
    AppendObjectsCommand(MapDocument& doc, const QString& text, std::vector<MapObj> objs)
        : m_doc(doc), m_objs(std::move(objs)) {
        setText(text);
    }
    // The appended objects come with their marks (an inserted prefab made
    // from marked objects comes marked) but markedCount stays as the
    // selection left it: counting them would make the next drag of a picked
    // object move them instead.
    void redo() override {
        MapDoc& doc = m_doc.m_doc;
        doc.objs.insert(doc.objs.end(), m_objs.begin(), m_objs.end());
        emit m_doc.objectsChanged();
    }
    void undo() override {
        MapDoc& doc = m_doc.m_doc;
        doc.objs.resize(size_t(std::max<int>(0, int(doc.objs.size()) - int(m_objs.size()))));
        dropGoneMarks(doc);
        emit m_doc.objectsChanged();
    }

private:
    MapDocument& m_doc;
    std::vector<MapObj> m_objs;
};

class RemoveObjectsCommand : public QUndoCommand {
public:
    // `removed` in ascending index order.
    RemoveObjectsCommand(MapDocument& doc, const QString& text,
                         std::vector<std::pair<int, MapObj>> removed)
        : m_doc(doc), m_removed(std::move(removed)) {
        setText(text);
    }
    void redo() override {
        MapDoc& doc = m_doc.m_doc;
        for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it)
            doc.objs.erase(doc.objs.begin() + it->first);
        doc.OBJselected = -1;
        recountMarks(doc);
        emit m_doc.objectsChanged();
    }
    void undo() override {
        MapDoc& doc = m_doc.m_doc;
        for (const auto& [index, obj] : m_removed)
            doc.objs.insert(doc.objs.begin() + index, obj);
        doc.OBJselected = -1;
        recountMarks(doc);
        emit m_doc.objectsChanged();
    }

private:
    MapDocument& m_doc;
    std::vector<std::pair<int, MapObj>> m_removed;
};

MapDocument::MapDocument(QObject* parent) : QObject(parent) {
    // Any other step, an undo or a redo closes the open stroke.
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] {
        m_stroke = nullptr;
        m_drag = nullptr;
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
    m_stroke = nullptr;
    m_drag = nullptr;
    m_undo.clear();
    m_forcedModified = modified;
    emitModified();
    emit sizeChanged();
    emit nameChanged();
    emit objectsChanged();
}

void MapDocument::push(QUndoCommand* command) {
    // Every new step closes the open stroke and the open drag.
    m_stroke = nullptr;
    m_drag = nullptr;
    m_undo.push(command);
}

bool MapDocument::paintCell(int row, int col, uint8_t tile, const QString& text) {
    TileGrid& grid = m_doc.tileMap;
    if (!grid.contains(row, col) || grid.at(row, col) == tile) return false;
    const int32_t index = int32_t(row) * grid.columns() + col;
    if (m_stroke) {
        m_stroke->add(index, grid.at(row, col), tile);
    } else {
        auto* stroke = new PaintStrokeCommand(*this, text);
        stroke->add(index, grid.at(row, col), tile);
        stroke->setApplied();
        push(stroke);
        m_stroke = stroke;
    }
    emit cellsChanged(QRect(col, row, 1, 1));
    return true;
}

void MapDocument::endStroke() {
    m_stroke = nullptr;
}

void MapDocument::dragObjects(const QString& text, std::vector<std::pair<int, MapObj>> changes) {
    endStroke();
    if (m_drag) {
        m_drag->extend(changes);
        return;
    }
    std::vector<ModifyObjectsCommand::Change> real;
    for (auto& [index, value] : changes)
        if (index >= 0 && index < m_doc.objCount())
            real.push_back({index, m_doc.objs[index], std::move(value)});
    if (real.empty()) return;
    auto* drag = new ModifyObjectsCommand(*this, text, std::move(real), -1);
    push(drag);
    m_drag = drag;
}

void MapDocument::endDrag() {
    m_drag = nullptr;
}

void MapDocument::clearTiles() {
    editCells(QStringLiteral("clear tiles"), [](CellWriter& cells) {
        for (int row = 0; row < cells.rows(); ++row)
            for (int col = 0; col < cells.columns(); ++col)
                cells.set(row, col, 0);
    });
}

bool MapDocument::editCells(const QString& text, const std::function<void(CellWriter&)>& edit) {
    endStroke();
    endDrag();
    auto* command = new PaintStrokeCommand(*this, text);
    CellWriter writer(m_doc.tileMap, command->cells());
    edit(writer);
    if (command->isEmpty()) {
        delete command;
        return false;
    }
    command->cells().shrink();
    command->setApplied();
    push(command);
    emit cellsChanged(command->cells().bounds(m_doc.tileMap.columns()));
    return true;
}

std::size_t MapDocument::historyBytes(int step) const {
    const auto* command = dynamic_cast<const PaintStrokeCommand*>(m_undo.command(step));
    return command ? command->cells().bytes() : 0;
}

// CellWriter -----------------------------------------------------------------

bool CellWriter::set(int row, int col, uint8_t tile) {
    if (!m_grid.contains(row, col)) return false;
    const int32_t index = int32_t(row) * m_grid.columns() + col;
    uint8_t& cell = m_grid.cellsAt(index)[0];
    if (cell == tile) return false;
    m_changes.add(index, cell, tile);
    cell = tile;
    return true;
}

int CellWriter::setSpan(int row, int first, int last, uint8_t tile) {
    if (row < 0 || row >= m_grid.rows()) return 0;
    first = std::max(first, 0);
    last = std::min(last, m_grid.columns() - 1);
    int changed = 0;
    uint8_t* cells = m_grid.rowCells(row);
    const int32_t rowStart = int32_t(row) * m_grid.columns();
    // Runs of cells that differ from the tile are recorded whole.
    for (int col = first; col <= last;) {
        if (cells[col] == tile) {
            ++col;
            continue;
        }
        int end = col;
        while (end + 1 <= last && cells[end + 1] != tile)
            ++end;
        const int count = end - col + 1;
        m_changes.addSpan(rowStart + col, cells + col, count, tile);
        std::memset(cells + col, tile, std::size_t(count));
        changed += count;
        col = end + 1;
    }
    return changed;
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
    auto* command = new SettingsCommand(*this, std::move(old), std::move(after));
    command->setApplied();
    push(command);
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
    push(new ModifyObjectsCommand(*this, text, std::move(real), mergeKey));
}

void MapDocument::appendObjects(const QString& text, std::vector<MapObj> objs) {
    endStroke();
    if (objs.empty()) return;
    push(new AppendObjectsCommand(*this, text, std::move(objs)));
}

void MapDocument::removeObjects(const QString& text, std::vector<int> indices) {
    endStroke();
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<std::pair<int, MapObj>> removed;
    for (int index : indices)
        if (index >= 0 && index < m_doc.objCount()) removed.emplace_back(index, m_doc.objs[index]);
    if (removed.empty()) return;
    push(new RemoveObjectsCommand(*this, text, std::move(removed)));
}

} // namespace varno

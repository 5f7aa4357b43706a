#pragma once

#include "editor/map/cellchanges.h"
#include "editor/map/mapdoc.h"
#include "editor/map/mapsettings.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QUndoStack>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace varno {

class MapCommand;

// Writes cells of a map as part of one edit (MapDocument::editCells): every
// cell it changes is recorded with its old tile. Cells outside the map are
// never written.
class CellWriter {
public:
    CellWriter(TileGrid& grid, CellChanges& changes) : m_grid(grid), m_changes(changes) {}
    int columns() const { return m_grid.columns(); }
    int rows() const { return m_grid.rows(); }
    bool contains(int row, int col) const { return m_grid.contains(row, col); }
    uint8_t at(int row, int col) const { return m_grid.at(row, col); }
    // Sets one cell; false when it lies outside the map or holds the tile.
    bool set(int row, int col, uint8_t tile);
    // Sets the cells of `row` from column `first` to `last` (clipped to the
    // map); returns how many changed.
    int setSpan(int row, int first, int last, uint8_t tile);

private:
    TileGrid& m_grid;
    CellChanges& m_changes;
};

// The map of one map window with its edit history. Every change of the
// map's content (cells, objects, size, name, description) is a command on
// the document's undo stack; views redraw from the signals below. The
// content is read-only outside: map() gives it. Camera, zoom, pointer
// fields, selection, tool state and marks are view state: they are changed
// directly through viewState() (marks on map()'s objects), and are never
// undo steps.
class MapDocument : public QObject {
    Q_OBJECT
public:
    explicit MapDocument(QObject* parent = nullptr);
    ~MapDocument() override;

    const MapDoc& map() const { return m_doc; }
    // The view state, to change (camera, zoom, pointer, selection, tool
    // state, clipboard, file path); not the content.
    MapViewState& viewState() { return m_doc; }
    QUndoStack& undoStack() { return m_undo; }

    // The map's caption as its window shows it (name and file), without
    // the modified mark.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    // True while the map differs from what was last opened or saved.
    bool isModified() const { return m_forcedModified || !m_undo.isClean(); }
    // The map now equals its file (after a save): the mark goes.
    void markSaved();
    // Replaces the whole map: `fill` is given it to change as it likes (a
    // file reader, a recovered copy), then the history starts anew and
    // `modified` says whether the map counts as changed against its file.
    template <typename Fill> decltype(auto) replaceMap(Fill&& fill, bool modified = false) {
        if constexpr (std::is_void_v<decltype(fill(m_doc))>) {
            fill(m_doc);
            contentReplaced(modified);
        } else {
            decltype(auto) result = fill(m_doc);
            contentReplaced(modified);
            return result;
        }
    }
    // The whole content was replaced behind the history's back: the history
    // starts anew (see replaceMap).
    void contentReplaced(bool modified = false);

    // Tile painting. Paints `tile` into a cell of the map as part of the
    // open stroke; the first changed cell opens a stroke named `text`, which
    // is one undo step until endStroke() or any other step. False when the
    // cell lies outside the map or already holds the tile.
    bool paintCell(int row, int col, uint8_t tile,
                   const QString& text = QStringLiteral("paint tiles"));
    void endStroke();
    // Every cell back to tile 0, as one step (nothing when all are 0).
    void clearTiles();
    // One step named `text` made of the cells `edit` changes through the
    // writer; nothing is pushed when it changes none. True when it did.
    bool editCells(const QString& text, const std::function<void(CellWriter&)>& edit);
    // The bytes the cell record of history step `step` holds (0 for a step
    // of another kind).
    std::size_t historyBytes(int step) const;

    // Applies the map settings dialog's texts as one step; nothing is
    // pushed when they change nothing.
    MapSettingsResult applySettings(const MapSettingsTexts& texts);

    // Object changes, each one undo step named by `text`.
    // Replaces objects (index, new value); every field but `marked`, which is
    // view state, is taken. Steps with the same non-negative `mergeKey` on the
    // same single object merge into one (the creation panel's typing).
    void modifyObjects(const QString& text, std::vector<std::pair<int, MapObj>> changes,
                       int mergeKey = -1);
    // Live changes of a pointer drag (a move or a resize): the objects change
    // at once, and the whole drag is one step named by `text`, open until
    // endDrag() or any other step.
    void dragObjects(const QString& text, std::vector<std::pair<int, MapObj>> changes);
    void endDrag();
    // Appends objects after the last one, marks as given; markedCount is
    // left as the selection set it.
    void appendObjects(const QString& text, std::vector<MapObj> objs);
    // Removes the objects at the given indices (any order, duplicates and
    // unknown indices ignored); the others keep their order.
    void removeObjects(const QString& text, std::vector<int> indices);

signals:
    // Cells in the given rectangle (x = column, y = row) may have changed.
    void cellsChanged(const QRect& cells);
    // The grid's size changed: everything is to be redrawn.
    void sizeChanged();
    // Objects were added, removed or changed.
    void objectsChanged();
    // The name or the description changed.
    void nameChanged();
    void modifiedChanged(bool modified);

private:
    // The commands change the content and raise the signals.
    friend class MapCommand;
    void push(QUndoCommand* command);
    void emitModified();

    MapDoc m_doc;
    QUndoStack m_undo;
    // A painted cell or a drag change merges into the step on top of the
    // stack while its stroke or drag is open.
    bool m_strokeOpen = false;
    bool m_dragOpen = false;
    bool m_forcedModified = false;
    bool m_lastModified = false;
    QString m_caption;
};

} // namespace varno

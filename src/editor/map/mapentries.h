#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace varno {

struct MapDoc;

// The entries of the Edit and Map menus that act on the active map window,
// each enabled or not. Undo and Redo are not here: the window's history
// enables them itself.
struct MapEntries {
    // Edit > Cut object.
    bool cutObjects = false;
    // Edit > Copy > Tile map.
    bool copyTileMap = false;
    // Edit > Copy > Spec. map, Tile & spec. maps and Object, which copy alike.
    bool copyObjects = false;
    // Edit > Paste and Paste at pointer.
    bool pasteObjects = false;
    // Edit > Delete > Tile & spec. maps.
    bool deleteTileMap = false;
    // Edit > Delete > Object.
    bool deleteObjects = false;
    // Map > Settings.
    bool showMapSettings = false;

    // Whether the entry whose action is named `command` ("copySpecMap",
    // "pasteObjectsAtPointer") is enabled; false for a name of no entry here.
    bool enables(QStringView command) const;
    // The names of the enabled entries, in menu order.
    QStringList enabledCommands() const;
    // The names of every entry here, in menu order.
    static QStringList commands();

    bool operator==(const MapEntries&) const = default;
};

// The entries enabled for the active map window's map (none without one)
// with `cellsSelected` when cells are selected on its canvas. An entry is
// enabled when its command would act:
// - Cut object and the object Copy entries copy only with an object
//   selected (copy_obj), marks alone copy nothing;
// - Copy > Tile map copies the selected cells, else as the object entries;
// - Delete > Object with a selected object or a mark on any object;
// - Paste and Paste at pointer with copied objects in the window's own
//   clipboard (a copy with nothing marked leaves nothing to paste);
// - Delete > Tile & spec. maps and Map > Settings always.
// The marks are looked through only when no object is selected and the
// marked count says none.
MapEntries mapEntriesFor(const MapDoc* map, bool cellsSelected);

} // namespace varno

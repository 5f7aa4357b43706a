#pragma once

#include "editor/map/mapentries.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMdiSubWindow;
class QMenu;
class QUndoGroup;

namespace varno {

class FrmMap;
class FrmMapEdit;

// The entries of the Edit and Map menus, which act on the frame's active map
// window: Undo and Redo on its history, cutting, copying, pasting and
// deleting, and Map > Settings. It follows the active window and that
// window's state, and enables each entry while its command would act
// (mapEntriesFor; Undo and Redo while the history has a step), so that a
// disabled entry's keys do nothing either. Whether the Edit and Map menus
// are enabled at all is the frame's (while a map window is open).
class MapActions : public QObject {
    Q_OBJECT
public:
    // Fills `edit` and `map` with the entries, in menu order; the actions
    // are the children of this object.
    MapActions(FrmMapEdit& frame, QMenu* edit, QMenu* map, QObject* parent = nullptr);
    ~MapActions() override;

    // A new map window: its history joins Undo and Redo.
    void addMapWindow(FrmMap* map);
    // Undo and Redo act on the history of the active map window.
    QUndoGroup* undoGroup() const { return m_undoGroup; }
    // What the active map window's state enables now.
    MapEntries entries() const;

    // The commands, one per entry; each acts on the active map window and
    // does nothing without one. Every entry of the Copy submenu but "Tile
    // map" runs copyObjects.
    // Edit > Cut object: copies the marked objects, then deletes them.
    void cutObjects();
    void copyObjects();
    // Edit > Copy > "Tile map" (Ctrl+Shift+C): the selected cells become the
    // brush's stamp; without a cell selection, the marked objects are copied.
    void copyTileMap();
    void pasteObjects();
    // Edit > Paste at pointer (Ctrl+Shift+V): the copied objects with their
    // top-left corner at the pointer.
    void pasteObjectsAtPointer();
    // Edit > Delete > "Tile & spec. maps": the selected cells back to tile
    // 0, or without a cell selection every cell, after a question.
    void deleteTileMap();
    void deleteObjects();
    // Map > Settings: the settings dialog for the active map window.
    void showMapSettings();

private:
    // Each entry's action, named after its command, runs `command`.
    template <typename Command>
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, Command command);
    // Another child window became active.
    void windowActivated(QMdiSubWindow* sub);
    // The active map window is read again and its changes followed; every
    // entry is enabled from its state.
    void updateEntries();
    // The followed window's document is going, before the window itself.
    void documentGone();

    FrmMapEdit& m_frame;
    QUndoGroup* m_undoGroup = nullptr;
    // The entries mapEntriesFor enables (all but Undo and Redo).
    QList<QAction*> m_entries;
    // The map window whose changes update the entries, and the connections
    // to it and its document.
    QPointer<FrmMap> m_followed;
    QList<QMetaObject::Connection> m_following;
    // A window whose document is gone while the window still is: it is read
    // no more.
    QPointer<FrmMap> m_gone;
};

} // namespace varno

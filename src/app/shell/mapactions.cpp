/*
 * Builds the Edit and Map menu entries and runs their commands on the frame's active map window.
 * Undo and Redo come from a QUndoGroup. Each map window's undo stack joins the group through
 * addMapWindow, and windowActivated makes the active window's stack the current one. Each other
 * entry is kept in m_entries, and updateEntries enables it through entries() and mapEntriesFor,
 * keyed by the action's object name. updateEntries also follows the active window: it connects to
 * that window's and its document's change signals and keeps the connections in m_following. It
 * drops them when another window becomes active, when this object is destroyed, and when
 * documentGone marks the window in m_gone, after which that window counts as no window at all.
 */
#include "app/shell/mapactions.h"

#include "app/map/frmmap.h"
#include "app/map/frmmapsettings.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/menuentry.h"
#include "editor/map/mapdocument.h"
#include "editor/session/keytable.h"
#include "editor/ui/dialogs.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUndoGroup>

namespace varno {

MapActions::MapActions(FrmMapEdit& frame, QMenu* edit, QMenu* map, QObject* parent)
    : QObject(parent), m_frame(frame) {
    setObjectName(QStringLiteral("mapActions"));
    // Undo and Redo act on the active map window's history; each names its
    // step ("Undo paint tiles") and is enabled only when there is one.
    m_undoGroup = new QUndoGroup(this);
    QAction* undo = m_undoGroup->createUndoAction(this, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("editUndo"));
    // The keys are looked up by object name, so the name has to be set before this call.
    undo->setShortcuts(keysOf(undo->objectName()));
    edit->addAction(undo);
    QAction* redo = m_undoGroup->createRedoAction(this, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("editRedo"));
    redo->setShortcuts(keysOf(redo->objectName()));
    edit->addAction(redo);
    edit->addSeparator();
    addEntry(edit, "cutObjects", QStringLiteral("Cut object"), &MapActions::cutObjects);
    QMenu* copy = edit->addMenu(QStringLiteral("Copy"));
    // The submenu and its menu action share one object name.
    copy->setObjectName(QStringLiteral("e1"));
    copy->menuAction()->setObjectName(QStringLiteral("e1"));
    addEntry(copy, "copyTileMap", QStringLiteral("Tile map"), &MapActions::copyTileMap);
    // Three entries run the same command, yet each has its own name, so mapEntriesFor can enable
    // each of them separately.
    addEntry(copy, "copySpecMap", QStringLiteral("Spec. map"), &MapActions::copyObjects);
    addEntry(copy, "copyTileAndSpecMaps", QStringLiteral("Tile & spec. maps"),
             &MapActions::copyObjects);
    addEntry(copy, "copyObjects", QStringLiteral("Object"), &MapActions::copyObjects);
    addEntry(edit, "pasteObjects", QStringLiteral("Paste"), &MapActions::pasteObjects);
    addEntry(edit, "pasteObjectsAtPointer", QStringLiteral("Paste at pointer"),
             &MapActions::pasteObjectsAtPointer);
    QMenu* del = edit->addMenu(QStringLiteral("Delete"));
    del->setObjectName(QStringLiteral("e3"));
    del->menuAction()->setObjectName(QStringLiteral("e3"));
    addEntry(del, "deleteTileMap", QStringLiteral("Tile & spec. maps"), &MapActions::deleteTileMap);
    addEntry(del, "deleteObjects", QStringLiteral("Object"), &MapActions::deleteObjects);

    addEntry(map, "showMapSettings", QStringLiteral("Settings"), &MapActions::showMapSettings);

    connect(frame.mdiArea(), &QMdiArea::subWindowActivated, this, &MapActions::windowActivated);
    // Sets the starting enabled state for whichever window is active when the menus are built.
    updateEntries();
}

MapActions::~MapActions() {
    // Drops the links to the followed window and its document; the same connections are dropped
    // when the followed window changes.
    for (const QMetaObject::Connection& connection : std::as_const(m_following))
        disconnect(connection);
}

template <typename Command>
QAction* MapActions::addEntry(QMenu* menu, const char* name, const QString& caption,
                              Command command) {
    // The object name given here is the key that updateEntries passes to MapEntries::enables.
    QAction* action = addMenuEntry(menu, name, caption, this);
    connect(action, &QAction::triggered, this, command);
    m_entries << action;
    return action;
}

void MapActions::addMapWindow(FrmMap* map) {
    // The stack only joins the group here; it becomes the active stack in windowActivated.
    m_undoGroup->addStack(&map->document().undoStack());
}

void MapActions::windowActivated(QMdiSubWindow* sub) {
    // The sub-window is null when no window is active. qobject_cast also gives null when the
    // active child is not an FrmMap.
    auto* map = sub ? qobject_cast<FrmMap*>(sub->widget()) : nullptr;
    // A window whose document was destroyed must not hand its undo stack to the group.
    if (map == m_gone) map = nullptr;
    m_undoGroup->setActiveStack(map ? &map->document().undoStack() : nullptr);
    updateEntries();
}

MapEntries MapActions::entries() const {
    FrmMap* map = m_followed;
    // mapEntriesFor is given the followed window's document, or null when none is followed, and
    // whether that window has a tile selection.
    return mapEntriesFor(map ? &map->doc() : nullptr, map && map->tiles().selection().has_value());
}

void MapActions::updateEntries() {
    FrmMap* active = m_frame.activeMapWindow();
    if (active && active == m_gone) active = nullptr;
    // The connections are rebuilt only when the active window changes, so repeated updates from
    // the same window's signals do not stack up duplicate connections.
    if (active != m_followed) {
        for (const QMetaObject::Connection& connection : std::as_const(m_following))
            disconnect(connection);
        m_following.clear();
        m_followed = active;
        if (active) {
            MapDocument* document = &active->document();
            auto update = [this] { updateEntries(); };
            m_following << connect(active, &FrmMap::marksChanged, this, update)
                        << connect(active, &FrmMap::editStateChanged, this, update)
                        << connect(document, &MapDocument::objectsChanged, this, update)
                        << connect(document, &MapDocument::sizeChanged, this, update)
                        << connect(document, &QObject::destroyed, this, &MapActions::documentGone);
        }
    }
    const MapEntries now = entries();
    for (QAction* action : std::as_const(m_entries))
        action->setEnabled(now.enables(action->objectName()));
}

void MapActions::documentGone() {
    // Once m_gone is set, updateEntries sees the active window as none, differs from m_followed,
    // and so disconnects everything. Because m_gone is a QPointer, it clears itself when that
    // window is deleted.
    m_gone = m_followed;
    updateEntries();
}

void MapActions::cutObjects() {
    FrmMap* map = m_frame.activeMapWindow();
    if (!map) return;
    // OBJselected at -1 leaves nothing to cut.
    if (map->doc().OBJselected == -1) return;
    // The copy runs first, so the clipboard holds the objects that the delete removes.
    map->copy_obj();
    map->deleteMarkedObjects();
}

void MapActions::copyTileMap() {
    // With a cell selection its cells become the brush's stamp.
    if (FrmMap* map = m_frame.activeMapWindow()) map->copyTileMap();
}

void MapActions::copyObjects() {
    // Every Copy entry copies the marked objects.
    if (FrmMap* map = m_frame.activeMapWindow()) map->copy_obj();
}

void MapActions::pasteObjects() {
    if (FrmMap* map = m_frame.activeMapWindow()) map->paste_obj();
}

void MapActions::pasteObjectsAtPointer() {
    if (FrmMap* map = m_frame.activeMapWindow()) map->pasteAtPointer();
}

void MapActions::deleteTileMap() {
    FrmMap* map = m_frame.activeMapWindow();
    if (!map) return;
    // With a cell selection only those cells go back to tile 0.
    if (map->deleteSelectedCells()) return;
    // Any answer other than Yes leaves the tiles as they are.
    if (m_frame.dialogs().message(QStringLiteral("Clear every cell of this map to tile 0?"),
                                  QStringLiteral("Delete tile map"), MsgIcon::Question,
                                  MsgButtons::YesNo) != MsgResult::Yes)
        return;
    map->document().clearTiles();
}

void MapActions::deleteObjects() {
    if (FrmMap* map = m_frame.activeMapWindow()) map->deleteMarkedObjects();
}

void MapActions::showMapSettings() {
    // The dialog edits one map window; without one it has nothing to show.
    if (FrmMap* map = m_frame.activeMapWindow()) m_frame.mapSettingsDialog()->showFor(map);
}

} // namespace varno

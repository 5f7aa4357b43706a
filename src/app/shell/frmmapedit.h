#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace varno {

class AutoSaver;
class Dialogs;
class AppState;
class FrmMap;
class FrmMapSettings;
class MapActions;
class ObjectsDock;
class FrmKeys;
class FrmSplash;
class FrmTiles;
class FrmSprites;
class FrmEntieEdit;
class FrmInos;
class FrmPrefabs;
class RecentMapsMenu;
class WindowMenu;

// The main frame: a multiple-document frame holding the map windows and the
// library windows, with the menus, the toolbar TBfiles and the status
// bar statbar. Commands act on the active child window.
class FrmMapEdit : public QMainWindow {
    Q_OBJECT
public:
    FrmMapEdit(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmMapEdit() override;

    AppState& state() { return m_state; }
    Dialogs& dialogs() { return m_dialogs; }
    QMdiArea* mdiArea() const { return m_mdi; }

    // Creates, numbers and shows a new map window, which becomes active.
    FrmMap* newMapWindow();
    // Disables the Edit and Map menus; called when the last map window goes.
    void noMapWindows();
    // The active child window when it is a map window, else null.
    FrmMap* activeMapWindow() const;
    // Every map window, hidden ones included.
    QList<FrmMap*> mapWindows() const;

    // Shows a library window in the frame, wrapping it in a child window the
    // first time; closing that child window only hides it.
    void showLibraryWindow(QWidget* window);

    // The dock beside the workspace that holds the tile window; it starts
    // on the right, and can be moved to the left, floated and docked again.
    QDockWidget* tileDock() const { return m_tileDock; }
    // The dock that lists the active map's objects.
    ObjectsDock* objectsDock() const { return m_objectsDock; }
    // The Edit and Map entries with their commands, which act on the active
    // map window.
    MapActions* mapActions() const { return m_mapActions; }
    // The one map settings dialog of the frame, made on first use.
    FrmMapSettings* mapSettingsDialog();

    // The library windows, each created once on first use (the tile window
    // with the frame, in its dock).
    FrmTiles* frmTiles();
    FrmSprites* frmSprites();
    FrmEntieEdit* frmEntieEdit();
    FrmInos* frmInos();
    FrmSplash* frmSplash();
    // The prefab factory while it is open, else null; showPrefabFactory()
    // opens it (closing it discards the window, never the store).
    FrmPrefabs* frmPrefabs() const;
    FrmPrefabs* showPrefabFactory();

    // A menu entry's action by its name, or null. An entry is named after
    // the command it runs ("openMap"); the Copy entries, which but one run
    // copyObjects, after what they copy ("copyTileMap", ... "copyObjects").
    QAction* commandAction(const QString& name) const;
    // A top-level menu by its index in the array m.
    QMenu* topMenu(int index) const;
    // Toolbar button by number from 1 (separators included).
    QAction* toolbarButton(int number) const;
    // The Window menu's keys and its list of open windows.
    WindowMenu* windowMenu() const { return m_windowMenu; }
    // Status bar panel by number from 1.
    QLabel* statusPanel(int number) const;

    // Opens the map file at path into a new window, as File > Open does
    // once its dialog chose the file; true when the window shows the map.
    // A map opened or saved is put first among the recent maps.
    bool openMapFile(const QString& path);
    // File > Recent maps.
    RecentMapsMenu* recentMaps() const { return m_recentMaps; }
    // File > Recent game folders.
    RecentMapsMenu* recentGameFolders() const { return m_recentGameFolders; }

    // Makes `folder` the game folder: asks about every changed catalogue and
    // modified map as closing the editor does (Cancel changes nothing),
    // closes the maps, drops the sets and loads the new folder's as at
    // start; the caption names it and it goes first among the recent game
    // folders. False when the user cancelled. The folder already open stays
    // as it is, its maps open.
    bool openGameFolder(const QString& folder);
    // File > Open game folder...: asks for a game folder and opens it.
    void chooseGameFolder();
    // At a start without a game folder: offers to choose one or to copy the
    // sample game, and opens what the user picks; false when the user chose
    // to quit instead.
    bool offerGameFolder();
    // Shows the game folder in the caption ("Varno Map Editor v0.1 - NAME").
    void showGameFolder();
    // Gives the frame the size, place and docks it had when the editor last
    // ended; false when the settings hold none.
    bool restoreLayout();
    // Keeps the frame's size, place and docks for the next run.
    void saveLayout();

    // Saves a map to its own file, or asks for one when it has none; false
    // when nothing was written (cancelled or failed).
    bool saveMap(FrmMap* map);
    // Asks for a file and saves the map there; false when nothing was written.
    bool saveMapAs(FrmMap* map);
    // Asks about every modified map (Save, discard or Cancel); false when
    // the user cancelled, and then nothing is closed.
    bool confirmCloseMaps();
    // Before the editor ends: asks about every changed catalogue, then every
    // modified map; false when the user cancelled.
    bool confirmExit();
    // Offers what an editor that did not end properly left behind, then
    // copies modified work to the recovery folder at every interval. The
    // editor program calls it once its frame is shown.
    void startAutosave();
    AutoSaver* autoSaver() const { return m_autoSaver; }

    // The commands of the menus and the toolbar, one per entry, but those of
    // Edit and Map (mapActions()); the toolbar's buttons 1 to 3 run newMap,
    // openMap and saveMapAs.
    // File.
    void newMap();
    void openMap();
    void saveMap();
    void saveMapAs();
    void exitEditor();
    // View.
    void showGridOptions();
    // View > Show grid (Ctrl+G): grid lines over the tiles, on or off.
    void toggleGrid();
    void setGridShown(bool shown);
    // Tiles.
    void showTileWindow();
    void addTile();
    void addTileGroup();
    void saveTileSet();
    void openTileSet();
    // Sprites.
    void showSpriteWindow();
    void addSprite();
    void addSpriteGroup();
    void saveSpriteSet();
    void openSpriteSet();
    // Objects (showPrefabFactory above is the third).
    void showEntieEditor();
    void showInoEditor();
    // Window.
    void tileWindowsHorizontally();
    void tileWindowsVertically();
    void cascadeWindows();
    // Help. Keys and mouse lists the key table in a window of its own.
    void showKeys();
    FrmKeys* frmKeys() const { return m_frmKeys; }
    void helpOnHelp();
    void showAbout();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // .map files dropped on the frame open as File > Open opens them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolsToolbar();
    // "draw sprites" at the end of the Tools toolbar, checked at start.
    void addSpritesToggle();
    // The tool or the stamp changed: the buttons, the status bar and the
    // map windows follow.
    void paintToolsChanged();
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    // The tool keys and Escape act on the active map also from the tile
    // palette and the objects list, not only from a canvas.
    void wireToolKeys();
    void updateClock();
    void mapWindowDestroyed();
    // Adds a menu entry named name that runs command, with the keys the key
    // table gives that name (addMenuEntry).
    template <typename Command>
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption, Command command);

    AppState& m_state;
    Dialogs& m_dialogs;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_TBfiles = nullptr;
    // The "Objects" panel of the active map window.
    ObjectsDock* m_objectsDock = nullptr;
    // The "Tools" toolbar: one checked button for the tile tool, in the
    // order of PaintTool.
    QToolBar* m_TBtools = nullptr;
    QList<QAction*> m_toolActions;
    QLabel* m_toolStatus = nullptr;
    QList<QAction*> m_toolbarButtons;
    QList<QLabel*> m_statusPanels;
    QTimer* m_clock = nullptr;
    QList<QMenu*> m_topMenus;
    MapActions* m_mapActions = nullptr;
    WindowMenu* m_windowMenu = nullptr;
    RecentMapsMenu* m_recentMaps = nullptr;
    RecentMapsMenu* m_recentGameFolders = nullptr;

    FrmTiles* m_frmTiles = nullptr;
    QDockWidget* m_tileDock = nullptr;
    FrmSprites* m_frmSprites = nullptr;
    FrmEntieEdit* m_frmEntieEdit = nullptr;
    FrmInos* m_frmInos = nullptr;
    FrmSplash* m_frmSplash = nullptr;
    FrmKeys* m_frmKeys = nullptr;
    QPointer<FrmPrefabs> m_frmPrefabs;
    AutoSaver* m_autoSaver = nullptr;
};

} // namespace varno

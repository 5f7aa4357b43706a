/*
 * The editor's main frame. It holds a workspace of map windows and library windows, the menus, two
 * toolbars, the status bar, the Objects and Tiles docks, and the autosaver. The shared state is
 * AppState: the frame installs callbacks in it for toolbar, status, prefab, tool and tile changes
 * and clears them in its destructor, and it passes catalogue events on to every map window.
 * newMapWindow counts map windows in mapcount and enables Edit and Map; each destroyed map window
 * lowers the count. Library windows are made on first use. Exit and window close both ask about
 * changed catalogues, then about maps, before the layout is saved and the autosaver ends.
 */
#include "app/shell/frmmapedit.h"

#include "app/entie/frmentieedit.h"
#include "app/ino/frminos.h"
#include "app/map/frmmap.h"
#include "app/map/frmmapsettings.h"
#include "app/map/objectsdock.h"
#include "app/prefabs/frmprefabs.h"
#include "app/shell/autosaver.h"
#include "app/shell/frmkeys.h"
#include "app/shell/frmsplash.h"
#include "app/shell/gridoptions.h"
#include "app/shell/icons.h"
#include "app/shell/mapactions.h"
#include "app/shell/menuentry.h"
#include "app/shell/windowmenu.h"
#include "app/sprites/frmsprites.h"
#include "app/state/appstate.h"
#include "app/state/recentmaps.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "core/draw/colors.h"
#include "editor/map/canvastiles.h"
#include "editor/session/cataloguesaving.h"
#include "editor/session/commands.h"
#include "editor/session/gamefolder.h"
#include "editor/session/keytable.h"
#include "editor/session/paintkeys.h"
#include "editor/ui/dialogs.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace varno {

FrmMapEdit::FrmMapEdit(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FrmMapEdit"));
    // The caption is built from the game folder the editor works in.
    setWindowTitle(frameCaption(m_state.appDir));
    resize(792, 554);
    // Only drops that carry map files are accepted; see dragEnterEvent.
    setAcceptDrops(true);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(kAppWorkspaceColor);
    // A maximised child stays the only maximised one: activating another
    // never maximises (so never resizes) it.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    // Windows arranged beyond its edges are reached by scrolling.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The objects of the active map, beside the workspace.
    m_objectsDock = new ObjectsDock(m_state, this);
    addDockWidget(Qt::RightDockWidgetArea, m_objectsDock);
    // sub is null when no child window is active; the Objects dock then lists no map.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        auto* map = sub ? qobject_cast<FrmMap*>(sub->widget()) : nullptr;
        // Another window (a library window) keeps the last map listed.
        if (map || !sub) m_objectsDock->setMap(map);
        // A button is down: the press that is being delivered activated the
        // window, and only activates it.
        if (map && QGuiApplication::mouseButtons() != Qt::NoButton) map->activatedByPress();
    });

    // buildMenus uses m_objectsDock, made above, for View > Objects list. The status bar has to
    // exist before the first paintToolsChanged, which writes to m_toolStatus.
    buildMenus();
    buildToolbar();
    buildToolsToolbar();
    addSpritesToggle();
    buildStatusBar();

    // Button numbers count from 1, separators included, as toolbarButton expects. Only checkable
    // buttons follow; separators and push buttons are left alone.
    m_state.toolbarChanged = [this](int button, int down) {
        if (QAction* action = toolbarButton(button); action && action->isCheckable())
            action->setChecked(down != 0);
    };
    // Panel numbers outside 1 to 4 find no label and are ignored.
    m_state.statusChanged = [this](int panel, const QString& text) {
        if (QLabel* label = statusPanel(panel)) label->setText(text);
    };
    // Making a prefab in a map window shows the factory, creating it if needed, and rebuilds its
    // list.
    m_state.prefabMade = [this] { showPrefabFactory()->refreshList(); };
    CatalogueEvents* events = &m_state.events();
    // Every map window is told about the change, not only the active one.
    connect(events, &CatalogueEvents::prefabsChanged, this, [this](const PrefabChange& change) {
        for (FrmMap* map : mapWindows())
            map->followPrefabs(change);
    });
    connect(events, &CatalogueEvents::entieSetChanged, this, [this] {
        for (FrmMap* map : mapWindows())
            map->refreshEntieList();
    });
    connect(events, &CatalogueEvents::tileSetChanged, this, [this] {
        for (FrmMap* map : mapWindows())
            map->redrawAll();
    });
    // The objects show the frames of the set now loaded.
    connect(events, &CatalogueEvents::spriteSetChanged, this, [this] {
        for (FrmMap* map : mapWindows())
            map->drawObjects();
    });
    // The tile palette sits beside the workspace, so that choosing a tile
    // never covers a map.
    m_tileDock = new QDockWidget(QStringLiteral("Tiles"), this);
    m_tileDock->setObjectName(QStringLiteral("tileDock"));
    m_tileDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // frmTiles() makes the tile window on first use, with the frame as its parent; setWidget moves
    // it into the dock.
    m_tileDock->setWidget(frmTiles());
    addDockWidget(Qt::RightDockWidgetArea, m_tileDock);

    // Needs both docks, so it runs only once m_tileDock exists.
    wireToolKeys();
    // From here on, every change of tool in the state ticks the matching toolbar entry, updates
    // the status panel and tells the maps.
    m_state.paintTools.changed = [this] { paintToolsChanged(); };
    // A tile picked on a map becomes the chosen tile in the palette.
    m_state.tilePicked = [this](int tile) { frmTiles()->chooseTile(tile); };
    // Idle until startAutosave(): windows made in tests write nothing.
    m_autoSaver = new AutoSaver(*this);
}

FrmMapEdit::~FrmMapEdit() {
    // The Edit and Map entries stop following the map windows first.
    delete m_mapActions;
    m_mapActions = nullptr;
    // The state outlives the frame: drop the callbacks into it.
    m_state.toolbarChanged = nullptr;
    m_state.statusChanged = nullptr;
    m_state.prefabMade = nullptr;
    m_state.paintTools.changed = nullptr;
    m_state.tilePicked = nullptr;
    // Map windows and the workspace going away with the frame must not call
    // back into it: closing sub-windows activates others on the way.
    for (FrmMap* map : mapWindows())
        disconnect(map, nullptr, this, nullptr);
    disconnect(m_mdi, nullptr, this, nullptr);
}

// Menus ----------------------------------------------------------------------

template <typename Command>
QAction* FrmMapEdit::addCommand(QMenu* menu, const char* name, const QString& caption,
                                Command command) {
    // The command runs on every trigger. The frame is the context object, so the connection ends
    // when the frame does.
    QAction* action = addMenuEntry(menu, name, caption);
    connect(action, &QAction::triggered, this, command);
    return action;
}

void FrmMapEdit::buildMenus() {
    QMenuBar* bar = menuBar();
    // Ten slots, indices 0 to 9. Index 6 is never filled, so topMenu(6) returns null.
    m_topMenus.fill(nullptr, 10);
    auto top = [&](int index, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        // The menu and its bar entry share the name "m" plus the index, for example "m3" for Map.
        menu->setObjectName(QStringLiteral("m%1").arg(index));
        menu->menuAction()->setObjectName(QStringLiteral("m%1").arg(index));
        m_topMenus[index] = menu;
        return menu;
    };

    QMenu* file = top(0, QStringLiteral("File"));
    addCommand(file, "newMap", QStringLiteral("New"), &FrmMapEdit::newMap);
    addCommand(file, "openMap", QStringLiteral("Open"), &FrmMapEdit::openMap);
    addCommand(file, "saveMap", QStringLiteral("Save..."), qOverload<>(&FrmMapEdit::saveMap));
    addCommand(file, "saveMapAs", QStringLiteral("Save As..."),
               qOverload<>(&FrmMapEdit::saveMapAs));
    QMenu* recent = file->addMenu(QStringLiteral("Recent maps"));
    recent->setObjectName(QStringLiteral("recentMaps"));
    recent->menuAction()->setObjectName(QStringLiteral("recentMaps"));
    // A recent map opens through openMapFile, the same path as a drop, so it can offer to switch
    // the game folder.
    m_recentMaps = new RecentMapsMenu(recent, m_state.settingsFile, m_dialogs,
                                      [this](const QString& path) { openMapFile(path); });
    file->addSeparator();
    addCommand(file, "chooseGameFolder", QStringLiteral("Open game folder..."),
               &FrmMapEdit::chooseGameFolder);
    QMenu* recentGames = file->addMenu(QStringLiteral("Recent game folders"));
    recentGames->setObjectName(QStringLiteral("recentGameFolders"));
    recentGames->menuAction()->setObjectName(QStringLiteral("recentGameFolders"));
    // The same menu class, kept apart from the maps by RecentKind::GameFolders.
    m_recentGameFolders = new RecentMapsMenu(
        recentGames, m_state.settingsFile, m_dialogs,
        [this](const QString& folder) { openGameFolder(folder); }, RecentKind::GameFolders);
    file->addSeparator();
    addCommand(file, "exitEditor", QStringLiteral("Exit"), &FrmMapEdit::exitEditor);

    QMenu* edit = top(1, QStringLiteral("Edit"));

    QMenu* view = top(2, QStringLiteral("View"));
    addCommand(view, "showGridOptions", QStringLiteral("Grid options"),
               &FrmMapEdit::showGridOptions);
    QAction* grid =
        addCommand(view, "toggleGrid", QStringLiteral("Show grid"), &FrmMapEdit::toggleGrid);
    // setGridShown sets its tick whenever the grid is shown or hidden.
    grid->setCheckable(true);
    // This action belongs to the dock, not to the menu bar, which is why commandAction has a
    // second search.
    QAction* objectList = m_objectsDock->toggleViewAction();
    objectList->setText(QStringLiteral("Objects list"));
    objectList->setObjectName(QStringLiteral("showObjectList"));
    view->addAction(objectList);

    QMenu* map = top(3, QStringLiteral("Map"));
    // The Edit and Map entries act on the active map window. Their actions
    // sit under the menu bar with every other entry's.
    m_mapActions = new MapActions(*this, edit, map, bar);

    QMenu* tiles = top(4, QStringLiteral("Tiles"));
    addCommand(tiles, "showTileWindow", QStringLiteral("Tile window"), &FrmMapEdit::showTileWindow);
    QMenu* tileAdd = tiles->addMenu(QStringLiteral("Add "));
    tileAdd->setObjectName(QStringLiteral("t1"));
    tileAdd->menuAction()->setObjectName(QStringLiteral("t1"));
    addCommand(tileAdd, "addTile", QStringLiteral("Tile"), &FrmMapEdit::addTile);
    addCommand(tileAdd, "addTileGroup", QStringLiteral("Tile group"), &FrmMapEdit::addTileGroup);
    addCommand(tiles, "saveTileSet", QStringLiteral("Save this tile set"),
               &FrmMapEdit::saveTileSet);
    addCommand(tiles, "openTileSet", QStringLiteral("Open tile set"), &FrmMapEdit::openTileSet);

    QMenu* sprites = top(5, QStringLiteral("Sprites"));
    addCommand(sprites, "showSpriteWindow", QStringLiteral("Sprite window"),
               &FrmMapEdit::showSpriteWindow);
    QMenu* spriteAdd = sprites->addMenu(QStringLiteral("Add"));
    spriteAdd->setObjectName(QStringLiteral("sp1"));
    spriteAdd->menuAction()->setObjectName(QStringLiteral("sp1"));
    addCommand(spriteAdd, "addSprite", QStringLiteral("Sprite"), &FrmMapEdit::addSprite);
    addCommand(spriteAdd, "addSpriteGroup", QStringLiteral("Sprite group"),
               &FrmMapEdit::addSpriteGroup);
    addCommand(sprites, "saveSpriteSet", QStringLiteral("Save this sprite set"),
               &FrmMapEdit::saveSpriteSet);
    addCommand(sprites, "openSpriteSet", QStringLiteral("Open sprite set"),
               &FrmMapEdit::openSpriteSet);

    // The array m has no entry with index 6.
    QMenu* objects = top(7, QStringLiteral("Objects"));
    addCommand(objects, "showEntieEditor", QStringLiteral("Entie editor"),
               &FrmMapEdit::showEntieEditor);
    addCommand(objects, "showInoEditor", QStringLiteral("Ino editor"), &FrmMapEdit::showInoEditor);
    addCommand(objects, "showPrefabFactory", QStringLiteral("Prefab factory"),
               &FrmMapEdit::showPrefabFactory);

    QMenu* window = top(8, QStringLiteral("Window"));
    addCommand(window, "tileWindowsHorizontally", QStringLiteral("Tile Horizontally"),
               &FrmMapEdit::tileWindowsHorizontally);
    addCommand(window, "tileWindowsVertically", QStringLiteral("Tile Vertically"),
               &FrmMapEdit::tileWindowsVertically);
    addCommand(window, "cascadeWindows", QStringLiteral("Cascade"), &FrmMapEdit::cascadeWindows);
    m_windowMenu = new WindowMenu(window, m_mdi);

    QMenu* help = top(9, QStringLiteral("Help"));
    addCommand(help, "showKeys", QStringLiteral("Keys and mouse"), &FrmMapEdit::showKeys);
    addCommand(help, "helpOnHelp", QStringLiteral("Help on Help"), &FrmMapEdit::helpOnHelp);
    addCommand(help, "showAbout", QStringLiteral("About..."), &FrmMapEdit::showAbout);

    // No map window yet: Edit and Map are disabled.
    topMenu(1)->menuAction()->setEnabled(false);
    topMenu(3)->menuAction()->setEnabled(false);
}

QAction* FrmMapEdit::commandAction(const QString& name) const {
    // findChild searches all descendants, so entries inside submenus are found too.
    if (QAction* action = menuBar()->findChild<QAction*>(name)) return action;
    // Panels' own actions (View > Objects list) belong to their panels.
    return findChild<QAction*>(name);
}

QMenu* FrmMapEdit::topMenu(int index) const {
    // Returns null for an index out of range and for the empty slot 6.
    if (index < 0 || index >= m_topMenus.size()) return nullptr;
    return m_topMenus[index];
}

// Toolbar and status bar -----------------------------------------------------

void FrmMapEdit::buildToolbar() {
    m_TBfiles = addToolBar(QStringLiteral("TBfiles"));
    m_TBfiles->setObjectName(QStringLiteral("TBfiles"));
    m_TBfiles->setMovable(false);
    struct Button {
        const char* text;
        bool toggle;
        // The command a push button runs; toggles only change their state.
        void (FrmMapEdit::*command)() = nullptr;
    };
    // The buttons are numbered from 1 in this order, separators included; for example, Align to
    // grid is button 12. An entry with no text becomes a separator. Toggles only change their
    // state, and only push buttons run a command.
    const Button buttons[toolbar::Count] = {
        {"New map", false, &FrmMapEdit::newMap},
        {"Open map", false, &FrmMapEdit::openMap},
        {"Save map", false, &FrmMapEdit::saveMapAs},
        {nullptr, false},
        {"draw entie name", true},
        {"draw objects frame", true},
        {"fill objects rect", true},
        {"All frames same size", true},
        {"object pickup using its frame", true},
        {"draw objects ID", true},
        {nullptr, false},
        {"Align to grid", true},
    };
    m_toolbarButtons.clear();
    // Separators take a number too, so toolbarButton(n), toolbarState(n) and the object name
    // "TBfiles" plus n all use the same numbering.
    for (int number = 1; number <= toolbar::Count; ++number) {
        const Button& b = buttons[number - 1];
        QAction* action = nullptr;
        if (!b.text) {
            action = m_TBfiles->addSeparator();
        } else {
            action = m_TBfiles->addAction(toolbarIcon(number), QString::fromLatin1(b.text));
            action->setToolTip(QString::fromLatin1(b.text));
            if (b.toggle) {
                action->setCheckable(true);
                // A stored state of 1 means the button starts down.
                action->setChecked(m_state.toolbarState(number) == 1);
                // QAction emits toggled only on a real change. A setChecked from toolbarChanged
                // that matches the button's state therefore sends nothing back.
                connect(action, &QAction::toggled, this, [this, number](bool down) {
                    m_state.setToolbarState(number, down ? 1 : 0);
                });
            }
            if (b.command) connect(action, &QAction::triggered, this, b.command);
        }
        action->setObjectName(QStringLiteral("TBfiles%1").arg(number));
        m_toolbarButtons << action;
    }
}

void FrmMapEdit::buildToolsToolbar() {
    m_TBtools = addToolBar(QStringLiteral("Tools"));
    m_TBtools->setObjectName(QStringLiteral("TBtools"));
    m_TBtools->setMovable(false);
    m_TBtools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The group is exclusive, so exactly one tool entry is ticked at a time.
    auto* group = new QActionGroup(m_TBtools);
    group->setExclusive(true);
    // paintToolsChanged ticks entry i when the tool's numeric value is i. This list must stay in
    // the enum's order for the right entry to be ticked.
    const std::pair<PaintTool, const char*> tools[] = {
        {PaintTool::Brush, "toolBrush"},
        {PaintTool::ShapeFill, "toolShapeFill"},
        {PaintTool::BucketFill, "toolBucketFill"},
        {PaintTool::SelectCells, "toolSelectCells"},
        {PaintTool::PlaceObject, "toolPlaceObject"},
    };
    for (const auto& [tool, name] : tools) {
        QAction* action = m_TBtools->addAction(paintToolName(tool));
        action->setObjectName(QLatin1String(name));
        // The key that chooses the tool on a canvas, from the key table.
        const QKeySequence key = keysOf(paintToolCommand(tool)).value(0);
        // When the command has no key, the sequence is empty and the brackets show nothing.
        action->setToolTip(QStringLiteral("%1 (%2)").arg(paintToolName(tool),
                                                         key.toString(QKeySequence::NativeText)));
        action->setCheckable(true);
        action->setChecked(m_state.paintTools.tool == tool);
        group->addAction(action);
        // triggered fires only on a user action. choose() then leads back to paintToolsChanged
        // through paintTools.changed.
        connect(action, &QAction::triggered, this,
                [this, tool = tool] { m_state.paintTools.choose(tool); });
        m_toolActions << action;
    }
}

void FrmMapEdit::paintToolsChanged() {
    // Entry i is ticked when the tool's value is i; this matches the order of the list in
    // buildToolsToolbar.
    const PaintTools& tools = m_state.paintTools;
    for (int i = 0; i < m_toolActions.size(); ++i)
        m_toolActions[i]->setChecked(int(tools.tool) == i);
    if (m_toolStatus) m_toolStatus->setText(paintToolText(tools));
    // Choosing a tool lets go of the object handled in the active map.
    if (FrmMap* map = activeMapWindow()) map->letGoOfObject();
    // Every map window hears of the new tool, not only the active one.
    for (FrmMap* map : mapWindows())
        map->paintToolChosen();
}

void FrmMapEdit::addSpritesToggle() {
    m_TBtools->addSeparator();
    QAction* toggle = m_TBtools->addAction(QStringLiteral("draw sprites"));
    toggle->setObjectName(QStringLiteral("drawSprites"));
    toggle->setCheckable(true);
    toggle->setChecked(m_state.drawSprites);
    // The setting lives in the state. Each map redraws its objects to show or hide the sprites.
    connect(toggle, &QAction::toggled, this, [this](bool on) {
        m_state.drawSprites = on;
        for (FrmMap* map : mapWindows())
            map->drawObjects();
    });
}

QAction* FrmMapEdit::toolbarButton(int number) const {
    // Numbers start at 1, so button n sits at position n-1.
    if (number < 1 || number > m_toolbarButtons.size()) return nullptr;
    return m_toolbarButtons[number - 1];
}

void FrmMapEdit::wireToolKeys() {
    // Shortcuts of the palette's and the list's own: they act while the
    // focus is inside them, before the list's type-ahead search, and a text
    // box among them keeps its letters (it claims them first).
    for (QWidget* place : {static_cast<QWidget*>(m_tileDock), static_cast<QWidget*>(m_objectsDock)})
        for (const KeyRow& row : keyTable()) {
            // Tool rows are kept, plus the cancel command, wherever its row is placed.
            if (row.place != KeyPlace::Tool && row.command != QLatin1String("cancel")) continue;
            for (const QKeySequence& keys : keysOf(row.command)) {
                // One shortcut for each key sequence in each dock, owned by that dock.
                auto* shortcut = new QShortcut(keys, place);
                shortcut->setContext(Qt::WidgetWithChildrenShortcut);
                shortcut->setObjectName(row.command);
                connect(shortcut, &QShortcut::activated, this, [this, keys] {
                    // Only the first combination of the sequence is passed on. For example, Ctrl+B
                    // gives key B with Ctrl.
                    const QKeyCombination key = keys[0];
                    // With a map active, the key reaches its canvas as if it had been pressed
                    // there. With no map, only a key that names a tool does anything.
                    if (FrmMap* map = activeMapWindow())
                        map->canvasKey(key.key(), key.keyboardModifiers());
                    else if (const std::optional<PaintTool> tool = paintToolForKey(int(key.key())))
                        m_state.paintTools.choose(*tool);
                });
            }
        }
}

void FrmMapEdit::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statbar"));
    // Panels 1 and 2 show the time and date; panel 4 has no tooltip.
    const char* tips[4] = {"Time", "Date", "Show mouse position", nullptr};
    for (int panel = 1; panel <= 4; ++panel) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("statbar%1").arg(panel));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (tips[panel - 1]) label->setToolTip(QString::fromLatin1(tips[panel - 1]));
        // The clock panels are 80 wide at least, the others 120.
        label->setMinimumWidth(panel <= 2 ? 80 : 120);
        // The clock panels are filled by updateClock; panels 3 and 4 start with the state's text.
        if (panel >= 3) label->setText(m_state.statusText(panel));
        // Panel 4 stretches over the width the other panels leave.
        bar->addWidget(label, panel == 4 ? 1 : 0);
        m_statusPanels << label;
    }
    // The tile tool, beside the numbered panels.
    m_toolStatus = new QLabel(paintToolText(m_state.paintTools), bar);
    m_toolStatus->setObjectName(QStringLiteral("statTool"));
    m_toolStatus->setFrameShape(QFrame::Panel);
    m_toolStatus->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(m_toolStatus);
    // Filled once now so the panels are not empty during the first second.
    updateClock();
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &FrmMapEdit::updateClock);
    m_clock->start();
}

void FrmMapEdit::updateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    // The short format of the user's locale.
    m_statusPanels[0]->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    m_statusPanels[1]->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
}

QLabel* FrmMapEdit::statusPanel(int number) const {
    if (number < 1 || number > m_statusPanels.size()) return nullptr;
    return m_statusPanels[number - 1];
}

// Map windows ------------------------------------------------------------------

FrmMap* FrmMapEdit::newMapWindow() {
    const int before = m_state.mapcount;
    ++m_state.mapcount;
    // The first map window enables Edit and Map again.
    if (before == 0) {
        topMenu(1)->menuAction()->setEnabled(true);
        topMenu(3)->menuAction()->setEnabled(true);
    }
    auto* map = new FrmMap(m_state, m_dialogs);
    // activeMapWindow checks this tag before it casts.
    map->setProperty("tag", QString::fromLatin1(FrmMap::kTag));
    // The number is the count after this window is added. For example, with two maps open the
    // third is "Unnamed3". The count drops when a window closes, so a later window can get a
    // number used before.
    map->setCaption(QStringLiteral("Unnamed%1").arg(m_state.mapcount));
    map->view().winNum = m_state.mapcount;
    // A save the map asks for goes through the frame's saveMap, which also adds the file to the
    // recent list.
    map->saveRequested = [this](FrmMap* m) { return saveMap(m); };
    m_mapActions->addMapWindow(map);
    // Each map window's destruction lowers mapcount once.
    connect(map, &QObject::destroyed, this, &FrmMapEdit::mapWindowDestroyed);
    // A saved map drops its recovery copy at once.
    connect(&map->document(), &MapDocument::modifiedChanged, m_autoSaver, [this](bool modified) {
        // Only the change to unmodified, a save, drops copies; the autosaver object is the context
        // of this connection.
        if (!modified) m_autoSaver->saveCopies(false);
    });
    QMdiSubWindow* sub =
        m_mdi->addSubWindow(map, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                     Qt::WindowCloseButtonHint);
    // Closing the window deletes the sub-window and the map with it, which emits destroyed.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(QStringLiteral("mapWindow%1").arg(m_state.mapcount));
    // Map windows open at their design size, however small the workspace.
    sub->resize(sub->sizeHint());
    sub->show();
    // Made active before focus is set, so the Objects dock lists the new map at once.
    m_mdi->setActiveSubWindow(sub);
    // Keys go to the new canvas without a click first.
    map->canvas()->setFocus();
    return map;
}

void FrmMapEdit::mapWindowDestroyed() {
    // A closed map drops its recovery copy, once the window is gone.
    QTimer::singleShot(0, m_autoSaver, [this] { m_autoSaver->saveCopies(false); });
    // Called once for each map window as it is destroyed; the count reaching zero disables Edit
    // and Map.
    --m_state.mapcount;
    if (m_state.mapcount == 0) noMapWindows();
}

void FrmMapEdit::noMapWindows() {
    topMenu(1)->menuAction()->setEnabled(false);
    topMenu(3)->menuAction()->setEnabled(false);
}

FrmMap* FrmMapEdit::activeMapWindow() const {
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    // A map window hidden after a failed open is no longer active.
    if (!sub || !sub->widget() || sub->isHidden()) return nullptr;
    // The tag is checked before the cast, so a sub-window with another widget returns null.
    if (sub->widget()->property("tag").toString() != QLatin1String(FrmMap::kTag)) return nullptr;
    return qobject_cast<FrmMap*>(sub->widget());
}

QList<FrmMap*> FrmMapEdit::mapWindows() const {
    // Hidden map windows are included here; only a cast is checked, not the tag.
    QList<FrmMap*> maps;
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (auto* map = qobject_cast<FrmMap*>(sub->widget())) maps << map;
    return maps;
}

void FrmMapEdit::showLibraryWindow(QWidget* window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub) {
        // Library windows keep their fixed size: a title with a close box only.
        sub = m_mdi->addSubWindow(window, Qt::SubWindow | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // Closing only hides the window, so its contents remain when it is shown again.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    window->show();
    sub->show();
    sub->raise();
    m_mdi->setActiveSubWindow(sub);
}

FrmTiles* FrmMapEdit::frmTiles() {
    // Made on first use with the frame as parent; the constructor then places it in the tile dock.
    if (!m_frmTiles) m_frmTiles = new FrmTiles(m_state.tiles(), m_dialogs, this);
    return m_frmTiles;
}

FrmSplash* FrmMapEdit::frmSplash() {
    if (!m_frmSplash) m_frmSplash = new FrmSplash(this);
    return m_frmSplash;
}

// Menu commands ----------------------------------------------------------------

FrmMapSettings* FrmMapEdit::mapSettingsDialog() {
    // Only direct children are searched, so one settings dialog per frame is made and reused.
    auto* dialog = findChild<FrmMapSettings*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) dialog = new FrmMapSettings(m_state, m_dialogs, this);
    return dialog;
}

void FrmMapEdit::newMap() {
    // A new map window, then its settings.
    mapSettingsDialog()->showFor(newMapWindow());
}

void FrmMapEdit::openMap() {
    // Always into a new window; a cancel creates none.
    const FrmMap* active = activeMapWindow();
    // The file dialog starts from the active map's file, if there is one.
    const FileChoice choice = m_dialogs.openFile(
        mapFileDialog(m_state.appDir, active ? active->doc().filePath : QString()));
    if (choice.cancelled) return;
    openMapFile(choice.path);
}

bool FrmMapEdit::openMapFile(const QString& path) {
    // A map of another game folder opens in that folder, once the user
    // said so and the open maps and sets are closed.
    if (m_state.followMapGameFolder) {
        if (const QString other = otherGameFolder(path, m_state.appDir); !other.isEmpty()) {
            const MsgResult answer = m_dialogs.message(
                switchGameFolderQuestion(path, other, m_state.appDir),
                QStringLiteral("Switch game folder"), MsgIcon::Question, MsgButtons::YesNo);
            // A No, or a folder switch that fails, opens nothing.
            if (answer != MsgResult::Yes || !openGameFolder(other)) return false;
        }
    }
    // The sets the map names replace the loaded ones: changed ones are
    // offered for saving first, and Cancel opens nothing.
    if (!confirmSetsReplacedBy(m_state, m_dialogs, path)) return false;
    FrmMap* map = newMapWindow();
    // The result of openmap is not used; success is judged by whether the window is still shown.
    map->openmap(path);
    // A map the user chose to close after a failed read is hidden.
    auto* sub = qobject_cast<QMdiSubWindow*>(map->parentWidget());
    // Also false when the map has no sub-window.
    if (!sub || sub->isHidden()) return false;
    // Only a map that opened and stayed shown enters the recent list.
    EditorSettings(m_state.settingsFile).addRecentMap(path);
    return true;
}

bool FrmMapEdit::restoreLayout() {
    const EditorSettings settings(m_state.settingsFile);
    const QByteArray geometry = settings.frameGeometry();
    // An empty or unreadable geometry leaves the frame as built and returns false.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) return false;
    // Qt matches docks and toolbars by object name when it restores state, which is why each of
    // them is given one.
    restoreState(settings.frameState());
    return true;
}

void FrmMapEdit::saveLayout() {
    EditorSettings(m_state.settingsFile).setFrameLayout(saveGeometry(), saveState());
}

void FrmMapEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Anything without map files is refused, so the cursor shows no drop.
    if (!droppedMapFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FrmMapEdit::dropEvent(QDropEvent* event) {
    const QStringList files = droppedMapFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // Opened once the drop is over: opening may ask questions.
    QTimer::singleShot(0, this, [this, files] {
        for (const QString& file : files)
            openMapFile(file);
    });
}

void FrmMapEdit::saveMap() {
    // To the map's own file; a map without one is saved as.
    if (FrmMap* map = activeMapWindow()) saveMap(map);
}

void FrmMapEdit::saveMapAs() {
    // Asks every time, the name used as given.
    if (FrmMap* map = activeMapWindow()) saveMapAs(map);
}

void FrmMapEdit::exitEditor() {
    // Ends the editor after asking about every changed catalogue and map.
    if (confirmExit()) {
        saveLayout();
        m_autoSaver->finish();
        QCoreApplication::exit(0);
    }
}

bool FrmMapEdit::saveMap(FrmMap* map) {
    // A map with no file goes to Save As.
    if (map->doc().filePath.isEmpty()) return saveMapAs(map);
    // The recent list is updated only after a successful write.
    if (!map->savemap(map->doc().filePath)) return false;
    EditorSettings(m_state.settingsFile).addRecentMap(map->doc().filePath);
    return true;
}

bool FrmMapEdit::saveMapAs(FrmMap* map) {
    const FileChoice choice =
        m_dialogs.saveFile(mapFileDialog(m_state.appDir, map->doc().filePath));
    // A cancel or a failed write returns false, and the recent list is left unchanged.
    if (choice.cancelled || !map->savemap(choice.path)) return false;
    EditorSettings(m_state.settingsFile).addRecentMap(choice.path);
    return true;
}

bool FrmMapEdit::confirmCloseMaps() {
    const QList<FrmMap*> maps = mapWindows();
    for (FrmMap* map : maps) {
        // Unmodified maps are not asked about.
        if (!map->document().isModified()) continue;
        // The map asked about is the one in front.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(map->parentWidget()); sub && sub->isVisible())
            m_mdi->setActiveSubWindow(sub);
        // The first Cancel stops the loop; maps already saved stay saved, and the others are not
        // asked.
        if (!map->maybeSave()) return false;
    }
    // Maps are marked only after every one has answered, so a Cancel leaves none of them marked.
    for (FrmMap* map : maps)
        map->setCloseConfirmed();
    return true;
}

void FrmMapEdit::startAutosave() {
    m_autoSaver->start();
}

bool FrmMapEdit::confirmExit() {
    return maybeSaveCatalogues(m_state, m_dialogs) && confirmCloseMaps();
}

void FrmMapEdit::closeEvent(QCloseEvent* event) {
    // The same questions and order as File > Exit; a No from either question keeps the frame open.
    if (confirmExit()) {
        saveLayout();
        m_autoSaver->finish();
        event->accept();
    } else
        event->ignore();
}

void FrmMapEdit::showGridOptions() {
    GridOptions options(m_state, m_dialogs, this);
    // The dialog is modal; the maps are redrawn only on OK.
    if (options.exec() != QDialog::Accepted) return;
    for (FrmMap* map : mapWindows())
        map->redrawAll();
}

void FrmMapEdit::toggleGrid() {
    setGridShown(!m_state.showGrid);
}

void FrmMapEdit::setGridShown(bool shown) {
    m_state.showGrid = shown;
    // The menu tick follows the state, whether the change came from the menu or from elsewhere.
    if (QAction* action = commandAction(QStringLiteral("toggleGrid"))) action->setChecked(shown);
    for (FrmMap* map : mapWindows())
        map->drawObjects();
}

void FrmMapEdit::showTileWindow() {
    m_tileDock->show();
    m_tileDock->raise();
}

void FrmMapEdit::addTile() {
    frmTiles()->addTile();
}

void FrmMapEdit::addTileGroup() {
    frmTiles()->addTileGroup(999);
}

void FrmMapEdit::saveTileSet() {
    const FileChoice choice = m_dialogs.saveFile(tileSetFileDialog(m_state.appDir));
    if (!choice.cancelled) frmTiles()->saveTileSet(choice.path);
}

void FrmMapEdit::openTileSet() {
    // A changed set is offered for saving first.
    if (!maybeSaveCatalogue(m_state, m_dialogs, CatalogueKind::Tile)) return;
    // Reached only after any changed tile set has been saved or discarded.
    const FileChoice choice = m_dialogs.openFile(tileSetFileDialog(m_state.appDir));
    if (!choice.cancelled) frmTiles()->openTileSet(choice.path);
}

void FrmMapEdit::showSpriteWindow() {
    showLibraryWindow(frmSprites());
}

void FrmMapEdit::addSprite() {
    frmSprites()->addSprite();
}

void FrmMapEdit::addSpriteGroup() {
    frmSprites()->addSpriteGroup(999);
}

void FrmMapEdit::saveSpriteSet() {
    const FileChoice choice = m_dialogs.saveFile(spriteSetFileDialog(m_state.appDir));
    if (!choice.cancelled) frmSprites()->saveSpriteSet(choice.path);
}

void FrmMapEdit::openSpriteSet() {
    // A changed set is offered for saving first.
    if (!maybeSaveCatalogue(m_state, m_dialogs, CatalogueKind::Sprite)) return;
    const FileChoice choice = m_dialogs.openFile(spriteSetFileDialog(m_state.appDir));
    if (!choice.cancelled) frmSprites()->openSpriteSet(choice.path);
}

FrmSprites* FrmMapEdit::frmSprites() {
    if (!m_frmSprites) m_frmSprites = new FrmSprites(m_state.sprites(), m_dialogs, this);
    return m_frmSprites;
}

FrmPrefabs* FrmMapEdit::frmPrefabs() const {
    return m_frmPrefabs;
}

FrmPrefabs* FrmMapEdit::showPrefabFactory() {
    if (!m_frmPrefabs) {
        // A child window with a fixed border, a title and a close box only;
        // closing it discards the window and its lists.
        m_frmPrefabs = new FrmPrefabs(m_state.prefabs(), m_dialogs);
        // The factory is made without a parent; addSubWindow gives it one in the workspace.
        QMdiSubWindow* sub = m_mdi->addSubWindow(
            m_frmPrefabs, Qt::SubWindow | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // The sub-window and the factory are both deleted when the window closes, unlike the other
        // library windows, which only hide.
        sub->setAttribute(Qt::WA_DeleteOnClose, true);
        m_frmPrefabs->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    // A fixed-size window shows at its own size, also in front of a
    // maximised map window (the workspace passes no maximised state on).
    showLibraryWindow(m_frmPrefabs);
    return m_frmPrefabs;
}

void FrmMapEdit::showEntieEditor() {
    // A top-level window beside the frame, not one of its children.
    FrmEntieEdit* editor = frmEntieEdit();
    editor->show();
    editor->raise();
    editor->activateWindow();
}

FrmEntieEdit* FrmMapEdit::frmEntieEdit() {
    if (!m_frmEntieEdit) {
        m_frmEntieEdit = new FrmEntieEdit(m_state.enties(), m_dialogs, this);
        // Before the entie editor replaces the loaded set, a changed set is offered for saving.
        m_frmEntieEdit->confirmReplace = [this] {
            return maybeSaveCatalogue(m_state, m_dialogs, CatalogueKind::Entie);
        };
    }
    return m_frmEntieEdit;
}

void FrmMapEdit::showInoEditor() {
    // A top-level window beside the frame, like the entie editor.
    FrmInos* editor = frmInos();
    editor->show();
    editor->raise();
    editor->activateWindow();
}

FrmInos* FrmMapEdit::frmInos() {
    if (!m_frmInos) {
        m_frmInos = new FrmInos(m_state.inos(), m_dialogs, this);
        m_frmInos->confirmReplace = [this] {
            return maybeSaveCatalogue(m_state, m_dialogs, CatalogueKind::Ino);
        };
    }
    return m_frmInos;
}

namespace {

QList<QMdiSubWindow*> visibleChildren(QMdiArea* mdi) {
    QList<QMdiSubWindow*> list;
    // Hidden and minimised children are left out, so they are neither moved nor counted.
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) list << sub;
    return list;
}

} // namespace

void FrmMapEdit::tileWindowsHorizontally() {
    // One above the other, each the full width of the workspace; none
    // smaller than its controls need (the workspace scrolls to the rest).
    const QList<QMdiSubWindow*> list = visibleChildren(m_mdi);
    if (list.isEmpty()) return;
    const QRect area = m_mdi->viewport()->rect();
    // At least 1 pixel high even when there are more windows than pixels of height.
    const int h = std::max(1, area.height() / int(list.size()));
    int y = 0;
    for (QMdiSubWindow* sub : list) {
        // The height a window's controls need at least.
        const QSize least = sub->minimumSizeHint();
        // For example, a viewport 600 high with three windows gives 200 each. A window that needs
        // 250 gets 250, and the next one starts at 450, so the last window can run past the edge.
        const int height = std::max(h, least.height());
        // Width is the viewport's, or more if the window needs it.
        sub->setGeometry(0, y, std::max(area.width(), least.width()), height);
        y += height;
    }
}

void FrmMapEdit::tileWindowsVertically() {
    // Side by side, each the full height of the workspace; none narrower
    // than its controls need.
    const QList<QMdiSubWindow*> list = visibleChildren(m_mdi);
    if (list.isEmpty()) return;
    const QRect area = m_mdi->viewport()->rect();
    // Same as horizontal tiling with the axes swapped. For example, 900 wide with three windows
    // gives 300 each, unless a window needs more.
    const int w = std::max(1, area.width() / int(list.size()));
    int x = 0;
    for (QMdiSubWindow* sub : list) {
        const QSize least = sub->minimumSizeHint();
        const int width = std::max(w, least.width());
        sub->setGeometry(x, 0, width, std::max(area.height(), least.height()));
        x += width;
    }
}

void FrmMapEdit::cascadeWindows() {
    m_mdi->cascadeSubWindows();
}

void FrmMapEdit::helpOnHelp() {
    m_dialogs.message(QStringLiteral("Too lazy to write help! :)"),
                      QStringLiteral("Help not avaible!"), MsgIcon::Exclamation);
}

void FrmMapEdit::showKeys() {
    // Made once and reused; later calls raise the same window.
    if (!m_frmKeys) m_frmKeys = new FrmKeys(this);
    m_frmKeys->show();
    m_frmKeys->raise();
    m_frmKeys->activateWindow();
}

void FrmMapEdit::showAbout() {
    frmSplash()->showCentred();
}

void FrmMapEdit::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The splash follows the frame only once it exists, and the settings dialog only if it has
    // been made.
    if (event->type() == QEvent::WindowStateChange && m_frmSplash)
        m_frmSplash->followFrame(isMinimized());
    if (event->type() == QEvent::WindowStateChange)
        if (auto* settings = findChild<FrmMapSettings*>(QString(), Qt::FindDirectChildrenOnly))
            settings->followFrame(isMinimized());
}

} // namespace varno

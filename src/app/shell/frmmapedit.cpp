#include "app/shell/frmmapedit.h"

#include "app/entie/frmentieedit.h"
#include "app/ino/frminos.h"
#include "app/map/frmmap.h"
#include "app/map/frmmapsettings.h"
#include "app/prefabs/frmprefabs.h"
#include "app/shell/autosaver.h"
#include "app/shell/frmsplash.h"
#include "app/shell/gridoptions.h"
#include "app/shell/icons.h"
#include "app/sprites/frmsprites.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "core/draw/colors.h"
#include "editor/session/cataloguesaving.h"
#include "editor/session/commands.h"
#include "editor/session/editorstate.h"
#include "editor/ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoGroup>

namespace varno {

FrmMapEdit::FrmMapEdit(EditorState& state, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FrmMapEdit"));
    setWindowTitle(QStringLiteral("Varno Map Editor v0.1"));
    resize(792, 554);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(kAppWorkspaceColor);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        auto* map = sub ? qobject_cast<FrmMap*>(sub->widget()) : nullptr;
        m_undoGroup->setActiveStack(map ? &map->document().undoStack() : nullptr);
    });

    buildMenus();
    buildToolbar();
    buildStatusBar();

    m_state.toolbarChanged = [this](int button, int down) {
        if (QAction* action = toolbarButton(button); action && action->isCheckable())
            action->setChecked(down != 0);
    };
    m_state.statusChanged = [this](int panel, const QString& text) {
        if (QLabel* label = statusPanel(panel)) label->setText(text);
    };
    m_state.prefabMade = [this] { showPrefabFactory()->refreshList(); };
    m_state.prefabsChanged = [this](const PrefabChange& change) {
        for (FrmMap* map : mapWindows())
            map->followPrefabs(change);
    };
    m_state.entieSetChanged = [this] {
        for (FrmMap* map : mapWindows())
            map->refreshEntieList();
    };
    m_state.tileSetChanged = [this] {
        for (FrmMap* map : mapWindows())
            map->redrawAll();
    };
    // Idle until startAutosave(): windows made in tests write nothing.
    m_autoSaver = new AutoSaver(*this);
}

FrmMapEdit::~FrmMapEdit() {
    // The state outlives the frame: drop the callbacks into it.
    m_state.toolbarChanged = nullptr;
    m_state.statusChanged = nullptr;
    m_state.entieSetChanged = nullptr;
    m_state.tileSetChanged = nullptr;
    m_state.prefabMade = nullptr;
    m_state.prefabsChanged = nullptr;
    // Map windows and the workspace going away with the frame must not call
    // back into it: closing sub-windows activates others on the way.
    for (FrmMap* map : mapWindows())
        disconnect(map, nullptr, this, nullptr);
    disconnect(m_mdi, nullptr, this, nullptr);
}

// Menus ----------------------------------------------------------------------

QAction* FrmMapEdit::addEntry(QMenu* menu, const QString& array, int index, const QString& caption,
                              const QKeySequence& shortcut) {
    // Captions are shown as written: an ampersand is not a mnemonic mark.
    QAction* action =
        menu->addAction(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setObjectName(array + QString::number(index));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

void FrmMapEdit::buildMenus() {
    QMenuBar* bar = menuBar();
    m_topMenus.fill(nullptr, 10);
    auto top = [&](int index, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(QStringLiteral("m%1").arg(index));
        menu->menuAction()->setObjectName(QStringLiteral("m%1").arg(index));
        m_topMenus[index] = menu;
        return menu;
    };
    // Each array's entries call its click event with their index.
    auto wire = [this](QAction* action, void (FrmMapEdit::*click)(int), int index) {
        connect(action, &QAction::triggered, this, [this, click, index] { (this->*click)(index); });
    };

    QMenu* file = top(0, QStringLiteral("File"));
    wire(addEntry(file, "f", 0, QStringLiteral("New"), QKeySequence(QStringLiteral("Ctrl+N"))),
         &FrmMapEdit::fClick, 0);
    wire(addEntry(file, "f", 1, QStringLiteral("Open"), QKeySequence(QStringLiteral("Ctrl+O"))),
         &FrmMapEdit::fClick, 1);
    wire(addEntry(file, "f", 2, QStringLiteral("Save..."), QKeySequence(QStringLiteral("Ctrl+S"))),
         &FrmMapEdit::fClick, 2);
    wire(addEntry(file, "f", 3, QStringLiteral("Save As..."),
                  QKeySequence(QStringLiteral("Ctrl+A"))),
         &FrmMapEdit::fClick, 3);
    wire(addEntry(file, "f", 4, QStringLiteral("Exit"), QKeySequence(QStringLiteral("Ctrl+E"))),
         &FrmMapEdit::fClick, 4);

    QMenu* edit = top(1, QStringLiteral("Edit"));
    // Undo and Redo act on the active map window's history; each names its
    // step ("Undo paint tiles") and is enabled only when there is one.
    m_undoGroup = new QUndoGroup(this);
    QAction* undo = m_undoGroup->createUndoAction(edit, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("editUndo"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = m_undoGroup->createRedoAction(edit, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("editRedo"));
    redo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    edit->addAction(redo);
    edit->addSeparator();
    wire(addEntry(edit, "e", 0, QStringLiteral("Cut object")), &FrmMapEdit::eClick, 0);
    QMenu* copy = edit->addMenu(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("e1"));
    copy->menuAction()->setObjectName(QStringLiteral("e1"));
    wire(addEntry(copy, "c", 0, QStringLiteral("Tile map")), &FrmMapEdit::cClick, 0);
    wire(addEntry(copy, "c", 1, QStringLiteral("Spec. map")), &FrmMapEdit::cClick, 1);
    wire(addEntry(copy, "c", 2, QStringLiteral("Tile & spec. maps")), &FrmMapEdit::cClick, 2);
    wire(addEntry(copy, "c", 3, QStringLiteral("Object"), QKeySequence(QStringLiteral("Ctrl+C"))),
         &FrmMapEdit::cClick, 3);
    wire(addEntry(edit, "e", 2, QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V"))),
         &FrmMapEdit::eClick, 2);
    QMenu* del = edit->addMenu(QStringLiteral("Delete"));
    del->setObjectName(QStringLiteral("e3"));
    del->menuAction()->setObjectName(QStringLiteral("e3"));
    wire(addEntry(del, "d", 0, QStringLiteral("Tile & spec. maps")), &FrmMapEdit::dClick, 0);
    wire(addEntry(del, "d", 1, QStringLiteral("Object")), &FrmMapEdit::dClick, 1);

    QMenu* view = top(2, QStringLiteral("View"));
    wire(addEntry(view, "v", 0, QStringLiteral("Grid options")), &FrmMapEdit::vClick, 0);

    QMenu* map = top(3, QStringLiteral("Map"));
    wire(addEntry(map, "s", 0, QStringLiteral("Settings")), &FrmMapEdit::sClick, 0);

    QMenu* tiles = top(4, QStringLiteral("Tiles"));
    wire(addEntry(tiles, "t", 0, QStringLiteral("Tile window")), &FrmMapEdit::tClick, 0);
    QMenu* tileAdd = tiles->addMenu(QStringLiteral("Add "));
    tileAdd->setObjectName(QStringLiteral("t1"));
    tileAdd->menuAction()->setObjectName(QStringLiteral("t1"));
    wire(addEntry(tileAdd, "a", 0, QStringLiteral("Tile")), &FrmMapEdit::aClick, 0);
    wire(addEntry(tileAdd, "a", 1, QStringLiteral("Tile group")), &FrmMapEdit::aClick, 1);
    wire(addEntry(tiles, "t", 2, QStringLiteral("Save this tile set")), &FrmMapEdit::tClick, 2);
    wire(addEntry(tiles, "t", 3, QStringLiteral("Open tile set")), &FrmMapEdit::tClick, 3);

    QMenu* sprites = top(5, QStringLiteral("Sprites"));
    wire(addEntry(sprites, "sp", 0, QStringLiteral("Sprite window")), &FrmMapEdit::spClick, 0);
    QMenu* spriteAdd = sprites->addMenu(QStringLiteral("Add"));
    spriteAdd->setObjectName(QStringLiteral("sp1"));
    spriteAdd->menuAction()->setObjectName(QStringLiteral("sp1"));
    wire(addEntry(spriteAdd, "as", 0, QStringLiteral("Sprite")), &FrmMapEdit::asClick, 0);
    wire(addEntry(spriteAdd, "as", 1, QStringLiteral("Sprite group")), &FrmMapEdit::asClick, 1);
    wire(addEntry(sprites, "sp", 2, QStringLiteral("Save this sprite set")), &FrmMapEdit::spClick,
         2);
    wire(addEntry(sprites, "sp", 3, QStringLiteral("Open sprite set")), &FrmMapEdit::spClick, 3);

    // The array m has no entry with index 6.
    QMenu* objects = top(7, QStringLiteral("Objects"));
    wire(addEntry(objects, "ee", 0, QStringLiteral("Entie editor")), &FrmMapEdit::eeClick, 0);
    wire(addEntry(objects, "ee", 1, QStringLiteral("Ino editor")), &FrmMapEdit::eeClick, 1);
    wire(addEntry(objects, "ee", 2, QStringLiteral("Prefab factory")), &FrmMapEdit::eeClick, 2);

    QMenu* window = top(8, QStringLiteral("Window"));
    wire(addEntry(window, "w", 0, QStringLiteral("Tile Horizontally")), &FrmMapEdit::wClick, 0);
    wire(addEntry(window, "w", 1, QStringLiteral("Tile Vertically")), &FrmMapEdit::wClick, 1);
    wire(addEntry(window, "w", 2, QStringLiteral("Cascade")), &FrmMapEdit::wClick, 2);

    QMenu* help = top(9, QStringLiteral("Help"));
    wire(addEntry(help, "h", 0, QStringLiteral("Help on Help")), &FrmMapEdit::hClick, 0);
    wire(addEntry(help, "h", 1, QStringLiteral("About...")), &FrmMapEdit::hClick, 1);

    // No map window yet: Edit and Map are disabled.
    topMenu(1)->menuAction()->setEnabled(false);
    topMenu(3)->menuAction()->setEnabled(false);
}

QAction* FrmMapEdit::menuEntry(const QString& array, int index) const {
    const QString name = array + QString::number(index);
    for (QAction* action : findChildren<QAction*>(name))
        return action;
    for (QMenu* menu : findChildren<QMenu*>(name))
        return menu->menuAction();
    return nullptr;
}

QMenu* FrmMapEdit::topMenu(int index) const {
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
    };
    const Button buttons[toolbar::Count] = {
        {"New map", false},
        {"Open map", false},
        {"Save map", false},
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
                action->setChecked(m_state.toolbarState(number) == 1);
                connect(action, &QAction::toggled, this, [this, number](bool down) {
                    m_state.setToolbarState(number, down ? 1 : 0);
                });
            }
            connect(action, &QAction::triggered, this, [this, number] { toolbarClick(number); });
        }
        action->setObjectName(QStringLiteral("TBfiles%1").arg(number));
        m_toolbarButtons << action;
    }
}

QAction* FrmMapEdit::toolbarButton(int number) const {
    if (number < 1 || number > m_toolbarButtons.size()) return nullptr;
    return m_toolbarButtons[number - 1];
}

void FrmMapEdit::toolbarClick(int number) {
    switch (number) {
    case 1:
        fClick(0);
        break;
    case 2:
        fClick(1);
        break;
    case 3:
        fClick(3);
        break;
    default:
        break; // toggles only change their state
    }
}

void FrmMapEdit::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statbar"));
    const char* tips[4] = {"Time", "Date", "Show mouse position", nullptr};
    for (int panel = 1; panel <= 4; ++panel) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("statbar%1").arg(panel));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (tips[panel - 1]) label->setToolTip(QString::fromLatin1(tips[panel - 1]));
        label->setMinimumWidth(panel <= 2 ? 80 : 120);
        if (panel >= 3) label->setText(m_state.statusText(panel));
        bar->addWidget(label, panel == 4 ? 1 : 0);
        m_statusPanels << label;
    }
    updateClock();
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &FrmMapEdit::updateClock);
    m_clock->start();
}

void FrmMapEdit::updateClock() {
    const QDateTime now = QDateTime::currentDateTime();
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
    if (before == 0) {
        topMenu(1)->menuAction()->setEnabled(true);
        topMenu(3)->menuAction()->setEnabled(true);
    }
    auto* map = new FrmMap(m_state, m_dialogs);
    map->setProperty("tag", QString::fromLatin1(FrmMap::kTag));
    map->setCaption(QStringLiteral("Unnamed%1").arg(m_state.mapcount));
    map->view().winNum = m_state.mapcount;
    map->saveRequested = [this](FrmMap* m) { return saveMap(m); };
    m_undoGroup->addStack(&map->document().undoStack());
    connect(map, &QObject::destroyed, this, &FrmMapEdit::mapWindowDestroyed);
    // A saved map drops its recovery copy at once.
    connect(&map->document(), &MapDocument::modifiedChanged, m_autoSaver, [this](bool modified) {
        if (!modified) m_autoSaver->saveCopies(false);
    });
    QMdiSubWindow* sub =
        m_mdi->addSubWindow(map, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                     Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(QStringLiteral("mapWindow%1").arg(m_state.mapcount));
    // Map windows open at their design size, however small the workspace.
    sub->resize(sub->sizeHint());
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    map->canvas()->setFocus();
    return map;
}

void FrmMapEdit::mapWindowDestroyed() {
    // A closed map drops its recovery copy, once the window is gone.
    QTimer::singleShot(0, m_autoSaver, [this] { m_autoSaver->saveCopies(false); });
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
    if (sub->widget()->property("tag").toString() != QLatin1String(FrmMap::kTag)) return nullptr;
    return qobject_cast<FrmMap*>(sub->widget());
}

QList<FrmMap*> FrmMapEdit::mapWindows() const {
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
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    window->show();
    sub->show();
    sub->raise();
    m_mdi->setActiveSubWindow(sub);
}

FrmTiles* FrmMapEdit::frmTiles() {
    if (!m_frmTiles) m_frmTiles = new FrmTiles(m_state.tiles(), m_dialogs, this);
    return m_frmTiles;
}

FrmSplash* FrmMapEdit::frmSplash() {
    if (!m_frmSplash) m_frmSplash = new FrmSplash(this);
    return m_frmSplash;
}

// Menu commands ----------------------------------------------------------------

namespace {

// The one map settings dialog of the frame, made on first use.
FrmMapSettings* mapSettingsDialog(FrmMapEdit* frame) {
    auto* dialog = frame->findChild<FrmMapSettings*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) dialog = new FrmMapSettings(frame->state(), frame->dialogs(), frame);
    return dialog;
}

} // namespace

void FrmMapEdit::fClick(int index) {
    switch (index) {
    case 0: // New, then its settings
        mapSettingsDialog(this)->showFor(newMapWindow());
        break;
    case 1: { // Open: always into a new window; a cancel creates none
        const FileChoice choice = m_dialogs.openFile(mapFileDialog(m_state.appDir));
        if (choice.cancelled) break;
        // The sets the map names replace the loaded ones: changed ones are
        // offered for saving first, and Cancel opens nothing.
        if (!confirmSetsReplacedBy(m_state, m_dialogs, choice.path)) break;
        newMapWindow()->openmap(choice.path);
        break;
    }
    case 2: // Save: to the map's own file; a map without one is saved as
        if (FrmMap* map = activeMapWindow()) saveMap(map);
        break;
    case 3: // Save As...: asks every time, the name used as given
        if (FrmMap* map = activeMapWindow()) saveMapAs(map);
        break;
    case 4: // Exit, after asking about every changed catalogue and map
        if (confirmExit()) {
            m_autoSaver->finish();
            QCoreApplication::exit(0);
        }
        break;
    default:
        break;
    }
}

bool FrmMapEdit::saveMap(FrmMap* map) {
    if (map->doc().filePath.isEmpty()) return saveMapAs(map);
    return map->savemap(map->doc().filePath);
}

bool FrmMapEdit::saveMapAs(FrmMap* map) {
    const FileChoice choice = m_dialogs.saveFile(mapFileDialog(m_state.appDir));
    if (choice.cancelled) return false;
    return map->savemap(choice.path);
}

bool FrmMapEdit::confirmCloseMaps() {
    const QList<FrmMap*> maps = mapWindows();
    for (FrmMap* map : maps) {
        if (!map->document().isModified()) continue;
        // The map asked about is the one in front.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(map->parentWidget()); sub && sub->isVisible())
            m_mdi->setActiveSubWindow(sub);
        if (!map->maybeSave()) return false;
    }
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
    if (confirmExit()) {
        m_autoSaver->finish();
        event->accept();
    } else
        event->ignore();
}

void FrmMapEdit::eClick(int index) {
    FrmMap* map = activeMapWindow();
    if (!map) return;
    switch (index) {
    case 0: // Cut object: copy the marked objects, then delete them
        if (map->doc().OBJselected == -1) return;
        map->copy_obj();
        map->deleteMarkedObjects();
        break;
    case 2: // Paste
        map->paste_obj();
        break;
    default:
        break;
    }
}

void FrmMapEdit::cClick(int) {
    // Every Copy entry copies the marked objects.
    if (FrmMap* map = activeMapWindow()) map->copy_obj();
}

void FrmMapEdit::dClick(int index) {
    FrmMap* map = activeMapWindow();
    if (!map) return;
    if (index == 0) {
        // Delete the tile map: every cell back to tile 0, after a question.
        if (m_dialogs.message(QStringLiteral("Clear every cell of this map to tile 0?"),
                              QStringLiteral("Delete tile map"), MsgIcon::Question,
                              MsgButtons::YesNo) != MsgResult::Yes)
            return;
        map->document().clearTiles();
    } else if (index == 1) {
        map->deleteMarkedObjects();
    }
}

void FrmMapEdit::vClick(int index) {
    if (index == 0) showGridOptions();
}

void FrmMapEdit::showGridOptions() {
    GridOptions options(m_state, m_dialogs, this);
    if (options.exec() != QDialog::Accepted) return;
    for (FrmMap* map : mapWindows())
        map->redrawAll();
}

void FrmMapEdit::sClick(int) {
    // The dialog edits one map window; without one it has nothing to show.
    if (FrmMap* map = activeMapWindow()) mapSettingsDialog(this)->showFor(map);
}

void FrmMapEdit::tClick(int index) {
    switch (index) {
    case 0: // Tile window
        showLibraryWindow(frmTiles());
        break;
    case 2: { // Save this tile set
        const FileChoice choice = m_dialogs.saveFile(tileSetFileDialog(m_state.appDir));
        if (!choice.cancelled) frmTiles()->saveTileSet(choice.path);
        break;
    }
    case 3: { // Open tile set, after offering a changed one for saving
        if (!maybeSaveCatalogue(m_state, m_dialogs, CatalogueKind::Tile)) break;
        const FileChoice choice = m_dialogs.openFile(tileSetFileDialog(m_state.appDir));
        if (!choice.cancelled) frmTiles()->openTileSet(choice.path);
        break;
    }
    default:
        break;
    }
}

void FrmMapEdit::aClick(int index) {
    switch (index) {
    case 0:
        frmTiles()->addTile();
        break; // Add > Tile
    case 1:
        frmTiles()->addTileGroup(999);
        break; // Add > Tile group
    default:
        break;
    }
}

void FrmMapEdit::spClick(int index) {
    switch (index) {
    case 0: // Sprite window
        showLibraryWindow(frmSprites());
        break;
    case 2: { // Save this sprite set
        const FileChoice choice = m_dialogs.saveFile(spriteSetFileDialog(m_state.appDir));
        if (!choice.cancelled) frmSprites()->saveSpriteSet(choice.path);
        break;
    }
    case 3: { // Open sprite set, after offering a changed one for saving
        if (!maybeSaveCatalogue(m_state, m_dialogs, CatalogueKind::Sprite)) break;
        const FileChoice choice = m_dialogs.openFile(spriteSetFileDialog(m_state.appDir));
        if (!choice.cancelled) frmSprites()->openSpriteSet(choice.path);
        break;
    }
    default:
        break;
    }
}

void FrmMapEdit::asClick(int index) {
    switch (index) {
    case 0:
        frmSprites()->addSprite();
        break; // Add > Sprite
    case 1:
        frmSprites()->addSpriteGroup(999);
        break; // Add > Sprite group
    default:
        break;
    }
}

FrmSprites* FrmMapEdit::frmSprites() {
    if (!m_frmSprites) m_frmSprites = new FrmSprites(m_state.sprites(), m_dialogs, this);
    return m_frmSprites;
}

void FrmMapEdit::eeClick(int index) {
    switch (index) {
    case 0:
        showEntieEditor();
        break;
    case 1:
        showInoEditor();
        break;
    case 2:
        showPrefabFactory();
        break;
    default:
        break;
    }
}

FrmPrefabs* FrmMapEdit::frmPrefabs() const {
    return m_frmPrefabs;
}

FrmPrefabs* FrmMapEdit::showPrefabFactory() {
    if (!m_frmPrefabs) {
        // A child window with a fixed border, a title and a close box only;
        // closing it discards the window and its lists.
        m_frmPrefabs = new FrmPrefabs(m_state.prefabs(), m_dialogs);
        QMdiSubWindow* sub = m_mdi->addSubWindow(
            m_frmPrefabs, Qt::SubWindow | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose, true);
        m_frmPrefabs->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    // A fixed-size window shows at its own size, also in front of a
    // maximised map window (which the workspace would otherwise pass on).
    const bool dontMaximize = m_mdi->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    showLibraryWindow(m_frmPrefabs);
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, dontMaximize);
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

void FrmMapEdit::wClick(int index) {
    switch (index) {
    case 0:
        tileWindowsHorizontally();
        break;
    case 1:
        tileWindowsVertically();
        break;
    case 2:
        m_mdi->cascadeSubWindows();
        break;
    default:
        break;
    }
}

namespace {

QList<QMdiSubWindow*> visibleChildren(QMdiArea* mdi) {
    QList<QMdiSubWindow*> list;
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) list << sub;
    return list;
}

} // namespace

void FrmMapEdit::tileWindowsHorizontally() {
    // One above the other, each the full width of the workspace.
    const QList<QMdiSubWindow*> list = visibleChildren(m_mdi);
    if (list.isEmpty()) return;
    const QRect area = m_mdi->viewport()->rect();
    const int h = std::max(1, area.height() / int(list.size()));
    for (int i = 0; i < list.size(); ++i)
        list[i]->setGeometry(0, i * h, area.width(), h);
}

void FrmMapEdit::tileWindowsVertically() {
    // Side by side, each the full height of the workspace.
    const QList<QMdiSubWindow*> list = visibleChildren(m_mdi);
    if (list.isEmpty()) return;
    const QRect area = m_mdi->viewport()->rect();
    const int w = std::max(1, area.width() / int(list.size()));
    for (int i = 0; i < list.size(); ++i)
        list[i]->setGeometry(i * w, 0, w, area.height());
}

void FrmMapEdit::hClick(int index) {
    if (index == 0) {
        m_dialogs.message(QStringLiteral("Too lazy to write help! :)"),
                          QStringLiteral("Help not avaible!"), MsgIcon::Exclamation);
    } else if (index == 1) {
        frmSplash()->showCentred();
    }
}

void FrmMapEdit::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_frmSplash)
        m_frmSplash->followFrame(isMinimized());
    if (event->type() == QEvent::WindowStateChange)
        if (auto* settings = findChild<FrmMapSettings*>(QString(), Qt::FindDirectChildrenOnly))
            settings->followFrame(isMinimized());
}

} // namespace varno

/*
 * Qt tests of the main editor frame, each built fresh over its own AppState and ScriptedDialogs,
 * so nothing carries from one test to the next. They cover the menu tree with its shortcuts and
 * command names, the Edit and Map menus following open map windows, map window numbering and blank
 * contents, and the toolbar and status bar tied to the state. They also cover copy, paste and
 * delete on the active map's document, tile and grid drawing, help and about, and MDI
 * arrangements. The scripted dialogs record every message and file dialog and answer them as set
 * beforehand (cancelFile, answerMessage), so no test waits on a real dialog. Two helpers walk the
 * menu bar by caption paths, and entries are run with trigger() rather than through open menus.
 */
#include "app/ino/frminos.h"
#include "app/map/frmmap.h"
#include "app/map/frmmapsettings.h"
#include "app/shell/frmloading.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/frmsplash.h"
#include "app/shell/mapactions.h"
#include "app/state/appstate.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

// Each private slot is one test; the static helpers are not run as tests because they are not
// slots.
class TestMainFrame : public QObject {
    Q_OBJECT

private:
    // The map's parent is its MDI sub window, so closing that closes the whole child window;
    // flushing DeferredDelete events then runs any deletion the close posted before the caller
    // checks counts or enabled menus.
    static void closeWindow(FrmMap* map) {
        map->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every entry under actions as a path of captions ("Edit/Copy/Object"),
    // in menu order; separators are left out.
    static QStringList menuPaths(const QList<QAction*>& actions, const QString& prefix = {}) {
        QStringList paths;
        for (QAction* action : actions) {
            if (action->isSeparator()) continue;
            const QString path = prefix + action->text();
            paths << path;
            // A submenu's own entry is listed before its children, and the children get its path
            // plus '/', so "Edit/Copy" is followed by "Edit/Copy/Tile map".
            if (action->menu()) paths << menuPaths(action->menu()->actions(), path + '/');
        }
        return paths;
    }

    // The menu bar's entry at a path of captions, or null.
    static QAction* menuEntry(FrmMapEdit& frame, const QString& path) {
        QList<QAction*> actions = frame.menuBar()->actions();
        QAction* found = nullptr;
        // One caption per menu level, compared exactly (a trailing space counts); the first match
        // at a level wins.
        for (const QString& caption : path.split('/')) {
            const auto at = std::find_if(actions.begin(), actions.end(),
                                         [&](QAction* a) { return a->text() == caption; });
            if (at == actions.end()) return nullptr;
            found = *at;
            // A leaf has no menu, so the next level is empty and any further caption fails:
            // "File/Exit/More" gives null.
            actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
        }
        return found;
    }

private slots:
    void loadingOpensOnThe51stTick() {
        FrmLoading loading;
        QSignalSpy finished(&loading, &FrmLoading::finished);
        loading.show();
        // tick() is called directly instead of waiting on the timer, so the count of ticks is
        // exact.
        for (int tick = 1; tick <= 50; ++tick)
            loading.tick();
        QCOMPARE(loading.bar()->value(), 50);
        QCOMPARE(finished.count(), 0);
        QVERIFY(loading.isVisible());
        loading.tick();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!loading.isVisible());
        // The timer's interval, in milliseconds, is checked only after the bar has finished.
        QCOMPARE(loading.timer()->interval(), 1);
    }

    // Every entry of the menu bar, in order, with its shortcut and the
    // command its action is named after (none for submenus and for Undo
    // and Redo, which the map windows' histories run).
    void menuTree() {
        // shortcut is compared with QKeySequence::toString, so "" means no shortcut; command is
        // both the action's objectName and the key for commandAction, and nullptr skips those two
        // checks.
        struct Entry {
            const char* path;
            const char* shortcut;
            const char* command;
        };
        // The array's order is the menu order, so any entry added to or moved in the menu bar must
        // be added or moved here too; captions must match exactly, including the trailing space in
        // "Tiles/Add ".
        const Entry entries[] = {
            {"File", "", nullptr},
            {"File/New", "Ctrl+N", "newMap"},
            {"File/Open", "Ctrl+O", "openMap"},
            {"File/Save...", "Ctrl+S", "saveMap"},
            {"File/Save As...", "Ctrl+A", "saveMapAs"},
            {"File/Recent maps", "", "recentMaps"},
            {"File/Recent maps/(none)", "", nullptr},
            {"File/Open game folder...", "", "chooseGameFolder"},
            {"File/Recent game folders", "", "recentGameFolders"},
            {"File/Recent game folders/(none)", "", nullptr},
            {"File/Exit", "Ctrl+E", "exitEditor"},
            {"Edit", "", nullptr},
            {"Edit/Undo", "Ctrl+Z", nullptr},
            {"Edit/Redo", "Ctrl+Y", nullptr},
            {"Edit/Cut object", "", "cutObjects"},
            {"Edit/Copy", "", nullptr},
            {"Edit/Copy/Tile map", "Ctrl+Shift+C", "copyTileMap"},
            {"Edit/Copy/Spec. map", "", "copySpecMap"},
            // Shown as "Tile & spec. maps": the ampersand is doubled so that
            // it is not taken for a mnemonic mark.
            {"Edit/Copy/Tile && spec. maps", "", "copyTileAndSpecMaps"},
            {"Edit/Copy/Object", "Ctrl+C", "copyObjects"},
            {"Edit/Paste", "Ctrl+V", "pasteObjects"},
            {"Edit/Paste at pointer", "Ctrl+Shift+V", "pasteObjectsAtPointer"},
            {"Edit/Delete", "", nullptr},
            {"Edit/Delete/Tile && spec. maps", "", "deleteTileMap"},
            {"Edit/Delete/Object", "", "deleteObjects"},
            {"View", "", nullptr},
            {"View/Grid options", "", "showGridOptions"},
            {"View/Show grid", "Ctrl+G", "toggleGrid"},
            {"View/Objects list", "", "showObjectList"},
            {"Map", "", nullptr},
            {"Map/Settings", "", "showMapSettings"},
            {"Tiles", "", nullptr},
            {"Tiles/Tile window", "", "showTileWindow"},
            {"Tiles/Add ", "", nullptr},
            {"Tiles/Add /Tile", "", "addTile"},
            {"Tiles/Add /Tile group", "", "addTileGroup"},
            {"Tiles/Save this tile set", "", "saveTileSet"},
            {"Tiles/Open tile set", "", "openTileSet"},
            {"Sprites", "", nullptr},
            {"Sprites/Sprite window", "", "showSpriteWindow"},
            {"Sprites/Add", "", nullptr},
            {"Sprites/Add/Sprite", "", "addSprite"},
            {"Sprites/Add/Sprite group", "", "addSpriteGroup"},
            {"Sprites/Save this sprite set", "", "saveSpriteSet"},
            {"Sprites/Open sprite set", "", "openSpriteSet"},
            {"Objects", "", nullptr},
            {"Objects/Entie editor", "", "showEntieEditor"},
            {"Objects/Ino editor", "", "showInoEditor"},
            {"Objects/Prefab factory", "", "showPrefabFactory"},
            {"Window", "", nullptr},
            {"Window/Tile Horizontally", "", "tileWindowsHorizontally"},
            {"Window/Tile Vertically", "", "tileWindowsVertically"},
            {"Window/Cascade", "", "cascadeWindows"},
            {"Window/Next window", "Ctrl+Tab", "nextWindow"},
            {"Window/Previous window", "Ctrl+Shift+Tab", "previousWindow"},
            {"Help", "", nullptr},
            {"Help/Keys and mouse", "F1", "showKeys"},
            {"Help/Help on Help", "", "helpOnHelp"},
            {"Help/About...", "", "showAbout"},
        };
        AppState state;
        ScriptedDialogs dialogs;
        // The frame is never shown; its menu bar exists from construction.
        FrmMapEdit frame(state, dialogs);
        QStringList expected;
        for (const Entry& e : entries)
            expected << QString::fromLatin1(e.path);
        // Comparing the whole flattened list first catches a missing, extra or misplaced entry in
        // one failure before any entry is looked at alone.
        QCOMPARE(menuPaths(frame.menuBar()->actions()), expected);
        for (const Entry& e : entries) {
            QAction* entry = menuEntry(frame, QString::fromLatin1(e.path));
            // On failure QVERIFY2 prints the path that was not found.
            QVERIFY2(entry, e.path);
            QCOMPARE(entry->shortcut().toString(), QString::fromLatin1(e.shortcut));
            if (!e.command) continue;
            QCOMPARE(entry->objectName(), QString::fromLatin1(e.command));
            // The lookup by command name must give the very action in the menu, so triggering by
            // name and choosing from the menu run the same thing.
            QCOMPARE(frame.commandAction(QString::fromLatin1(e.command)), entry);
        }
        // Save As also answers the common Ctrl+Shift+S.
        QVERIFY(
            frame.commandAction("saveMapAs")->shortcuts().contains(QKeySequence("Ctrl+Shift+S")));
        // The top-level menus keep their numbers; there is no menu 6.
        QCOMPARE(frame.topMenu(7)->title(), QString("Objects"));
        // Menu numbers are positions kept by the frame, not indexes into the menu bar, so a gap is
        // possible.
        QVERIFY(!frame.topMenu(6));
    }

    // Entries chosen through the menu bar by their captions run their
    // commands.
    void menuEntriesRunTheirCommands() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        // The size gives the MDI area room, so the tiling check further down sees distinct
        // positions.
        frame.resize(800, 600);
        frame.show();
        // trigger() emits the action's signal as a menu click would, without opening any menu.
        auto choose = [&](const char* path) {
            QAction* entry = menuEntry(frame, QString::fromLatin1(path));
            QVERIFY2(entry, path);
            entry->trigger();
        };

        // New both opens a map window and shows the map settings form; the form is hidden so it
        // stays out of later steps.
        choose("File/New");
        FrmMap* map = frame.activeMapWindow();
        QVERIFY(map);
        auto* settings = frame.findChild<FrmMapSettings*>("frmMapSettings");
        QVERIFY(settings && settings->isVisible());
        settings->hide();

        // Each cancelFile answers the next file dialog with a cancel; Save As and Open each record
        // exactly one dialog, and the cancelled Open adds no window.
        dialogs.cancelFile();
        choose("File/Save As...");
        QCOMPARE(dialogs.saveDialogs.size(), 1);
        dialogs.cancelFile();
        choose("File/Open");
        QCOMPARE(dialogs.openDialogs.size(), 1);
        QCOMPARE(frame.mapWindows().size(), 1);

        // mapForSetUp gives writable access to the MapDoc behind the window's document; two
        // objects, the first marked and selected.
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        doc.objs.resize(2);
        doc.objs[0].marked = true;
        doc.OBJselected = 0;
        // The entries follow what was set up.
        map->document().contentReplaced();
        // Copy > Spec. map then Paste takes the count from 2 to 3; marking the new object at index
        // 2 and Delete > Object brings it back to 2.
        choose("Edit/Copy/Spec. map");
        choose("Edit/Paste");
        QCOMPARE(doc.objCount(), int16_t(3));
        doc.objs[2].marked = true;
        choose("Edit/Delete/Object");
        QCOMPARE(doc.objCount(), int16_t(2));

        // With two windows, Tile Vertically puts them side by side: the same y and different x.
        FrmMap* second = frame.newMapWindow();
        choose("Window/Tile Vertically");
        QCOMPARE(map->parentWidget()->y(), second->parentWidget()->y());
        QVERIFY(map->parentWidget()->x() != second->parentWidget()->x());

        choose("Tiles/Tile window");
        QVERIFY(frame.frmTiles()->isVisible());
        choose("Objects/Ino editor");
        QVERIFY(frame.frmInos()->isVisible());
        frame.frmInos()->hide();

        // Earlier records are cleared so messageTexts holds only what Help on Help shows.
        dialogs.clearRecords();
        choose("Help/Help on Help");
        QCOMPARE(dialogs.messageTexts(), QStringList{"Too lazy to write help! :)"});
        choose("Help/About...");
        QVERIFY(frame.frmSplash()->isVisible());
        frame.frmSplash()->hide();
    }

    void editAndMapFollowMapWindows() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        // Reads the enabled state of a top-level menu's own entry in the bar; menus 1 and 3 are
        // Edit and Map in the frame's numbering.
        auto enabled = [&](int m) { return frame.topMenu(m)->menuAction()->isEnabled(); };
        QVERIFY(!enabled(1));
        QVERIFY(!enabled(3));
        FrmMap* first = frame.newMapWindow();
        QVERIFY(enabled(1) && enabled(3));
        FrmMap* second = frame.newMapWindow();
        // mapcount rises with each window opened and falls with each one closed; Edit and Map stay
        // enabled while at least one is open.
        QCOMPARE(state.mapcount, 2);
        closeWindow(first);
        QCOMPARE(state.mapcount, 1);
        QVERIFY(enabled(1) && enabled(3));
        closeWindow(second);
        QCOMPARE(state.mapcount, 0);
        QVERIFY(!enabled(1));
        QVERIFY(!enabled(3));
    }

    // Titles come from the window count, not from the highest number used.
    void windowNumbersFollowTheCount() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        frame.newMap();
        FrmMap* first = frame.activeMapWindow();
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QString("Unnamed1"));
        FrmMap* second = frame.newMapWindow();
        QCOMPARE(second->windowTitle(), QString("Unnamed2"));
        QCOMPARE(second->doc().winNum, 2);
        closeWindow(first);
        FrmMap* third = frame.newMapWindow();
        // After the first window closes the count is 1, so the next title is "Unnamed2" again, the
        // same as the window still open; the newest window becomes active.
        QCOMPARE(third->windowTitle(), QString("Unnamed2"));
        QCOMPARE(frame.activeMapWindow(), third);
    }

    void newMapWindowStartsBlank() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        // The frame is never shown; a map window and its widgets still exist, so their sizes and
        // geometry can be checked.
        FrmMap* map = frame.newMapWindow();
        const MapDoc& doc = varno::test::mapForSetUp(map->document());
        // A new map is 46 by 46 cells, every cell holding tile 0, with no objects, zoom 50, the
        // camera at 0 and OBJselected -1 for no selection.
        QCOMPARE(doc.tileMap.columns(), 46);
        QCOMPARE(doc.tileMap.rows(), 46);
        QVERIFY(std::all_of(doc.tileMap.cells().begin(), doc.tileMap.cells().end(),
                            [](uint8_t c) { return c == 0; }));
        QCOMPARE(doc.objCount(), int16_t(0));
        QCOMPARE(int(doc.zoom), 50);
        QCOMPARE(doc.camx, int16_t(0));
        QCOMPARE(doc.OBJselected, int16_t(-1));
        QCOMPARE(map->tag(), QString("321"));
        QCOMPARE(map->size(), QSize(510, 398));
        for (const char* name :
             {"cad",        "back",      "txtzoom",    "txtAlign",  "lblGroup",    "cmdPrefabs",
              "cmdGroup",   "cmdInsert", "cmbPrefabs", "txtMask",   "ObjCreation", "CBobj",
              "TxTobjname", "TxTstate",  "TxTtarget",  "TxTaction", "LSTdiscr",    "cbEnumVal",
              "TxTcustom",  "PBsprite",  "PBhide",     "lblSprite", "cmdRefresh",  "cmdCRobj"})
            QVERIFY2(map->findChild<QWidget*>(name), name);
        // The canvas and its scroll bars take the design's canvas place.
        const QRect canvas = map->findChild<QWidget*>("cad")->geometry();
        QCOMPARE(canvas.topLeft(), QPoint(8, 8));
        // The united rectangle of canvas and both scroll bars is exactly the 352 by 352 square at
        // (8, 8), so the bars sit inside that square, not outside it.
        QCOMPARE(canvas.united(map->findChild<QWidget*>("hScroll")->geometry())
                     .united(map->findChild<QWidget*>("vScroll")->geometry()),
                 QRect(8, 8, 352, 352));
    }

    void toolbarStartsAsDesigned() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        // Index 0 is padding so expected[b] lines up with button b; buttons 5, 6, 7 and 12 start
        // checked.
        const int expected[13] = {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};
        for (int b = 1; b <= 12; ++b) {
            QCOMPARE(state.toolbarState(b), expected[b]);
            QAction* button = frame.toolbarButton(b);
            QVERIFY(button);
            QCOMPARE(button->isChecked(), expected[b] == 1);
        }
        // Button 4 is a separator, yet it still has a number and a state of 0.
        QVERIFY(frame.toolbarButton(4)->isSeparator());
        QCOMPARE(frame.toolbarButton(9)->toolTip(), QString("object pickup using its frame"));
        // Pressing a toggle changes the state; setting the state moves the button.
        frame.toolbarButton(8)->trigger();
        QCOMPARE(state.toolbarState(8), 1);
        state.setToolbarState(12, 0);
        // The link runs both ways: a press writes the state, and a state change moves the button.
        QVERIFY(!frame.toolbarButton(12)->isChecked());
    }

    void statusBarPanels() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        // Panels are numbered from 1; panels 1 and 2 are only checked for being non-empty.
        QCOMPARE(frame.statusPanel(3)->text(), QString("Pos: 0 | 0"));
        QCOMPARE(frame.statusPanel(4)->text(), QString("Cam.Pos: 0 | 0"));
        QCOMPARE(frame.statusPanel(1)->toolTip(), QString("Time"));
        QVERIFY(!frame.statusPanel(1)->text().isEmpty());
        QVERIFY(!frame.statusPanel(2)->text().isEmpty());
        // Text set in the state reaches the panel at once.
        state.setStatusText(4, "Cam.Pos: 3 | 1");
        QCOMPARE(frame.statusPanel(4)->text(), QString("Cam.Pos: 3 | 1"));
    }

    void copyAndPasteNeedAMapWindow() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        // No window at all: nothing happens.
        frame.mapActions()->copyObjects();
        frame.mapActions()->pasteObjects();
        frame.mapActions()->deleteObjects();
        QVERIFY(dialogs.messages.isEmpty());

        FrmMap* map = frame.newMapWindow();
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        doc.objs.resize(2);
        doc.objs[0].marked = true;
        doc.objs[0].x = 300;
        doc.OBJselected = 0;
        frame.mapActions()->copyObjects();
        frame.mapActions()->pasteObjects();
        QCOMPARE(doc.objCount(), int16_t(3));
        // The copy of the marked object is appended at index 2 and keeps its x of 300.
        QCOMPARE(doc.objs[2].x, int16_t(300));

        // A non-map child window active: Copy and Paste do nothing.
        auto* other = new QWidget;
        // A non-map child window made active leaves no active map window, so Paste must not reach
        // the map that is still open.
        frame.showLibraryWindow(other);
        QVERIFY(!frame.activeMapWindow());
        frame.mapActions()->pasteObjects();
        QCOMPARE(doc.objCount(), int16_t(3));
    }

    void deleteObjectRemovesMarked() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        FrmMap* map = frame.newMapWindow();
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        doc.objs.resize(4);
        for (int i = 0; i < 4; ++i)
            doc.objs[i].id = QString::number(i);
        doc.objs[1].marked = doc.objs[3].marked = true;
        // Objects 1 and 3 are marked; deleting leaves "0" then "2", so the survivors keep their
        // order.
        frame.mapActions()->deleteObjects();
        QCOMPARE(doc.objCount(), int16_t(2));
        QCOMPARE(doc.objs[0].id, QString("0"));
        QCOMPARE(doc.objs[1].id, QString("2"));
    }

    void clearingTilesRedrawsEveryCell() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        QImage red(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        // Tile index 0 draws red and index 1 blue.
        state.tileLib.tilePics = {red, blue};
        FrmMap* map = frame.newMapWindow();
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        // Both bounds are inclusive, so rows 0 to maph and columns 0 to mapW are set.
        for (int r = 0; r <= doc.maph; ++r)
            for (int c = 0; c <= doc.mapW; ++c)
                doc.tileMap.set(r, c, 1);
        // After a camera step, drawmap only draws cells that changed.
        doc.camx = 2;
        // lcamx differs from camx, which marks a camera step, the case where only changed cells
        // are drawn.
        doc.lcamx = 1;
        map->redrawAll();
        // At zoom 50, pixel (60, 60) lies in the second screen cell in both directions.
        QCOMPARE(map->backBuffer()->image().pixelColor(60, 60), QColor(Qt::blue));
        // The confirmation is scripted as Yes before it is asked; the message's buttons are then
        // checked to be YesNo.
        dialogs.answerMessage(MsgResult::Yes);
        frame.mapActions()->deleteTileMap();
        QCOMPARE(dialogs.messages.last().buttons, MsgButtons::YesNo);
        QCOMPARE(doc.tileMap.at(1, 1), uint8_t(0));
        // The cleared cells hold tile 0 again, and both the back buffer and the canvas show red,
        // so the clear redrew every cell despite the camera step.
        QCOMPARE(map->backBuffer()->image().pixelColor(60, 60), QColor(Qt::red));
        QCOMPARE(map->canvas()->image().pixelColor(60, 60), QColor(Qt::red));
    }

    // View > Show grid draws the grid colour over every cell's first row
    // and column of pixels of every map window, and takes it away again.
    void showGridDrawsLinesOverTiles() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        QImage blue(8, 8, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // A new map holds tile 0 everywhere, so every cell draws blue.
        state.tileLib.tilePics = {blue, blue};
        state.gridcolor = 0x0000FF; // red, stored as 0x00BBGGRR
        FrmMap* first = frame.newMapWindow();
        FrmMap* second = frame.newMapWindow();
        for (FrmMap* map : {first, second})
            map->redrawAll();
        QCOMPARE(first->canvas()->image().pixelColor(50, 60), QColor(Qt::blue));

        QAction* toggle = frame.commandAction("toggleGrid");
        QVERIFY(toggle && toggle->isCheckable());
        toggle->trigger();
        QVERIFY(toggle->isChecked());
        for (FrmMap* map : {first, second}) {
            const QImage shown = map->canvas()->image();
            // At zoom 50, x = 50 is the first pixel column of the second cell and y = 100 the
            // first pixel row of the third, while (60, 60) lies inside a cell.
            QCOMPARE(shown.pixelColor(50, 60), QColor(Qt::red));  // a column's first pixels
            QCOMPARE(shown.pixelColor(60, 100), QColor(Qt::red)); // a row's first pixels
            QCOMPARE(shown.pixelColor(60, 60), QColor(Qt::blue)); // inside a cell
        }
        // The back buffer keeps the tiles alone.
        QCOMPARE(first->backBuffer()->image().pixelColor(50, 60), QColor(Qt::blue));

        // Calling the command directly also unchecks the action, so the action's state follows the
        // grid and not only its own clicks.
        frame.toggleGrid();
        QVERIFY(!toggle->isChecked());
        QCOMPARE(first->canvas()->image().pixelColor(50, 60), QColor(Qt::blue));
    }

    void helpAndAbout() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        frame.helpOnHelp();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QString("Too lazy to write help! :)"));
        QCOMPARE(dialogs.messages[0].title, QString("Help not avaible!"));
        // The message's text, title and icon are all part of the record the scripted dialogs keep.
        QCOMPARE(dialogs.messages[0].icon, MsgIcon::Exclamation);

        frame.showAbout();
        FrmSplash* about = frame.frmSplash();
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), QString("About Us"));
        QVERIFY(about->isModal());
        auto* credits = about->findChild<QTextEdit*>("txtCreatorz");
        // The credits are checked only by how their text ends.
        QVERIFY(credits->toPlainText().endsWith("2002"));
        // It opens at its first line, not scrolled to its end.
        QCOMPARE(credits->verticalScrollBar()->value(), 0);
        QCOMPARE(credits->textCursor().position(), 0);
        // OK hides the form; showing About again reuses the same FrmSplash rather than making a
        // new one.
        about->findChild<QPushButton*>("cmdOk")->click();
        QVERIFY(!about->isVisible());
        frame.showAbout();
        QCOMPARE(frame.frmSplash(), about);
        QVERIFY(about->isVisible());
        about->hide();
    }

    void windowArrangements() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.resize(800, 600);
        frame.show();
        FrmMap* a = frame.newMapWindow();
        FrmMap* b = frame.newMapWindow();
        // Horizontally stacks the windows one above the other (same x, different y); Vertically
        // sets them side by side.
        frame.tileWindowsHorizontally();
        QCOMPARE(a->parentWidget()->x(), b->parentWidget()->x());
        QVERIFY(a->parentWidget()->y() != b->parentWidget()->y());
        frame.tileWindowsVertically();
        QCOMPARE(a->parentWidget()->y(), b->parentWidget()->y());
        QVERIFY(a->parentWidget()->x() != b->parentWidget()->x());
    }
};

// Runs the slots under a QApplication, which the widgets built in these tests need.
VARNO_TEST_MAIN(TestMainFrame, QApplication)
#include "tst_mainframe.moc"

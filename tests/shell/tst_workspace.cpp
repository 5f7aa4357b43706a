#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/windowmenu.h"
#include "app/state/appstate.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "testpaths.h"
#include "varnotest.h"

using namespace varno;

namespace {

QMdiSubWindow* subOf(FrmMap* map) {
    return qobject_cast<QMdiSubWindow*>(map->parentWidget());
}

// The main frame on the sample game with two copies of village.map side by
// side, the second one active.
struct TwoMaps {
    AppState state;
    ScriptedDialogs dialogs;
    FrmMapEdit frame{state, dialogs};
    FrmMap* a = nullptr;
    FrmMap* b = nullptr;

    TwoMaps() {
        state.appDir = test::sampleGame();
        frame.resize(1100, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        a = frame.newMapWindow();
        QVERIFY(a->openmap(state.appDir + "/maps/village.map"));
        b = frame.newMapWindow();
        QVERIFY(b->openmap(state.appDir + "/maps/village.map"));
        frame.tileWindowsVertically();
        frame.mdiArea()->setActiveSubWindow(subOf(b));
        QCOMPARE(frame.activeMapWindow(), b);
    }
    // The point of the frame's own window over canvas point p of map.
    QPoint framePoint(FrmMap* map, QPoint p) const {
        return map->canvas()->mapTo(frame.window(), p);
    }
    // Presses, drags and releases through the window system's path, as a
    // user's hand does: the press reaches the frame's window first.
    void stroke(FrmMap* map, QPoint from, QPoint to) {
        QWindow* w = frame.windowHandle();
        QTest::mouseMove(w, framePoint(map, from));
        QTest::mousePress(w, Qt::LeftButton, {}, framePoint(map, from));
        QTest::mouseMove(w, framePoint(map, to));
        QTest::mouseRelease(w, Qt::LeftButton, {}, framePoint(map, to));
    }
    QList<QRect> geometries() const {
        QList<QRect> list;
        for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
            list << sub->geometry();
        return list;
    }
};

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    // A press on a map window that is not active brings it to the front and
    // paints nothing, neither at the press nor along its drag; the next press
    // paints.
    void pressOnAnInactiveWindowOnlyActivatesIt() {
        TwoMaps t;
        const QList<QRect> before = t.geometries();
        const TileGrid cells = t.a->doc().tileMap;
        t.state.selTile = 7;
        const int zoom = t.a->doc().zoom;
        const QPoint from(zoom / 2, zoom / 2), to(zoom * 3 + zoom / 2, zoom / 2);
        t.stroke(t.a, from, to);
        QCOMPARE(t.frame.activeMapWindow(), t.a);
        QVERIFY(t.a->doc().tileMap == cells);
        QVERIFY(!t.a->document().isModified());
        QCOMPARE(t.geometries(), before);
        // The window is active now: the same stroke paints.
        QTest::qWait(1);
        t.stroke(t.a, from, to);
        QCOMPARE(t.a->doc().tileMap.at(0, 0), uint8_t(7));
        QCOMPARE(t.a->doc().tileMap.at(0, 3), uint8_t(7));
        QCOMPARE(t.geometries(), before);
    }

    // A press on an object of an inactive window does not pick it.
    void pressOnAnInactiveWindowPicksNoObject() {
        TwoMaps t;
        const MapDoc& doc = t.a->doc();
        QVERIFY(doc.objCount() > 0);
        const int picked = 0;
        const MapObj o = doc.objs[0];
        // The view with the object's label near its corner.
        t.a->view().camx = int16_t(o.x / 100);
        t.a->view().camy = int16_t(o.y / 100);
        t.a->redrawAll();
        const QPoint label(int(o.x / 100.0 * doc.zoom) - doc.camx * doc.zoom + 3,
                           int(o.y / 100.0 * doc.zoom) - doc.camy * doc.zoom + 3);
        QVERIFY(t.a->canvas()->rect().adjusted(0, 0, -40, -40).contains(label));
        t.stroke(t.a, label, label + QPoint(40, 40));
        QCOMPARE(t.frame.activeMapWindow(), t.a);
        QCOMPARE(doc.OBJselected, int16_t(-1));
        QCOMPARE(doc.objs[size_t(picked)].x, o.x);
        QCOMPARE(doc.objs[size_t(picked)].y, o.y);
        QVERIFY(!t.a->document().isModified());
    }

    // Activating a window never maximises it after another was maximised.
    void activationPassesNoMaximisedStateOn() {
        TwoMaps t;
        subOf(t.b)->showMaximized();
        const QRect aBefore = subOf(t.a)->geometry();
        t.frame.mdiArea()->setActiveSubWindow(subOf(t.a));
        QCOMPARE(t.frame.activeMapWindow(), t.a);
        QVERIFY(!subOf(t.a)->isMaximized());
        QCOMPARE(subOf(t.a)->geometry(), aBefore);
    }

    // Below its three entries the Window menu names the keys that step
    // through the windows and lists the open ones, the active one checked;
    // an entry brings its window to the front.
    void windowMenuListsAndActivates() {
        TwoMaps t;
        t.b->setCaption("Second & last");
        WindowMenu* menu = t.frame.windowMenu();
        QMenu* window = t.frame.topMenu(8);
        emit window->aboutToShow();
        QList<QAction*> entries = menu->windowEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0]->text(), QString("&1 ") + t.a->windowTitle());
        QCOMPARE(entries[1]->text(), QString("&2 Second && last"));
        QVERIFY(!entries[0]->isChecked());
        QVERIFY(entries[1]->isChecked());
        QCOMPARE(t.frame.commandAction("nextWindow")->shortcut(), QKeySequence("Ctrl+Tab"));
        QCOMPARE(t.frame.commandAction("previousWindow")->shortcut(),
                 QKeySequence("Ctrl+Shift+Tab"));

        entries[0]->trigger();
        QCOMPARE(t.frame.activeMapWindow(), t.a);
        emit window->aboutToShow();
        entries = menu->windowEntries();
        QVERIFY(entries[0]->isChecked());
        QVERIFY(!entries[1]->isChecked());

        // The keys step through the windows.
        t.frame.commandAction("nextWindow")->trigger();
        QCOMPARE(t.frame.activeMapWindow(), t.b);
        t.frame.commandAction("previousWindow")->trigger();
        QCOMPARE(t.frame.activeMapWindow(), t.a);

        // A closed window leaves the list.
        subOf(t.b)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        emit window->aboutToShow();
        QCOMPARE(menu->windowEntries().size(), 1);
    }

    // The tile window starts docked on the right of the workspace; it can
    // go to the left, float and dock again; choosing a tile leaves the
    // maps as they were, the active one active.
    void tileWindowDocksBesideTheWorkspace() {
        TwoMaps t;
        QDockWidget* dock = t.frame.tileDock();
        FrmTiles* tiles = t.frame.frmTiles();
        QCOMPARE(tiles->parentWidget(), dock);
        QVERIFY(tiles->isVisible());
        QCOMPARE(t.frame.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // Beside the workspace, not over it.
        QVERIFY(!dock->geometry().intersects(t.frame.mdiArea()->geometry()));
        QVERIFY(dock->geometry().left() >= t.frame.mdiArea()->geometry().right());
        QVERIFY(t.frame.mdiArea()->subWindowList().size() == 2);

        const QList<QRect> before = t.geometries();
        tiles->openTileSet(t.state.appDir + "/graph/tilesets/standart.tsf");
        tiles->chooseTile(3);
        QTest::mouseClick(tiles->tileBox(1), Qt::LeftButton);
        QCOMPARE(t.state.selTile, int16_t(tiles->boxTile(1)));
        QCOMPARE(t.frame.activeMapWindow(), t.b);
        QCOMPARE(t.geometries(), before);

        t.frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
        QCoreApplication::processEvents();
        QCOMPARE(t.frame.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        QVERIFY(dock->geometry().right() <= t.frame.mdiArea()->geometry().left());
        dock->setFloating(true);
        QVERIFY(dock->isFloating());
        QVERIFY(tiles->isVisible());
        dock->setFloating(false);
        QCOMPARE(t.frame.dockWidgetArea(dock), Qt::LeftDockWidgetArea);

        // Closed, Tiles > Tile window shows it again with its state.
        dock->close();
        QVERIFY(!tiles->isVisible());
        t.frame.commandAction("showTileWindow")->trigger();
        QVERIFY(tiles->isVisible());
        QCOMPARE(t.state.selTile, int16_t(tiles->boxTile(1)));
    }

    // Windows tiled in a narrow workspace keep the width their controls
    // need: no panel is cut.
    void tiledWindowsKeepTheirControlsWhole() {
        TwoMaps t;
        t.frame.resize(700, 600);
        QCoreApplication::processEvents();
        for (auto arrange :
             {&FrmMapEdit::tileWindowsVertically, &FrmMapEdit::tileWindowsHorizontally}) {
            (t.frame.*arrange)();
            for (FrmMap* map : {t.a, t.b}) {
                QVERIFY(map->width() >= map->minimumWidth());
                QVERIFY(map->height() >= map->minimumHeight());
            }
        }
    }
};

VARNO_TEST_MAIN(TestWorkspace, QApplication)
#include "tst_workspace.moc"

// The Edit and Map entries of the main frame: each enabled while its command
// would act on the active map window, following that window's state and the
// change of the active window, keys included.

#include "app/map/frmmap.h"
#include "app/map/objectsdock.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/mapactions.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "core/io/paths.h"
#include "editor/map/canvastiles.h"
#include "editor/map/mapentries.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// The main frame on the sample game, active, driven as the designer drives
// it: the objects list, presses and drags on the canvas, keys and menu
// entries.
struct Editor {
    AppState state;
    ScriptedDialogs dialogs;
    FrmMapEdit frame{state, dialogs};

    Editor() {
        state.appDir = test::sampleGame();
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
    }
    FrmMap* map() const { return frame.activeMapWindow(); }
    QPoint cellPoint(int row, int col) const {
        const MapDoc& doc = map()->doc();
        return {(col - doc.camx) * doc.zoom + doc.zoom / 2,
                (row - doc.camy) * doc.zoom + doc.zoom / 2};
    }
    void move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton) const {
        PictureBox* cad = map()->canvas();
        QMouseEvent e(QEvent::MouseMove, p, cad->mapToGlobal(p), Qt::NoButton, buttons, {});
        QApplication::sendEvent(cad, &e);
    }
    void drag(QPoint from, QPoint to) const {
        move(from);
        QTest::mousePress(map()->canvas(), Qt::LeftButton, {}, from);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(map()->canvas(), Qt::LeftButton, {}, to);
    }
    // The objects list's rows chosen as a click and Ctrl+clicks choose them.
    void chooseRows(const QList<int>& rows) const {
        QItemSelectionModel* chosen = frame.objectsDock()->table()->selectionModel();
        chosen->clearSelection();
        for (int row : rows)
            chosen->select(frame.objectsDock()->table()->model()->index(row, 0),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A key where the focus is: the active map's canvas, else the frame.
    void key(const QKeySequence& keys) const {
        QWidget* to = map() ? static_cast<QWidget*>(map()->canvas())
                            : static_cast<QWidget*>(const_cast<FrmMapEdit*>(&frame));
        to->setFocus();
        QTest::keySequence(to, keys);
    }
    QMdiSubWindow* window(int number) const {
        return frame.mdiArea()->findChild<QMdiSubWindow*>(
            QStringLiteral("mapWindow%1").arg(number));
    }

    // One step of a row: "open" (village.map), "pick" (a press on an
    // object's label), "list N M ..." (rows chosen in the objects list),
    // "cells" (a cell selection dragged with the Select cells tool), a key
    // sequence ("Ctrl+C", "Escape"), a command's entry by name, "new" (a
    // new map window), "first" (map window 1 activated), "sprites" (the
    // sprite window activated), "close" (the active window closed),
    // "delete" (the active map window deleted, its child window left).
    void run(const QString& step) {
        QStringList words = step.split(' ');
        const QString verb = words.takeFirst();
        if (verb == "open") {
            QVERIFY(frame.openMapFile(dataPath(state.appDir, sub::maps, "village.map")));
        } else if (verb == "pick") {
            const MapObj& o = map()->doc().objs[0];
            const QPoint label(int(o.x / 100.0 * map()->doc().zoom) + 3,
                               int(o.y / 100.0 * map()->doc().zoom) + 3);
            move(label);
            QTest::mousePress(map()->canvas(), Qt::LeftButton, {}, label);
            QTest::mouseRelease(map()->canvas(), Qt::LeftButton, {}, label);
            QCOMPARE(map()->doc().OBJselected, int16_t(0));
        } else if (verb == "list") {
            QList<int> rows;
            for (const QString& word : words)
                rows << word.toInt();
            chooseRows(rows);
            QVERIFY(map()->doc().OBJselected >= 0);
        } else if (verb == "cells") {
            key(QKeySequence(Qt::Key_R));
            drag(cellPoint(8, 14), cellPoint(9, 16));
            QVERIFY(map()->tiles().selection());
            QCOMPARE(map()->doc().OBJselected, int16_t(-1));
        } else if (verb == "new") {
            frame.newMapWindow();
        } else if (verb == "first") {
            frame.mdiArea()->setActiveSubWindow(window(1));
        } else if (verb == "sprites") {
            frame.showSpriteWindow();
            QVERIFY(!frame.activeMapWindow());
        } else if (verb == "delete") {
            delete map();
        } else if (verb == "close") {
            frame.mdiArea()->activeSubWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else if (QAction* entry = frame.commandAction(verb)) {
            entry->trigger();
        } else {
            const QKeySequence keys(step);
            QVERIFY2(!keys.isEmpty(), qPrintable(step));
            key(keys);
        }
    }

    // The enabled entries of Edit and Map, Undo and Redo first.
    QStringList enabledEntries() const {
        QStringList names;
        for (const QString& name : QStringList{"editUndo", "editRedo"} + MapEntries::commands())
            if (frame.commandAction(name)->isEnabled()) names << name;
        return names;
    }
};

} // namespace

class TestMapActions : public QObject {
    Q_OBJECT
private slots:
    void entriesFollowTheActiveMap_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("enabled");
        const QStringList always = {"deleteTileMap", "showMapSettings"};
        const QStringList objects = {"cutObjects",          "copyTileMap",    "copySpecMap",
                                     "copyTileAndSpecMaps", "copyObjects",    "deleteTileMap",
                                     "deleteObjects",       "showMapSettings"};
        const QStringList copied = {
            "cutObjects",    "copyTileMap",    "copySpecMap",           "copyTileAndSpecMaps",
            "copyObjects",   "pasteObjects",   "pasteObjectsAtPointer", "deleteTileMap",
            "deleteObjects", "showMapSettings"};
        const QStringList paste = {"pasteObjects", "pasteObjectsAtPointer", "deleteTileMap",
                                   "showMapSettings"};
        auto with = [](QStringList first, const QStringList& then) { return first + then; };

        QTest::newRow("no map") << QStringList() << QStringList();
        QTest::newRow("nothing marked, nothing copied") << QStringList{"open"} << always;
        QTest::newRow("one object picked on the canvas") << QStringList{"open", "pick"} << objects;
        QTest::newRow("several chosen in the list") << QStringList{"open", "list 0 1 2"} << objects;
        QTest::newRow("after Ctrl+C") << QStringList{"open", "list 0 1", "Ctrl+C"} << copied;
        QTest::newRow("after copy, Delete > Object")
            << QStringList{"open", "list 0 1", "Ctrl+C", "deleteObjects"}
            << with({"editUndo"}, paste);
        // The objects come back marked, none selected: only Delete > Object
        // acts on them.
        QTest::newRow("after delete, Ctrl+Z")
            << QStringList{"open", "list 0 1", "Ctrl+C", "deleteObjects", "Ctrl+Z"}
            << QStringList{"editRedo",      "pasteObjects",  "pasteObjectsAtPointer",
                           "deleteTileMap", "deleteObjects", "showMapSettings"};
        QTest::newRow("after Cut object")
            << QStringList{"open", "list 0 1", "cutObjects"} << with({"editUndo"}, paste);
        QTest::newRow("after Ctrl+V")
            << QStringList{"open", "list 0 1", "Ctrl+C", "Escape", "Ctrl+V"}
            << with({"editUndo"}, paste);
        QTest::newRow("cells selected")
            << QStringList{"open", "cells"}
            << QStringList{"copyTileMap", "deleteTileMap", "showMapSettings"};
        QTest::newRow("cell selection dropped with Escape")
            << QStringList{"open", "cells", "Escape"} << always;
        QTest::newRow("cells copied into the stamp")
            << QStringList{"open", "cells", "Ctrl+Shift+C"} << always;
        QTest::newRow("copied in another map window")
            << QStringList{"open", "list 0", "Ctrl+C", "new"} << always;
        QTest::newRow("back to the window with the copy")
            << QStringList{"open", "list 0", "Ctrl+C", "new", "first"} << copied;
        QTest::newRow("the other map window closed")
            << QStringList{"open", "list 0", "Ctrl+C", "new", "close"} << copied;
        QTest::newRow("a library window active")
            << QStringList{"open", "list 0", "Ctrl+C", "sprites"} << QStringList();
        // Its document goes before the window: nothing of it is read then.
        QTest::newRow("the map window deleted")
            << QStringList{"open", "list 0", "Ctrl+C", "delete"} << QStringList();
        QTest::newRow("the last map window closed")
            << QStringList{"open", "list 0", "Ctrl+C", "close"} << QStringList();
    }

    void entriesFollowTheActiveMap() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, enabled);
        Editor ed;
        for (const QString& step : steps) {
            ed.run(step);
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(ed.enabledEntries(), enabled);
    }

    // The keys of a disabled entry do nothing: Ctrl+V with nothing copied
    // leaves the marks, which a paste clears; after a copy it pastes.
    void keysOfADisabledEntryDoNothing() {
        Editor ed;
        ed.run("open");
        ed.run("list 0 1");
        const MapDoc& doc = ed.map()->doc();
        const int objects = doc.objCount();
        ed.key(QKeySequence("Ctrl+V"));
        QVERIFY(doc.objs[0].marked && doc.objs[1].marked);
        QCOMPARE(doc.objCount(), objects);
        ed.key(QKeySequence("Ctrl+C"));
        ed.key(QKeySequence("Ctrl+V"));
        QCOMPARE(doc.objCount(), objects + 2);
        QVERIFY(!doc.objs[0].marked && !doc.objs[1].marked);
    }
};

VARNO_TEST_MAIN(TestMapActions, QApplication)
#include "tst_mapactions.moc"

#include "app/map/frmmap.h"
#include "app/shell/frmloading.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/frmsplash.h"
#include "app/ui/picturebox.h"
#include "editor/session/editorstate.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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

class TestMainFrame : public QObject {
    Q_OBJECT

private:
    static void closeWindow(FrmMap* map) {
        map->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void loadingOpensOnThe51stTick() {
        FrmLoading loading;
        QSignalSpy finished(&loading, &FrmLoading::finished);
        loading.show();
        for (int tick = 1; tick <= 50; ++tick)
            loading.tick();
        QCOMPARE(loading.bar()->value(), 50);
        QCOMPARE(finished.count(), 0);
        QVERIFY(loading.isVisible());
        loading.tick();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!loading.isVisible());
        QCOMPARE(loading.timer()->interval(), 1);
    }

    void menuTree_data() {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("f0") << "f" << 0 << "New"
                            << "Ctrl+N";
        QTest::newRow("f1") << "f" << 1 << "Open"
                            << "Ctrl+O";
        QTest::newRow("f2") << "f" << 2 << "Save..."
                            << "Ctrl+S";
        QTest::newRow("f3") << "f" << 3 << "Save As..."
                            << "Ctrl+A";
        QTest::newRow("f4") << "f" << 4 << "Exit"
                            << "Ctrl+E";
        QTest::newRow("e0") << "e" << 0 << "Cut object"
                            << "";
        QTest::newRow("e1") << "e" << 1 << "Copy"
                            << "";
        // Shown as "Tile & spec. maps": the ampersand is doubled so that
        // it is not taken for a mnemonic mark.
        QTest::newRow("c2") << "c" << 2 << "Tile && spec. maps"
                            << "";
        QTest::newRow("c3") << "c" << 3 << "Object"
                            << "Ctrl+C";
        QTest::newRow("e2") << "e" << 2 << "Paste"
                            << "Ctrl+V";
        QTest::newRow("d1") << "d" << 1 << "Object"
                            << "";
        QTest::newRow("v0") << "v" << 0 << "Grid options"
                            << "";
        QTest::newRow("s0") << "s" << 0 << "Settings"
                            << "";
        QTest::newRow("t1") << "t" << 1 << "Add "
                            << "";
        QTest::newRow("a1") << "a" << 1 << "Tile group"
                            << "";
        QTest::newRow("sp1") << "sp" << 1 << "Add"
                             << "";
        QTest::newRow("as0") << "as" << 0 << "Sprite"
                             << "";
        QTest::newRow("ee2") << "ee" << 2 << "Prefab factory"
                             << "";
        QTest::newRow("w0") << "w" << 0 << "Tile Horizontally"
                            << "";
        QTest::newRow("h0") << "h" << 0 << "Help on Help"
                            << "";
        QTest::newRow("h1") << "h" << 1 << "About..."
                            << "";
        QTest::newRow("m7") << "m" << 7 << "Objects"
                            << "";
    }

    void menuTree() {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        QAction* entry = frame.menuEntry(array, index);
        QVERIFY(entry);
        QCOMPARE(entry->text(), caption);
        QCOMPARE(entry->shortcut().toString(), shortcut);
        QVERIFY(!frame.menuEntry("m", 6));
    }

    void editAndMapFollowMapWindows() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        auto enabled = [&](int m) { return frame.topMenu(m)->menuAction()->isEnabled(); };
        QVERIFY(!enabled(1));
        QVERIFY(!enabled(3));
        FrmMap* first = frame.newMapWindow();
        QVERIFY(enabled(1) && enabled(3));
        FrmMap* second = frame.newMapWindow();
        QCOMPARE(state.mapcount, 2);
        closeWindow(first);
        QCOMPARE(state.mapcount, 1);
        QVERIFY(enabled(1) && enabled(3));
        closeWindow(second);
        QCOMPARE(state.mapcount, 0);
        QVERIFY(!enabled(1));
        QVERIFY(!enabled(3));
    }

    void windowNumbersFollowTheCount() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        frame.menuEntry("f", 0)->trigger();
        FrmMap* first = frame.activeMapWindow();
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QString("Unnamed1"));
        FrmMap* second = frame.newMapWindow();
        QCOMPARE(second->windowTitle(), QString("Unnamed2"));
        QCOMPARE(second->doc().winNum, 2);
        closeWindow(first);
        FrmMap* third = frame.newMapWindow();
        QCOMPARE(third->windowTitle(), QString("Unnamed2"));
        QCOMPARE(frame.activeMapWindow(), third);
    }

    void newMapWindowStartsBlank() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        FrmMap* map = frame.newMapWindow();
        const MapDoc& doc = varno::test::mapForSetUp(map->document());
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
        QCOMPARE(canvas.united(map->findChild<QWidget*>("hScroll")->geometry())
                     .united(map->findChild<QWidget*>("vScroll")->geometry()),
                 QRect(8, 8, 352, 352));
    }

    void toolbarStartsAsDesigned() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        const int expected[13] = {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};
        for (int b = 1; b <= 12; ++b) {
            QCOMPARE(state.toolbarState(b), expected[b]);
            QAction* button = frame.toolbarButton(b);
            QVERIFY(button);
            QCOMPARE(button->isChecked(), expected[b] == 1);
        }
        QVERIFY(frame.toolbarButton(4)->isSeparator());
        QCOMPARE(frame.toolbarButton(9)->toolTip(), QString("object pickup using its frame"));
        // Pressing a toggle changes the state; setting the state moves the button.
        frame.toolbarButton(8)->trigger();
        QCOMPARE(state.toolbarState(8), 1);
        state.setToolbarState(12, 0);
        QVERIFY(!frame.toolbarButton(12)->isChecked());
    }

    void statusBarPanels() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        QCOMPARE(frame.statusPanel(3)->text(), QString("Pos: 0 | 0"));
        QCOMPARE(frame.statusPanel(4)->text(), QString("Cam.Pos: 0 | 0"));
        QCOMPARE(frame.statusPanel(1)->toolTip(), QString("Time"));
        QVERIFY(!frame.statusPanel(1)->text().isEmpty());
        QVERIFY(!frame.statusPanel(2)->text().isEmpty());
        state.setStatusText(4, "Cam.Pos: 3 | 1");
        QCOMPARE(frame.statusPanel(4)->text(), QString("Cam.Pos: 3 | 1"));
    }

    void copyAndPasteNeedAMapWindow() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        // No window at all: nothing happens.
        frame.cClick(3);
        frame.eClick(2);
        frame.dClick(1);
        QVERIFY(dialogs.messages.isEmpty());

        FrmMap* map = frame.newMapWindow();
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        doc.objs.resize(2);
        doc.objs[0].marked = true;
        doc.objs[0].x = 300;
        doc.OBJselected = 0;
        frame.menuEntry("c", 3)->trigger();
        frame.menuEntry("e", 2)->trigger();
        QCOMPARE(doc.objCount(), int16_t(3));
        QCOMPARE(doc.objs[2].x, int16_t(300));

        // A non-map child window active: Copy and Paste do nothing.
        auto* other = new QWidget;
        frame.showLibraryWindow(other);
        QVERIFY(!frame.activeMapWindow());
        frame.eClick(2);
        QCOMPARE(doc.objCount(), int16_t(3));
    }

    void deleteObjectRemovesMarked() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        FrmMap* map = frame.newMapWindow();
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        doc.objs.resize(4);
        for (int i = 0; i < 4; ++i)
            doc.objs[i].id = QString::number(i);
        doc.objs[1].marked = doc.objs[3].marked = true;
        frame.menuEntry("d", 1)->trigger();
        QCOMPARE(doc.objCount(), int16_t(2));
        QCOMPARE(doc.objs[0].id, QString("0"));
        QCOMPARE(doc.objs[1].id, QString("2"));
    }

    void clearingTilesRedrawsEveryCell() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        QImage red(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        state.tileLib.tilePics = {red, blue};
        FrmMap* map = frame.newMapWindow();
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        for (int r = 0; r <= doc.maph; ++r)
            for (int c = 0; c <= doc.mapW; ++c)
                doc.tileMap.set(r, c, 1);
        // After a camera step, drawmap only draws cells that changed.
        doc.camx = 2;
        doc.lcamx = 1;
        map->redrawAll();
        QCOMPARE(map->backBuffer()->image().pixelColor(60, 60), QColor(Qt::blue));
        dialogs.answerMessage(MsgResult::Yes);
        frame.dClick(0);
        QCOMPARE(dialogs.messages.last().buttons, MsgButtons::YesNo);
        QCOMPARE(doc.tileMap.at(1, 1), uint8_t(0));
        QCOMPARE(map->backBuffer()->image().pixelColor(60, 60), QColor(Qt::red));
        QCOMPARE(map->canvas()->image().pixelColor(60, 60), QColor(Qt::red));
    }

    void helpAndAbout() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        frame.menuEntry("h", 0)->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QString("Too lazy to write help! :)"));
        QCOMPARE(dialogs.messages[0].title, QString("Help not avaible!"));
        QCOMPARE(dialogs.messages[0].icon, MsgIcon::Exclamation);

        frame.menuEntry("h", 1)->trigger();
        FrmSplash* about = frame.frmSplash();
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), QString("About Us"));
        QVERIFY(about->isModal());
        auto* credits = about->findChild<QTextEdit*>("txtCreatorz");
        QVERIFY(credits->toPlainText().endsWith("2002"));
        // It opens at its first line, not scrolled to its end.
        QCOMPARE(credits->verticalScrollBar()->value(), 0);
        QCOMPARE(credits->textCursor().position(), 0);
        about->findChild<QPushButton*>("cmdOk")->click();
        QVERIFY(!about->isVisible());
        frame.menuEntry("h", 1)->trigger();
        QCOMPARE(frame.frmSplash(), about);
        QVERIFY(about->isVisible());
        about->hide();
    }

    void windowArrangements() {
        EditorState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.resize(800, 600);
        frame.show();
        FrmMap* a = frame.newMapWindow();
        FrmMap* b = frame.newMapWindow();
        frame.wClick(0);
        QCOMPARE(a->parentWidget()->x(), b->parentWidget()->x());
        QVERIFY(a->parentWidget()->y() != b->parentWidget()->y());
        frame.wClick(1);
        QCOMPARE(a->parentWidget()->y(), b->parentWidget()->y());
        QVERIFY(a->parentWidget()->x() != b->parentWidget()->x());
    }
};

VARNO_TEST_MAIN(TestMainFrame, QApplication)
#include "tst_mainframe.moc"

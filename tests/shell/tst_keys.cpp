// Help > Keys and mouse lists the key table, and the menus, the tools and
// the canvas take their keys from that same table.

#include "app/map/frmmap.h"
#include "app/map/objectsdock.h"
#include "app/shell/frmkeys.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "core/io/paths.h"
#include "editor/map/canvastiles.h"
#include "editor/session/keytable.h"
#include "editor/session/paintkeys.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <set>

#include "varnotest.h"

using namespace varno;

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    // Every menu shortcut is a row of the table, and every menu row is the
    // shortcut of its entry.
    void menuShortcutsComeFromTheTable() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        std::set<QString> menuRows;
        for (const KeyRow& row : keyTable()) {
            if (row.place != KeyPlace::Menu) continue;
            menuRows.insert(row.command);
            QAction* action = frame.commandAction(row.command);
            QVERIFY2(action, qPrintable(row.command));
            QVERIFY(!action->shortcuts().isEmpty());
            QCOMPARE(action->shortcuts(), keysOf(row.command));
        }
        for (QAction* action : frame.menuBar()->findChildren<QAction*>()) {
            if (action->shortcuts().isEmpty()) continue;
            QVERIFY2(menuRows.count(action->objectName()), qPrintable(action->objectName()));
        }
        QCOMPARE(frame.commandAction("saveMapAs")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+A"), QKeySequence("Ctrl+Shift+S")}));
    }

    // The tool keys of the table choose the tools on a canvas, and the
    // toolbar names them.
    void toolKeysComeFromTheTable() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        FrmMap* map = frame.newMapWindow();
        map->canvas()->setFocus();
        int tools = 0;
        for (const KeyRow& row : keyTable()) {
            if (row.place != KeyPlace::Tool) continue;
            ++tools;
            const std::optional<PaintTool> tool = paintToolForCommand(row.command);
            QVERIFY2(tool, qPrintable(row.command));
            const QKeySequence key = keysOf(row.command).value(0);
            QVERIFY(!key.isEmpty());
            QCOMPARE(paintToolForKey(key[0].key()), tool);
            // Another tool first, then the key on the canvas.
            state.paintTools.choose(*tool == PaintTool::Brush ? PaintTool::SelectCells
                                                              : PaintTool::Brush);
            QTest::keyClick(map->canvas(), key[0].key());
            QCOMPARE(state.paintTools.tool, *tool);
            QAction* button = frame.findChild<QToolBar*>("TBtools")->actions().value(int(*tool));
            QVERIFY(button->toolTip().endsWith("(" + key.toString(QKeySequence::NativeText) + ")"));
        }
        QCOMPARE(tools, 5);
    }

    // Where the focus is decides what a key does: the tool keys and Escape
    // act on the active map from its canvas, the tile palette and the
    // objects list; Delete only from the canvas; a text box keeps its keys,
    // Ctrl+V included, and Edit > Paste acts everywhere else.
    void keysWhereTheDesignerIs_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("acts");
        const struct {
            const char* name;
            int key, modifiers;
        } keys[] = {{"F", Qt::Key_F, 0},
                    {"Escape", Qt::Key_Escape, 0},
                    {"Delete", Qt::Key_Delete, 0},
                    {"Ctrl+V", Qt::Key_V, int(Qt::ControlModifier)}};
        for (const char* place : {"canvas", "palette", "list", "box"})
            for (const auto& k : keys) {
                const QString p = QString::fromLatin1(place);
                const bool acts = p == "canvas" || (p != "box" && k.key != Qt::Key_Delete);
                QTest::addRow("%s in the %s", k.name, place) << p << k.key << k.modifiers << acts;
            }
    }

    void keysWhereTheDesignerIs() {
        QFETCH(QString, place);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, acts);
        AppState state;
        state.appDir = test::sampleGame();
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QVERIFY(
            frame.openMapFile(dataPath(state.appDir, sub::maps, QStringLiteral("village.map"))));
        FrmMap* map = frame.activeMapWindow();
        QVERIFY(map);
        // The brush, and one object picked (handled, marked) and copied.
        state.paintTools.choose(PaintTool::Brush);
        map->selectListed({12});
        map->copy_obj();
        QVERIFY(map->doc().OBJcontrol != MapDoc::kNoObject);
        const int objects = map->doc().objCount();

        QWidget* focus = place == "canvas"    ? static_cast<QWidget*>(map->canvas())
                         : place == "palette" ? frame.tileDock()->findChild<QWidget*>("LstGroup")
                         : place == "list"    ? static_cast<QWidget*>(frame.objectsDock()->table())
                                              : map->findChild<QLineEdit*>("txtMask");
        QVERIFY(focus);
        focus->setFocus();
        QCOMPARE(QApplication::focusWidget(), focus);
        auto* box = map->findChild<QLineEdit*>("txtMask");
        box->setText("1");
        box->setCursorPosition(0);
        QApplication::clipboard()->setText("7");
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        switch (key) {
        case Qt::Key_F:
            QCOMPARE(state.paintTools.tool, acts ? PaintTool::BucketFill : PaintTool::Brush);
            break;
        case Qt::Key_Escape:
            QCOMPARE(map->doc().OBJcontrol == MapDoc::kNoObject, acts);
            // Let go as a right press on empty canvas: ready for a new object.
            QCOMPARE(map->findChild<QComboBox*>("CBobj")->isEnabled(), acts);
            break;
        case Qt::Key_Delete:
            QCOMPARE(map->doc().objCount(), acts ? objects - 1 : objects);
            break;
        default:
            QCOMPARE(map->doc().objCount(), acts ? objects + 1 : objects);
            break;
        }
        // The text box had the key to itself.
        if (place == "box" && key != Qt::Key_Escape)
            QVERIFY2(box->text() != "1", qPrintable(box->text()));
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    // Canvas keys: exact rows first, then those that take any modifiers.
    void canvasKeysFromTheTable_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("command");
        QTest::newRow("B") << int(Qt::Key_B) << 0 << "toolBrush";
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << "";
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << "camera";
        QTest::newRow("Shift+Up") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "camera";
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << "nudge";
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << "nudge";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "deleteMarked";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "cancel";
        QTest::newRow("X") << int(Qt::Key_X) << 0 << "";
    }
    void canvasKeysFromTheTable() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, command);
        QCOMPARE(canvasCommandForKey(key, Qt::KeyboardModifiers(modifiers)), command);
    }

    // Help > Keys and mouse lists every row of the table under its place,
    // the keys written as the system writes them.
    void helpListsTheTable() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        QCOMPARE(frame.commandAction("showKeys")->text(), QString("Keys and mouse"));
        frame.commandAction("showKeys")->trigger();
        FrmKeys* keys = frame.frmKeys();
        QVERIFY(keys && keys->isVisible());
        QTableWidget* table = keys->findChild<QTableWidget*>("tblKeys");
        QVERIFY(table);
        QCOMPARE(table->rowCount(), int(keyTable().size()) + 4);
        QStringList listed;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 1))
                listed << table->item(r, 0)->text() + " | " + table->item(r, 1)->text();
        for (const KeyRow& row : keyTable()) {
            QString shown = row.keys;
            if (row.place != KeyPlace::Mouse) {
                QStringList parts;
                for (const QKeySequence& k : keysOf(row.command))
                    parts << k.toString(QKeySequence::NativeText);
                shown = parts.join(", ");
            }
            QVERIFY2(listed.contains(shown + " | " + row.what), qPrintable(row.what));
        }
        // The Part's box is still there.
        QVERIFY(frame.commandAction("helpOnHelp"));
        keys->close();
    }
};

VARNO_TEST_MAIN(TestKeys, QApplication)
#include "tst_keys.moc"

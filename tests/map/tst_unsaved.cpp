/*
 * Drives a shown map-editing frame through user-level steps to check three things: the
 * unsaved-change star in window captions, the undo and redo actions, and the save question asked
 * when a modified map closes or the editor exits. UnsavedEditor builds the frame over a map
 * fixture and a ScriptedDialogs. The ScriptedDialogs answers message and file prompts from answers
 * queued in advance and records each message it shows, so every answer must be queued before the
 * step that asks. paintedMap makes a modified window with real mouse events, and close reports
 * through a QPointer whether the window was destroyed.
 */
#include "app/map/frmmap.h"
#include "app/map/frmmapsettings.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/mapactions.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "editor/ui/scripteddialogs.h"
#include "mapfixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Members are built in declaration order, so fx and dialogs exist before frame is given them;
// moving frame above them would hand it unbuilt objects.
struct UnsavedEditor {
    MapFixture fx;
    ScriptedDialogs dialogs;
    FrmMapEdit frame{fx.state, dialogs};

    UnsavedEditor() {
        // Two tiles with pictures make selTile 1 a valid tile, so a paint writes 1, the value the
        // tests read back at cell 1, 1.
        fx.state.tileLib.tilePics.resize(2);
        fx.state.tileLib.tiles.resize(2);
        fx.state.selTile = 1;
        frame.show();
    }

    // A new map window with one painted cell, as a user paints it.
    FrmMap* paintedMap() {
        FrmMap* map = frame.newMapWindow();
        PictureBox* cad = map->canvas();
        // The move goes first so the canvas has seen the pointer at 75, 75 before the button goes
        // down, as with a real pointer; that point lands in cell 1, 1.
        QMouseEvent move(QEvent::MouseMove, QPointF(75, 75), cad->mapToGlobal(QPointF(75, 75)),
                         Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(cad, &move);
        QTest::mousePress(cad, Qt::LeftButton, {}, QPoint(75, 75));
        QTest::mouseRelease(cad, Qt::LeftButton, {}, QPoint(75, 75));
        return map;
    }
    QAction* action(const char* name) const { return frame.findChild<QAction*>(name); }
    // Closes the map's child window as its close box does; true when it went.
    static bool close(FrmMap* map) {
        QPointer<FrmMap> alive(map);
        // Flushing posted deferred deletes destroys a window whose close was accepted before the
        // QPointer is read; a refused close leaves the pointer set.
        map->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }
    // Only save questions count, so any other message the dialogs recorded leaves the number
    // unchanged.
    int questions() const {
        int n = 0;
        for (const ShownMessage& m : dialogs.messages)
            n += m.text.startsWith("Save changes to ");
        return n;
    }
};

} // namespace

class TestUnsaved : public QObject {
    Q_OBJECT
private slots:
    void captionMarksModifiedAndUndoNamesTheStep() {
        UnsavedEditor ed;
        FrmMap* map = ed.paintedMap();
        QCOMPARE(map->doc().tileMap.at(1, 1), uint8_t(1));
        QCOMPARE(map->windowTitle(), QString("Unnamed1*"));
        QAction* undo = ed.action("editUndo");
        QAction* redo = ed.action("editRedo");
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->text(), QString("Undo paint tiles"));
        QVERIFY(undo->shortcuts().contains(QKeySequence("Ctrl+Z")));
        QVERIFY(redo->shortcuts().contains(QKeySequence("Ctrl+Y")));
        QVERIFY(redo->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));

        // Undoing the single paint returns the window to its clean state, so the star goes and
        // undo disables while redo names the same step.
        undo->trigger();
        QCOMPARE(map->doc().tileMap.at(1, 1), uint8_t(0));
        QCOMPARE(map->windowTitle(), QString("Unnamed1"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->text(), QString("Redo paint tiles"));
        redo->trigger();
        QCOMPARE(map->windowTitle(), QString("Unnamed1*"));

        // Saved: the mark goes, and comes back with the next change.
        const QString path = ed.fx.mapPath("a.map");
        // An unnamed map asks for a path when saved, so the path is queued first; the caption then
        // reads " | " and the full path, with a star after it once modified.
        ed.dialogs.answerFile(path);
        ed.frame.saveMap();
        QCOMPARE(map->windowTitle(), QString(" | ") + path);
        undo->trigger();
        QCOMPARE(map->windowTitle(), QString(" | ") + path + "*");

        // Each window has its own history.
        FrmMap* second = ed.frame.newMapWindow();
        // The fresh window is active with an empty history, so undo disables; activating the first
        // window again brings back its redo of the undone paint.
        QVERIFY(!undo->isEnabled());
        ed.frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
        QVERIFY(redo->isEnabled());
        Q_UNUSED(second);
    }

    void settingsAndClearingAreSteps() {
        UnsavedEditor ed;
        FrmMap* map = ed.paintedMap();
        // The Yes is queued before the clear for any message box it shows.
        ed.dialogs.answerMessage(MsgResult::Yes);
        ed.frame.mapActions()->deleteTileMap();
        QCOMPARE(ed.action("editUndo")->text(), QString("Undo clear tiles"));
        // A first value of "20" gives 21 columns; undoing the settings restores the new map's 46
        // columns and its Unnamed1 caption, still starred because the clear and the paint remain.
        map->document().applySettings({"Caves", "20", "30", ""});
        QCOMPARE(map->windowTitle(), QString("Caves*"));
        QCOMPARE(map->doc().tileMap.columns(), 21);
        QCOMPARE(ed.action("editUndo")->text(), QString("Undo map settings"));
        ed.action("editUndo")->trigger();
        QCOMPARE(map->doc().tileMap.columns(), 46);
        QCOMPARE(map->windowTitle(), QString("Unnamed1*"));
        ed.action("editUndo")->trigger();
        QCOMPARE(map->doc().tileMap.at(1, 1), uint8_t(1));
        ed.action("editUndo")->trigger();
        QCOMPARE(map->windowTitle(), QString("Unnamed1"));
    }

    void closingAModifiedMapAsks_data() {
        QTest::addColumn<int>("answer");      // MsgResult
        QTest::addColumn<bool>("fileChosen"); // for Yes on an unnamed map
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps it") << int(MsgResult::Cancel) << false << false;
        QTest::newRow("no closes it") << int(MsgResult::No) << false << true;
        // Yes on an unnamed map opens the file dialog; cancelling it keeps the window open and
        // writes no file.
        QTest::newRow("yes, dialog cancelled") << int(MsgResult::Yes) << false << false;
        QTest::newRow("yes, saved") << int(MsgResult::Yes) << true << true;
    }
    void closingAModifiedMapAsks() {
        QFETCH(int, answer);
        QFETCH(bool, fileChosen);
        QFETCH(bool, closed);
        UnsavedEditor ed;
        FrmMap* map = ed.paintedMap();
        ed.dialogs.answerMessage(MsgResult(answer));
        const QString path = ed.fx.mapPath("saved.map");
        if (fileChosen)
            ed.dialogs.answerFile(path);
        else
            ed.dialogs.cancelFile();
        // Whatever the answer, exactly one save question is asked, offering Yes, No and Cancel,
        // and the file exists only when a path was chosen.
        QCOMPARE(UnsavedEditor::close(map), closed);
        QCOMPARE(ed.questions(), 1);
        QCOMPARE(ed.dialogs.messages.first().text, QString("Save changes to Unnamed1?"));
        QCOMPARE(ed.dialogs.messages.first().buttons, MsgButtons::YesNoCancel);
        QCOMPARE(QFile::exists(path), fileChosen);
        if (!closed) QCOMPARE(ed.frame.mapWindows().size(), 1);
    }

    void unmodifiedMapClosesWithoutAQuestion() {
        UnsavedEditor ed;
        FrmMap* map = ed.paintedMap();
        // Undoing the only paint brings the map back to unmodified, so it closes with no message
        // at all.
        ed.action("editUndo")->trigger();
        QVERIFY(UnsavedEditor::close(map));
        QCOMPARE(ed.dialogs.messages.size(), 0);
    }

    void exitAsksForEveryModifiedMap() {
        UnsavedEditor ed;
        ed.paintedMap();
        ed.frame.newMapWindow(); // not modified: no question
        ed.paintedMap();
        // Cancel at the first: nothing closes, no second question.
        ed.dialogs.answerMessage(MsgResult::Cancel);
        // confirmCloseMaps stops at the first Cancel and returns false before reaching the second
        // modified map.
        QVERIFY(!ed.frame.confirmCloseMaps());
        QCOMPARE(ed.questions(), 1);
        // No to both: the editor may quit, and the windows ask no more.
        ed.dialogs.clearRecords();
        ed.dialogs.answerMessage(MsgResult::No);
        ed.dialogs.answerMessage(MsgResult::No);
        QVERIFY(ed.frame.confirmCloseMaps());
        QCOMPARE(ed.questions(), 2);
        QVERIFY(UnsavedEditor::close(ed.frame.mapWindows().first()));
        QCOMPARE(ed.questions(), 2);
    }
};

VARNO_TEST_MAIN(TestUnsaved, QApplication)
#include "tst_unsaved.moc"

/*
 * Checks the object commands that work on a MapDocument with no window: naming the marked objects
 * as a group, copying and pasting, picking a grouped object, and deleting. fillGroups gives every
 * test the same five objects, three of them marked and one selected, with the marks set directly
 * through the setup accessor so the undo stack starts empty. Each slot then checks both the map's
 * contents and the number of undo steps its action left. ScriptedDialogs supplies input answers
 * and records prompts and messages in place of real dialogs.
 */
#include "core/entie/entieset.h"
#include "editor/map/mapdocument.h"
#include "editor/objects/clipboard.h"
#include "editor/objects/groups.h"
#include "editor/objects/selection.h"
#include "editor/ui/scripteddialogs.h"

#include <QFont>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// Five objects 0..4 at x = 100·i, each a cell wide and high, objects 1..3 marked.
void fillGroups(MapDocument& document) {
    std::vector<MapObj> objs(5);
    for (int i = 0; i < 5; ++i) {
        objs[i].id = QStringLiteral("o%1").arg(i);
        objs[i].x = int16_t(100 * i);
        objs[i].y = 50;
        objs[i].w = objs[i].h = 100;
        objs[i].group = QStringLiteral("old");
    }
    document.appendObjects("fill", objs);
    // Cleared so each test counts only the undo steps its own action makes.
    document.undoStack().clear();
    // The setup accessor gives a writable map, so marks and selection are set without making undo
    // steps.
    MapDoc& doc = varno::test::mapForSetUp(document);
    for (int i = 1; i <= 3; ++i)
        doc.objs[i].marked = true;
    // Kept in step with the three marked flags by hand, since the flags are written directly.
    doc.markedCount = 3;
    doc.OBJselected = 2;
}

// One group name per object, in index order, so a whole map compares in one QCOMPARE.
QStringList groups(const MapDoc& doc) {
    QStringList list;
    for (int i = 0; i < doc.objCount(); ++i)
        list << doc.objs[i].group;
    return list;
}

} // namespace

class TestGroups : public QObject {
    Q_OBJECT
private slots:
    void groupNamesTheMarkedObjects_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("given");
        QTest::newRow("named") << false << "door"
                               << "door";
        QTest::newRow("empty answer ungroups") << false << ""
                                               << "";
        QTest::newRow("cancel ungroups") << true << ""
                                         << "";
    }
    void groupNamesTheMarkedObjects() {
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        QFETCH(QString, given);
        MapDocument document;
        fillGroups(document);
        ScriptedDialogs dialogs;
        // With no answer queued the input dialog counts as cancelled.
        if (!cancel) dialogs.answerInput(answer);
        groupMarked(document, dialogs);
        QCOMPARE(dialogs.inputPrompts, QStringList{"Enter group name:"});
        // Only the marked objects 1..3 take the new name; 0 and 4 keep "old".
        const QStringList expected{"old", given, given, given, "old"};
        QCOMPARE(groups(document.map()), expected);
        // Marks and selection are as they were.
        QCOMPARE(document.map().OBJselected, int16_t(2));
        QCOMPARE(document.map().markedCount, int16_t(3));
        QVERIFY(document.map().objs[1].marked && !document.map().objs[4].marked);
        // One step, which undo takes back whole.
        QCOMPARE(document.undoStack().count(), 1);
        QVERIFY(document.isModified());
        document.undoStack().undo();
        QCOMPARE(groups(document.map()), QStringList(5, "old"));
        QVERIFY(document.map().objs[3].marked);
    }

    void groupRefusesNamesTheFileCannotHold_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("double quote") << "a\"b";
        // A name with a character outside the code page the map file is written in.
        QTest::newRow("outside the code page") << QString::fromUtf8("gu\u0101rd");
    }
    void groupRefusesNamesTheFileCannotHold() {
        QFETCH(QString, name);
        MapDocument document;
        fillGroups(document);
        ScriptedDialogs dialogs;
        dialogs.answerInput(name);
        groupMarked(document, dialogs);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QString("Group objects"));
        QCOMPARE(groups(document.map()), QStringList(5, "old"));
        // A refused name is reported once, leaves every group as it was and adds no undo step.
        QCOMPARE(document.undoStack().count(), 0);
    }

    void copyScrollPasteIsOneStepAtTheSameScreenPlace() {
        MapDocument document;
        fillGroups(document);
        copy_obj(document.map(), document.viewState());
        // Camera moved 2 cells after the copy; the paste keeps the same screen place, so each
        // copy's x is 2 × 100 = 200 units past its original.
        document.viewState().camx = 2;
        pasteObjects(document);
        const MapDoc& doc = document.map();
        QCOMPARE(doc.objCount(), int16_t(8));
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(doc.objs[5 + k].x, int16_t(doc.objs[1 + k].x + 200));
            QCOMPARE(doc.objs[5 + k].y, doc.objs[1 + k].y);
            QCOMPARE(doc.objs[5 + k].id, doc.objs[1 + k].id);
        }
        // The paste leaves no object marked, neither the copies nor the originals.
        QCOMPARE(doc.markedCount, int16_t(0));
        for (int i = 0; i < doc.objCount(); ++i)
            QVERIFY(!doc.objs[i].marked);
        // The three copies go in as one step, which undo removes together.
        QCOMPARE(document.undoStack().count(), 1);
        document.undoStack().undo();
        QCOMPARE(document.map().objCount(), int16_t(5));
    }

    void pastingTwiceGivesTwoSetsOfOneGroup() {
        MapDocument document;
        fillGroups(document);
        MapDoc& doc = varno::test::mapForSetUp(document);
        doc.objs[1].group = doc.objs[2].group = doc.objs[3].group = "door";
        copy_obj(doc);
        pasteObjects(document);
        pasteObjects(document);
        QCOMPARE(doc.objCount(), int16_t(11));
        QCOMPARE(document.undoStack().count(), 2);
        // Each paste appends the three copies in order, so o3's copies sit at 7 and 10.
        QCOMPARE(doc.objs[7].id, QString("o3"));
        QCOMPARE(doc.objs[10].id, QString("o3"));
        // Picking a member of the last set marks the group: the copied
        // objects and both sets of copies.
        EntieSet enties;
        // One entie, so the objects' entie 0 exists for the pick.
        enties.appendEntie();
        // At zoom 100 a pixel is one map unit: (150, 60) lies in object 1 (x 100..200, y 50..150)
        // and in its copies 5 and 8.
        doc.zoom = 100;
        doc.mouseX = 150;
        doc.mouseY = 60;
        doc.OBJadd = false;
        selectObject(doc, enties, true, QFont());
        QCOMPARE(doc.OBJselected, int16_t(8));
        // Nine marked: the three originals and both sets of three copies, all in group "door".
        QCOMPARE(doc.markedCount, int16_t(9));
        QVERIFY(!doc.objs[0].marked && !doc.objs[4].marked);
    }

    void pasteOfNothingCopied_data() {
        QTest::addColumn<bool>("copyNothingMarked");
        QTest::addColumn<bool>("marksCleared");
        QTest::newRow("never copied: only the marks go") << false << true;
        QTest::newRow("copied with nothing marked: nothing") << true << false;
    }
    void pasteOfNothingCopied() {
        QFETCH(bool, copyNothingMarked);
        QFETCH(bool, marksCleared);
        MapDocument document;
        fillGroups(document);
        MapDoc& doc = varno::test::mapForSetUp(document);
        if (copyNothingMarked) {
            // With the marks cleared first, the copy takes nothing; object 1 is then marked so the
            // test can see whether the paste clears marks.
            clearMarks(doc);
            copy_obj(doc);
            doc.objs[1].marked = true;
            doc.markedCount = 1;
        }
        pasteObjects(document);
        QCOMPARE(doc.objCount(), int16_t(5));
        QCOMPARE(document.undoStack().count(), 0);
        // A paste with nothing ever copied still clears the marks; after an empty copy it leaves
        // them.
        QCOMPARE(doc.objs[1].marked, !marksCleared);
    }

    void deleteTakesObjectTwoOfFive() {
        MapDocument document;
        fillGroups(document);
        // Removal shifts the later objects down one index.
        document.removeObjects("delete object", {2});
        const MapDoc& doc = document.map();
        QCOMPARE(doc.objCount(), int16_t(4));
        const QStringList ids{doc.objs[0].id, doc.objs[1].id, doc.objs[2].id, doc.objs[3].id};
        QCOMPARE(ids, (QStringList{"o0", "o1", "o3", "o4"}));
        // The selected object 2 was the one removed, so the selection ends.
        QCOMPARE(doc.OBJselected, int16_t(-1));
    }
};

// QGuiApplication is enough: no widgets are built, only fonts.
VARNO_TEST_MAIN(TestGroups, QGuiApplication)
#include "tst_groups.moc"

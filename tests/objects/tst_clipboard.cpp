/*
 * Tests copy_obj, pasteObjects and MapDocument::removeObjects on documents filled directly through
 * the set-up helper. copy_obj stores the marked objects in objClipboard only while an object is
 * selected. Paste appends the copies shifted by the camera's x, keeps their ids and values, and
 * clears every mark; it adds nothing when a shifted x would leave the int16_t range. A removal
 * packs the list and clears a selection index it leaves invalid, as one undo step.
 */
#include "editor/map/mapdocument.h"
#include "editor/objects/clipboard.h"
#include "editor/objects/groups.h"

#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// A map document holding `count` objects o0, o1, ... one cell apart.
void fill(MapDocument& document, int count) {
    MapDoc& doc = varno::test::mapForSetUp(document);
    doc.objs.resize(count);
    for (int i = 0; i < count; ++i) {
        doc.objs[i].id = QStringLiteral("o%1").arg(i);
        doc.objs[i].x = int16_t(100 * i);
        doc.objs[i].y = 50;
        doc.objs[i].values = {QStringLiteral("v%1").arg(i)};
    }
}

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT
private slots:
    void copyScrollPasteKeepsScreenPlace() {
        MapDocument document;
        fill(document, 4);
        MapDoc& doc = varno::test::mapForSetUp(document);
        for (int i : {0, 2, 3})
            doc.objs[i].marked = true;
        doc.OBJselected = 2;
        copy_obj(doc);
        QCOMPARE(int(doc.objClipboard.size()), 3);
        // With the camera at 2 each copy lands 200 units further, 100 per camera step, keeping its
        // place on screen: o0's copy at 200, o2's at 400.
        doc.camx = 2;
        pasteObjects(document);
        QCOMPARE(doc.objCount(), int16_t(7));
        QCOMPARE(doc.objs[4].x, int16_t(0 + 200));
        QCOMPARE(doc.objs[5].x, int16_t(200 + 200));
        QCOMPARE(doc.objs[6].id, QString("o3"));
        QCOMPARE(doc.objs[6].values, QStringList{"v3"});
        for (int i = 0; i < doc.objCount(); ++i)
            QVERIFY(!doc.objs[i].marked);
        // One copy pastes many times.
        doc.objs[0].marked = true;
        // The clipboard stays filled after a paste, so a second paste adds the three copies again
        // and clears the mark set before it.
        pasteObjects(document);
        QCOMPARE(doc.objCount(), int16_t(10));
    }

    void copyNeedsSelectionAndMarks() {
        MapDocument document;
        fill(document, 2);
        MapDoc& doc = varno::test::mapForSetUp(document);
        doc.objs[0].marked = true;
        copy_obj(doc); // nothing selected
        QVERIFY(doc.objClipboard.empty());
        doc.objs[0].marked = false;
        doc.OBJselected = 0;
        copy_obj(doc); // selected, none marked: one empty record
        QCOMPARE(int(doc.objClipboard.size()), 1);
        pasteObjects(document);
        QCOMPARE(doc.objCount(), int16_t(2));
    }

    void pasteNeverCopiedOnlyClearsMarks() {
        MapDocument document;
        fill(document, 2);
        MapDoc& doc = varno::test::mapForSetUp(document);
        doc.objs[1].marked = true;
        pasteObjects(document);
        QCOMPARE(doc.objCount(), int16_t(2));
        QVERIFY(!doc.objs[1].marked);
    }

    void pasteOutOfRangeAddsNothing() {
        MapDocument document;
        fill(document, 1);
        MapDoc& doc = varno::test::mapForSetUp(document);
        // 32000 plus 10 × 100 is 33000, above the int16_t maximum of 32767, so no copy is added,
        // though the marks are still cleared.
        doc.objs[0].x = 32000;
        doc.objs[0].marked = true;
        doc.OBJselected = 0;
        copy_obj(doc);
        doc.camx = 10;
        doc.objs[0].marked = true;
        pasteObjects(document);
        QCOMPARE(doc.objCount(), int16_t(1));
        QVERIFY(!doc.objs[0].marked);
    }

    void deleteMovesTheRestDown() {
        MapDocument document;
        fill(document, 5);
        MapDoc& doc = varno::test::mapForSetUp(document);
        doc.OBJselected = 4;
        // Removing index 2 shifts o3 and o4 down one, and the selection on 4 is cleared since no
        // object has that index any more.
        document.removeObjects(QStringLiteral("delete object"), {2});
        QCOMPARE(doc.objCount(), int16_t(4));
        QCOMPARE(doc.objs[2].id, QString("o3"));
        QCOMPARE(doc.objs[3].id, QString("o4"));
        QCOMPARE(doc.OBJselected, int16_t(-1));
        // Indexes -1 and 9 lie outside the list and add no undo step, so the single undo below
        // restores the removal of o2.
        document.removeObjects(QStringLiteral("delete object"), {-1});
        document.removeObjects(QStringLiteral("delete object"), {9});
        QCOMPARE(doc.objCount(), int16_t(4));
        // One step, undone as one.
        document.undoStack().undo();
        QCOMPARE(doc.objCount(), int16_t(5));
        QCOMPARE(doc.objs[2].id, QString("o2"));
    }
};

VARNO_TEST_MAIN(TestClipboard, QGuiApplication)
#include "tst_clipboard.moc"

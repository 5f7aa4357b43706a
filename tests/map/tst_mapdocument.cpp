#include "editor/map/mapdocument.h"
#include "editor/map/tilepaint.h"

#include <QSignalSpy>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

MapObj object(int x, const QString& id) {
    MapObj obj;
    obj.x = int16_t(x);
    obj.id = id;
    return obj;
}

QStringList ids(const MapDoc& doc) {
    QStringList list;
    for (int i = 0; i < doc.objCount(); ++i)
        list << doc.objs[i].id;
    return list;
}

// A document whose map holds objects a at x 0 and b at x 100, with no history.
void setUpTwoObjects(MapDocument& doc) {
    varno::test::mapForSetUp(doc).objs = {object(0, "a"), object(100, "b")};
    doc.contentReplaced();
}

// Object `index` of the map moved to x.
std::pair<int, MapObj> movedTo(const MapDocument& doc, int index, int x) {
    MapObj obj = doc.map().objs[index];
    obj.x = int16_t(x);
    return {index, obj};
}

// Does what the rows of the merging tests name between two parts of a
// stroke, a drag or the panel's typing; false for a name it does not know.
bool doBetween(MapDocument& doc, const QString& between) {
    QUndoStack& stack = doc.undoStack();
    if (between == "endStroke") {
        doc.endStroke();
    } else if (between == "endDrag") {
        doc.endDrag();
    } else if (between == "undo and redo") {
        stack.undo();
        stack.redo();
    } else if (between == "markSaved") {
        doc.markSaved();
    } else if (between == "setClean") {
        stack.setClean();
    } else if (between == "paint") {
        doc.paintCell(40, 40, 9);
    } else if (between == "drag b") {
        doc.dragObjects("move objects", {movedTo(doc, 1, 150)});
    } else if (between == "edit b") {
        doc.modifyObjects("move object", {movedTo(doc, 1, 170)});
    } else if (between == "edit b and undo it") {
        doc.modifyObjects("move object", {movedTo(doc, 1, 170)});
        stack.undo();
    } else {
        return false;
    }
    return true;
}

bool savesBetween(const QString& between) {
    return between == "markSaved" || between == "setClean";
}

} // namespace

class TestMapDocument : public QObject {
    Q_OBJECT
private slots:
    void strokeIsOneStepAndRedoesExactly();
    void strokeEndsAtReleaseAndAtOtherSteps();
    void undoOfResizeBringsBackEveryCell();
    void settingsThatChangeNothingPushNothing();
    void modifiedFollowsSaveUndoAndRedo();
    void objectStepsUndoAndKeepMarks();
    void panelTypingMergesIntoOneStep();
    void dragIsOneStep();
    void clearTilesUndoes();
    void strokeClosesAtTheNextStep_data();
    void strokeClosesAtTheNextStep();
    void strokeOverItsOwnCellsUndoesToTheFirstTiles();
    void dragClosesAtTheNextStep_data();
    void dragClosesAtTheNextStep();
    void dragBackToItsStartStaysAStep();
    void panelTypingMergesAcrossOnlyItsOwnSteps_data();
    void panelTypingMergesAcrossOnlyItsOwnSteps();
};

void TestMapDocument::strokeIsOneStepAndRedoesExactly() {
    MapDocument doc;
    doc.viewState().zoom = 10;
    QSignalSpy cells(&doc, &MapDocument::cellsChanged);
    // 20 moves with the left button held, zigzagging over two rows.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(movePaint(doc, 3, 1, i * 10 + 5, (i % 2) * 10 + 5,
                           QPointF(i * 10 + 5, (i % 2) * 10 + 5), QSize(352, 352)),
                 MoveOutcome::Painted);
    doc.endStroke();
    const std::vector<uint8_t> painted = doc.map().tileMap.cells();
    QCOMPARE(doc.undoStack().count(), 1);
    QCOMPARE(doc.undoStack().undoText(), QString("paint tiles"));
    QVERIFY(cells.count() >= 20);

    doc.undoStack().undo();
    for (uint8_t v : doc.map().tileMap.cells())
        QCOMPARE(v, uint8_t(0));
    // The view learns which cells to redraw: the stroke's bounding box.
    QCOMPARE(cells.last().at(0).toRect(), QRect(0, 0, 20, 2));
    doc.undoStack().redo();
    QCOMPARE(doc.map().tileMap.cells(), painted);
}

void TestMapDocument::strokeEndsAtReleaseAndAtOtherSteps() {
    MapDocument doc;
    QVERIFY(doc.paintCell(0, 0, 1));
    QVERIFY(doc.paintCell(0, 1, 1));
    QVERIFY(!doc.paintCell(0, 1, 1));  // same tile: no change
    QVERIFY(!doc.paintCell(-1, 0, 1)); // outside the map
    QVERIFY(!doc.paintCell(0, 46, 1));
    doc.endStroke();
    QVERIFY(doc.paintCell(1, 0, 2));
    QCOMPARE(doc.undoStack().count(), 2);
    // An undo in the middle of a stroke closes it: the next cell is a new step.
    doc.undoStack().undo();
    QVERIFY(doc.paintCell(2, 0, 2));
    QCOMPARE(doc.undoStack().count(), 2);
    doc.undoStack().undo();
    QCOMPARE(doc.map().tileMap.at(2, 0), uint8_t(0));
    QCOMPARE(doc.map().tileMap.at(0, 1), uint8_t(1));
}

void TestMapDocument::undoOfResizeBringsBackEveryCell() {
    MapDocument doc;
    for (int r = 0; r <= 45; ++r)
        for (int c = 0; c <= 45; ++c)
            doc.paintCell(r, c, uint8_t((r * 7 + c) % 5 + 1));
    doc.endStroke();
    const TileGrid before = doc.map().tileMap;
    QSignalSpy size(&doc, &MapDocument::sizeChanged);
    const MapSettingsResult result = doc.applySettings({"Caves", "20", "30", "deep"});
    QVERIFY(result.resized);
    QCOMPARE(doc.map().tileMap.columns(), 21);
    // The cells inside both sizes keep their tiles, new rows are tile 0.
    QCOMPARE(doc.map().tileMap.at(3, 4), before.at(3, 4));
    QCOMPARE(doc.map().tileMap.at(30, 20), uint8_t((30 * 7 + 20) % 5 + 1));
    QCOMPARE(doc.undoStack().count(), 2); // the paint stroke and the settings
    QCOMPARE(doc.undoStack().undoText(), QString("map settings"));
    QCOMPARE(size.count(), 1);

    doc.undoStack().undo();
    QCOMPARE(doc.map().mapW, int16_t(45));
    QCOMPARE(doc.map().maph, int16_t(45));
    QCOMPARE(doc.map().mapName, QString());
    QVERIFY(doc.map().tileMap == before);
    QCOMPARE(size.count(), 2);
    doc.undoStack().redo();
    QCOMPARE(doc.map().mapW, int16_t(20));
    QCOMPARE(doc.map().maph, int16_t(30));
    QCOMPARE(doc.map().mapName, QString("Caves"));
    QCOMPARE(doc.map().mapDiscription, QString("deep"));
}

void TestMapDocument::settingsThatChangeNothingPushNothing() {
    MapDocument doc;
    doc.applySettings({"", "45", "45", ""});
    doc.applySettings({"x", "12a", "45", ""}); // not applied at all
    QCOMPARE(doc.undoStack().count(), 0);
    QVERIFY(!doc.isModified());
    doc.applySettings({"Level1", "45", "45", ""}); // name only: no cells kept
    QCOMPARE(doc.undoStack().count(), 1);
    QVERIFY(doc.isModified());
}

void TestMapDocument::modifiedFollowsSaveUndoAndRedo() {
    MapDocument doc;
    QSignalSpy modified(&doc, &MapDocument::modifiedChanged);
    QVERIFY(!doc.isModified());
    doc.paintCell(0, 0, 1);
    doc.endStroke();
    QVERIFY(doc.isModified());
    doc.markSaved();
    QVERIFY(!doc.isModified());
    doc.paintCell(0, 1, 1);
    doc.endStroke();
    QVERIFY(doc.isModified());
    doc.undoStack().undo(); // back at the saved state
    QVERIFY(!doc.isModified());
    doc.undoStack().undo(); // before it
    QVERIFY(doc.isModified());
    doc.undoStack().redo();
    QVERIFY(!doc.isModified());
    QCOMPARE(modified.count(), 6);
    // A recovered copy counts as changed until it is saved.
    doc.contentReplaced(true);
    QVERIFY(doc.isModified());
    QCOMPARE(doc.undoStack().count(), 0);
    doc.markSaved();
    QVERIFY(!doc.isModified());
    // View state is no edit.
    doc.viewState().camx = 3;
    doc.viewState().zoom = 20;
    QVERIFY(!doc.isModified());
}

void TestMapDocument::objectStepsUndoAndKeepMarks() {
    MapDocument doc;
    doc.appendObjects("create object", {object(0, "a"), object(100, "b"), object(200, "c"),
                                        object(300, "d"), object(400, "e")});
    QCOMPARE(ids(doc.map()), QStringList({"a", "b", "c", "d", "e"}));
    for (int i : {1, 3})
        varno::test::mapForSetUp(doc).objs[i].marked = true;

    // Deleting two of five is one step; the others keep their order.
    doc.removeObjects("delete objects", {3, 1, 3, 9});
    QCOMPARE(ids(doc.map()), QStringList({"a", "c", "e"}));
    QCOMPARE(doc.map().markedCount, int16_t(0));
    doc.undoStack().undo();
    QCOMPARE(ids(doc.map()), QStringList({"a", "b", "c", "d", "e"}));
    QCOMPARE(doc.map().markedCount, int16_t(2));

    // A move of both marked objects is one step; undo keeps the marks as
    // they are now (marks are view state).
    std::vector<std::pair<int, MapObj>> moves;
    for (int i : {1, 3}) {
        MapObj obj = doc.map().objs[i];
        obj.x = int16_t(obj.x + 50);
        moves.emplace_back(i, obj);
    }
    doc.modifyObjects("move objects", moves);
    QCOMPARE(doc.map().objs[1].x, int16_t(150));
    varno::test::mapForSetUp(doc).objs[1].marked = false;
    doc.undoStack().undo();
    QCOMPARE(doc.map().objs[1].x, int16_t(100));
    QCOMPARE(doc.map().objs[3].x, int16_t(300));
    QVERIFY(!doc.map().objs[1].marked);
    QVERIFY(doc.map().objs[3].marked);

    // A change that changes nothing is no step.
    const int steps = doc.undoStack().index();
    doc.modifyObjects("move objects", {{0, doc.map().objs[0]}});
    QCOMPARE(doc.undoStack().index(), steps);

    // Undo of the creation takes the objects away, the selection with them.
    doc.viewState().OBJselected = 4;
    doc.undoStack().undo();
    QCOMPARE(doc.map().objCount(), int16_t(0));
    QCOMPARE(doc.map().OBJselected, int16_t(-1));
}

void TestMapDocument::panelTypingMergesIntoOneStep() {
    MapDocument doc;
    doc.appendObjects("create object", {object(0, "a"), object(0, "b")});
    const int base = doc.undoStack().count();
    for (const char* text : {"s", "st", "sta"}) {
        MapObj obj = doc.map().objs[0];
        obj.id = text;
        doc.modifyObjects("edit ID", {{0, obj}}, 1);
    }
    QCOMPARE(doc.undoStack().count(), base + 1);
    // Another object or another box is another step.
    MapObj other = doc.map().objs[1];
    other.id = "x";
    doc.modifyObjects("edit ID", {{1, other}}, 1);
    MapObj state = doc.map().objs[1];
    state.state = 7;
    doc.modifyObjects("edit state", {{1, state}}, 2);
    QCOMPARE(doc.undoStack().count(), base + 3);
    doc.undoStack().undo();
    doc.undoStack().undo();
    doc.undoStack().undo();
    QCOMPARE(doc.map().objs[0].id, QString("a"));
    // Typed back to what it was: the step is gone, and the map is as opened.
    doc.undoStack().redo();
    MapObj back = doc.map().objs[0];
    back.id = "a";
    doc.modifyObjects("edit ID", {{0, back}}, 1);
    QCOMPARE(doc.undoStack().count(), base);
}

void TestMapDocument::dragIsOneStep() {
    MapDocument doc;
    doc.appendObjects("create object", {object(0, "a"), object(100, "b"), object(200, "c")});
    // Three move events of a drag of a and c, then one of b alone.
    for (int step = 1; step <= 3; ++step) {
        std::vector<std::pair<int, MapObj>> changes;
        for (int i : {0, 2}) {
            MapObj obj = doc.map().objs[i];
            obj.x = int16_t(obj.x + 10);
            changes.emplace_back(i, obj);
        }
        if (step == 3) {
            MapObj b = doc.map().objs[1];
            b.y = 5;
            changes.emplace_back(1, b);
        }
        doc.dragObjects("move objects", changes);
    }
    QCOMPARE(doc.map().objs[0].x, int16_t(30));
    QCOMPARE(doc.map().objs[2].x, int16_t(230));
    QCOMPARE(doc.undoStack().count(), 2);
    doc.endDrag();
    MapObj a = doc.map().objs[0];
    a.w = 40;
    doc.dragObjects("resize object", {{0, a}});
    QCOMPARE(doc.undoStack().count(), 3);
    doc.undoStack().undo();
    QCOMPARE(doc.map().objs[0].w, int16_t(0));
    QCOMPARE(doc.map().objs[0].x, int16_t(30));
    doc.undoStack().undo();
    QCOMPARE(doc.map().objs[0].x, int16_t(0));
    QCOMPARE(doc.map().objs[1].y, int16_t(0));
    QCOMPARE(doc.map().objs[2].x, int16_t(200));
    doc.undoStack().redo();
    QCOMPARE(doc.map().objs[2].x, int16_t(230));
    QCOMPARE(doc.map().objs[1].y, int16_t(5));
}

void TestMapDocument::clearTilesUndoes() {
    MapDocument doc;
    doc.clearTiles(); // nothing to clear: no step
    QCOMPARE(doc.undoStack().count(), 0);
    doc.paintCell(5, 6, 9);
    doc.paintCell(45, 45, 4);
    doc.clearTiles();
    QCOMPARE(doc.undoStack().count(), 2);
    QCOMPARE(doc.map().tileMap.at(5, 6), uint8_t(0));
    doc.undoStack().undo();
    QCOMPARE(doc.map().tileMap.at(5, 6), uint8_t(9));
    QCOMPARE(doc.map().tileMap.at(45, 45), uint8_t(4));
}

void TestMapDocument::strokeClosesAtTheNextStep_data() {
    QTest::addColumn<QString>("between");
    // The steps a stroke of two cells, what lies between and a stroke of two
    // more cells make.
    QTest::addColumn<int>("steps");
    QTest::newRow("release") << "endStroke" << 2;
    QTest::newRow("end of a drag") << "endDrag" << 1;
    QTest::newRow("undo and redo") << "undo and redo" << 2;
    QTest::newRow("save") << "markSaved" << 2;
    QTest::newRow("stack set clean") << "setClean" << 2;
    QTest::newRow("object step") << "edit b" << 3;
    QTest::newRow("object step undone") << "edit b and undo it" << 2;
    QTest::newRow("drag") << "drag b" << 3;
}

void TestMapDocument::strokeClosesAtTheNextStep() {
    QFETCH(QString, between);
    QFETCH(int, steps);
    MapDocument doc;
    setUpTwoObjects(doc);
    QSignalSpy cells(&doc, &MapDocument::cellsChanged);
    QVERIFY(doc.paintCell(0, 0, 1));
    QVERIFY(doc.paintCell(0, 1, 1));
    QVERIFY(doBetween(doc, between));
    QVERIFY(doc.paintCell(1, 0, 2));
    QVERIFY(doc.paintCell(1, 1, 2));
    doc.endStroke();
    QCOMPARE(doc.undoStack().count(), steps);
    QCOMPARE(doc.undoStack().undoText(), QString("paint tiles"));
    // Every cell reached the views as it was painted, once and alone.
    QList<QRect> rects;
    for (const QList<QVariant>& args : cells)
        rects << args.at(0).toRect();
    QCOMPARE(rects.first(2), QList<QRect>({QRect(0, 0, 1, 1), QRect(1, 0, 1, 1)}));
    QCOMPARE(rects.last(2), QList<QRect>({QRect(0, 1, 1, 1), QRect(1, 1, 1, 1)}));

    // One undo takes the second part back, and the first with it when both
    // are one step.
    doc.undoStack().undo();
    QCOMPARE(doc.map().tileMap.at(1, 0), uint8_t(0));
    QCOMPARE(doc.map().tileMap.at(1, 1), uint8_t(0));
    QCOMPARE(doc.map().tileMap.at(0, 1), uint8_t(steps > 1 ? 1 : 0));
    QCOMPARE(doc.map().tileMap.at(0, 0), uint8_t(steps > 1 ? 1 : 0));
    // Saved between the parts: that undo is back at the saved map.
    if (savesBetween(between)) QVERIFY(!doc.isModified());
    doc.undoStack().redo();
    QCOMPARE(doc.map().tileMap.at(0, 0), uint8_t(1));
    QCOMPARE(doc.map().tileMap.at(1, 1), uint8_t(2));
    QCOMPARE(doc.isModified(), true);
}

void TestMapDocument::strokeOverItsOwnCellsUndoesToTheFirstTiles() {
    MapDocument doc;
    varno::test::mapForSetUp(doc).tileMap.setAt(5, 7);
    doc.contentReplaced();
    // Along a row and back over it with other tiles, then a cell far away.
    for (uint8_t tile : {1, 2, 3})
        for (int col = 0; col < 10; ++col)
            QVERIFY(doc.paintCell(0, tile == 2 ? 9 - col : col, tile));
    QVERIFY(doc.paintCell(30, 3, 4));
    doc.endStroke();
    QCOMPARE(doc.undoStack().count(), 1);
    const std::vector<uint8_t> painted = doc.map().tileMap.cells();
    QCOMPARE(doc.map().tileMap.at(0, 5), uint8_t(3));

    QSignalSpy cells(&doc, &MapDocument::cellsChanged);
    doc.undoStack().undo();
    QCOMPARE(doc.map().tileMap.at(0, 5), uint8_t(7));
    QCOMPARE(doc.map().tileMap.at(0, 4), uint8_t(0));
    QCOMPARE(doc.map().tileMap.at(30, 3), uint8_t(0));
    QCOMPARE(cells.count(), 1);
    QCOMPARE(cells.last().at(0).toRect(), QRect(0, 0, 10, 31));
    doc.undoStack().redo();
    QCOMPARE(doc.map().tileMap.cells(), painted);
}

void TestMapDocument::dragClosesAtTheNextStep_data() {
    QTest::addColumn<QString>("between");
    // The steps two moves of a, what lies between and a move of a and b make.
    QTest::addColumn<int>("steps");
    QTest::newRow("release") << "endDrag" << 2;
    QTest::newRow("end of a stroke") << "endStroke" << 1;
    QTest::newRow("undo and redo") << "undo and redo" << 2;
    QTest::newRow("save") << "markSaved" << 2;
    QTest::newRow("stack set clean") << "setClean" << 2;
    QTest::newRow("paint") << "paint" << 3;
    QTest::newRow("object step undone") << "edit b and undo it" << 2;
}

void TestMapDocument::dragClosesAtTheNextStep() {
    QFETCH(QString, between);
    QFETCH(int, steps);
    MapDocument doc;
    setUpTwoObjects(doc);
    // The objects follow the pointer at once.
    doc.dragObjects("move objects", {movedTo(doc, 0, 10)});
    QCOMPARE(doc.map().objs[0].x, int16_t(10));
    doc.dragObjects("move objects", {movedTo(doc, 0, 20)});
    QCOMPARE(doc.map().objs[0].x, int16_t(20));
    QVERIFY(doBetween(doc, between));
    doc.dragObjects("move objects", {movedTo(doc, 0, 30), movedTo(doc, 1, 150)});
    QCOMPARE(doc.map().objs[0].x, int16_t(30));
    QCOMPARE(doc.map().objs[1].x, int16_t(150));
    doc.endDrag();
    QCOMPARE(doc.undoStack().count(), steps);
    QCOMPARE(doc.undoStack().undoText(), QString("move objects"));

    doc.undoStack().undo();
    QCOMPARE(doc.map().objs[0].x, int16_t(steps > 1 ? 20 : 0));
    QCOMPARE(doc.map().objs[1].x, int16_t(100));
    if (savesBetween(between)) QVERIFY(!doc.isModified());
    while (doc.undoStack().canUndo())
        doc.undoStack().undo();
    QCOMPARE(doc.map().objs[0].x, int16_t(0));
    while (doc.undoStack().canRedo())
        doc.undoStack().redo();
    QCOMPARE(doc.map().objs[0].x, int16_t(30));
    QCOMPARE(doc.map().objs[1].x, int16_t(150));
}

void TestMapDocument::dragBackToItsStartStaysAStep() {
    MapDocument doc;
    setUpTwoObjects(doc);
    doc.dragObjects("move objects", {movedTo(doc, 0, 10)});
    doc.dragObjects("move objects", {movedTo(doc, 0, 0)});
    doc.endDrag();
    // The press and the release are one step even where nothing moved.
    QCOMPARE(doc.undoStack().count(), 1);
    QVERIFY(doc.isModified());
    doc.undoStack().undo();
    QCOMPARE(doc.map().objs[0].x, int16_t(0));
    QVERIFY(!doc.isModified());
}

void TestMapDocument::panelTypingMergesAcrossOnlyItsOwnSteps_data() {
    QTest::addColumn<QString>("between");
    // The steps typing "s", what lies between and typing "st" make.
    QTest::addColumn<int>("steps");
    QTest::newRow("release") << "endStroke" << 1;
    QTest::newRow("end of a drag") << "endDrag" << 1;
    QTest::newRow("undo and redo") << "undo and redo" << 1;
    QTest::newRow("save") << "markSaved" << 2;
    QTest::newRow("paint") << "paint" << 3;
    QTest::newRow("drag") << "drag b" << 3;
}

void TestMapDocument::panelTypingMergesAcrossOnlyItsOwnSteps() {
    QFETCH(QString, between);
    QFETCH(int, steps);
    MapDocument doc;
    setUpTwoObjects(doc);
    MapObj obj = doc.map().objs[0];
    obj.id = "s";
    doc.modifyObjects("edit ID", {{0, obj}}, 1);
    QVERIFY(doBetween(doc, between));
    obj = doc.map().objs[0];
    obj.id = "st";
    doc.modifyObjects("edit ID", {{0, obj}}, 1);
    QCOMPARE(doc.undoStack().count(), steps);
    QCOMPARE(doc.map().objs[0].id, QString("st"));
    doc.undoStack().undo();
    QCOMPARE(doc.map().objs[0].id, QString(steps > 1 ? "s" : "a"));
}

VARNO_TEST_MAIN(TestMapDocument, QCoreApplication)
#include "tst_mapdocument.moc"

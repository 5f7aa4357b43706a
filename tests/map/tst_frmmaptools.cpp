#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <climits>

#include "mapsetup.h"
#include "testpaths.h"
#include "varnotest.h"

using namespace varno;

namespace {

// The main frame on a copy-free sample game with village.map open.
struct Frame {
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMapEdit> frame;
    FrmMap* map = nullptr;

    Frame() {
        state.appDir = test::sampleGame();
        frame = std::make_unique<FrmMapEdit>(state, dialogs);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        map = frame->newMapWindow();
        QVERIFY(map->openmap(state.appDir + "/maps/village.map"));
        map->canvas()->setFocus();
    }
    PictureBox* cad() const { return map->canvas(); }
    const MapDoc& doc() const { return map->doc(); }
    QAction* action(const char* name) const { return frame->findChild<QAction*>(name); }
    QString toolStatus() const { return frame->findChild<QLabel*>("statTool")->text(); }
    // The canvas point in the middle of cell (row, col).
    QPoint cellPoint(int row, int col) const {
        return {(col - doc().camx) * doc().zoom + doc().zoom / 2,
                (row - doc().camy) * doc().zoom + doc().zoom / 2};
    }
    // A point inside the label of object i (its top-left corner, a little in).
    QPoint labelPoint(int i) const {
        const MapObj& o = doc().objs[i];
        return {int(o.x / 100.0 * doc().zoom) - doc().camx * doc().zoom + 3,
                int(o.y / 100.0 * doc().zoom) - doc().camy * doc().zoom + 3};
    }
    void move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton) const {
        QMouseEvent e(QEvent::MouseMove, p, cad()->mapToGlobal(p), Qt::NoButton, buttons, {});
        QApplication::sendEvent(cad(), &e);
    }
    void click(QPoint p, Qt::KeyboardModifiers modifiers = {}) const {
        move(p);
        QTest::mousePress(cad(), Qt::LeftButton, modifiers, p);
        QTest::mouseRelease(cad(), Qt::LeftButton, modifiers, p);
    }
    void drag(QPoint from, QPoint to) const {
        move(from);
        QTest::mousePress(cad(), Qt::LeftButton, {}, from);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(cad(), Qt::LeftButton, {}, to);
    }
};

} // namespace

class TestFrmMapTools : public QObject {
    Q_OBJECT
private slots:
    void keysAndToolbarChooseTheTool();
    void choosingAToolLetsGoOfTheObject();
    void altPressPicksTheTileWithoutPainting();
    void toolPressOnALabelPicksTheObject();
    void copyAndDeleteTheCellSelection();
    void objectToolPlacesWherePressed();
    void escapeLetsGoOfTheObject();
    void ctrlArrowNudgesTheMarkedObjects();
    void pasteAtThePointer();
    void typedPlaceAndSizeAreOneStepEach();
};

void TestFrmMapTools::keysAndToolbarChooseTheTool() {
    Frame f;
    QVERIFY(f.action("toolBrush")->isChecked());
    QCOMPARE(f.toolStatus(), QString("Tool: Brush"));
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_F, "toolBucketFill"},
                                                    {Qt::Key_P, "toolShapeFill"},
                                                    {Qt::Key_R, "toolSelectCells"},
                                                    {Qt::Key_B, "toolBrush"}};
    for (const auto& [key, name] : keys) {
        QTest::keyClick(f.cad(), key);
        QVERIFY2(f.action(name)->isChecked(), name);
        QCOMPARE(f.toolStatus(), "Tool: " + f.action(name)->text());
    }
    f.action("toolBucketFill")->trigger();
    QCOMPARE(f.state.paintTools.tool, PaintTool::BucketFill);
    QCOMPARE(f.toolStatus(), QString("Tool: Bucket fill"));
    // With Ctrl the letter is no tool key.
    QTest::keyClick(f.cad(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(f.state.paintTools.tool, PaintTool::BucketFill);
    QCOMPARE(f.map->document().undoStack().count(), 0);
}

void TestFrmMapTools::choosingAToolLetsGoOfTheObject() {
    Frame f;
    QVERIFY(f.doc().objCount() > 0);
    f.click(f.labelPoint(0));
    QCOMPARE(f.doc().OBJcontrol, MapDoc::kMoving);
    QCOMPARE(f.doc().OBJselected, int16_t(0));
    QTest::keyClick(f.cad(), Qt::Key_P);
    QCOMPARE(f.state.paintTools.tool, PaintTool::ShapeFill);
    QCOMPARE(f.doc().OBJcontrol, MapDoc::kNoObject);
    QCOMPARE(f.doc().OBJselected, int16_t(-1));
    for (int i = 0; i < f.doc().objCount(); ++i)
        QVERIFY(!f.doc().objs[i].marked);
}

void TestFrmMapTools::altPressPicksTheTileWithoutPainting() {
    Frame f;
    const TileLibrary& lib = f.state.tileLib;
    FrmTiles* tiles = f.frame->frmTiles();
    // A cell holding a tile of a group other than the first.
    int tile = -1;
    for (int t = 0; t <= lib.highestTile() && tile < 0; ++t)
        if (lib.tiles[size_t(t)].group > 0) tile = t;
    QVERIFY(tile > 0);
    const int row = 2, col = 3;
    test::mapForSetUp(f.map->document()).tileMap.set(row, col, uint8_t(tile));
    f.state.selTile = 0;
    f.click(f.cellPoint(row, col), Qt::AltModifier);
    QCOMPARE(f.state.selTile, int16_t(tile));
    QCOMPARE(f.map->document().undoStack().count(), 0);
    // The tile window shows the tile's group and the tile as chosen.
    auto* groups = tiles->findChild<QListWidget*>("LstGroup");
    QCOMPARE(groups->selectedItems().value(0), groups->item(lib.tiles[size_t(tile)].group));
    QVERIFY(tiles->findChild<QLabel*>("lblName")->text().startsWith(QString("[%1] | ").arg(tile)));

    // Over an object's label the tile under it is picked; no object is.
    const QPoint label = f.labelPoint(0);
    const int16_t under = f.doc().tileMap.at(label.y() / f.doc().zoom + f.doc().camy,
                                             label.x() / f.doc().zoom + f.doc().camx);
    f.click(label, Qt::AltModifier);
    QCOMPARE(f.state.selTile, under);
    QCOMPARE(f.doc().OBJcontrol, MapDoc::kNoObject);
    QCOMPARE(f.doc().OBJselected, int16_t(-1));
}

void TestFrmMapTools::toolPressOnALabelPicksTheObject() {
    Frame f;
    for (const char* tool : {"toolBucketFill", "toolShapeFill", "toolSelectCells"}) {
        f.action(tool)->trigger();
        f.click(f.labelPoint(0));
        QCOMPARE(f.doc().OBJcontrol, MapDoc::kMoving);
        QCOMPARE(f.doc().OBJselected, int16_t(0));
        QCOMPARE(f.map->document().undoStack().count(), 0);
        QVERIFY(!f.map->tiles().selection());
    }
}

void TestFrmMapTools::copyAndDeleteTheCellSelection() {
    Frame f;
    // Away from the objects: the top-left cells.
    MapDoc& map = test::mapForSetUp(f.map->document());
    for (int i = 0; i < map.objCount(); ++i)
        map.objs[i].x = map.objs[i].y = 2000;
    f.action("toolSelectCells")->trigger();
    f.drag(f.cellPoint(0, 0), f.cellPoint(1, 2));
    QCOMPARE(f.map->tiles().selection(), QRect(0, 0, 3, 2));
    std::vector<uint8_t> cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            cells.push_back(f.doc().tileMap.at(r, c));
    f.action("copyTileMap")->trigger();
    QCOMPARE(f.state.paintTools.stamp, (Stamp{3, 2, cells}));
    QVERIFY(f.action("toolBrush")->isChecked());
    QCOMPARE(f.toolStatus(), QString("Tool: Brush, stamp 3 x 2"));
    QVERIFY(f.doc().objClipboard.empty());

    // A second selection, deleted: its cells go to 0 as one step, unasked.
    f.action("toolSelectCells")->trigger();
    f.drag(f.cellPoint(3, 3), f.cellPoint(4, 4));
    map.tileMap.set(3, 3, 5);
    f.action("deleteTileMap")->trigger();
    QVERIFY(f.dialogs.messages.isEmpty());
    for (int r = 3; r <= 4; ++r)
        for (int c = 3; c <= 4; ++c)
            QCOMPARE(f.doc().tileMap.at(r, c), uint8_t(0));
    QCOMPARE(f.map->document().undoStack().undoText(), QString("delete cells"));

    // Without a selection "Tile map" copies the marked objects.
    f.action("toolBrush")->trigger();
    map.objs[0].x = map.objs[0].y = 100;
    f.click(f.labelPoint(0));
    f.action("copyTileMap")->trigger();
    QCOMPARE(f.doc().objClipboard.size(), size_t(1));
}

// Three presses of the object tool make three objects at the pressed points
// (aligned to the step while "Align to grid" is down), each one step, and
// select nothing; Escape goes back to the brush.
void TestFrmMapTools::objectToolPlacesWherePressed() {
    Frame f;
    MapDoc& map = test::mapForSetUp(f.map->document());
    for (int i = 0; i < map.objCount(); ++i)
        map.objs[i].x = map.objs[i].y = 2000;
    const int before = f.doc().objCount();
    f.frame->findChild<QComboBox*>("CBobj")->setCurrentIndex(0);
    QTest::keyClick(f.cad(), Qt::Key_O);
    QCOMPARE(f.toolStatus(), QString("Tool: Place object"));
    // Zoom 50 and a step of 25 pixels: half a cell, 50 hundredths.
    const QPoint presses[] = {{60, 30}, {130, 130}, {210, 80}};
    const QPoint corners[] = {{100, 50}, {250, 250}, {400, 150}};
    for (int k = 0; k < 3; ++k) {
        f.click(presses[k]);
        QCOMPARE(f.doc().objCount(), before + k + 1);
        const MapObj& made = f.doc().objs[before + k];
        QCOMPARE(QPoint(made.x, made.y), corners[k]);
        QCOMPARE(made.entie, int16_t(0));
        QCOMPARE(f.doc().OBJcontrol, MapDoc::kNoObject);
        QCOMPARE(f.doc().OBJselected, int16_t(-1));
    }
    QCOMPARE(f.map->document().undoStack().count(), 3);
    QCOMPARE(f.map->document().undoStack().undoText(), QString("place object"));
    // A press on an object picks it, as with any tool.
    f.click(QPoint(63, 33));
    QCOMPARE(f.doc().OBJselected, int16_t(before));
    QCOMPARE(f.doc().objCount(), before + 3);
    QTest::keyClick(f.cad(), Qt::Key_Escape);
    QCOMPARE(f.doc().OBJcontrol, MapDoc::kNoObject);
    QCOMPARE(f.state.paintTools.tool, PaintTool::PlaceObject);
    QTest::keyClick(f.cad(), Qt::Key_Escape);
    QCOMPARE(f.state.paintTools.tool, PaintTool::Brush);
}

void TestFrmMapTools::escapeLetsGoOfTheObject() {
    Frame f;
    f.click(f.labelPoint(0));
    QCOMPARE(f.doc().OBJcontrol, MapDoc::kMoving);
    QTest::keyClick(f.cad(), Qt::Key_Escape);
    QCOMPARE(f.doc().OBJcontrol, MapDoc::kNoObject);
    QCOMPARE(f.doc().OBJselected, int16_t(-1));
    QVERIFY(!f.doc().objs[0].marked);
}

// Ctrl + arrow moves the marked objects by the alignment step in hundredths
// (25 pixels at zoom 50: 50), or by one pixel's worth (2) without aligning;
// one step a key press, the camera left where it is.
void TestFrmMapTools::ctrlArrowNudgesTheMarkedObjects() {
    Frame f;
    f.click(f.labelPoint(0));
    // The pick marks the object's group.
    std::vector<QPoint> start;
    for (int i = 0; i < f.doc().objCount(); ++i)
        start.emplace_back(f.doc().objs[i].x, f.doc().objs[i].y);
    const auto movedBy = [&](QPoint by) {
        for (int i = 0; i < f.doc().objCount(); ++i) {
            const QPoint now(f.doc().objs[i].x, f.doc().objs[i].y);
            if (now != start[size_t(i)] + (f.doc().objs[i].marked ? by : QPoint())) return false;
        }
        return true;
    };
    const QPoint camera(f.doc().camx, f.doc().camy);
    QTest::keyClick(f.cad(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(f.cad(), Qt::Key_Down, Qt::ControlModifier);
    QVERIFY(movedBy(QPoint(50, 50)));
    f.state.setToolbarState(toolbar::AlignToGrid, 0);
    QTest::keyClick(f.cad(), Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(movedBy(QPoint(48, 50)));
    QCOMPARE(QPoint(f.doc().camx, f.doc().camy), camera);
    QCOMPARE(f.map->document().undoStack().count(), 3);
    QVERIFY(f.map->document().undoStack().undoText().startsWith("nudge object"));
    f.map->document().undoStack().undo();
    QVERIFY(movedBy(QPoint(50, 50)));
}

void TestFrmMapTools::pasteAtThePointer() {
    Frame f;
    f.click(f.labelPoint(0));
    f.action("copyObjects")->trigger();
    const int before = f.doc().objCount();
    // The pointer over the middle of cell (4, 5): 550, 450 hundredths.
    f.move(QPoint(5 * 50 + 25, 4 * 50 + 25));
    f.action("pasteObjectsAtPointer")->trigger();
    // The pick copied the object's group: their top-left corner is there.
    QVERIFY(f.doc().objCount() > before);
    QPoint corner(INT_MAX, INT_MAX);
    for (int i = before; i < f.doc().objCount(); ++i)
        corner = QPoint(std::min<int>(corner.x(), f.doc().objs[i].x),
                        std::min<int>(corner.y(), f.doc().objs[i].y));
    QCOMPARE(corner, QPoint(550, 450));
    QVERIFY(f.map->document().undoStack().undoText().startsWith("paste object"));
}

// The place and size boxes show the selected object in hundredths; a value
// typed and committed with Enter is one step, which the saved file keeps and
// one undo takes back. W and H are for objects that store their own size.
void TestFrmMapTools::typedPlaceAndSizeAreOneStepEach() {
    Frame f;
    QLineEdit* box[4];
    const char* names[] = {"TxTposX", "TxTposY", "TxTposW", "TxTposH"};
    for (int k = 0; k < 4; ++k)
        QVERIFY((box[k] = f.map->findChild<QLineEdit*>(names[k])));
    const auto type = [&](QLineEdit* into, const char* text) {
        into->setFocus();
        into->selectAll();
        QTest::keyClicks(into, QString::fromLatin1(text));
        QTest::keyClick(into, Qt::Key_Return);
    };
    for (QLineEdit* b : box)
        QVERIFY(!b->isEnabled() && b->text().isEmpty());

    // Object 2 is a trigger, whose entie stores a size of its own.
    f.click(f.labelPoint(2));
    QCOMPARE(f.doc().OBJselected, int16_t(2));
    const QStringList shown{box[0]->text(), box[1]->text(), box[2]->text(), box[3]->text()};
    QCOMPARE(shown, QStringList({"400", "1100", "200", "100"}));
    QVERIFY(box[2]->isEnabled() && box[3]->isEnabled());
    QUndoStack& undo = f.map->document().undoStack();
    const int steps = undo.count();
    type(box[0], "1234");
    QCOMPARE(f.doc().objs[2].x, int16_t(1234));
    QCOMPARE(undo.count(), steps + 1);
    QCOMPARE(undo.undoText(), QString("move object"));
    QVERIFY(f.cad()->hasFocus());
    type(box[2], "350.5");
    QCOMPARE(f.doc().objs[2].w, int16_t(350));
    QCOMPARE(undo.undoText(), QString("resize object"));
    // Text a 16-bit field cannot hold is refused: the box shows the value.
    for (const char* refused : {"abc", "40000", ""}) {
        type(box[0], refused);
        QCOMPARE(box[0]->text(), QString("1234"));
    }
    QCOMPARE(undo.count(), steps + 2);

    // One undo takes back one typed value, and the box follows.
    undo.undo();
    QCOMPARE(f.doc().objs[2].w, int16_t(200));
    QCOMPARE(box[2]->text(), QString("200"));
    undo.undo();
    QCOMPARE(f.doc().objs[2].x, int16_t(400));
    QCOMPARE(box[0]->text(), QString("400"));
    undo.redo();
    undo.redo();
    QCOMPARE(box[0]->text(), QString("1234"));

    // Let go: the boxes are off and empty. The player start keeps its
    // entie's size: W and H stay off.
    QTest::keyClick(f.cad(), Qt::Key_Escape);
    QVERIFY(!box[0]->isEnabled() && box[0]->text().isEmpty());
    f.click(f.labelPoint(0));
    QCOMPARE(f.doc().OBJselected, int16_t(0));
    QCOMPARE(box[0]->text(), QString("100"));
    QVERIFY(box[1]->isEnabled() && !box[2]->isEnabled() && !box[3]->isEnabled());

    // The saved file keeps the typed values.
    QTemporaryDir dir;
    const QString path = dir.filePath("typed.map");
    QVERIFY(f.map->savemap(path));
    FrmMap* again = f.frame->newMapWindow();
    QVERIFY(again->openmap(path));
    QCOMPARE(again->doc().objs[2].x, int16_t(1234));
    QCOMPARE(again->doc().objs[2].w, int16_t(350));
}

VARNO_TEST_MAIN(TestFrmMapTools, QApplication)
#include "tst_frmmaptools.moc"

/*
 * Tests the map editor's paint tools by driving CanvasTiles with simulated presses, drags and
 * releases on small maps written as digit strings, then reading the cells back as strings. Setup
 * writes cells straight into the map, so it leaves no undo step, and each edit is then expected to
 * form exactly one named step that undo and redo reverse exactly. The bucket fill is checked on
 * hand-made cases and against bucketRegionPlain on seeded random maps. Shape fill, selection,
 * copying to a stamp, stamping and deletion are checked through the canvas, and a final test
 * bounds the bytes history keeps per changed cell.
 */
#include "editor/map/canvastiles.h"
#include "editor/map/cellfill.h"
#include "editor/map/mapdocument.h"

#include <QRandomGenerator>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// A map drawn as text: one line a row, one digit a cell.
void setCells(MapDocument& document, const QStringList& rows) {
    // Writes go through the set-up map, outside any undo step; the tests rely on this when they
    // expect exactly one step after an edit.
    MapDoc& map = test::mapForSetUp(document);
    // resize gets one less than the column and row counts: four rows of five digits give resize(4,
    // 3), and the tests expect cellsOf to read back the same 4 x 5 grid. Rows must be non-empty
    // and all as wide as the first.
    map.resize(int16_t(rows[0].size() - 1), int16_t(rows.size() - 1));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            map.tileMap.set(r, c, uint8_t(rows[r][c].digitValue()));
    document.contentReplaced();
}

// Reads the grid back in the same digit form setCells takes, so before and after maps compare as
// string lists; a tile above 9 would print as two characters.
QStringList cellsOf(const MapDocument& document) {
    const TileGrid& grid = document.map().tileMap;
    QStringList rows;
    for (int r = 0; r < grid.rows(); ++r) {
        QString row;
        for (int c = 0; c < grid.columns(); ++c)
            row += QString::number(grid.at(r, c));
        rows << row;
    }
    return rows;
}

// A document at zoom 10 with the camera at 0, 0: cell (row, col) lies under
// canvas point (col * 10 + 5, row * 10 + 5).
struct Canvas {
    MapDocument document;
    // Holds the active tool and stamp, which the tests set directly.
    PaintTools tools;
    // Declared after document and tools because it is built from both, and members initialise in
    // declaration order.
    CanvasTiles tiles{document, tools};
    // Passed to move and preview as the canvas size; at zoom 10 it spans 40 x 40 cells.
    static constexpr QSize kSize{400, 400};

    explicit Canvas(const QStringList& rows) {
        setCells(document, rows);
        document.viewState().zoom = 10;
    }
    // For example, cell (2, 3) maps to point (35, 25): x comes from the column and y from the row.
    static QPointF at(int row, int col) { return {col * 10 + 5.0, row * 10 + 5.0}; }
    // Records the point so the next drag can pass it to move as the previous position; button 2
    // gives a right press.
    void press(int row, int col, int selTile, int button = 1) {
        tiles.press(button, at(row, col).x(), at(row, col).y(), selTile);
        from = at(row, col);
    }
    void drag(int row, int col, int selTile) {
        // Drags always report button 1, and from then advances to the new point.
        tiles.move(1, at(row, col).x(), at(row, col).y(), from, kSize, selTile);
        from = at(row, col);
    }
    void release(int selTile) {
        tiles.release(1, selTile);
        // endStroke follows the release so any stroke begun by the press is closed as one step
        // before the test inspects the stack.
        document.endStroke();
    }
    QPointF from;
};

// Undo brings back `before` in one step, redo gives `after` again.
void checkOneStep(MapDocument& document, const QStringList& before, const QString& text) {
    // after is taken before the undo so redo can be checked against the edited state; the count of
    // 1 also proves that setup added no step of its own.
    const QStringList after = cellsOf(document);
    QCOMPARE(document.undoStack().count(), 1);
    QCOMPARE(document.undoStack().undoText(), text);
    document.undoStack().undo();
    QCOMPARE(cellsOf(document), before);
    document.undoStack().redo();
    QCOMPARE(cellsOf(document), after);
}

} // namespace

class TestPaintTools : public QObject {
    Q_OBJECT
private slots:
    void bucketFill_data();
    void bucketFill();
    void bucketFillMatchesPlainWalk();
    void shapeFillInEveryDirectionAndPastTheEdge();
    void shapeFillCancelledByEscapeAndRightPress();
    void shapeFillTilesTheStamp();
    void copySelectionAndStampAtLastColumn();
    void deleteSelectedCells();
    void strokeAndWholeMapFillHistoryIsCompact();
};

void TestPaintTools::bucketFill_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("after");
    // Pressing (1, 1) fills the zeros joined to it through sides, including (2, 1) below and (2,
    // 3) round the middle 1; the border of 1s stays.
    QTest::newRow("region bounded by other tiles")
        << QStringList{"11111", "10001", "10101", "11111"} << 1 << 1
        << QStringList{"11111", "17771", "17171", "11111"};
    QTest::newRow("region touching every edge")
        << QStringList{"000", "010", "000"} << 0 << 0 << QStringList{"777", "717", "777"};
    // Cell (1, 1) has zeros only on its diagonals, so it alone becomes 7: the fill joins cells
    // through shared sides only.
    QTest::newRow("diagonal neighbours not joined")
        << QStringList{"0100", "1010", "0101"} << 1 << 1 << QStringList{"0100", "1710", "0101"};
    // From (2, 2) the region reaches the outer ring through (3, 2) and comes back down the right
    // column, so every zero becomes 7.
    QTest::newRow("region wrapping round a wall")
        << QStringList{"00000", "01110", "01010", "00010"} << 2 << 2
        << QStringList{"77777", "71117", "71717", "77717"};
    // Filling from (0, 0) must climb back up into columns 2 and 4 after reaching the bottom row,
    // while the zeros between them stay.
    QTest::newRow("u-shape joined below") << QStringList{"20202", "20202", "22222"} << 0 << 0
                                          << QStringList{"70707", "70707", "77777"};
    // Pressing a cell that already holds 7 changes nothing, and the 0 at (1, 0) stays.
    QTest::newRow("cell already holding the tile")
        << QStringList{"77", "07"} << 0 << 0 << QStringList{"77", "07"};
}

void TestPaintTools::bucketFill() {
    QFETCH(QStringList, before);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QStringList, after);
    Canvas canvas(before);
    canvas.tools.tool = PaintTool::BucketFill;
    // Both the press and the release carry 7 as the selected tile.
    canvas.press(row, col, 7);
    canvas.release(7);
    QCOMPARE(cellsOf(canvas.document), after);
    if (before == after) {
        // A press on a cell already holding the tile adds no step.
        QCOMPARE(canvas.document.undoStack().count(), 0);
        return;
    }
    checkOneStep(canvas.document, before, QStringLiteral("bucket fill"));
}

// The scanline fill changes exactly the cells a plain breadth-first walk
// finds, on random maps of few tiles (large, twisted regions).
void TestPaintTools::bucketFillMatchesPlainWalk() {
    // A fixed seed keeps the 40 maps the same on every run.
    QRandomGenerator random(2026);
    for (int round = 0; round < 40; ++round) {
        MapDocument document;
        MapDoc& map = test::mapForSetUp(document);
        // The values passed to resize range from 1 to 59, and only 2 or 3 tile kinds are used so
        // regions grow large and winding.
        map.resize(int16_t(random.bounded(1, 60)), int16_t(random.bounded(1, 60)));
        const int kinds = random.bounded(2, 4);
        for (int r = 0; r < map.tileMap.rows(); ++r)
            for (int c = 0; c < map.tileMap.columns(); ++c)
                map.tileMap.set(r, c, uint8_t(random.bounded(kinds)));
        const int row = random.bounded(map.tileMap.rows());
        const int col = random.bounded(map.tileMap.columns());
        // The expected region is taken before the fill alters the map. It is compared later with
        // indices gathered in ascending order, so it must come sorted the same way.
        const std::vector<int32_t> region = bucketRegionPlain(map.tileMap, row, col);
        const std::vector<uint8_t> before = map.tileMap.cells();
        int changed = 0;
        document.editCells(QStringLiteral("bucket fill"), [&](CellWriter& cells) {
            // The random tiles run only from 0 to 2, so every 9 afterwards marks a changed cell
            // and every other cell must be unchanged.
            changed = varno::bucketFill(cells, row, col, 9);
        });
        QCOMPARE(changed, int(region.size()));
        std::vector<int32_t> filled;
        const std::vector<uint8_t>& after = document.map().tileMap.cells();
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == 9) filled.push_back(int32_t(i));
            if (after[i] != 9) QCOMPARE(after[i], before[i]);
        }
        QCOMPARE(filled, region);
        document.undoStack().undo();
        // Undo must restore the whole cell vector, not only the region.
        QVERIFY(document.map().tileMap.cells() == before);
    }
}

void TestPaintTools::shapeFillInEveryDirectionAndPastTheEdge() {
    const QStringList blank{"00000", "00000", "00000", "00000"};
    const QStringList filled{"00000", "01110", "01110", "00000"};
    struct Drag {
        int fromRow, fromCol, toRow, toCol;
    };
    // From each corner of the same 3 x 2 rectangle to the opposite one.
    for (const Drag d : {Drag{1, 1, 2, 3}, Drag{2, 3, 1, 1}, Drag{1, 3, 2, 1}, Drag{2, 1, 1, 3}}) {
        Canvas canvas(blank);
        canvas.tools.tool = PaintTool::ShapeFill;
        canvas.press(d.fromRow, d.fromCol, 1);
        canvas.drag(d.toRow, d.toCol, 1);
        // Nothing is filled before the release; the preview shows the rectangle.
        QCOMPARE(cellsOf(canvas.document), blank);
        // The preview's QRect is in cells: x 1 and y 1 are the column and row of the top-left
        // cell, with width 3 columns and height 2 rows, the same for all four drag directions.
        QCOMPARE(canvas.tiles.preview(std::nullopt, Canvas::kSize).cells, QRect(1, 1, 3, 2));
        canvas.release(1);
        QCOMPARE(cellsOf(canvas.document), filled);
        checkOneStep(canvas.document, blank, QStringLiteral("shape fill"));
    }
    // Dragged past the map's bottom-right corner: the part inside is filled.
    Canvas canvas(blank);
    canvas.tools.tool = PaintTool::ShapeFill;
    canvas.press(2, 3, 1);
    // Row 9, column 12 lies under point (125, 95), beyond the 5 x 4 map; only rows 2 to 3 and
    // columns 3 to 4 of the rectangle exist.
    canvas.drag(9, 12, 1);
    canvas.release(1);
    QCOMPARE(cellsOf(canvas.document), (QStringList{"00000", "00000", "00011", "00011"}));
}

void TestPaintTools::shapeFillCancelledByEscapeAndRightPress() {
    const QStringList blank{"000", "000"};
    Canvas canvas(blank);
    canvas.tools.tool = PaintTool::ShapeFill;
    canvas.press(0, 0, 1);
    canvas.drag(1, 2, 1);
    // escape returns true when it cancels the dragged rectangle, and the release after it must not
    // fill.
    QVERIFY(canvas.tiles.escape());
    canvas.release(1);
    canvas.press(0, 0, 1);
    canvas.drag(1, 2, 1);
    // A press with button 2 during the drag also cancels, so the two cancelled drags leave no cell
    // changed and no step.
    canvas.press(1, 2, 1, 2);
    canvas.release(1);
    QCOMPARE(cellsOf(canvas.document), blank);
    QCOMPARE(canvas.document.undoStack().count(), 0);
}

void TestPaintTools::shapeFillTilesTheStamp() {
    Canvas canvas({"00000", "00000", "00000"});
    canvas.tools.tool = PaintTool::ShapeFill;
    // The fields read as width, height and row-major cells, as the 3 x 2 copy below shows; across
    // 5 columns the 2-wide pattern ends on 4.
    canvas.tools.stamp = Stamp{2, 1, {4, 5}};
    canvas.press(0, 4, 1);
    // Dragged right to left and downward, so the rectangle's top-left cell (0, 0) is neither the
    // press cell nor the drag cell.
    canvas.drag(2, 0, 1);
    canvas.release(1);
    // The stamp repeats from the rectangle's top-left cell.
    QCOMPARE(cellsOf(canvas.document), (QStringList{"45454", "45454", "45454"}));
}

void TestPaintTools::copySelectionAndStampAtLastColumn() {
    const QStringList before{"12300", "45600", "00000"};
    Canvas canvas(before);
    canvas.tools.tool = PaintTool::SelectCells;
    canvas.press(0, 0, 9);
    canvas.drag(1, 2, 9);
    canvas.release(9);
    QCOMPARE(canvas.tiles.selection(), QRect(0, 0, 3, 2));
    // Selecting alone adds no undo step.
    QCOMPARE(canvas.document.undoStack().count(), 0);
    // Copying makes the cells the brush's stamp and chooses the brush.
    QVERIFY(canvas.tiles.copySelection());
    QCOMPARE(canvas.tools.tool, PaintTool::Brush);
    QCOMPARE(canvas.tools.stamp, (Stamp{3, 2, {1, 2, 3, 4, 5, 6}}));
    // Point (45, 15) lies over cell (1, 4), and the preview keeps the full 3 x 2 stamp there even
    // though columns 5 and 6 are off the map.
    QCOMPARE(canvas.tiles.preview(QPoint(45, 15), Canvas::kSize).cells, QRect(4, 1, 3, 2));
    // Stamped at the last column: the cells past the edge are dropped.
    canvas.press(1, 4, 9);
    canvas.release(9);
    QCOMPARE(cellsOf(canvas.document), (QStringList{"12300", "45601", "00004"}));
    checkOneStep(canvas.document, before, QStringLiteral("stamp"));
    // Escape brings the brush back to one tile.
    QVERIFY(canvas.tiles.escape());
    QVERIFY(canvas.tools.stamp.isEmpty());
}

void TestPaintTools::deleteSelectedCells() {
    const QStringList before{"123", "456", "789"};
    Canvas canvas(before);
    // With no selection made, deleteSelection returns false.
    QVERIFY(!canvas.tiles.deleteSelection());
    canvas.tools.tool = PaintTool::SelectCells;
    canvas.press(1, 2, 0);
    // Dragging from (1, 2) to (2, 1) selects rows 1 to 2 and columns 1 to 2, and deletion writes 0
    // into them.
    canvas.drag(2, 1, 0);
    canvas.release(0);
    QVERIFY(canvas.tiles.deleteSelection());
    QCOMPARE(cellsOf(canvas.document), (QStringList{"123", "400", "700"}));
    checkOneStep(canvas.document, before, QStringLiteral("delete cells"));
    // Another tool drops the selection.
    canvas.tools.tool = PaintTool::Brush;
    // toolChanged is called after the tool is set, and the selection is empty afterwards.
    canvas.tiles.toolChanged();
    QVERIFY(!canvas.tiles.selection());
}

// A step keeps under four bytes a changed cell, for a fill of the whole map
// and for a stroke; undo and redo of both are exact.
void TestPaintTools::strokeAndWholeMapFillHistoryIsCompact() {
    MapDocument document;
    // No cells are set after the resize; the two undos below expect every cell to be 0.
    test::mapForSetUp(document).resize(300, 200);
    document.contentReplaced();
    QVERIFY(document.editCells(QStringLiteral("bucket fill"),
                               [](CellWriter& cells) { varno::bucketFill(cells, 5, 5, 3); }));
    const size_t cells = document.map().tileMap.cells().size();
    // historyBytes(0) is the size of the first step, and it must stay below 4 bytes per cell of
    // the map.
    QVERIFY2(document.historyBytes(0) < 4 * cells,
             qPrintable(QString::number(document.historyBytes(0))));
    for (int col = 0; col < 200; ++col)
        document.paintCell(7, col, 4);
    document.endStroke();
    QVERIFY(document.historyBytes(1) < 4 * 200);
    document.undoStack().undo();
    document.undoStack().undo();
    // Two undos must return every cell to 0, showing that the fill and the stroke were the only
    // two steps.
    for (uint8_t v : document.map().tileMap.cells())
        QCOMPARE(v, uint8_t(0));
    document.undoStack().redo();
    document.undoStack().redo();
    // Row 7 shows the stroke redone over the fill, and row 8 shows the fill alone, so redo replays
    // the steps in order.
    QCOMPARE(document.map().tileMap.at(7, 150), uint8_t(4));
    QCOMPARE(document.map().tileMap.at(8, 150), uint8_t(3));
}

// The class with Q_OBJECT is declared in this .cpp, so the generated .moc file is included below.
VARNO_TEST_MAIN(TestPaintTools, QCoreApplication)
#include "tst_painttools.moc"

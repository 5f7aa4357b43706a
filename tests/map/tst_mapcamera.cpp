#include "editor/map/mapcamera.h"
#include "editor/map/tilepaint.h"

#include <QSet>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

MapDoc cameraMapOf(int columns, int rows, int zoom) {
    MapDoc doc;
    doc.resize(int16_t(columns - 1), int16_t(rows - 1));
    doc.zoom = uint8_t(zoom);
    return doc;
}

// The cells under many points along the segment, in map cells: what a
// stroke must cover, found without walking the grid.
QSet<QPair<int, int>> sampledCells(const MapDoc& doc, QPointF from, QPointF to) {
    QSet<QPair<int, int>> cells;
    for (int k = 0; k <= 20000; ++k) {
        const QPointF p = from + (to - from) * (k / 20000.0);
        const QPoint c = cellUnder(doc, p);
        cells.insert({c.x(), c.y()});
    }
    return cells;
}

} // namespace

class TestMapCamera : public QObject {
    Q_OBJECT
private slots:
    void cellUnderPoint_data();
    void cellUnderPoint();
    void cameraReachesLastColumnAndRow_data();
    void cameraReachesLastColumnAndRow();
    void cameraLimitFollowsCanvasSize();
    void wheelScrollsThreeCellsANotch();
    void zoomSteps_data();
    void zoomSteps();
    void alignmentScalesByNewOverOldZoom();
    void zoomKeepsCellUnderPointer_data();
    void zoomKeepsCellUnderPointer();
    void middleDragPansByWholeCells();
    void strokeCoversEveryCellOfSegment_data();
    void strokeCoversEveryCellOfSegment();
    void strokeStaysOnCanvasAndMap();
};

void TestMapCamera::cellUnderPoint_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("cam");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("zoom 50 corner") << 50 << QPoint(0, 0) << QPointF(0, 0) << QPoint(0, 0);
    QTest::newRow("zoom 50 last pixel of a cell")
        << 50 << QPoint(0, 0) << QPointF(49, 99) << QPoint(0, 1);
    QTest::newRow("zoom 50 moved") << 50 << QPoint(3, 4) << QPointF(120, 70) << QPoint(5, 5);
    QTest::newRow("zoom 2") << 2 << QPoint(100, 7) << QPointF(351, 1) << QPoint(275, 7);
    QTest::newRow("zoom 7") << 7 << QPoint(1, 0) << QPointF(13.9, 14) << QPoint(2, 2);
    QTest::newRow("zoom 100") << 100 << QPoint(20, 30) << QPointF(199, 300) << QPoint(21, 33);
}

void TestMapCamera::cellUnderPoint() {
    QFETCH(int, zoom);
    QFETCH(QPoint, cam);
    QFETCH(QPointF, at);
    QFETCH(QPoint, cell);
    MapDoc doc = cameraMapOf(400, 400, zoom);
    doc.camx = int16_t(cam.x());
    doc.camy = int16_t(cam.y());
    QCOMPARE(cellUnder(doc, at), cell);
    // A press there paints exactly that cell.
    const std::vector<QPoint> press = strokeCells(doc, at, at, QSize(352, 352));
    QCOMPARE(press, std::vector<QPoint>{cell});
    QCOMPARE(positionText(cell), QString("Pos: %1 | %2").arg(cell.x()).arg(cell.y()));
}

void TestMapCamera::cameraReachesLastColumnAndRow_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("limit");
    // A 30 x 20 map on the 352-pixel canvas: the camera stops where the
    // last column (row) is wholly visible, at 30 (20) - whole cells shown.
    QTest::newRow("16") << 16 << QPoint(8, 0);
    QTest::newRow("25") << 25 << QPoint(16, 6);
    QTest::newRow("32") << 32 << QPoint(19, 9);
    QTest::newRow("44") << 44 << QPoint(22, 12);
    QTest::newRow("50") << 50 << QPoint(23, 13);
    QTest::newRow("88") << 88 << QPoint(26, 16);
}

void TestMapCamera::cameraReachesLastColumnAndRow() {
    QFETCH(int, zoom);
    QFETCH(QPoint, limit);
    const QSize canvas(352, 352);
    MapDoc doc = cameraMapOf(30, 20, zoom);
    QCOMPARE(cameraLimit(doc, canvas), limit);
    // The arrow keys go exactly that far.
    while (stepCamera(doc, Qt::Key_Right, canvas)) {
    }
    while (stepCamera(doc, Qt::Key_Down, canvas)) {
    }
    QCOMPARE(QPoint(doc.camx, doc.camy), limit);
    // The last column ends inside the canvas; one step less it did not.
    const int lastRight = (doc.mapW + 1 - doc.camx) * zoom;
    QVERIFY(lastRight <= canvas.width());
    if (doc.camx > 0) QVERIFY(lastRight + zoom > canvas.width());
    const int lastBottom = (doc.maph + 1 - doc.camy) * zoom;
    QVERIFY(lastBottom <= canvas.height());
    if (doc.camy > 0) QVERIFY(lastBottom + zoom > canvas.height());
    // Nothing beyond: moving further is refused.
    QVERIFY(!moveCamera(doc, doc.camx + 5, doc.camy + 5, canvas));
}

void TestMapCamera::cameraLimitFollowsCanvasSize() {
    MapDoc doc = cameraMapOf(130, 90, 50);
    QCOMPARE(cameraLimit(doc, QSize(352, 352)), QPoint(123, 83));
    QCOMPARE(cameraLimit(doc, QSize(1600, 1000)), QPoint(98, 70));
    // A canvas narrower than a cell still shows one cell.
    QCOMPARE(cameraLimit(doc, QSize(20, 20)), QPoint(129, 89));
    QCOMPARE(cameraLimit(cameraMapOf(10, 10, 50), QSize(1600, 1000)), QPoint(0, 0));
    // A larger canvas pulls a camera beyond its new limit back.
    doc.camx = 120;
    doc.camy = 80;
    QVERIFY(moveCamera(doc, doc.camx, doc.camy, QSize(1600, 1000)));
    QCOMPARE(QPoint(doc.camx, doc.camy), QPoint(98, 70));
    QCOMPARE(QPoint(doc.lcamx, doc.lcamy), QPoint(120, 80));
}

void TestMapCamera::wheelScrollsThreeCellsANotch() {
    int rest = 0;
    QCOMPARE(wheelCells(120, rest), -3);
    QCOMPARE(wheelCells(-240, rest), 6);
    QCOMPARE(rest, 0);
    // Small turns gather until they make a cell.
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += wheelCells(15, rest);
    QCOMPARE(sum, -3);
    QCOMPARE(wheelCells(-25, rest), 0);
    QCOMPARE(wheelCells(-25, rest), 1);
}

void TestMapCamera::zoomSteps_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::newRow("50") << 50 << 64 << 40;
    QTest::newRow("between steps") << 7 << 8 << 6;
    QTest::newRow("lowest") << 2 << 3 << 2;
    QTest::newRow("highest") << 100 << 100 << 80;
}

void TestMapCamera::zoomSteps() {
    QFETCH(int, zoom);
    QFETCH(int, up);
    QFETCH(int, down);
    QCOMPARE(nextZoomStep(zoom, 1), up);
    QCOMPARE(nextZoomStep(zoom, -1), down);
    for (int step : kZoomSteps)
        QVERIFY(step >= 2 && step <= 100);
}

void TestMapCamera::alignmentScalesByNewOverOldZoom() {
    // Typing 11, 5 and 50 into the zoom box: the step stays half a cell.
    QString align = "25";
    int zoom = 50;
    for (auto [next, expected] : {std::pair{11, "5.5"}, {5, "2.5"}, {50, "25"}}) {
        align = scaleAlignText(align, zoom, next);
        zoom = next;
        QCOMPARE(align, QString(expected));
    }
    QCOMPARE(scaleAlignText("25", 50, 100), QString("50"));
    for (const QString& bad : {QString(), QString("x"), QString("0")})
        QCOMPARE(scaleAlignText(bad, 50, 100), bad);
}

void TestMapCamera::zoomKeepsCellUnderPointer_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QPoint>("cam");
    QTest::addColumn<QPointF>("at");
    QTest::newRow("in") << 50 << 64 << QPoint(40, 30) << QPointF(200, 150);
    QTest::newRow("out") << 50 << 40 << QPoint(40, 30) << QPointF(333, 17);
    QTest::newRow("far out") << 16 << 2 << QPoint(200, 200) << QPointF(300, 300);
    QTest::newRow("far in") << 2 << 100 << QPoint(10, 5) << QPointF(351, 351);
}

void TestMapCamera::zoomKeepsCellUnderPointer() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QPoint, cam);
    QFETCH(QPointF, at);
    MapDoc doc = cameraMapOf(400, 400, from);
    doc.camx = int16_t(cam.x());
    doc.camy = int16_t(cam.y());
    const QPoint cell = cellUnder(doc, at);
    QVERIFY(zoomAt(doc, to, at, QSize(352, 352)));
    QCOMPARE(int(doc.zoom), to);
    QCOMPARE(cellUnder(doc, at), cell);
    // Near the map's corner the camera stops at 0 instead.
    MapDoc corner = cameraMapOf(400, 400, 50);
    corner.camx = 1;
    QVERIFY(zoomAt(corner, 2, QPointF(351, 0), QSize(352, 352)));
    QCOMPARE(corner.camx, int16_t(0));
    QVERIFY(!zoomAt(corner, 2, QPointF(0, 0), QSize(352, 352)));
    QVERIFY(!zoomAt(corner, 101, QPointF(0, 0), QSize(352, 352)));
}

void TestMapCamera::middleDragPansByWholeCells() {
    MapDoc doc = cameraMapOf(100, 100, 50);
    const QPoint cam(10, 10), press(100, 100);
    QCOMPARE(panTarget(doc, cam, press, QPoint(149, 100)), QPoint(10, 10));
    QCOMPARE(panTarget(doc, cam, press, QPoint(150, 100)), QPoint(9, 10));
    QCOMPARE(panTarget(doc, cam, press, QPoint(0, 201)), QPoint(12, 8));
}

void TestMapCamera::strokeCoversEveryCellOfSegment_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    // Cell (0, 0) to cell (10, 3) in one move.
    QTest::newRow("0,0 to 10,3") << 50 << QPointF(25, 25) << QPointF(525, 175);
    QTest::newRow("back and steep") << 20 << QPointF(590, 10) << QPointF(415, 390);
    QTest::newRow("zoom 2 long") << 2 << QPointF(1, 1) << QPointF(598, 333);
    QTest::newRow("straight down") << 16 << QPointF(40, 3) << QPointF(40, 390);
    QTest::newRow("through corners") << 50 << QPointF(25, 25) << QPointF(275, 275);
}

void TestMapCamera::strokeCoversEveryCellOfSegment() {
    QFETCH(int, zoom);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    MapDoc doc = cameraMapOf(400, 400, zoom);
    doc.camx = 3;
    const std::vector<QPoint> cells = strokeCells(doc, from, to, QSize(600, 400));
    QSet<QPair<int, int>> got;
    for (size_t i = 0; i < cells.size(); ++i) {
        got.insert({cells[i].x(), cells[i].y()});
        // One cell after another, each sharing a side with the one before.
        if (i > 0) QCOMPARE((cells[i] - cells[i - 1]).manhattanLength(), 1);
    }
    QCOMPARE(got.size(), qsizetype(cells.size()));
    QCOMPARE(cells.front(), cellUnder(doc, from));
    QCOMPARE(cells.back(), cellUnder(doc, to));
    const QSet<QPair<int, int>> crossed = sampledCells(doc, from, to);
    // Every crossed cell is painted; where the segment runs exactly through
    // a corner one of the two cells beside it joins the path, no more.
    QVERIFY(got.contains(crossed));
    QVERIFY(got.size() - crossed.size() <= crossed.size());
    if (QTest::currentDataTag() == QByteArray("0,0 to 10,3")) {
        QCOMPARE(cells.front(), QPoint(3, 0));
        QCOMPARE(cells.back(), QPoint(13, 3));
        QCOMPARE(got, crossed);
        QCOMPARE(cells.size(), size_t(14));
    }
}

void TestMapCamera::strokeStaysOnCanvasAndMap() {
    MapDoc doc = cameraMapOf(10, 10, 50);
    const QSize canvas(352, 352);
    // A move outside the canvas paints nothing, also where the map goes on.
    QVERIFY(strokeCells(doc, QPointF(100, 100), QPointF(400, 100), canvas).empty());
    QVERIFY(strokeCells(doc, QPointF(100, 100), QPointF(100, -1), canvas).empty());
    // Coming back in, only the part on the canvas counts.
    const std::vector<QPoint> in = strokeCells(doc, QPointF(500, 120), QPointF(300, 120), canvas);
    QCOMPARE(in, (std::vector<QPoint>{{7, 2}, {6, 2}}));
    // Cells beyond the map's last column are left out.
    MapDoc small = cameraMapOf(3, 3, 50);
    const std::vector<QPoint> cut = strokeCells(small, QPointF(10, 10), QPointF(340, 10), canvas);
    QCOMPARE(cut, (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    QVERIFY(strokeCells(small, QPointF(200, 200), QPointF(200, 200), canvas).empty());
}

VARNO_TEST_MAIN(TestMapCamera, QGuiApplication)
#include "tst_mapcamera.moc"

/*
 * Tests how maps are drawn into a 352 x 352 buffer and how tiles are painted with the pointer.
 * drawgrid lays down grid lines and red borders, and drawmap then draws the cells, skipping those
 * that show the same tile as before a camera step; redraw does both. Results are mostly checked
 * against reference, a full redraw with nothing skipped and no scaled copies. Painting goes
 * through a MapDocument whose cellsChanged signal draws only the changed cells into the buffer
 * (struct Painted). Further tests cover camera key limits and the zoom and alignment texts.
 */
#include "core/map/mapview.h"
#include "editor/map/mapcamera.h"
#include "editor/map/tilepaint.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// Grid and background colours given to every view and drawgrid call here, so that pixels can be
// compared against them.
const QColor kGrid(0, 0, 255);
const QColor kBack(255, 255, 255);

QImage canvas() {
    // Pixel positions and camera limits in the tests are worked out for this 352 x 352 size.
    return QImage(352, 352, QImage::Format_RGB32);
}

// Pictures of different sizes and kinds: square, odd and non-square,
// larger than a cell, and one with transparent pixels.
std::vector<QImage> testPictures() {
    // The index is the tile value. pics[0] stays a null image and values 5 and up lie past the
    // table, so neither has a picture.
    std::vector<QImage> pics(5);
    QImage a(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            a.setPixelColor(x, y, QColor(x * 30, y * 30, 90));
    pics[1] = a;
    QImage b(13, 7, QImage::Format_RGB888);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            b.setPixelColor(x, y, QColor(x * 19, 200, y * 36));
    pics[2] = b;
    // Random indexed pixels make every source pixel count when the picture is scaled to a cell.
    QImage c(64, 64, QImage::Format_Indexed8);
    c.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        c.setColor(i, qRgb(i, 255 - i, (i * 7) & 255));
    QRandomGenerator rng(7);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            c.setPixel(x, y, rng.bounded(256));
    pics[3] = c;
    // Transparent except for a red diagonal whose alpha runs from 128 to 218.
    QImage d(10, 10, QImage::Format_ARGB32);
    d.fill(Qt::transparent);
    for (int i = 0; i < 10; ++i)
        d.setPixelColor(i, i, QColor(255, 0, 0, 128 + i * 10));
    pics[4] = d;
    return pics; // tile 0 has no picture
}

MapDoc mapOf(int columns, int rows, int zoom) {
    MapDoc doc;
    // resize takes the last column and row index, hence the - 1.
    doc.resize(int16_t(columns - 1), int16_t(rows - 1));
    doc.zoom = uint8_t(zoom);
    return doc;
}

void fillRandom(MapDoc& doc, int values, quint32 seed) {
    QRandomGenerator rng(seed);
    for (int r = 0; r <= doc.maph; ++r)
        for (int c = 0; c <= doc.mapW; ++c)
            doc.tileMap.set(r, c, uint8_t(rng.bounded(values)));
}

// The reference: a full redraw with every cell drawn through QPainter.
QImage reference(const MapDoc& doc, const std::vector<QImage>& pics) {
    QImage img = canvas();
    MapView::drawgrid(img, doc, doc, kGrid, kBack);
    MapView view;
    view.setColors(kGrid, kBack);
    // Scaled copies are turned off, so every cell is drawn straight from its picture.
    view.setScaledCopies(false);
    MapDoc at = doc;
    at.lcamx = at.camx;
    at.lcamy = at.camy;
    const int16_t camx = at.camx, camy = at.camy;
    at.camx = at.camy = 0; // no skipping
    // shifted is drawn with doc's camera, so the reference shows what that camera sees with every
    // cell drawn.
    MapDoc shifted = doc;
    shifted.camx = camx;
    shifted.camy = camy;
    shifted.lcamx = shifted.lcamy = -30000; // nothing to compare with
    view.drawmap(img, shifted, shifted, pics);
    return img;
}

QColor cellColor(const QImage& img, int row, int col, int zoom) {
    // Centre pixel of screen cell (row, col); e.g. zoom 50, row 0, col 0 reads pixel (25, 25).
    return img.pixelColor(col * zoom + zoom / 2, row * zoom + zoom / 2);
}

// A map document whose changed cells are drawn into `img`, as the map
// window does.
struct Painted {
    MapDocument document;
    MapView view;
    QImage img;
    Painted(const MapDoc& map, const std::vector<QImage>& pics, QImage image)
        : img(std::move(image)) {
        document.replaceMap([&](MapDoc& d) { d = map; });
        view.setColors(kGrid, kBack);
        // Each change draws only the rectangle of cells it names, into img.
        QObject::connect(&document, &MapDocument::cellsChanged, [this, &pics](const QRect& cells) {
            view.drawCells(img, document.map(), document.map(), pics, cells);
        });
    }
    MapDoc& doc() { return varno::test::mapForSetUp(document); }
};

} // namespace

class TestMapView : public QObject {
    Q_OBJECT
private slots:
    void scaledCopiesDrawSamePixels_data();
    void scaledCopiesDrawSamePixels();
    void gridLinesAndRedBorders_data();
    void gridLinesAndRedBorders();
    void gridDrawnDirectlyEqualsPainted_data();
    void gridDrawnDirectlyEqualsPainted();
    void gridOverOpaqueTiles_data();
    void gridOverOpaqueTiles();
    void cellsWithoutPictureShowPlaceholder();
    void cameraMovesMatchFullRedraw();
    void redrawMatchesGridAndAllCells_data();
    void redrawMatchesGridAndAllCells();
    void cameraStepSkipsUnchangedCells();
    void changedPictureIsDrawnAnew();
    void dragPaintsEveryCellAlongTheStroke();
    void pressPaintsCellUnderPress_data();
    void pressPaintsCellUnderPress();
    void paintedCellMatchesFullRedraw();
    void cameraKeysStayWithinLimits_data();
    void cameraKeysStayWithinLimits();
    void zoomTexts_data();
    void zoomTexts();
    void alignmentFollowsZoom();
};

void TestMapView::scaledCopiesDrawSamePixels_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("camx");
    QTest::addColumn<int>("camy");
    QTest::addColumn<bool>("patches"); // long runs of one tile, as painted maps have
    // Tile 4 only from row 20 on: a tile first met in the middle of a row.
    QTest::addColumn<bool>("lateTile");
    // Zooms from 2 to 100, odd and even, with the camera at the origin.
    for (int z : {2, 3, 5, 7, 13, 50, 100})
        QTest::addRow("zoom %d", z) << z << 0 << 0 << false << false;
    QTest::newRow("zoom 9 after a step") << 9 << 1 << 0 << false << false;
    QTest::newRow("zoom 50 moved far") << 50 << 3 << 4 << false << false;
    QTest::newRow("zoom 2 after a step") << 2 << 1 << 0 << false << false;
    QTest::newRow("zoom 2 after a step down") << 2 << 0 << 3 << false << false;
    QTest::newRow("zoom 2 patches after a step") << 2 << 5 << 0 << true << false;
    QTest::newRow("zoom 2 patches after a step down") << 2 << 0 << 6 << true << false;
    QTest::newRow("zoom 3 patches after a step down") << 3 << 0 << 7 << true << false;
    QTest::newRow("zoom 2 late tile after a step") << 2 << 1 << 0 << false << true;
    QTest::newRow("zoom 2 late tile after a step down") << 2 << 0 << 3 << false << true;
    QTest::newRow("zoom 2 late tile, patches, after a step") << 2 << 5 << 0 << true << true;
    QTest::newRow("zoom 2 late tile, full") << 2 << 0 << 0 << false << true;
}

void TestMapView::scaledCopiesDrawSamePixels() {
    QFETCH(int, zoom);
    QFETCH(int, camx);
    QFETCH(int, camy);
    QFETCH(bool, patches);
    QFETCH(bool, lateTile);
    const std::vector<QImage> pics = testPictures();
    MapDoc doc = mapOf(200, 190, zoom);
    fillRandom(doc, 6, 11); // values 5 have no picture either
    if (patches) {
        for (int r = 0; r <= doc.maph; ++r)
            for (int c = 0; c <= doc.mapW; ++c)
                if ((r + c) % 17 != 0) doc.tileMap.set(r, c, uint8_t((r / 5 + c / 23) % 5));
    }
    if (lateTile)
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c <= doc.mapW; ++c)
                if (doc.tileMap.at(r, c) == 4) doc.tileMap.set(r, c, 0);
    doc.camx = int16_t(camx);
    doc.camy = int16_t(camy);
    // The camera came from one cell to the left, or from one cell up.
    doc.lcamx = int16_t(camx > 0 ? camx - 1 : camx);
    doc.lcamy = int16_t(camx > 0 ? camy : camy - 1);

    // Both buffers start from the same grid. slow draws every cell directly, while fast keeps the
    // default for scaled copies.
    QImage direct = canvas(), cached = canvas();
    MapView::drawgrid(direct, doc, doc, kGrid, kBack);
    MapView::drawgrid(cached, doc, doc, kGrid, kBack);
    MapView slow, fast;
    slow.setColors(kGrid, kBack);
    fast.setColors(kGrid, kBack);
    slow.setScaledCopies(false);
    // Twice: the second pass draws from the scaled copies made by the first.
    for (int pass = 0; pass < 2; ++pass) {
        slow.drawmap(direct, doc, doc, pics);
        fast.drawmap(cached, doc, doc, pics);
    }
    QCOMPARE(cached, direct);
    // Single cells too, clipped at the right and bottom edges.
    for (int t = 1; t <= 4; ++t) {
        // 352 - zoom / 2 and 352 - zoom / 3 leave part of the cell past the right and bottom
        // edges; for zoom 50 the cell starts at (327, 336).
        slow.drawTile(direct, 352 - zoom / 2, 352 - zoom / 3, zoom, pics, t);
        fast.drawTile(cached, 352 - zoom / 2, 352 - zoom / 3, zoom, pics, t);
        slow.drawTile(direct, 17, 23, zoom, pics, t);
        fast.drawTile(cached, 17, 23, zoom, pics, t);
    }
    QCOMPARE(cached, direct);
}

void TestMapView::gridLinesAndRedBorders_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("border"); // -1: outside the canvas
    // 46 cells of 5 pixels put both red borders at 230. At zoom 50 they would be at 2300, past the
    // canvas.
    QTest::newRow("zoom 5") << 5 << 230;
    QTest::newRow("zoom 50") << 50 << -1;
}

void TestMapView::gridLinesAndRedBorders() {
    QFETCH(int, zoom);
    QFETCH(int, border);
    const MapDoc doc = mapOf(46, 46, zoom);
    QImage img = canvas();
    img.fill(Qt::green);
    MapView::drawgrid(img, doc, doc, kGrid, kBack);
    const QColor red(255, 0, 0);
    int redPixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            redPixels += img.pixelColor(x, y) == red;
    if (border < 0) {
        QCOMPARE(redPixels, 0);
        // Grid lines are one pixel wide at multiples of zoom: x = zoom is a line and zoom + 1 is
        // background.
        QCOMPARE(img.pixelColor(zoom, 3), kGrid);
        QCOMPARE(img.pixelColor(zoom + 1, 3), kBack);
        return;
    }
    // Row 101 is no line at zoom 5 (101 % 5 = 1), so the red there belongs to the vertical border
    // alone.
    QCOMPARE(img.pixelColor(border, 101), red);
    QCOMPARE(img.pixelColor(101, border), red);
    // The red lines stay whole where the other direction's lines meet them.
    QCOMPARE(img.pixelColor(100, border), red);
    QCOMPARE(img.pixelColor(border, 100), red);
    // border - zoom = 225 is the last ordinary line. Three pixels past the border is background,
    // as is the inside of the last cell at (228, 228).
    QCOMPARE(img.pixelColor(border - zoom, 101), kGrid);
    QCOMPARE(img.pixelColor(101, border - zoom), kGrid);
    QCOMPARE(img.pixelColor(border + 3, 101), kBack);
    QCOMPARE(img.pixelColor(101, border + 3), kBack);
    QCOMPARE(img.pixelColor(border - 2, border - 2), kBack);
    QCOMPARE(img.pixelColor(300, 300), kBack);
}

void TestMapView::gridDrawnDirectlyEqualsPainted_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("camera");
    QTest::newRow("zoom 2, map larger") << 300 << 300 << 2 << QPoint(0, 0);
    QTest::newRow("zoom 2, camera near the end") << 300 << 300 << 2 << QPoint(120, 190);
    QTest::newRow("zoom 7, both red lines") << 20 << 30 << 7 << QPoint(0, 0);
    QTest::newRow("zoom 50, camera past the corner") << 8 << 8 << 50 << QPoint(3, 5);
    QTest::newRow("zoom 44, edge at the buffer's edge") << 8 << 8 << 44 << QPoint(0, 0);
    QTest::newRow("one cell") << 1 << 1 << 100 << QPoint(0, 0);
    // Camera column 9 with only 5 columns puts every map column left of the buffer.
    QTest::newRow("map wholly left of the buffer") << 5 << 5 << 10 << QPoint(9, 0);
}

// Grid lines go straight into 32-bit buffers and through QPainter into
// others; both give the same pixels.
void TestMapView::gridDrawnDirectlyEqualsPainted() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, zoom);
    QFETCH(QPoint, camera);
    MapDoc doc = mapOf(columns, rows, zoom);
    doc.camx = int16_t(camera.x());
    doc.camy = int16_t(camera.y());
    // A height of 330 against a width of 352 catches width and height being mixed up.
    QImage direct(352, 330, QImage::Format_RGB32);
    QImage painted(352, 330, QImage::Format_RGB888);
    MapView::drawgrid(direct, doc, doc, kGrid, kBack);
    MapView::drawgrid(painted, doc, doc, kGrid, kBack);
    QCOMPARE(direct, painted.convertToFormat(QImage::Format_RGB32));
}

void TestMapView::gridOverOpaqueTiles_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("camx");
    QTest::addColumn<int>("camy");
    QTest::newRow("map larger than the view") << 60 << 50 << 10 << 0 << 0;
    QTest::newRow("camera moved") << 60 << 50 << 10 << 7 << 3;
    QTest::newRow("zoom 2") << 300 << 300 << 2 << 11 << 5;
    QTest::newRow("map smaller than the view") << 9 << 4 << 16 << 0 << 0;
    QTest::newRow("camera on the last cells") << 40 << 40 << 25 << 30 << 35;
}

// Grid lines over tiles take the first row and column of pixels of every
// cell of the map; the rest of each cell keeps its tile, and the red edges
// and what lies beyond the map stay as drawn.
void TestMapView::gridOverOpaqueTiles() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, zoom);
    QFETCH(int, camx);
    QFETCH(int, camy);
    MapDoc doc = mapOf(columns, rows, zoom);
    doc.camx = int16_t(camx);
    doc.camy = int16_t(camy);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            doc.tileMap.set(r, c, 1);
    // Tile 1 is an opaque 4 x 4 picture and every cell holds it, so the reference shows tile
    // colour everywhere inside the map.
    QImage solid(4, 4, QImage::Format_RGB32);
    solid.fill(QColor(20, 160, 40));
    const std::vector<QImage> pics{QImage(), solid};
    const QImage tiles = reference(doc, pics);
    const QColor line(250, 200, 0);
    QImage over = tiles;
    MapView::drawGridOver(over, doc, doc, line);

    // Pixel extent of the map from the camera. For example, 60 columns with camx 7 at zoom 10 give
    // 530, wider than the canvas, while 9 columns at zoom 16 give 144.
    const int w = (columns - camx) * zoom, h = (rows - camy) * zoom;
    for (int y = 0; y < over.height(); ++y) {
        for (int x = 0; x < over.width(); ++x) {
            const bool inMap = x < w && y < h;
            // Lines fall where x % zoom == 0 or y % zoom == 0, inside the map only. The red edges
            // at x = w and y = h lie outside, so they must match the tiles image.
            const bool onLine = inMap && (x % zoom == 0 || y % zoom == 0);
            const QRgb want = onLine ? line.rgb() : tiles.pixel(x, y);
            if (over.pixel(x, y) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
    }
}

void TestMapView::cellsWithoutPictureShowPlaceholder() {
    const std::vector<QImage> pics = testPictures();
    // 4 columns by 3 rows at zoom 50. Cell (1, 1) covers pixels 50 to 99 both ways. Cell (2, 3),
    // whose tile 9 lies past the table, covers x 150 to 199 and y 100 to 149.
    MapDoc doc = mapOf(4, 3, 50);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            doc.tileMap.set(r, c, 1);
    doc.tileMap.set(1, 1, 0); // no picture
    doc.tileMap.set(2, 3, 9); // beyond the picture table
    QImage img = canvas();
    img.fill(Qt::green);
    MapView view;
    view.setColors(kGrid, kBack);
    MapView::drawgrid(img, doc, doc, kGrid, kBack);
    view.drawmap(img, doc, doc, pics);
    // A box crossed from corner to corner, in the grid colour.
    for (QPoint p : {QPoint(50, 60), QPoint(99, 70), QPoint(70, 50), QPoint(70, 99), QPoint(70, 70),
                     QPoint(79, 70), QPoint(150, 100), QPoint(199, 149)})
        QCOMPARE(img.pixelColor(p), kGrid);
    // (60, 80) and (175, 110) lie off the box edges and both diagonals, so they stay background.
    QCOMPARE(img.pixelColor(60, 80), kBack);
    QCOMPARE(img.pixelColor(175, 110), kBack);
    // Tile 1's 8 x 8 picture is scaled to the 50-pixel cell: (0, 0) and (199, 99), the far corner
    // of cell (1, 3), show picture pixels (0, 0) and (7, 7).
    QCOMPARE(img.pixelColor(0, 0), pics[1].pixelColor(0, 0));
    QCOMPARE(img.pixelColor(199, 99), pics[1].pixelColor(7, 7));
    QCOMPARE(img.pixelColor(260, 10), kBack); // beyond the map
    // Painting such a tile shows it too.
    QVERIFY(!view.drawTile(img, 0, 0, 50, pics, 0));
    // drawTile returns false for a tile without a picture, yet it still draws the box: (25, 25) is
    // on a diagonal, (25, 10) is not.
    QCOMPARE(img.pixelColor(25, 25), kGrid);
    QCOMPARE(img.pixelColor(25, 10), kBack);
    // With grid and background alike (both black at start) it still shows.
    MapView dark;
    dark.setColors(Qt::black, Qt::black);
    // The centre of the mark differs from black, while (10, 3), off its box and diagonals, stays
    // black.
    const QImage mark = dark.placeholder(20);
    QVERIFY(mark.pixelColor(10, 10) != QColor(Qt::black));
    QCOMPARE(mark.pixelColor(10, 3), QColor(Qt::black));
}

void TestMapView::cameraMovesMatchFullRedraw() {
    // Whatever way the camera goes, what drawmap leaves in the buffer is a
    // fresh full redraw: skipped cells, placeholders and the area beyond
    // the map's last column and row included.
    const std::vector<QImage> pics = testPictures();
    MapDoc doc = mapOf(60, 45, 15);
    fillRandom(doc, 7, 5); // 0, 5 and 6 without a picture
    // Rows 10 to 29 become bands ten columns wide of one tile, so camera steps meet long runs of
    // equal cells.
    for (int r = 10; r < 30; ++r)
        for (int c = 0; c < 60; ++c)
            doc.tileMap.set(r, c, uint8_t(c / 10 % 5));
    QImage img = canvas();
    MapView view;
    view.setColors(kGrid, kBack);
    MapView::drawgrid(img, doc, doc, kGrid, kBack);
    view.drawmap(img, doc, doc, pics);
    const QPoint limit = cameraLimit(doc, img.size());
    QCOMPARE(limit, QPoint(37, 22)); // 23 whole cells of 15 pixels shown
    const int lx = limit.x(), ly = limit.y();
    // The path takes single steps, diagonal jumps, both limits, one short of each, and a return to
    // the origin.
    const QList<QPoint> path{{1, 0},  {2, 1}, {5, 1},  {lx, ly}, {lx - 1, ly}, {lx, ly - 1},
                             {0, ly}, {3, 3}, {lx, 0}, {10, 2},  {0, 0}};
    for (const QPoint& to : path) {
        QVERIFY(moveCamera(doc, to.x(), to.y(), img.size()));
        view.drawmap(img, doc, doc, pics);
        QVERIFY2(img == reference(doc, pics),
                 qPrintable(QString("camera %1, %2").arg(to.x()).arg(to.y())));
    }
    // At the limit the red border lines close the map inside the canvas.
    QVERIFY(moveCamera(doc, limit.x(), limit.y(), img.size()));
    view.drawmap(img, doc, doc, pics);
    // At the limit 60 - 37 = 23 columns and 45 - 22 = 23 rows remain, so both red lines sit at 23
    // * 15 = 345, inside the 352-pixel canvas.
    const int right = (doc.mapW + 1 - doc.camx) * 15, bottom = (doc.maph + 1 - doc.camy) * 15;
    QCOMPARE(img.pixelColor(right, 5), QColor(255, 0, 0));
    QCOMPARE(img.pixelColor(5, bottom), QColor(255, 0, 0));
    QCOMPARE(img.pixelColor(right + 1, 5), kBack);
}

void TestMapView::redrawMatchesGridAndAllCells_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("camera");
    QTest::addColumn<int>("columnsBeyondGrid"); // map columns the grid lacks
    QTest::addColumn<int>("format");
    const int rgb = QImage::Format_RGB32, argb = QImage::Format_ARGB32;
    QTest::newRow("zoom 15, inside") << 15 << QPoint(3, 2) << 0 << rgb;
    QTest::newRow("zoom 2, whole map in view") << 2 << QPoint(1, 4) << 0 << rgb;
    QTest::newRow("zoom 15, last cells at the edge") << 15 << QPoint(37, 22) << 0 << rgb;
    QTest::newRow("zoom 50, camera at 0, 0") << 50 << QPoint(0, 0) << 0 << rgb;
    QTest::newRow("camera past the last column") << 15 << QPoint(70, 3) << 0 << rgb;
    QTest::newRow("camera past the last row") << 15 << QPoint(3, 50) << 0 << rgb;
    QTest::newRow("grid narrower than the map") << 15 << QPoint(40, 1) << 4 << rgb;
    QTest::newRow("another buffer format") << 15 << QPoint(3, 2) << 0 << argb;
}

void TestMapView::redrawMatchesGridAndAllCells() {
    // Whatever the buffer held (a camera step's leftovers, another zoom),
    // redraw leaves what drawgrid and a drawmap that skips nothing leave.
    QFETCH(int, zoom);
    QFETCH(QPoint, camera);
    QFETCH(int, columnsBeyondGrid);
    QFETCH(int, format);
    const std::vector<QImage> pics = testPictures();
    MapDoc doc = mapOf(60, 45, zoom);
    fillRandom(doc, 7, 11); // 0, 5 and 6 without a picture
    doc.mapW = int16_t(doc.mapW + columnsBeyondGrid);
    doc.camx = int16_t(camera.x());
    doc.camy = int16_t(camera.y());
    doc.lcamx = doc.camx; // a step that would skip every cell
    doc.lcamy = doc.camy;
    QImage img = canvas().convertToFormat(QImage::Format(format));
    QRandomGenerator rng(3);
    // Opaque random noise fills the buffer, so any pixel that redraw leaves untouched differs from
    // the expected image.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, 0xff000000 | rng.generate());
    MapView view;
    view.setColors(kGrid, kBack);
    view.redraw(img, doc, doc, pics);
    QImage expected = canvas().convertToFormat(QImage::Format(format));
    MapView::drawgrid(expected, doc, doc, kGrid, kBack);
    MapDoc fresh = doc;
    fresh.lcamx = fresh.lcamy = -30000; // nothing to compare with
    MapView plain;
    plain.setColors(kGrid, kBack);
    plain.drawmap(expected, fresh, fresh, pics);
    QCOMPARE(img, expected);
}

void TestMapView::cameraStepSkipsUnchangedCells() {
    const std::vector<QImage> pics = testPictures();
    // Row 0 holds tile 1 except column 3, which holds tile 2; every other cell is 0.
    MapDoc doc = mapOf(20, 20, 50);
    for (int c = 0; c < 20; ++c)
        doc.tileMap.set(0, c, 1);
    doc.tileMap.set(0, 3, 2);
    QImage img = canvas();
    MapView view;
    view.setColors(kGrid, kBack);
    MapView::drawgrid(img, doc, doc, kGrid, kBack);
    view.drawmap(img, doc, doc, pics);
    // Mark screen cells (0,0) and (0,2) so that a redraw shows.
    const QRect c0(0, 0, 50, 50), c2(100, 0, 50, 50);
    {
        QPainter p(&img);
        p.fillRect(c0, Qt::magenta);
        p.fillRect(c2, Qt::magenta);
    }
    // One step right sets camx 1 and lcamx 0, so each screen cell is compared with the column it
    // showed before.
    QVERIFY(stepCamera(doc, Qt::Key_Right, img.size()));
    view.drawmap(img, doc, doc, pics);
    // Screen cell 0 shows map column 1 (tile 1), as before: skipped.
    QCOMPARE(cellColor(img, 0, 0, 50), QColor(Qt::magenta));
    // Screen cell 2 now shows column 3 (tile 2) instead of tile 1: drawn.
    QCOMPARE(img.pixelColor(100, 0), pics[2].pixelColor(0, 0));

    // Back at the camera's origin every cell is drawn.
    QVERIFY(stepCamera(doc, Qt::Key_Left, img.size()));
    view.drawmap(img, doc, doc, pics);
    QCOMPARE(img, reference(doc, pics));
}

void TestMapView::changedPictureIsDrawnAnew() {
    std::vector<QImage> pics = testPictures();
    MapDoc doc = mapOf(3, 3, 20);
    doc.tileMap.set(0, 0, 1);
    QImage img = canvas();
    MapView view;
    view.setColors(kGrid, kBack);
    // Both draws use the same camera and the same tile value in cell (0, 0). Only picture 1
    // changes between them, so the second draw must not skip the cell.
    view.drawmap(img, doc, doc, pics);
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    pics[1] = green;
    view.drawmap(img, doc, doc, pics);
    QCOMPARE(img.pixelColor(5, 5), QColor(Qt::green));
}

void TestMapView::dragPaintsEveryCellAlongTheStroke() {
    const std::vector<QImage> pics = testPictures();
    QImage start = canvas();
    {
        MapDoc map = mapOf(10, 10, 50);
        MapView view;
        view.setColors(kGrid, kBack);
        MapView::drawgrid(start, map, map, kGrid, kBack);
        view.drawmap(start, map, map, pics);
    }
    // p starts from a buffer that already shows the empty map, since the connection only draws
    // changed cells.
    Painted p(mapOf(10, 10, 50), pics, start);
    MapDoc& doc = p.doc();
    const QSize size = start.size();
    // Each move paints every cell the segment from the previous point passes.
    const QList<QPointF> moves{{10, 10}, {60, 10}, {210, 20}, {210, 120}, {260, 349}};
    QPointF from = moves.first();
    for (const QPointF& pt : moves) {
        // Tile 2 with button 1. Each move continues from the previous point, and the first starts
        // from itself.
        movePaint(p.document, 2, 1, pt.x(), pt.y(), from, size);
        from = pt;
    }
    // At zoom 50, (10, 10) to (60, 10) to (210, 20) runs along row 0 through columns 0 to 4, and
    // (210, 120) stays in column 4 down to row 2. The last segment, to (260, 349), crosses x = 250
    // at y of about 303, in row 6. So column 4 fills rows 2 to 6 before cell (6, 5).
    QSet<QPair<int, int>> expected{{6, 5}};
    for (int c = 0; c <= 4; ++c)
        expected.insert({0, c});
    for (int r = 0; r <= 6; ++r)
        expected.insert({r, 4});
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            QCOMPARE(doc.tileMap.at(r, c), uint8_t(expected.contains({r, c}) ? 2 : 0));
    // The document keeps the last pointer position of the drag.
    QCOMPARE(doc.mouseX, int16_t(260));
    QCOMPARE(doc.mouseY, int16_t(349));
    // Cells that already hold the tile: no change, nothing drawn.
    const QImage before = p.img.copy();
    // (30, 30) is cell (0, 0), which already holds tile 2.
    QCOMPARE(movePaint(p.document, 2, 1, 30, 30, {30, 30}, size), MoveOutcome::NotPainted);
    QCOMPARE(p.img, before);
    // Other buttons, or an object being handled, do not paint.
    QCOMPARE(movePaint(p.document, 2, 3, 330, 330, {330, 330}, size), MoveOutcome::NotPainted);
    QCOMPARE(movePaint(p.document, 2, 2, 330, 330, {330, 330}, size), MoveOutcome::NotPainted);
    doc.OBJcontrol = MapDoc::kMoving;
    QCOMPARE(movePaint(p.document, 2, 1, 330, 330, {330, 330}, size), MoveOutcome::NotPainted);
    QCOMPARE(doc.tileMap.at(6, 6), uint8_t(0));
    // Beyond the grid the move ends before anything else.
    doc.OBJcontrol = MapDoc::kNoObject;
    // A 3 x 3 map at zoom 50 ends at x 150, so x 160 and x -1 both lie outside its grid.
    Painted small(mapOf(3, 3, 50), pics, p.img);
    QCOMPARE(movePaint(small.document, 2, 1, 160, 10, {10, 10}, size), MoveOutcome::OutsideGrid);
    QCOMPARE(movePaint(small.document, 2, 1, -1, 10, {10, 10}, size), MoveOutcome::OutsideGrid);
    QCOMPARE(small.img, before);
    // Past the canvas edge nothing is painted, though the map goes on there.
    Painted big(mapOf(20, 20, 50), pics, start);
    // The move runs from x 300 (column 6) to x 400 (column 8) on a 20-column map. With the point
    // past the 352-pixel canvas, neither column 6 nor column 7 is painted.
    QCOMPARE(movePaint(big.document, 2, 1, 400, 10, {300, 10}, size), MoveOutcome::NotPainted);
    QCOMPARE(big.doc().tileMap.at(0, 7), uint8_t(0));
    QCOMPARE(big.doc().tileMap.at(0, 6), uint8_t(0));
    // The whole drag is one step of the history.
    QCOMPARE(p.document.undoStack().count(), 1);
}

void TestMapView::pressPaintsCellUnderPress_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("selTile");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("camera");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPoint>("cell"); // column, row; (-1, -1) paints nothing
    // Zoom 50, camera (1, 0), press (120, 70): 120 / 50 = 2 plus camera column 1 gives column 3,
    // and 70 / 50 gives row 1.
    QTest::newRow("left") << 1 << 0 << 3 << 50 << QPoint(1, 0) << QPointF(120, 70) << QPoint(3, 1);
    QTest::newRow("zoom 2") << 1 << 0 << 3 << 2 << QPoint(0, 0) << QPointF(9.5, 3) << QPoint(4, 1);
    // 74.9 / 25 still falls in row 2, and camera row 3 makes it row 5.
    QTest::newRow("zoom 25, camera 2 3")
        << 1 << 0 << 3 << 25 << QPoint(2, 3) << QPointF(0, 74.9) << QPoint(2, 5);
    // 263 / 44 = 5.97, the last of the 6 columns and rows.
    QTest::newRow("zoom 44, last cell")
        << 1 << 0 << 3 << 44 << QPoint(0, 0) << QPointF(263, 263) << QPoint(5, 5);
    QTest::newRow("right") << 2 << 0 << 3 << 50 << QPoint(1, 0) << QPointF(120, 70)
                           << QPoint(-1, -1);
    QTest::newRow("object selected")
        << 1 << 123 << 3 << 50 << QPoint(1, 0) << QPointF(120, 70) << QPoint(-1, -1);
    // Tile 0 is what every cell of the new map already holds.
    QTest::newRow("same tile") << 1 << 0 << 0 << 50 << QPoint(1, 0) << QPointF(120, 70)
                               << QPoint(-1, -1);
    QTest::newRow("tile beyond a cell")
        << 1 << 0 << 300 << 50 << QPoint(1, 0) << QPointF(120, 70) << QPoint(-1, -1);
    // 320 / 50 = 6, plus camera column 1, is column 7, past the 6 columns.
    QTest::newRow("outside the map")
        << 1 << 0 << 3 << 50 << QPoint(1, 0) << QPointF(320, 70) << QPoint(-1, -1);
    // 6 cells at zoom 10 end at x 60, so x 200 lies in the area beyond the map.
    QTest::newRow("black area of a small zoom")
        << 1 << 0 << 3 << 10 << QPoint(0, 0) << QPointF(200, 5) << QPoint(-1, -1);
}

void TestMapView::pressPaintsCellUnderPress() {
    QFETCH(int, button);
    QFETCH(int, control);
    QFETCH(int, selTile);
    QFETCH(int, zoom);
    QFETCH(QPoint, camera);
    QFETCH(QPointF, press);
    QFETCH(QPoint, cell);
    const std::vector<QImage> pics = testPictures();
    QImage black = canvas();
    black.fill(Qt::black);
    Painted p(mapOf(6, 6, zoom), pics, black);
    MapDoc& doc = p.doc();
    doc.camx = int16_t(camera.x());
    doc.camy = int16_t(camera.y());
    doc.OBJcontrol = int16_t(control);
    // Where the pointer was before does not matter.
    doc.lastX = doc.lastY = 0;
    const bool painted = cell.x() >= 0;
    QCOMPARE(pressPaint(p.document, selTile, button, press.x(), press.y()), painted);
    int changed = 0;
    // The map starts all zero, so a paint changes exactly one cell.
    for (uint8_t v : doc.tileMap.cells())
        changed += v != 0;
    QCOMPARE(changed, painted ? 1 : 0);
    if (painted) QCOMPARE(doc.tileMap.at(cell.y(), cell.x()), uint8_t(selTile));
}

void TestMapView::paintedCellMatchesFullRedraw() {
    const std::vector<QImage> pics = testPictures();
    MapDoc doc = mapOf(30, 30, 7);
    fillRandom(doc, 5, 3);
    doc.camx = 2;
    doc.lcamx = 2;
    // The buffer starts as a full redraw with camx equal to lcamx, and only cellsChanged updates
    // it afterwards.
    Painted p(doc, pics, reference(doc, pics));
    QVERIFY(paintTileAt(p.document, 1, 100, 100)); // opaque tiles
    QVERIFY(paintTileAt(p.document, 3, 150, 199));
    // After two paints the buffer must equal a full redraw of the document's current map.
    QCOMPARE(p.img, reference(p.document.map(), pics));
}

void TestMapView::cameraKeysStayWithinLimits_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("cam");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("after"); // same as cam: nothing changes
    const QPoint o(0, 0);
    QTest::newRow("up at 0") << 46 << 50 << o << int(Qt::Key_Up) << o;
    QTest::newRow("left at 0") << 46 << 50 << o << int(Qt::Key_Left) << o;
    QTest::newRow("up") << 46 << 50 << QPoint(2, 3) << int(Qt::Key_Up) << QPoint(2, 2);
    QTest::newRow("left") << 46 << 50 << QPoint(2, 3) << int(Qt::Key_Left) << QPoint(1, 3);
    // 352 / 50 = 7 whole cells: down until the last row (45) is the 7th
    // shown, at camy 39.
    QTest::newRow("down") << 46 << 50 << QPoint(0, 38) << int(Qt::Key_Down) << QPoint(0, 39);
    QTest::newRow("down at limit")
        << 46 << 50 << QPoint(0, 39) << int(Qt::Key_Down) << QPoint(0, 39);
    QTest::newRow("right at limit")
        << 46 << 50 << QPoint(39, 0) << int(Qt::Key_Right) << QPoint(39, 0);
    QTest::newRow("right") << 46 << 50 << QPoint(38, 0) << int(Qt::Key_Right) << QPoint(39, 0);
    // 46 cells at zoom 5 take 230 pixels, less than 352, so the camera has nowhere to go.
    QTest::newRow("whole map visible") << 46 << 5 << o << int(Qt::Key_Right) << o;
    QTest::newRow("other key") << 46 << 50 << QPoint(2, 3) << int(Qt::Key_A) << QPoint(2, 3);
}

void TestMapView::cameraKeysStayWithinLimits() {
    QFETCH(int, size);
    QFETCH(int, zoom);
    QFETCH(QPoint, cam);
    QFETCH(int, key);
    QFETCH(QPoint, after);
    MapDoc doc = mapOf(size, size, zoom);
    doc.camx = int16_t(cam.x());
    doc.camy = int16_t(cam.y());
    // 9 marks lcamx and lcamy: a move sets them to the old camera, and no move leaves them at 9.
    doc.lcamx = doc.lcamy = 9;
    const bool moved = stepCamera(doc, key, QSize(352, 352));
    QCOMPARE(moved, after != cam);
    QCOMPARE(QPoint(doc.camx, doc.camy), after);
    QCOMPARE(QPoint(doc.lcamx, doc.lcamy), moved ? cam : QPoint(9, 9));
    if (moved) QCOMPARE(cameraText(doc), QString("Cam.Pos: %1 | %2").arg(after.x()).arg(after.y()));
}

void TestMapView::zoomTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zoom"); // 50: unchanged
    // Zooms 2 to 100 are taken and rounded; 1, 101, non-numbers and the empty text leave zoom 50.
    // 1.99 is refused although it would round to 2, and halves go to the even neighbour: 2.5 gives
    // 2 and 99.5 gives 100.
    QTest::newRow("1") << "1" << 50;
    QTest::newRow("101") << "101" << 50;
    QTest::newRow("1.99") << "1.99" << 50;
    QTest::newRow("empty") << "" << 50;
    QTest::newRow("text") << "ab" << 50;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("100") << "100" << 100;
    QTest::newRow("2.4") << "2.4" << 2;
    QTest::newRow("2.5") << "2.5" << 2;
    QTest::newRow("99.5") << "99.5" << 100;
}

void TestMapView::zoomTexts() {
    QFETCH(QString, text);
    QFETCH(int, zoom);
    MapDoc doc = mapOf(46, 46, 50);
    doc.camx = 4;
    doc.camy = 5;
    doc.lcamx = 3;
    // "25" is the alignment text passed along; only the zoom is checked here.
    const ZoomChange change = changeZoom(doc, text, "25");
    QCOMPARE(int(doc.zoom), zoom);
    QCOMPARE(change.changed, zoom != 50);
    // A new zoom sets the camera and its last position to 0, 0. A refused one keeps camx 4, camy 5
    // and lcamx 3.
    if (change.changed)
        QCOMPARE(QList<int>({doc.camx, doc.camy, doc.lcamx, doc.lcamy}), QList<int>({0, 0, 0, 0}));
    else
        QCOMPARE(QList<int>({doc.camx, doc.camy, doc.lcamx}), QList<int>({4, 5, 3}));
}

void TestMapView::alignmentFollowsZoom() {
    MapDoc doc = mapOf(46, 46, 50);
    // The step stays the same part of a cell: scaled by new / old zoom.
    ZoomChange c = changeZoom(doc, "100", "25");
    QCOMPARE(c.alignText, QString("50"));
    c = changeZoom(doc, "50", c.alignText);
    QCOMPARE(c.alignText, QString("25"));
    // An alignment that is no usable step stays as typed; the zoom changes.
    for (const QString& bad : {QString(), QString("x"), QString("0")}) {
        // The zoom alternates between 50 and 20, so each round is a real change.
        c = changeZoom(doc, doc.zoom == 50 ? "20" : "50", bad);
        QVERIFY(c.changed);
        QCOMPARE(c.alignText, bad);
    }
    QVERIFY(!alignTextUsable(""));
    QVERIFY(!alignTextUsable("a"));
    QVERIFY(alignTextUsable("12.5"));
}

VARNO_TEST_MAIN(TestMapView, QGuiApplication)
#include "tst_mapview.moc"

/*
 * Tests one map window driven by real Qt events on its canvas: painting by press and drag, the
 * hover outline, camera moves by keys, wheel, middle button and scroll bars, the zoom and
 * alignment boxes, resizing and status text. Harness builds a state with a three-tile library
 * (tile 1 green, tile 2 blue, tile 0 with no picture), selects tile 1 and shows a fresh window for
 * each test. Many checks compare the window's back buffer with fullRedraw, which paints the same
 * map from scratch, so an incremental redraw that leaves stale pixels fails. The last test uses
 * the whole frame on the sample game to check that loading a tile set redraws every open map.
 */
#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "editor/map/mapcamera.h"
#include "editor/tiles/tileops.h"
#include "editor/ui/scripteddialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

struct Harness {
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMap> win;

    Harness() {
        // The pictures and the tile entries both get three slots so that indices 0 to 2 are valid;
        // the tests paint only with 1 and 2.
        state.tileLib.tilePics.resize(3);
        QImage green(16, 16, QImage::Format_RGB32);
        green.fill(Qt::green);
        QImage blue(16, 16, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        state.tileLib.tilePics[1] = green;
        state.tileLib.tilePics[2] = blue;
        state.tileLib.tiles.resize(3);
        // With tile 1 selected, a left press paints green, which the pixel checks rely on.
        state.selTile = 1;
        win = std::make_unique<FrmMap>(state, dialogs);
        win->show();
        // Waits until the window is on screen, so that the canvas has its size before any event is
        // sent.
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }
    PictureBox* cad() const { return win->canvas(); }
    QLineEdit* edit(const char* name) const { return win->findChild<QLineEdit*>(name); }
    // A pointer move as the window system sends it, with the buttons held.
    void move(QPoint p, Qt::MouseButtons buttons) const {
        // As in a real move, the event's own button is NoButton and `buttons` is the held set;
        // drag tests pass LeftButton or MiddleButton here.
        QMouseEvent e(QEvent::MouseMove, p, cad()->mapToGlobal(p), Qt::NoButton, buttons, {});
        QApplication::sendEvent(cad(), &e);
    }
    // Reads the canvas image, which includes the hover outline, unlike the back buffer.
    QColor shown(QPoint p) const { return cad()->image().pixelColor(p); }
    void wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers) const {
        // The angle is in eighths of a degree, so 120 is one wheel notch; the tests use -120 for
        // down and 120 for up.
        QWheelEvent e(at, cad()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(cad(), &e);
    }
};

// A fresh full redraw of a map window's buffer: grid, then every cell.
QImage fullRedraw(const MapDoc& doc, const AppState& state, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    MapView::drawgrid(img, doc, doc, Qt::black, Qt::black);
    MapView view;
    view.setColors(Qt::black, Qt::black);
    // Works on a copy, so the caller's lcamx and lcamy, which the window uses to decide which
    // cells to skip, stay unchanged.
    MapDoc fresh = doc;
    fresh.lcamx = fresh.lcamy = -20000; // nothing to skip
    view.drawmap(img, fresh, fresh, state.tileLib.tilePics);
    return img;
}

} // namespace

class TestFrmMapView : public QObject {
    Q_OBJECT
private slots:
    void pressPaintsCellUnderPointerAndTakesFocus();
    void dragPaintsCellsUnderMoves();
    void brushPreviewOutlinesCellUnderPointer();
    void arrowKeysMoveCameraAndStatus();
    void zoomAndAlignmentBoxes();
    void refreshShowsObjectCount();
    void canvasFollowsWindowSize();
    void wheelScrollsAndCtrlWheelZoomsAroundPointer();
    void middleButtonOnlyPans();
    void statusShowsPointerCell();
    void tileSetChangeRedrawsEveryMap();
};

void TestFrmMapView::pressPaintsCellUnderPointerAndTakesFocus() {
    Harness h;
    QCOMPARE(h.win->objectName(), QString("frmMap"));
    QVERIFY(!h.cad()->hasFocus());
    // At zoom 50, (120, 70) lies in column 2, row 1, so the press must set tileMap.at(1, 2); pixel
    // (110, 60) is in the same cell.
    h.move({120, 70}, Qt::NoButton);
    QTest::mousePress(h.cad(), Qt::LeftButton, {}, {120, 70});
    QVERIFY(h.cad()->hasFocus());
    QCOMPARE(h.win->doc().tileMap.at(1, 2), uint8_t(1));
    QCOMPARE(h.shown({110, 60}), QColor(Qt::green));
    QCOMPARE(h.win->backBuffer()->image().pixelColor(110, 60), QColor(Qt::green));
    QTest::mouseRelease(h.cad(), Qt::LeftButton, {}, {120, 70});
    // A press paints under itself, wherever the pointer was before.
    h.move({5, 5}, Qt::NoButton);
    // The pointer was last at (5, 5), cell (0, 0), but the press at (260, 160) is column 5, row 3,
    // which is what gets painted.
    QTest::mousePress(h.cad(), Qt::LeftButton, {}, {260, 160});
    QTest::mouseRelease(h.cad(), Qt::LeftButton, {}, {260, 160});
    QCOMPARE(h.win->doc().tileMap.at(0, 0), uint8_t(0));
    QCOMPARE(h.win->doc().tileMap.at(3, 5), uint8_t(1));
    // A right press paints nothing.
    h.move({10, 10}, Qt::NoButton);
    QTest::mousePress(h.cad(), Qt::RightButton, {}, {10, 10});
    QCOMPARE(h.win->doc().tileMap.at(0, 0), uint8_t(0));
}

void TestFrmMapView::dragPaintsCellsUnderMoves() {
    Harness h;
    h.state.selTile = 2;
    // The path runs along row 0 from column 0 to column 3, then down column 3 to row 2; column 2
    // and row 1 lie between moves, and cell (1, 2) is off the path.
    h.move({5, 5}, Qt::NoButton);
    QTest::mousePress(h.cad(), Qt::LeftButton, {}, {5, 5});
    for (QPoint p : {QPoint(60, 5), QPoint(160, 5), QPoint(160, 110)})
        h.move(p, Qt::LeftButton);
    const MapDoc& doc = varno::test::mapForSetUp(h.win->document());
    QCOMPARE(doc.tileMap.at(0, 0), uint8_t(2));
    QCOMPARE(doc.tileMap.at(0, 1), uint8_t(2));
    QCOMPARE(doc.tileMap.at(0, 2), uint8_t(2)); // crossed between two moves
    QCOMPARE(doc.tileMap.at(0, 3), uint8_t(2));
    QCOMPARE(doc.tileMap.at(1, 3), uint8_t(2));
    QCOMPARE(doc.tileMap.at(2, 3), uint8_t(2));
    QCOMPARE(doc.tileMap.at(1, 2), uint8_t(0));
    QCOMPARE(h.shown({170, 120}), QColor(Qt::blue));
    // lastX and lastY hold the last move's point, not the press point.
    QCOMPARE(doc.lastX, 160.0);
    QCOMPARE(doc.lastY, 110.0);
}

// While tiles are painted, the cell under the pointer is outlined (white,
// black inside); the outline follows the pointer, goes when the pointer
// leaves the canvas, and is not drawn while an object is held.
void TestFrmMapView::brushPreviewOutlinesCellUnderPointer() {
    Harness h;
    // The colours before any hover, kept to check that the outline is removed later.
    const QColor edge = h.shown({75, 50}), inner = h.shown({75, 51});
    h.move({60, 60}, Qt::NoButton); // cell (1, 1): pixels 50 to 99
    QCOMPARE(h.shown({75, 50}), QColor(Qt::white));
    QCOMPARE(h.shown({99, 75}), QColor(Qt::white));
    QCOMPARE(h.shown({75, 51}), QColor(Qt::black));
    // The middle of the cell matches the back buffer: the outline is drawn only on the shown
    // image.
    QCOMPARE(h.shown({75, 75}), h.win->backBuffer()->image().pixelColor(75, 75));

    // Column 3 spans pixels 150 to 199; the old outline at (75, 50) must be back to the plain
    // grid.
    h.move({160, 60}, Qt::NoButton); // cell (3, 1)
    QCOMPARE(h.shown({75, 50}), edge);
    QCOMPARE(h.shown({175, 50}), QColor(Qt::white));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(h.cad(), &leave);
    QCOMPARE(h.shown({175, 50}), h.win->backBuffer()->image().pixelColor(175, 50));

    // With an object held, a move over cell (1, 1) must leave both the edge and the inside as they
    // were.
    h.win->view().OBJcontrol = MapDoc::kMoving;
    h.move({60, 60}, Qt::NoButton);
    QCOMPARE(h.shown({75, 50}), edge);
    QCOMPARE(h.shown({75, 51}), inner);
}

void TestFrmMapView::arrowKeysMoveCameraAndStatus() {
    Harness h;
    h.state.setStatusText(4, "untouched");
    QTest::mousePress(h.cad(), Qt::RightButton, {}, {5, 5});
    // At camera (0, 0), Left and Up change nothing, and the status field is not rewritten.
    QTest::keyClick(h.cad(), Qt::Key_Left);
    QTest::keyClick(h.cad(), Qt::Key_Up);
    QCOMPARE(h.state.statusText(4), QString("untouched"));
    QTest::keyClick(h.cad(), Qt::Key_Right);
    QTest::keyClick(h.cad(), Qt::Key_Down);
    QCOMPARE(h.state.statusText(4), QString("Cam.Pos: 1 | 1"));
    const MapDoc& doc = varno::test::mapForSetUp(h.win->document());
    // After Right then Down, lcamx and lcamy hold the camera before the last step, (1, 0).
    QCOMPARE(QList<int>({doc.camx, doc.camy, doc.lcamx, doc.lcamy}), QList<int>({1, 1, 1, 0}));
}

void TestFrmMapView::zoomAndAlignmentBoxes() {
    Harness h;
    QLineEdit* zoom = h.edit("txtzoom");
    QLineEdit* align = h.edit("txtAlign");
    QTest::keyClick(h.cad(), Qt::Key_Right);
    h.state.setStatusText(4, "kept");
    // Zooms 1 and 101 are refused and the zoom stays 50, whose alignment is 25.
    zoom->setText("1");
    zoom->setText("101");
    QCOMPARE(int(h.win->doc().zoom), 50);
    QCOMPARE(align->text(), QString("25"));
    // A new zoom resets the camera to 0, 0, though Right had moved it to 1.
    zoom->setText("100");
    QCOMPARE(int(h.win->doc().zoom), 100);
    QCOMPARE(align->text(), QString("50")); // half a cell still
    QCOMPARE(h.win->doc().camx, int16_t(0));
    // The camera went back to 0, 0, and the status bar says so.
    QCOMPARE(h.state.statusText(4), QString("Cam.Pos: 0 | 0"));
    // The text is truncated: 2.4 gives zoom 2.
    zoom->setText("2.4");
    QCOMPARE(int(h.win->doc().zoom), 2);
    // 46 x 46 cells of 2 pixels: the red border at 92, background beyond.
    QCOMPARE(h.shown({92, 40}), QColor(255, 0, 0));
    QCOMPARE(h.shown({95, 40}), QColor(Qt::black));

    // Toolbar state 12 is on while the alignment box holds a value; 12 keeps it on, an empty box
    // turns it off, and a later zoom change leaves the box empty.
    QCOMPARE(h.state.toolbarState(12), 1);
    align->setText("12");
    QCOMPARE(h.state.toolbarState(12), 1);
    align->setText("");
    QCOMPARE(h.state.toolbarState(12), 0);
    zoom->setText("5");
    QCOMPARE(int(h.win->doc().zoom), 5);
    QCOMPARE(align->text(), QString());
}

void TestFrmMapView::refreshShowsObjectCount() {
    Harness h;
    MapDoc& doc = varno::test::mapForSetUp(h.win->document());
    doc.objs.resize(3);
    // After a refresh the window title is the object count, here 3.
    QTest::mouseClick(h.win->findChild<QPushButton*>("cmdRefresh"), Qt::LeftButton);
    QCOMPARE(h.win->windowTitle(), QString("3"));
}

void TestFrmMapView::canvasFollowsWindowSize() {
    Harness h;
    // The first size is the design's; the scroll bars share the canvas's place.
    QCOMPARE(h.win->size(), QSize(510, 398));
    auto* hs = h.win->findChild<QScrollBar*>("hScroll");
    auto* vs = h.win->findChild<QScrollBar*>("vScroll");
    QCOMPARE(h.cad()->geometry().right() + 1, vs->geometry().left());
    QCOMPARE(vs->geometry().right(), 359);
    QCOMPARE(hs->geometry().bottom(), 359);
    auto* panel = h.win->findChild<QGroupBox*>("ObjCreation");
    QCOMPARE(panel->pos(), QPoint(368, 2));
    // The camera at its limit for the first canvas.
    MapDoc& doc = varno::test::mapForSetUp(h.win->document());
    // Sixty steps each way push the camera against cameraLimit, which the check confirms it stops
    // at; the horizontal scroll bar's maximum and value follow.
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(h.cad(), Qt::Key_Right);
        QTest::keyClick(h.cad(), Qt::Key_Down);
    }
    QCOMPARE(QPoint(doc.camx, doc.camy), cameraLimit(doc, h.cad()->size()));
    QCOMPARE(hs->maximum(), int(doc.camx));
    QCOMPARE(hs->value(), int(doc.camx));

    // Growing by 490 x 402 adds the same to the canvas area, moves the object panel right by 490
    // and the zoom box down by 402.
    h.win->resize(1000, 800);
    // QTRY_COMPARE waits, since the layout may follow the resize only after pending events run.
    QTRY_COMPARE(h.cad()->size(), QSize(352 + 490, 352 + 402) - QSize(vs->width(), hs->height()));
    const QSize canvas = h.cad()->size();
    QCOMPARE(h.win->backBuffer()->image().size(), canvas);
    QCOMPARE(h.cad()->image().size(), canvas);
    QCOMPARE(panel->pos(), QPoint(368 + 490, 2));
    QCOMPARE(h.win->findChild<QLineEdit*>("txtzoom")->pos(), QPoint(8, 376 + 402));
    // The camera keeps within the larger canvas's limit, and shows it.
    const QPoint limit = cameraLimit(doc, canvas);
    QCOMPARE(QPoint(doc.camx, doc.camy), limit);
    QCOMPARE(hs->maximum(), limit.x());
    QCOMPARE(h.state.statusText(4), QString("Cam.Pos: %1 | %2").arg(limit.x()).arg(limit.y()));
    QCOMPARE(h.win->backBuffer()->image(), fullRedraw(doc, h.state, canvas));
    // The scroll bars move the camera.
    hs->setValue(3);
    vs->setValue(4);
    QCOMPARE(QPoint(doc.camx, doc.camy), QPoint(3, 4));
    QCOMPARE(h.win->backBuffer()->image(), fullRedraw(doc, h.state, canvas));
}

void TestFrmMapView::wheelScrollsAndCtrlWheelZoomsAroundPointer() {
    Harness h;
    MapDoc& doc = varno::test::mapForSetUp(h.win->document());
    // One notch down scrolls the camera down 3 cells; with Shift the same notch scrolls 3 cells
    // right; a notch up takes y back to 0.
    h.wheel({100, 100}, {0, -120}, {});
    QCOMPARE(QPoint(doc.camx, doc.camy), QPoint(0, 3));
    h.wheel({100, 100}, {0, -120}, Qt::ShiftModifier);
    QCOMPARE(QPoint(doc.camx, doc.camy), QPoint(3, 3));
    h.wheel({100, 100}, {0, 120}, {});
    QCOMPARE(QPoint(doc.camx, doc.camy), QPoint(3, 0));
    QCOMPARE(h.state.statusText(4), QString("Cam.Pos: 3 | 0"));

    // Ctrl+wheel: one zoom step, the cell under the pointer stays there.
    const QPoint at(230, 60);
    const QPoint cell = cellUnder(doc, at);
    // Zoom steps seen here are 40, 50 and 64; the alignment box shows half the zoom, 32 then 20.
    h.wheel(at, {0, 120}, Qt::ControlModifier);
    QCOMPARE(int(doc.zoom), 64);
    QCOMPARE(cellUnder(doc, at), cell);
    QCOMPARE(h.edit("txtzoom")->text(), QString("64"));
    QCOMPARE(h.edit("txtAlign")->text(), QString("32"));
    QVERIFY(doc.camx != 0); // the box's own rules would have reset it
    h.wheel(at, {0, -120}, Qt::ControlModifier);
    h.wheel(at, {0, -120}, Qt::ControlModifier);
    QCOMPARE(int(doc.zoom), 40);
    QCOMPARE(cellUnder(doc, at), cell);
    QCOMPARE(h.edit("txtAlign")->text(), QString("20"));
    QCOMPARE(h.win->backBuffer()->image(), fullRedraw(doc, h.state, h.cad()->size()));
}

void TestFrmMapView::middleButtonOnlyPans() {
    Harness h;
    MapDoc& doc = varno::test::mapForSetUp(h.win->document());
    doc.camx = doc.camy = 5;
    h.win->redrawAll();
    // Dragging from (200, 200) to (90, 140) at zoom 50 is 110 and 60 pixels, whole cells 2 and 1,
    // so the camera goes from (5, 5) to (7, 6), against the drag.
    QTest::mousePress(h.cad(), Qt::MiddleButton, {}, {200, 200});
    QMouseEvent drag(QEvent::MouseMove, QPointF(90, 140), h.cad()->mapToGlobal(QPointF(90, 140)),
                     Qt::NoButton, Qt::MiddleButton, {});
    QApplication::sendEvent(h.cad(), &drag);
    QCOMPARE(QPoint(doc.camx, doc.camy), QPoint(7, 6));
    QTest::mouseRelease(h.cad(), Qt::MiddleButton, {}, {90, 140});
    // A middle drag paints nothing, and its release clears dragging and the down point.
    for (uint8_t v : doc.tileMap.cells())
        QCOMPARE(v, uint8_t(0));
    QVERIFY(!doc.dragging);
    QCOMPARE(QPoint(doc.downX, doc.downY), QPoint(0, 0));
    QCOMPARE(h.win->backBuffer()->image(), fullRedraw(doc, h.state, h.cad()->size()));
}

void TestFrmMapView::statusShowsPointerCell() {
    Harness h;
    QCOMPARE(h.state.statusText(3), QString("Pos: 0 | 0"));
    // The status is column then row of the map cell: (120, 70) is column 2, row 1; after one
    // camera step right, (120, 120) is column 3, row 2.
    h.move({120, 70}, Qt::NoButton);
    QCOMPARE(h.state.statusText(3), QString("Pos: 2 | 1"));
    QTest::keyClick(h.cad(), Qt::Key_Right);
    h.move({120, 120}, Qt::NoButton);
    QCOMPARE(h.state.statusText(3), QString("Pos: 3 | 2"));
}

void TestFrmMapView::tileSetChangeRedrawsEveryMap() {
    AppState state;
    state.appDir = varno::test::sampleGame();
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QList<FrmMap*> maps{frame.newMapWindow(), frame.newMapWindow()};
    for (FrmMap* map : maps) {
        MapDoc& doc = varno::test::mapForSetUp(map->document());
        // Both loops include maph and mapW; the pattern gives neighbouring cells different tiles,
        // so a cell skipped in a redraw shows up in the comparison.
        for (int r = 0; r <= doc.maph; ++r)
            for (int c = 0; c <= doc.mapW; ++c)
                doc.tileMap.set(r, c, uint8_t((r * 7 + c * 3) % 17));
        map->redrawAll();
        // A camera step, so that the next step would skip cells.
        QTest::keyClick(map->canvas(), Qt::Key_Right);
        QTest::keyClick(map->canvas(), Qt::Key_Down);
    }
    QVERIFY(
        openTileSet(state.tiles(), dialogs, state.appDir + "/graph/tilesets/standart.tsf").ok());
    QVERIFY(dialogs.messages.isEmpty());
    for (FrmMap* map : maps) {
        const QImage fresh = fullRedraw(map->doc(), state, map->canvas()->size());
        QCOMPARE(map->backBuffer()->image(), fresh);
        QCOMPARE(map->canvas()->image(), fresh);
        // And a camera step afterwards still matches a full redraw.
        QTest::keyClick(map->canvas(), Qt::Key_Right);
        // One further step after the reload must again equal a full redraw with the new pictures.
        QCOMPARE(map->backBuffer()->image(), fullRedraw(map->doc(), state, map->canvas()->size()));
    }
}

VARNO_TEST_MAIN(TestFrmMapView, QApplication)
#include "tst_frmmapview.moc"

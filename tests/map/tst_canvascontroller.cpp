#include "editor/canvas/canvascontroller.h"
#include "editor/map/mapdocument.h"
#include "editor/objects/objectpanel.h"
#include "editor/session/editorstate.h"
#include "editor/ui/scripteddialogs.h"

#include <QGuiApplication>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// A 4 x 4 map of tile 1 at zoom 10, camera 0, 0, with one coin object
// (entie 0) at cell (2, 2): cell (row, col) lies under canvas point
// (col * 10 + 5, row * 10 + 5). The canvas is 20 x 20 pixels, so the
// camera can move one cell each way.
struct ControlledCanvas {
    EditorState state;
    ScriptedDialogs dialogs;
    MapDocument document;
    ObjectPanel panel{document, state, dialogs};
    CanvasController controller{document, state, panel};

    ControlledCanvas() {
        Entie coin;
        coin.name = "coin";
        coin.width = 100;
        coin.height = 100;
        state.entieLib.appendEntie(coin);
        MapDoc& map = test::mapForSetUp(document);
        map.resize(3, 3);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                map.tileMap.set(r, c, 1);
        MapObj obj;
        obj.x = obj.y = 200;
        obj.w = obj.h = 100;
        map.objs.push_back(obj);
        map.zoom = 10;
        document.contentReplaced();
        panel.refreshEntieList();
        controller.setCanvasSize(QSize(20, 20));
        controller.setAlignText(QStringLiteral("5"));
        CanvasOptions options;
        options.alignToGrid = false;
        options.pickupByFrame = true;
        controller.setOptions(options);
        state.selTile = 7;
    }
    const MapDoc& map() const { return document.map(); }
    int tile(int row, int col) const { return map().tileMap.at(row, col); }
    // A click of `button` on cell (row, col): press and release.
    CanvasRedraw click(int row, int col, int button = 1, int shift = 0) {
        const double x = col * 10 + 5, y = row * 10 + 5;
        controller.move(0, shift, x, y);
        CanvasRedraw redraw = controller.press(button, shift, x, y);
        redraw |= controller.release(button, shift, x, y);
        return redraw;
    }
};

} // namespace

class TestCanvasController : public QObject {
    Q_OBJECT

private slots:
    // Every gesture of the canvas goes through the one controller, and
    // press to release is one step at most.
    void gestures_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("tile00");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("selTile");
        QTest::addRow("brush click paints one cell") << "brush" << 7 << 1 << 7;
        QTest::addRow("bucket fill fills the joined cells") << "bucket" << 7 << 1 << 7;
        QTest::addRow("Alt + press takes the tile, paints nothing") << "alt" << 1 << 0 << 1;
        QTest::addRow("middle drag pans, paints nothing") << "pan" << 1 << 0 << 7;
        QTest::addRow("press that activated the window does nothing") << "activated" << 1 << 1 << 7;
        QTest::addRow("place object makes one object, paints nothing") << "place" << 1 << 1 << 7;
    }
    void gestures() {
        QFETCH(QString, gesture);
        QFETCH(int, tile00);
        QFETCH(int, steps);
        QFETCH(int, selTile);
        ControlledCanvas c;
        const int objects = c.map().objCount();
        if (gesture == "brush") {
            QVERIFY(c.click(0, 0).canvas);
            QCOMPARE(c.tile(0, 1), 1);
        } else if (gesture == "bucket") {
            c.state.paintTools.choose(PaintTool::BucketFill);
            c.click(0, 0);
            QCOMPARE(c.tile(3, 3), 7);
            QCOMPARE(c.document.undoStack().undoText(), QStringLiteral("bucket fill"));
        } else if (gesture == "alt") {
            c.click(0, 0, 1, 4);
        } else if (gesture == "pan") {
            CanvasRedraw r = c.controller.press(4, 0, 15, 15);
            QCOMPARE(r.cursor, CanvasRedraw::Cursor::Hand);
            r = c.controller.move(4, 0, 5, 5);
            QVERIFY(r.cells);
            QCOMPARE(QPoint(c.map().camx, c.map().camy), QPoint(1, 1));
            r = c.controller.release(4, 0, 5, 5);
            QCOMPARE(r.cursor, CanvasRedraw::Cursor::Normal);
        } else if (gesture == "activated") {
            c.controller.activatedByPress();
            c.controller.press(1, 0, 5, 5);
            c.controller.pressDelivered();
            c.controller.move(1, 0, 6, 6);
            c.controller.release(1, 0, 6, 6);
            QCOMPARE(c.tile(0, 0), 1);
            // The next press is the designer's.
            c.click(0, 1);
            QCOMPARE(c.tile(0, 1), 7);
        } else if (gesture == "place") {
            c.state.paintTools.choose(PaintTool::PlaceObject);
            c.panel.chooseEntie(0);
            QVERIFY(c.click(0, 0).panel);
            QCOMPARE(c.map().objCount(), objects + 1);
            QCOMPARE(c.map().objs.back().x, 50);
        }
        QCOMPARE(c.tile(0, 0), tile00);
        QCOMPARE(c.document.undoStack().count(), steps);
        QCOMPARE(int(c.state.selTile), selTile);
        if (gesture != "place") QCOMPARE(c.map().objCount(), objects);
    }

    // Escape drops what is held, one thing at a time: a handled object
    // (the panel then ready for a new object), Place object, a selection.
    void escapeLetsGoInTurn() {
        ControlledCanvas c;
        c.click(2, 2);
        QVERIFY(c.map().OBJcontrol != MapDoc::kNoObject);
        QVERIFY(!c.panel.entieChoiceEnabled());
        CanvasRedraw r = c.controller.key(Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(r.panel && r.marks);
        QCOMPARE(c.map().OBJcontrol, MapDoc::kNoObject);
        QCOMPARE(c.map().OBJselected, int16_t(-1));
        QVERIFY(c.panel.entieChoiceEnabled());
        // Chosen away from (as the objects list does), without a handled
        // object: Escape still gets the panel ready for a new object.
        c.click(2, 2);
        c.document.viewState().OBJcontrol = MapDoc::kNoObject;
        c.document.viewState().OBJselected = -1;
        QVERIFY(!c.panel.entieChoiceEnabled());
        QVERIFY(c.controller.key(Qt::Key_Escape, Qt::NoModifier).panel);
        QVERIFY(c.panel.entieChoiceEnabled());

        c.state.paintTools.choose(PaintTool::PlaceObject);
        c.controller.key(Qt::Key_Escape, Qt::NoModifier);
        QCOMPARE(c.state.paintTools.tool, PaintTool::Brush);

        c.state.paintTools.choose(PaintTool::SelectCells);
        c.controller.toolChanged();
        c.controller.move(0, 0, 5, 5);
        c.controller.press(1, 0, 5, 5);
        c.controller.move(1, 0, 15, 15);
        c.controller.release(1, 0, 15, 15);
        QCOMPARE(c.controller.tiles().selection(), QRect(0, 0, 2, 2));
        QCOMPARE(c.controller.preview().kind, CellPreview::Selection);
        QVERIFY(c.controller.key(Qt::Key_Escape, Qt::NoModifier).canvas);
        QVERIFY(!c.controller.tiles().selection());
        QCOMPARE(c.document.undoStack().count(), 0);
    }

    // Ctrl + wheel zooms about the pointer and scales the alignment step;
    // the wheel alone scrolls.
    void wheelZoomsAndScrolls() {
        ControlledCanvas c;
        CanvasRedraw r = c.controller.wheel(QPoint(0, 120), 2, 10, 10);
        QVERIFY(r.zoomed);
        QCOMPARE(int(c.map().zoom), 12);
        QCOMPARE(c.controller.alignText(), QStringLiteral("6"));
        r = c.controller.wheel(QPoint(0, -120), 0, 10, 10);
        QVERIFY(r.cells);
        QVERIFY(c.map().camy > 0);
    }
};

VARNO_TEST_MAIN(TestCanvasController, QGuiApplication)
#include "tst_canvascontroller.moc"

/*
 * Tests the pointer handling of CanvasObjects on a map document: picking by label box or drawn
 * sprite, tie-breaks between overlapping objects, group marking and Ctrl toggling, and rubber-band
 * marking. It also covers the OBJcontrol states, moves, resizes, grid alignment, deletion and the
 * group line. The Canvas fixture owns an EditorState with five enties and one sprite, a
 * MapDocument, and a CanvasObjects bound to both at zoom 50. At that zoom a screen pixel is two
 * units of object coordinates, so an object at x 1000 is drawn at pixel 500. The helpers feed
 * events as the canvas does, each press preceded by a move that stores the pointer in the
 * document, and objects are added as undoable steps.
 */
#include "editor/objects/canvasobjects.h"
#include "editor/objects/clipboard.h"
#include "editor/objects/groups.h"
#include "editor/objects/selection.h"
#include "editor/session/editorstate.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// Enties: 0 fixed-size, 1 sizable both ways, 2 sizable in width only, 3
// fixed-size with a sprite, 4 sizable with a sprite.
enum { Fixed = 0, Sizable = 1, Wide = 2, Guard = 3, Statue = 4 };

struct Canvas {
    EditorState state;
    MapDocument document;
    CanvasObjects objects{document, state};
    QFont font;
    int loads = 0;

    Canvas() {
        // Enties are appended in the order of the enum above, so its values index them when add
        // stores them in MapObj::entie.
        Entie fixed;
        fixed.name = "coin";
        fixed.width = 50;
        fixed.height = 50;
        state.entieLib.appendEntie(fixed);
        Entie sizable;
        sizable.name = "trigger";
        sizable.width = 1100;
        sizable.height = 1100;
        state.entieLib.appendEntie(sizable);
        Entie wide = sizable;
        wide.name = "wall";
        wide.height = 100;
        state.entieLib.appendEntie(wide);
        Entie guard = fixed;
        guard.name = "guard";
        guard.gotSprite = 1;
        state.entieLib.appendEntie(guard);
        Entie statue = sizable;
        statue.name = "statue";
        statue.gotSprite = 1;
        state.entieLib.appendEntie(statue);
        // Sprite 0: one frame of 32 x 32.
        const int s = state.spriteLib.appendSprite(0);
        state.spriteLib.sprites[s].cols = 1;
        state.spriteLib.sprites[s].rows = 1;
        state.spriteLib.spritePics[s] = QImage(32, 32, QImage::Format_RGB32);
        state.spriteLib.spritePics[s].fill(Qt::darkRed);
        objects.setFont(font);
        // Each call of loadSelected raises loads, which the label test reads to see whether a
        // press picked an object.
        objects.loadSelected = [this] { ++loads; };
        // At zoom 50 every pixel the helpers pass is two units of object coordinates, the factor
        // behind the divisions by 2 in the tests.
        doc().zoom = 50;
    }
    MapDoc& doc() { return varno::test::mapForSetUp(document); }
    int add(int entie, int x, int y, int w = 50, int h = 50, const QString& group = {}) {
        MapObj obj;
        obj.entie = int16_t(entie);
        obj.x = int16_t(x);
        obj.y = int16_t(y);
        obj.w = int16_t(w);
        obj.h = int16_t(h);
        obj.group = group;
        // The id is taken from the count before the append, so object i is named "oi" as long as
        // nothing was deleted; the deletion test relies on these names.
        obj.id = QStringLiteral("o%1").arg(doc().objCount());
        // Objects go in as an undoable "create object" step, so undo counts read after the adds
        // already include these steps.
        document.appendObjects("create object", {obj});
        return doc().objCount() - 1;
    }
    // A pointer event sequence as the canvas delivers it: the move handler
    // records the pointer before a press.
    void pointer(double x, double y, int buttons = 0, int shift = 0) {
        doc().mouseX = int16_t(x);
        doc().mouseY = int16_t(y);
        objects.move(buttons, shift, x, y);
    }
    void press(double x, double y, int button = 1, int shift = 0) {
        pointer(x, y);
        objects.press(button, shift, x, y);
    }
    QList<int> marked() {
        QList<int> list;
        for (int i = 0; i < doc().objCount(); ++i)
            if (doc().objs[i].marked) list << i;
        return list;
    }
};

} // namespace

class TestCanvasObjects : public QObject {
    Q_OBJECT
private slots:
    void labelBoxHitEndsFivePixelsPastTheName_data() {
        QTest::addColumn<int>("beyond");
        QTest::addColumn<bool>("byFrame");
        QTest::addColumn<bool>("hit");
        // The name starts 5 px right of the corner and the label box ends 5 px past the name, so 4
        // px beyond the name lies inside and 6 px outside.
        QTest::newRow("4 px past the name") << 4 << false << true;
        QTest::newRow("6 px past the name") << 6 << false << false;
        // With pickup by frame only the object's own rectangle counts, so the same point past the
        // name misses.
        QTest::newRow("own rectangle only") << 4 << true << false;
    }
    void labelBoxHitEndsFivePixelsPastTheName() {
        QFETCH(int, beyond);
        QFETCH(bool, byFrame);
        QFETCH(bool, hit);
        Canvas c;
        c.objects.setPickupByFrame(byFrame);
        c.add(Fixed, 0, 0);
        // The name is drawn from 5 px right of the corner; at zoom 50 a
        // pixel is two hundredths.
        const int tw = QFontMetrics(c.font).horizontalAdvance("coin");
        // x is 5 + text width + beyond, in pixels; y 2 lies within the label's height.
        c.press(5 + tw + beyond, 2);
        QCOMPARE(c.doc().OBJselected, int16_t(hit ? 0 : -1));
        QCOMPARE(c.loads, hit ? 1 : 0);
    }

    void tieBreaks_data() {
        QTest::addColumn<QList<int>>("enties"); // in list order, all under the pointer
        QTest::addColumn<int>("winner");
        // A fixed-size object wins over any sizable one whatever the order, and among objects of
        // one kind the later in the list wins.
        QTest::newRow("two fixed: the later") << QList<int>{Fixed, Fixed} << 1;
        QTest::newRow("fixed over sizable") << QList<int>{Fixed, Sizable} << 0;
        QTest::newRow("sizable then fixed") << QList<int>{Sizable, Fixed} << 1;
        QTest::newRow("two sizable: the later") << QList<int>{Sizable, Sizable} << 1;
    }
    void tieBreaks() {
        QFETCH(QList<int>, enties);
        QFETCH(int, winner);
        Canvas c;
        for (int e : enties)
            c.add(e, 0, 0, 200, 200);
        // All objects sit at 0, 0 and are 100 px square, so 10, 10 lies inside each; only the
        // winner is marked since none is grouped, and a drag of it starts.
        c.press(10, 10);
        QCOMPARE(c.doc().OBJselected, int16_t(winner));
        QCOMPARE(c.doc().OBJcontrol, MapDoc::kMoving);
        QVERIFY(c.doc().dragging);
        QCOMPARE(c.marked(), QList<int>{winner});
    }

    // While sprites are drawn, a press on an object's drawn sprite picks it
    // as a press on its label does; objects without one keep the label
    // test alone. The objects are 2 cells square at 0, 0: 100 x 100 pixels
    // at zoom 50, their label boxes about 20 pixels high.
    void pressInsideTheDrawnSprite_data() {
        QTest::addColumn<int>("entie");
        QTest::addColumn<int>("sprite");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("hit");
        // The hit area is the object's 100 x 100 pixels, 0 through 99, not the 32 x 32 picture:
        // 99, 99 hits and 100 on either axis misses.
        QTest::newRow("inside the sprite") << int(Guard) << 0 << true << QPoint(10, 60) << true;
        QTest::newRow("sprites not drawn") << int(Guard) << 0 << false << QPoint(10, 60) << false;
        QTest::newRow("last pixel") << int(Guard) << 0 << true << QPoint(99, 99) << true;
        QTest::newRow("right of it") << int(Guard) << 0 << true << QPoint(100, 60) << false;
        QTest::newRow("below it") << int(Guard) << 0 << true << QPoint(50, 100) << false;
        QTest::newRow("sizable with a sprite")
            << int(Statue) << 0 << true << QPoint(80, 80) << true;
        QTest::newRow("trigger without sprite")
            << int(Sizable) << 0 << true << QPoint(10, 60) << false;
        // Only sprite 0 exists in the library, so an object naming sprite 3 is not hit at 10, 60,
        // which is below its label box.
        QTest::newRow("sprite the set lacks") << int(Guard) << 3 << true << QPoint(10, 60) << false;
        QTest::newRow("label box, sprites not drawn")
            << int(Guard) << 0 << false << QPoint(3, 3) << true;
    }
    void pressInsideTheDrawnSprite() {
        QFETCH(int, entie);
        QFETCH(int, sprite);
        QFETCH(bool, drawn);
        QFETCH(QPoint, at);
        QFETCH(bool, hit);
        Canvas c;
        c.objects.setSpritesDrawn(drawn);
        c.add(entie, 0, 0, 200, 200);
        c.doc().objs[0].sprite = int16_t(sprite);
        c.press(at.x(), at.y());
        QCOMPARE(c.doc().OBJselected, int16_t(hit ? 0 : -1));
        QCOMPARE(c.doc().OBJcontrol, hit ? MapDoc::kMoving : MapDoc::kNoObject);
        QCOMPARE(c.marked(), hit ? QList<int>{0} : QList<int>{});
    }

    // Hits on sprites break ties as label hits do: the last fixed-size
    // object, else the last sizable one.
    void spriteHitsBreakTiesAsLabels_data() {
        QTest::addColumn<QList<int>>("enties"); // in list order, all under the pointer
        QTest::addColumn<int>("winner");
        QTest::newRow("two fixed: the later") << QList<int>{Guard, Guard} << 1;
        QTest::newRow("fixed over sizable") << QList<int>{Guard, Statue} << 0;
        QTest::newRow("two sizable: the later") << QList<int>{Statue, Statue} << 1;
        // The sizable object without a sprite is not hit at 40, 70, below both label boxes, so the
        // statue wins though it comes first.
        QTest::newRow("sizable without sprite is missed") << QList<int>{Statue, Sizable} << 0;
    }
    void spriteHitsBreakTiesAsLabels() {
        QFETCH(QList<int>, enties);
        QFETCH(int, winner);
        Canvas c;
        for (int e : enties)
            c.add(e, 0, 0, 200, 200);
        // At 40, 70 the pointer is below every label box, about 20 px high, so only sprite hits
        // decide.
        c.press(40, 70);
        QCOMPARE(c.doc().OBJselected, int16_t(winner));
    }

    void groupMarkingAndCtrlToggle() {
        Canvas c;
        // Objects are 1000 units, 500 px, apart; objects 0 and 2 share the group west.
        c.add(Fixed, 0, 0, 50, 50, "west");
        c.add(Fixed, 1000, 0);
        c.add(Fixed, 2000, 0, 50, 50, "west");
        c.add(Fixed, 3000, 0);
        // A plain click on a grouped object marks its whole group.
        c.press(2, 2);
        QCOMPARE(c.marked(), (QList<int>{0, 2}));
        QCOMPARE(c.doc().markedCount, int16_t(2));
        QCOMPARE(c.objects.takeGroupLine(), QString("Group: west | objects: 2"));
        c.objects.release(1, 0, 2, 2);
        // Ctrl+click toggles an ungrouped object and keeps the others.
        c.press(1000 / 2 + 2, 2, 1, 2);
        QCOMPARE(c.marked(), (QList<int>{0, 1, 2}));
        QCOMPARE(c.doc().markedCount, int16_t(3));
        c.objects.release(1, 2, 502, 2);
        c.press(502, 2, 1, 2);
        QCOMPARE(c.marked(), (QList<int>{0, 2}));
        c.objects.release(1, 2, 502, 2);
        // Empty canvas: no selection, no marks, the state stays.
        c.press(300, 300);
        QCOMPARE(c.doc().OBJselected, int16_t(-1));
        QCOMPARE(c.marked(), QList<int>{});
        QCOMPARE(c.doc().OBJcontrol, MapDoc::kMoving);
    }

    // Objects in pixels: 0 at 10, 10, 1 at 100, 50 and 2 at 200, 10, each 25 px square. A band
    // from 0 to 120 holds the corners of 0 and 1, and object 1 is marked though its right edge is
    // at 125 px, since only the corner must lie inside.
    void bandMarksByCorners_data() {
        QTest::addColumn<QPoint>("down");
        QTest::addColumn<QPoint>("up");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QString>("line");
        // Whichever way the band is dragged, it marks what it encloses.
        QTest::newRow("down-right")
            << QPoint(0, 0) << QPoint(120, 120) << QList<int>{0, 1} << "Obj in group:2";
        QTest::newRow("up-left") << QPoint(120, 120) << QPoint(0, 0) << QList<int>{0, 1}
                                 << "Obj in group:2";
        QTest::newRow("up-right") << QPoint(0, 120) << QPoint(120, 0) << QList<int>{0, 1}
                                  << "Obj in group:2";
        QTest::newRow("down-left")
            << QPoint(120, 0) << QPoint(0, 120) << QList<int>{0, 1} << "Obj in group:2";
        QTest::newRow("nothing inside")
            << QPoint(150, 150) << QPoint(190, 190) << QList<int>{} << "No group";
        // A band with no width marks nothing and leaves no group line, unlike an empty band of
        // some size, which reports "No group".
        QTest::newRow("same x as anchor")
            << QPoint(0, 0) << QPoint(0, 120) << QList<int>{} << QString();
    }
    void bandMarksByCorners() {
        QFETCH(QPoint, down);
        QFETCH(QPoint, up);
        QFETCH(QList<int>, marked);
        QFETCH(QString, line);
        Canvas c;
        c.add(Fixed, 20, 20);
        c.add(Fixed, 200, 100);
        c.add(Fixed, 400, 20); // corner beyond the band
        // Button 2 starts the band on empty canvas; the line this press leaves is taken and
        // discarded, so the check after the release sees only the band's line.
        c.press(down.x(), down.y(), 2);
        c.objects.takeGroupLine();
        c.pointer(up.x(), up.y(), 2);
        QVERIFY(c.objects.bandVisible());
        c.objects.release(2, 0, up.x(), up.y());
        QCOMPARE(c.marked(), marked);
        QCOMPARE(c.objects.takeGroupLine(), line);
        if (!marked.isEmpty()) {
            QCOMPARE(c.doc().OBJselected, int16_t(marked.last()));
            QCOMPARE(c.doc().OBJcontrol, MapDoc::kMoving);
        }
    }

    // The group line after changes of the document states the selected
    // object's group, and "Group:" once that object is gone.
    void groupLineFollowsTheDocument() {
        Canvas c;
        c.objects.setAlignToGrid(false);
        for (int i = 0; i < 3; ++i)
            c.add(Fixed, 1000 * i, 0, 50, 50, "gatepost");
        c.add(Fixed, 0, 2000);
        // The press picks object 0 and marks all three gatepost objects, so the copy below holds
        // three.
        c.press(2, 2);
        c.objects.release(1, 0, 2, 2);
        QCOMPARE(c.objects.takeGroupLine(), QString("Group: gatepost | objects: 3"));
        // Nothing changed: nothing to show.
        c.objects.followDocument();
        QCOMPARE(c.objects.takeGroupLine(), QString());

        // A paste of the group's copies, its undo and redo.
        copy_obj(c.doc());
        // With the camera at 0 the three copies are added, making six gatepost objects; undo and
        // redo of the paste each restate the line.
        pasteObjects(c.document);
        QCOMPARE(c.objects.takeGroupLine(), QString("Group: gatepost | objects: 6"));
        c.document.undoStack().undo();
        QCOMPARE(c.objects.takeGroupLine(), QString("Group: gatepost | objects: 3"));
        c.document.undoStack().redo();
        QCOMPARE(c.objects.takeGroupLine(), QString("Group: gatepost | objects: 6"));

        // A pasted object selected, then taken away by undo.
        c.doc().OBJselected = 5;
        c.document.undoStack().undo();
        QCOMPARE(c.doc().OBJselected, int16_t(-1));
        QCOMPARE(c.objects.takeGroupLine(), QString("Group:"));

        // After a band, a change states the group of the object it selected.
        c.press(900 / 2, 0, 2);
        c.pointer(2100 / 2, 100 / 2, 2);
        c.objects.release(2, 0, 2100 / 2, 100 / 2);
        QCOMPARE(c.objects.takeGroupLine(), QString("Obj in group:2"));
        QCOMPARE(c.doc().OBJselected, int16_t(2));
        MapObj renamed = c.doc().objs[2];
        renamed.group = "north";
        // A group change through modifyObjects is a document change, so the line states object 2's
        // new group of one.
        c.document.modifyObjects("group objects", {{2, renamed}});
        QCOMPARE(c.objects.takeGroupLine(), QString("Group: north | objects: 1"));
        // The selected object deleted: the line goes back to its caption.
        c.objects.deleteMarked();
        QCOMPARE(c.objects.takeGroupLine(), QString("Group:"));
    }

    void stateTransitions_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("target"); // -1 empty canvas, else the entie under the pointer
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("selected");
        // States are raw numbers: a left press on an object gives 123, the value other tests read
        // as kMoving, and a right press on a sizable object gives 234, as kResizing. A right press
        // on a fixed or width-only object gives 123.
        QTest::newRow("0, left on object") << 0 << 1 << int(Fixed) << 123 << 0;
        QTest::newRow("0, right on sizable") << 0 << 2 << int(Sizable) << 234 << 0;
        QTest::newRow("0, right on wide only") << 0 << 2 << int(Wide) << 123 << 0;
        QTest::newRow("0, right on fixed") << 0 << 2 << int(Fixed) << 123 << 0;
        QTest::newRow("0, left on empty") << 0 << 1 << -1 << 0 << -1;
        // From moving, a right press on empty canvas resets the state to 0 while a left one keeps
        // it; the selection is cleared either way.
        QTest::newRow("123, right on empty") << 123 << 2 << -1 << 0 << -1;
        QTest::newRow("123, left on empty") << 123 << 1 << -1 << 123 << -1;
        QTest::newRow("234, right on empty") << 234 << 2 << -1 << 0 << -1;
        QTest::newRow("234, left on object") << 234 << 1 << int(Sizable) << 123 << 0;
        QTest::newRow("234, left on empty") << 234 << 1 << -1 << 234 << -1;
    }
    void stateTransitions() {
        QFETCH(int, from);
        QFETCH(int, button);
        QFETCH(int, target);
        QFETCH(int, to);
        QFETCH(int, selected);
        Canvas c;
        // With no target a fixed object is put 1500 px away, so the press at 10, 10 hits empty
        // canvas; OBJcontrol is set directly to the starting state.
        c.add(target < 0 ? Fixed : target, target < 0 ? 3000 : 0, 0, 200, 200);
        c.doc().OBJcontrol = int16_t(from);
        c.press(10, 10, button);
        QCOMPARE(int(c.doc().OBJcontrol), to);
        QCOMPARE(int(c.doc().OBJselected), selected);
    }

    void pressWhileHoldingDoesNothing() {
        Canvas c;
        c.add(Sizable, 0, 0, 200, 200);
        c.press(10, 10, 1);
        c.doc().objs[0].marked = false;
        // A press of another button during a left-button drag is refused and the drag carries on
        // until its release.
        QVERIFY(!c.objects.press(2, 0, 10, 10));
        QCOMPARE(c.doc().OBJcontrol, MapDoc::kMoving);
        c.objects.release(1, 0, 10, 10);
        QVERIFY(!c.doc().dragging);
    }

    void moveMarkedOrJumpWithShift() {
        Canvas c;
        c.objects.setAlignToGrid(false);
        for (int i = 0; i < 3; ++i)
            c.add(Fixed, 1000 * i, 0, 50, 50, "g");
        c.add(Fixed, 0, 2000);
        c.press(2, 2); // picks object 0 and marks the group of three
        // The move is measured from the press: 27 - 2 and 12 - 2 px; object 3, outside the group,
        // stays put.
        c.pointer(12, 7, 1);
        c.pointer(27, 12, 1);
        c.objects.release(1, 0, 27, 12);
        // 25 px and 10 px at zoom 50: 50 and 20 hundredths each.
        QCOMPARE(c.doc().objs[0].x, int16_t(50));
        QCOMPARE(c.doc().objs[1].x, int16_t(1050));
        QCOMPARE(c.doc().objs[2].y, int16_t(20));
        QCOMPARE(c.doc().objs[3].x, int16_t(0));
        QCOMPARE(c.document.undoStack().undoText(), QString("move objects"));
        const int steps = c.document.undoStack().count();

        // With Shift only the picked one moves, its corner under the pointer.
        c.press(1050 / 2 + 2, 22 / 2);
        c.pointer(600, 100, 1, 1);
        // Pointer 600, 100 px with Shift puts the corner at 1200, 200 units; the other group
        // members stay, and the jump adds one undo step.
        c.objects.release(1, 1, 600, 100);
        QCOMPARE(c.doc().objs[1].x, int16_t(1200));
        QCOMPARE(c.doc().objs[1].y, int16_t(200));
        QCOMPARE(c.doc().objs[0].x, int16_t(50));
        QCOMPARE(c.document.undoStack().count(), steps + 1);
        c.document.undoStack().undo();
        c.document.undoStack().undo();
        QCOMPARE(c.doc().objs[1].x, int16_t(1000));
        QCOMPARE(c.doc().objs[2].y, int16_t(0));
    }

    void resizeFollowsThePointer() {
        Canvas c;
        c.objects.setAlignToGrid(false);
        c.add(Sizable, 100, 100, 100, 100);
        // The object covers 50 to 100 px each way; a right press on a sizable object starts a
        // resize.
        c.press(52, 52, 2);
        QCOMPARE(c.doc().OBJcontrol, MapDoc::kResizing);
        // Size is the pointer minus the corner, doubled: 150 - 50 px gives 200 units wide and 75 -
        // 50 gives 50 high.
        c.pointer(150, 75, 2);
        QCOMPARE(c.doc().objs[0].w, int16_t(200));
        QCOMPARE(c.doc().objs[0].h, int16_t(50));
        QVERIFY(!c.objects.bandVisible());
        // Left of the corner: a negative width.
        c.pointer(40, 75, 2);
        // 40 - 50 = -10 px, so -20 units; the width is not clamped at zero.
        QCOMPARE(c.doc().objs[0].w, int16_t(-20));
        // The resize is recorded as a single "resize object" step on release, whose undo restores
        // the width of 100.
        c.objects.release(2, 0, 40, 75);
        QCOMPARE(c.document.undoStack().undoText(), QString("resize object"));
        c.document.undoStack().undo();
        QCOMPARE(c.doc().objs[0].w, int16_t(100));
    }

    void alignToGridLandsOnMultiplesOfTheStep() {
        Canvas c;
        c.objects.setAlignToGrid(true);
        // The step is 25 px, so positions land on multiples of 50 units at zoom 50; with Shift the
        // corner follows the pointer, and the last x, 149 px or 298 units, gives 250, the multiple
        // below it rather than the nearer 300.
        c.objects.setAlignText("25");
        c.add(Fixed, 0, 0);
        c.press(2, 2);
        for (int x : {37, 61, 88, 113, 149}) {
            c.pointer(x, x / 2, 1, 1);
            QCOMPARE(c.doc().objs[0].x % 50, 0);
            QCOMPARE(c.doc().objs[0].y % 50, 0);
        }
        QCOMPARE(c.doc().objs[0].x, int16_t(250));
        // A step that is no number ends the move: nothing changes.
        c.objects.setAlignText("x");
        QVERIFY(!c.objects.move(1, 1, 300, 300));
        QCOMPARE(c.doc().objs[0].x, int16_t(250));
    }

    void deleteMarkedIsOneStepAndKeepsOrder() {
        Canvas c;
        for (int i = 0; i < 8; ++i)
            c.add(Fixed, 100 * i, 0);
        // Marking 0, 2, 3, 5 and 7 of eight leaves o1, o4 and o6, packed in order; one undo puts
        // all eight back at their indexes.
        for (int i : {0, 2, 3, 5, 7})
            c.doc().objs[i].marked = true;
        c.objects.deleteMarked();
        QCOMPARE(c.doc().objCount(), int16_t(3));
        QCOMPARE(c.doc().objs[0].id, QString("o1"));
        QCOMPARE(c.doc().objs[1].id, QString("o4"));
        QCOMPARE(c.doc().objs[2].id, QString("o6"));
        c.document.undoStack().undo();
        QCOMPARE(c.doc().objCount(), int16_t(8));
        QCOMPARE(c.doc().objs[5].id, QString("o5"));
        // Nothing marked: no step.
        clearMarks(c.doc());
        const int steps = c.document.undoStack().count();
        c.objects.deleteMarked();
        QCOMPARE(c.document.undoStack().count(), steps);
    }

    void unknownEntieCanBePickedAndMoved() {
        Canvas c;
        // Entie 42 is beyond the five in the library, yet the object is picked at its label and
        // moved: 100 px right of the press gives x 200 units.
        c.add(42, 0, 0);
        c.press(2, 2);
        QCOMPARE(c.doc().OBJselected, int16_t(0));
        c.pointer(102, 52, 1);
        c.objects.release(1, 0, 102, 52);
        QCOMPARE(c.doc().objs[0].x, int16_t(200));
    }
};

VARNO_TEST_MAIN(TestCanvasObjects, QGuiApplication)
#include "tst_canvasobjects.moc"

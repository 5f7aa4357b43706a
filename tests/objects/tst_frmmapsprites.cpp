// Sprites on the map canvas as the main frame shows it: the "draw sprites"
// toggle of the Tools toolbar, and presses that pick what is drawn.

#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "core/objects/overlay.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>

#include "testpaths.h"
#include "varnotest.h"

using namespace varno;

namespace {

// The main frame with village.map open, its guard (a sprite of 32 x 32
// pixels) made 2 cells square and a trigger (no sprite) 2.5 cells square,
// both where the canvas shows them at zoom 50: 100 x 100 pixels at
// (50, 50) and 125 x 125 at (200, 200), their label boxes about 20 pixels
// high. The map's other objects lie further down.
struct Frame {
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMapEdit> frame;
    FrmMap* map = nullptr;
    int guard = -1, trigger = -1;

    Frame() {
        state.appDir = test::sampleGame();
        frame = std::make_unique<FrmMapEdit>(state, dialogs);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        map = frame->newMapWindow();
        QVERIFY(map->openmap(state.appDir + "/maps/village.map"));
        QCOMPARE(int(map->doc().zoom), 50);
        QCOMPARE(map->doc().camx, int16_t(0));
        for (int i = 0; i < map->doc().objCount(); ++i) {
            if (map->doc().objs[i].id == "pond_guard") guard = i;
            if (map->doc().objs[i].id == "door_bell") trigger = i;
        }
        QVERIFY(guard >= 0 && trigger >= 0);
        QVERIFY(state.entieLib.entie(map->doc().objs[guard].entie).gotSprite == 1);
        QVERIFY(state.entieLib.entie(map->doc().objs[trigger].entie).gotSprite == 0);
        MapObj g = map->doc().objs[guard];
        g.x = g.y = 100;
        g.w = g.h = 200;
        MapObj t = map->doc().objs[trigger];
        t.x = t.y = 400;
        t.w = t.h = 250;
        map->document().modifyObjects("place", {{guard, g}, {trigger, t}});
        QVERIFY(map->canvasSize().width() >= 330 && map->canvasSize().height() >= 330);
        map->drawObjects();
    }
    PictureBox* cad() const { return map->canvas(); }
    const MapDoc& doc() const { return map->doc(); }
    QAction* toggle() const { return frame->findChild<QAction*>("drawSprites"); }
    void click(QPoint p) const {
        QMouseEvent move(QEvent::MouseMove, p, cad()->mapToGlobal(p), Qt::NoButton, {}, {});
        QApplication::sendEvent(cad(), &move);
        QTest::mousePress(cad(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(cad(), Qt::LeftButton, {}, p);
    }
    // The canvas as it is without sprites: the tiles and the overlay of
    // the toolbar's toggles, objects drawn as if none had a sprite.
    QImage withoutSprites() const {
        QImage image = map->backBuffer()->image().copy();
        drawObjects(image, doc(), doc(), doc().OBJselected, state.entieLib, overlayToggles(state),
                    cad()->font());
        return image;
    }
};

} // namespace

class TestFrmMapSprites : public QObject {
    Q_OBJECT
private slots:
    // "draw sprites" is on the Tools toolbar, checked at start: the guard
    // shows its sprite's first frame. Unchecked, every map window shows
    // the canvas it shows without sprites, at once.
    void toggleDrawsAndTakesAwayTheSprites() {
        Frame f;
        QAction* toggle = f.toggle();
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QString("draw sprites"));
        QVERIFY(f.frame->findChild<QToolBar*>("TBtools")->actions().contains(toggle));
        QVERIFY(toggle->isCheckable() && toggle->isChecked());
        QVERIFY(f.state.drawSprites);

        // Frame 0 of guard.bmp (4 x 1 frames of 32 x 32) stretched to
        // 100 x 100 pixels at (50, 50): pixel 50 of 100 shows pixel 16.
        const MapObj& g = f.doc().objs[f.guard];
        const QImage& sheet = f.state.spriteLib.spritePics[g.sprite];
        QCOMPARE(f.cad()->image().pixel(50 + 50, 50 + 50), sheet.pixel(16, 16));
        QVERIFY(f.cad()->image() != f.withoutSprites());

        toggle->trigger();
        QVERIFY(!f.state.drawSprites);
        QCOMPARE(f.cad()->image(), f.withoutSprites());
        toggle->trigger();
        QVERIFY(f.state.drawSprites);
        QCOMPARE(f.cad()->image().pixel(100, 100), sheet.pixel(16, 16));
    }

    // A press inside the guard's drawn sprite, well below its label, picks
    // it while sprites are drawn; otherwise, and inside the trigger (which
    // has no sprite), the press paints the selected tile.
    void pressPicksWhatIsDrawn_data() {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("picksGuard");
        QTest::newRow("inside the guard's sprite") << true << QPoint(60, 130) << true;
        QTest::newRow("inside it, sprites not drawn") << false << QPoint(60, 130) << false;
        QTest::newRow("inside the trigger") << true << QPoint(250, 280) << false;
    }
    void pressPicksWhatIsDrawn() {
        QFETCH(bool, drawn);
        QFETCH(QPoint, at);
        QFETCH(bool, picksGuard);
        Frame f;
        if (!drawn) f.toggle()->trigger();
        const int row = at.y() / 50, col = at.x() / 50;
        const uint8_t before = f.doc().tileMap.at(row, col);
        f.state.selTile = int16_t(before == 1 ? 2 : 1);
        f.click(at);
        QCOMPARE(f.doc().OBJselected, int16_t(picksGuard ? f.guard : -1));
        QCOMPARE(int(f.doc().tileMap.at(row, col)),
                 picksGuard ? int(before) : int(f.state.selTile));
    }
};

VARNO_TEST_MAIN(TestFrmMapSprites, QApplication)
#include "tst_frmmapsprites.moc"

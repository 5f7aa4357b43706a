#include "app/map/frmmap.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "cli/maprender.h"
#include "cli/tool.h"
#include "core/map/mapfile.h"
#include "editor/ui/scripteddialogs.h"

#include "mapsetup.h"
#include "testpaths.h"
#include "varnotest.h"
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;

// The PNG export and the map canvas share their drawing code: a part of a
// whole-map picture equals the canvas showing the same map there, objects
// at the view's edges included.
class TestRenderCanvas : public QObject {
    Q_OBJECT
private slots:
    void renderMatchesCanvas() {
        AppState state;
        state.appDir = varno::test::sampleGame();
        ScriptedDialogs dialogs;
        FrmMap map(state, dialogs);
        map.openmap(state.appDir + "/maps/village.map");
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(map.doc().objCount() > 0);
        // At 16 pixels a cell the canvas shows most of the map; the camera
        // goes to where the map's last column is wholly shown.
        map.findChild<QLineEdit*>("txtzoom")->setText("16");
        QCOMPARE(int(map.doc().zoom), 16);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(map.canvas(), Qt::Key_Right);
        const QSize size = map.canvas()->size();
        const int camx = map.doc().camx;
        QCOMPARE(camx, (map.doc().mapW + 1) - size.width() / 16);
        QVERIFY(camx > 4);
        // An object whose corner lies a cell and a half left of the view,
        // its label reaching in.
        MapObj edge;
        edge.entie = 0;
        edge.x = int16_t(camx * 100 - 150);
        edge.y = 300;
        edge.w = edge.h = 50;
        varno::test::mapForSetUp(map.document()).objs.push_back(edge);
        map.drawObjects();
        const QImage canvas = map.canvas()->image();

        QImage whole;
        QVERIFY(renderMap(map.doc(), state, map.doc().zoom, map.canvas()->font(), whole).ok());
        // The map is 20 rows high: below them the canvas shows the grid's
        // red last line and the background, which a whole-map picture has not.
        const QRect inside(0, 0, size.width() - size.width() % 16, 20 * 16);
        QCOMPARE(whole.copy(inside.translated(camx * 16, 0)).convertToFormat(canvas.format()),
                 canvas.copy(inside));
        // The edge object's marks show at the canvas's left edge.
        const QRect label(0, 48, 30, 16);
        QVERIFY(canvas.copy(label) != map.backBuffer()->image().copy(label));
    }

    // With sprites drawn (the default of both) and without, `varno-tool
    // render` gives the pixels the canvas shows. The fixture: a map of
    // 6 x 4 cells on the sample game's sets, at 100 pixels a cell, seen from
    // cell (2, 1): its guard's sprite straddling the view's top edge and a
    // coin's the right edge, two coins overlapping, a torch, a walking
    // figure, and a trigger without sprite.
    void spritesRenderAsOnTheCanvas_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("sprites");
        QTest::newRow("default") << QStringList{} << true;
        QTest::newRow("--sprites") << QStringList{"--sprites"} << true;
        QTest::newRow("--no-sprites") << QStringList{"--no-sprites"} << false;
        QTest::newRow("the last one counts") << QStringList{"--no-sprites", "--sprites"} << true;
    }
    void spritesRenderAsOnTheCanvas() {
        QFETCH(QStringList, options);
        QFETCH(bool, sprites);
        AppState state;
        state.appDir = varno::test::sampleGame();
        QVERIFY(state.loadEntieSet(state.appDir + "/gameenties/standart.gef").ok());
        QVERIFY(state.loadTileSet(state.appDir + "/graph/tilesets/standart.tsf").ok());
        QVERIFY(state.loadSpriteSet(state.appDir + "/graph/spritesets/standart.ssf").ok());
        QVERIFY(state.loadInoSet(state.appDir + "/gameinos/standart.ino").ok());
        enum { Trigger = 2, Enemy = 3, Torch = 4, Coin = 5 };
        MapDoc fixture;
        fixture.resize(5, 3);
        for (int r = 0; r <= 3; ++r)
            for (int c = 0; c <= 5; ++c)
                fixture.tileMap.set(r, c, uint8_t((r + c) % 3));
        auto add = [&](int entie, int sprite, int x, int y, const QString& id = {}) {
            MapObj o;
            o.entie = int16_t(entie);
            o.sprite = int16_t(sprite);
            o.x = int16_t(x);
            o.y = int16_t(y);
            o.w = o.h = 100;
            o.id = id;
            o.values = QStringList(state.entieLib.entie(entie).discrNames.size(), QString("1"));
            fixture.objs.push_back(o);
        };
        add(Enemy, 3, 230, 80, "guard");
        add(Torch, 1, 250, 150);
        add(Coin, 2, 300, 160);
        add(Coin, 2, 320, 180);
        add(Coin, 2, 520, 250);
        add(Enemy, 0, 400, 200, "walker");
        add(Trigger, 0, 220, 300, "trigger");
        fixture.objs.back().w = 300;
        QTemporaryDir dir;
        const QString path = dir.filePath("sprites.map");
        QVERIFY(savemap(fixture, state, path).ok());

        ScriptedDialogs dialogs;
        FrmMap map(state, dialogs);
        map.openmap(path);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(map.doc().objCount(), int16_t(7));
        state.drawSprites = sprites;
        map.findChild<QLineEdit*>("txtzoom")->setText("100");
        QTest::keyClick(map.canvas(), Qt::Key_Right);
        QTest::keyClick(map.canvas(), Qt::Key_Right);
        QTest::keyClick(map.canvas(), Qt::Key_Down);
        QCOMPARE(map.doc().camx, int16_t(2));
        QCOMPARE(map.doc().camy, int16_t(1));
        map.drawObjects();
        const QImage canvas = map.canvas()->image();
        // What the canvas shows of the map: at most 4 x 3 cells; the
        // coin at x 520 reaches past its right edge.
        QVERIFY(canvas.width() > 330 && canvas.width() < 342);
        const QRect inside(0, 0, canvas.width(), std::min(canvas.height(), 300));

        const QString png = dir.filePath("sprites.png");
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QCOMPARE(
            runTool(QStringList{"--appdir", state.appDir, "render", path, png, "--zoom", "100"} +
                        options,
                    outStream, errStream),
            0);
        const QImage whole(png);
        QCOMPARE(whole.size(), QSize(600, 400));
        QCOMPARE(whole.copy(inside.translated(200, 100)).convertToFormat(canvas.format()),
                 canvas.copy(inside));
        // The guard's first frame (32 x 32 pixels, stretched to 42 x 42)
        // shows at the canvas's top edge, its corner 20 pixels above it,
        // exactly when sprites are drawn.
        const QImage& guard = state.spriteLib.spritePics[3];
        QCOMPARE(canvas.pixel(30 + 30, 10) == guard.pixel(30 * 32 / 42, 30 * 32 / 42), sprites);
    }
};

VARNO_TEST_MAIN(TestRenderCanvas, QApplication)
#include "tst_render_canvas.moc"

/*
 * Follows one editing session through the tile window and a map window, checking the model and the
 * canvas pixels after each step. Bitmaps are made in the fixture with distinct colours: grass
 * green and wall0 to wall2 blue 100, 150 and 200. Tiles get bitmaps through giveBitmap, a tile is
 * selected by clicking its box, a map is painted with synthetic mouse events, then scrolled with a
 * key, zoomed through its text box, and the set saved and reopened.
 */
#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "editor/ui/scripteddialogs.h"

#include "tilefixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include "varnotest.h"

using namespace varno;

// A designer's session: groups, tiles and bitmaps made in the tile window,
// a map painted with them, scrolled and zoomed, the set saved and re-opened.
class TestTileWorkflow : public QObject {
    Q_OBJECT
private slots:
    void paintWithTilesMadeInTheTileWindow();
};

void TestTileWorkflow::paintWithTilesMadeInTheTileWindow() {
    TileFixture fx;
    QVERIFY(fx.addBitmap("grass.bmp", Qt::green));
    for (int v = 0; v < 3; ++v)
        QVERIFY(fx.addBitmap(QString("wall%1.bmp").arg(v), QColor(0, 0, 100 + v * 50)));
    AppState state;
    state.appDir = fx.appDir();
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    dialogs.answerInput("ground");
    frame.addTileGroup();
    frame.showTileWindow();
    FrmTiles* tiles = frame.frmTiles();
    // A group row is selected in the tile window before the new tile is added.
    tiles->findChild<QListWidget*>("LstGroup")->setCurrentRow(0);
    frame.addTile(); // tile 1
    dialogs.answerFile(QDir(fx.bitmapDir()).filePath("grass.bmp"));
    tiles->giveBitmap(0); // tile 0
    dialogs.answerFile(QDir(fx.bitmapDir()).filePath("wall0.bmp"));
    // Yes answers the question asked after choosing wall0.bmp; the test then expects wall0 to
    // wall2 on tiles 1 to 3, so tile 2 is wall1, blue 150.
    dialogs.answerMessage(MsgResult::Yes);
    tiles->giveBitmap(1); // tiles 1, 2, 3
    QCOMPARE(state.tileLib.highestTile(), 3);
    QVERIFY(dialogs.messages.size() == 1);

    QTest::mouseClick(tiles->tileBox(2), Qt::LeftButton); // wall1
    QCOMPARE(state.selTile, int16_t(2));

    FrmMap* map = frame.newMapWindow();
    PictureBox* cad = map->canvas();
    // Builds a move event that carries the held buttons, which QTest::mouseMove cannot set, so the
    // drag below paints.
    auto move = [&](QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, p, cad->mapToGlobal(p), Qt::NoButton, buttons, {});
        QApplication::sendEvent(cad, &e);
    };
    // New maps hold tile 0 everywhere, now grass.
    map->drawmap();
    QCOMPARE(cad->image().pixelColor(10, 10), QColor(Qt::green));
    move({60, 60}, Qt::NoButton);
    QTest::mousePress(cad, Qt::LeftButton, {}, {60, 60});
    // The drag from x 60 to x 110 crosses two cells, and both must then hold tile 2.
    move({110, 60}, Qt::LeftButton);
    QTest::mouseRelease(cad, Qt::LeftButton, {}, {110, 60});
    QCOMPARE(map->doc().tileMap.at(1, 1), uint8_t(2));
    QCOMPARE(map->doc().tileMap.at(1, 2), uint8_t(2));
    QCOMPARE(cad->image().pixelColor(120, 70), QColor(0, 0, 150));

    // One Right key moves the camera one cell, so the tile 2 column is drawn one cell further
    // left.
    QTest::keyClick(cad, Qt::Key_Right);
    QCOMPARE(state.statusText(4), QString("Cam.Pos: 1 | 0"));
    QCOMPARE(cad->image().pixelColor(70, 70), QColor(0, 0, 150)); // column 2 moved left
    QCOMPARE(cad->image().pixelColor(120, 70), QColor(Qt::green));
    // At zoom 10 the camera is back at 0 and a cell is 10 pixels wide, so pixel (15, 15) falls in
    // cell (1, 1).
    map->findChild<QLineEdit*>("txtzoom")->setText("10");
    QCOMPARE(map->doc().camx, int16_t(0));
    QCOMPARE(cad->image().pixelColor(15, 15), QColor(0, 0, 150));

    const QString path = fx.setPath("mine.tsf");
    dialogs.answerFile(path);
    frame.saveTileSet();
    dialogs.answerFile(path);
    frame.openTileSet();
    // The save and open add no message beyond the question answered earlier.
    QCOMPARE(dialogs.messages.size(), 1); // only the series question
    QCOMPARE(state.tileSet, QString("mine.tsf"));
    QCOMPARE(state.tileLib.tiles[2].file, QString("wall1.bmp"));
    QCOMPARE(state.tileLib.listedGroups(), QStringList{"ground"});
}

VARNO_TEST_MAIN(TestTileWorkflow, QApplication)
#include "tst_tileworkflow.moc"

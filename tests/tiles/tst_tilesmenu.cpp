/*
 * Drives the frame's tile commands end to end through ScriptedDialogs, where each answer is queued
 * before the call that consumes it. Adding a tile with no group is refused, a group is added from
 * a scripted input, the set is saved and reopened through scripted file answers, and the tile
 * window is shown, closed and shown again. The recorded dialog setups are checked too: filter,
 * filter index, starting folder and default name.
 */
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/tiles/frmtiles.h"
#include "editor/ui/scripteddialogs.h"

#include "tilefixture.h"

#include "varnotest.h"
#include <QAction>
#include <QMdiSubWindow>
#include <QTest>

using namespace varno;

class TestTilesMenu : public QObject {
    Q_OBJECT
private slots:
    void commandsReachTheTileWindow();
};

void TestTilesMenu::commandsReachTheTileWindow() {
    TileFixture fx;
    AppState state;
    state.appDir = fx.appDir();
    // Tile 0 names a bitmap of the folder, so that the set can be saved.
    QVERIFY(fx.addBitmap("ground.bmp"));
    state.tileLib.tiles[0].file = "ground.bmp";
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    // No group exists yet, so the only expected result is the refusal message.
    frame.addTile(); // with no group yet
    QCOMPARE(dialogs.messageTexts(), QStringList{"Please add tile group first!"});
    dialogs.answerInput("walls");
    frame.addTileGroup();
    QCOMPARE(state.tileLib.listedGroups(), QStringList{"walls"});

    const QString path = fx.setPath("mine.tsf");
    dialogs.answerFile(path);
    // Saving works only because tile 0 names a bitmap in the folder.
    frame.saveTileSet();
    QCOMPARE(dialogs.saveDialogs.size(), 1);
    const FileDialogSetup& save = dialogs.saveDialogs[0];
    QCOMPARE(save.filter, QString("Tile set files (*.tsf)|*.tsf"));
    QCOMPARE(save.filterIndex, 1);
    QCOMPARE(save.initialDir, varno::dataPath(fx.appDir(), varno::sub::tileSets));
    QCOMPARE(save.fileName, QString("standart"));
    QVERIFY(QFile::exists(path));

    dialogs.clearRecords();
    dialogs.cancelFile();
    // A cancelled open shows no message and leaves tileSet empty.
    frame.openTileSet(); // Open tile set, cancelled
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(state.tileSet.isEmpty());
    dialogs.answerFile(path);
    frame.openTileSet(); // what was saved opens again
    // The cancelled dialog is recorded too, so the second open is entry 1.
    QCOMPARE(dialogs.openDialogs.size(), 2);
    QCOMPARE(dialogs.openDialogs[1].filter, QString("Tile set files (*.tsf)|*.tsf"));
    QCOMPARE(dialogs.openDialogs[1].fileName, QString("standart"));
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(state.tileSet, QString("mine.tsf"));

    frame.showTileWindow();
    FrmTiles* tiles = frame.frmTiles();
    QVERIFY(tiles->isVisible());
    QCOMPARE(tiles->boxCount(), 18);
    // Closing the subwindow only hides the tile window; the same FrmTiles object is shown again
    // below.
    tiles->parentWidget()->close(); // closing hides it, the state stays
    QVERIFY(!tiles->isVisible());
    frame.showTileWindow();
    QVERIFY(tiles->isVisible());
}

VARNO_TEST_MAIN(TestTilesMenu, QApplication)
#include "tst_tilesmenu.moc"

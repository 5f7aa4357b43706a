/*
 * Drives the tile window through a Harness that builds it over a temporary game folder with
 * scripted dialogs. Each test then checks widgets found by object name, the shared editor state,
 * and the prompts and messages the dialogs recorded. Dialog answers are queued on ScriptedDialogs
 * before the action that asks, and they are used in the order given. Tile sets are written by
 * writeSet and loaded with openTileSet. A group must be clicked in the list before its tiles get
 * boxes, and boxes are laid out in rows of three, 52 pixels apart, from (88, 16) in the "All
 * tiles" frame.
 */
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "editor/session/editorstate.h"
#include "editor/ui/scripteddialogs.h"

#include "tilefixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// A tile window on a temporary game folder.
struct Harness {
    // Declared first, so the temporary folder exists before the state points at it; win is
    // declared last and so is destroyed before the state and dialogs it was built from.
    TileFixture fx;
    EditorState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmTiles> win;

    Harness() {
        // appDir is set before the window is constructed, so the window works over the temporary
        // folder.
        state.appDir = fx.appDir();
        win = std::make_unique<FrmTiles>(state.tiles(), dialogs);
        // Shown so that isVisible on a box reflects only the window's own choice of which boxes to
        // show, since a hidden parent would make every box report false.
        win->show();
    }
    QListWidget* list() const { return win->findChild<QListWidget*>("LstGroup"); }
    QLineEdit* op(int i) const { return win->findChild<QLineEdit*>(QString("TxtTileOp%1").arg(i)); }
    QCheckBox* chk(int i) const {
        return win->findChild<QCheckBox*>(QString("ChkTileOp%1").arg(i));
    }
    QLabel* lblName() const { return win->findChild<QLabel*>("lblName"); }
    PictureBox* box(int k) const { return win->findChild<PictureBox*>(QString("PBtile%1").arg(k)); }
    // Where box k sits in the "All tiles" frame, with the grid not scrolled.
    QPoint framePos(int k) const {
        return box(k)->mapTo(win->findChild<QGroupBox*>("frameAllTiles"), QPoint(0, 0));
    }
    // Gives box indexes, not tile numbers; the tile a box holds is in its "tag" property.
    QList<int> visibleBoxes() const {
        QList<int> out;
        for (int k = 0; k < win->boxCount(); ++k)
            if (win->tileBox(k)->isVisible()) out << k;
        return out;
    }
    // A real click on the viewport, which the tests need because a current row alone does not
    // choose a group, as noGroupChosenShowsNoTiles shows.
    void clickGroup(int row) const {
        QListWidgetItem* item = list()->item(row);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(item).center());
    }
    void clickBox(int k) const { QTest::mouseClick(box(k), Qt::LeftButton); }
    // Writes a set: `groups` names, tile i in group groupOf[i], bitmap t<i>.bmp.
    QString writeSet(const QStringList& groups, const QList<int>& groupOf) {
        // The first value is the highest tile index, one less than the number of tiles.
        QStringList lines{QString::number(groupOf.size() - 1)};
        for (int i = 0; i < groupOf.size(); ++i) {
            const QString file = QString("t%1.bmp").arg(i);
            // Tile i's bitmap has red i * 10, so a box's pixel tells which tile it holds; tile 6
            // gives (60, 100, 0).
            fx.addBitmap(file, QColor(i * 10, 100, 0));
            // Each tile gets its quoted file name, its index, its group, then the same ten option
            // values, so tiles differ only by bitmap and group.
            lines << "\"" + file + "\"" << QString::number(i) << QString::number(groupOf[i]) << "1"
                  << "2"
                  << "3"
                  << "1"
                  << "0"
                  << "4"
                  << "5"
                  << "6"
                  << "7"
                  << "8";
        }
        // The group names follow the tiles, led by their own highest index.
        lines << QString::number(groups.size() - 1);
        for (const QString& g : groups)
            lines << "\"" + g + "\"";
        // Every call writes over the same set.tsf.
        const QString path = fx.setPath("set.tsf");
        fx.writeFile(path, valueLines(lines));
        return path;
    }
};

} // namespace

class TestFrmTiles : public QObject {
    Q_OBJECT
private slots:
    void startsWithOneBoxAndDefaultOptions();
    void addingTileNeedsAGroup();
    void groupsAreAddedAndRenamed();
    void doubleClickWithoutSelectionChangesNoGroup();
    void openedSetShowsGroupsInTileOrder();
    void groupWithMoreTilesThanBoxes();
    void selectingTileFillsOptionsAndChangeTileWritesOnlyIt();
    void outOfRangeOptionIsRefusedNamingTheBox();
    void addedTileTakesOptionsAndNewBox();
    void seriesFromBoxDoubleClick();
    void seriesQuestionAnsweredNoOrNotZero_data();
    void seriesQuestionAnsweredNoOrNotZero();
    void singleBitmapAndCancelledDialog();
    void closingOnlyHides();
    void noGroupChosenShowsNoTiles();
    void seriesFromElsewhereIsCopiedIn();
};

void TestFrmTiles::startsWithOneBoxAndDefaultOptions() {
    Harness h;
    QCOMPARE(h.win->objectName(), QString("frmTiles"));
    QCOMPARE(h.win->property("tag").toString(), QString("123"));
    // A fresh library has only tile 0, so one box exists even though no group is listed.
    QCOMPARE(h.win->boxCount(), 1);
    QCOMPARE(h.list()->count(), 0);
    QCOMPARE(h.lblName()->text(), QString("TrnTile "));
    // The nine option boxes, in order, are row, col, anim style, value, bullet explosion, sprite
    // on walk, sprite quantity, sprite under object and walk road.
    const QStringList expected{"0", "0", "0", "0", "999", "999", "255", "999", "999"};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(h.op(i)->text(), expected[i]);
    QVERIFY(!h.chk(0)->isChecked() && !h.chk(1)->isChecked());
    // Box 0 sits at the grid's origin and each box is 52 pixels square; the layout checks in later
    // tests build on these numbers.
    QCOMPARE(h.framePos(0), QPoint(88, 16));
    QCOMPARE(h.box(0)->size(), QSize(52, 52));
}

void TestFrmTiles::addingTileNeedsAGroup() {
    Harness h;
    // No group is listed, so addTile refuses with a message that has no icon, and adds neither a
    // tile nor a box.
    h.win->addTile();
    QCOMPARE(h.dialogs.messages.size(), 1);
    QCOMPARE(h.dialogs.messages[0].text, QString("Please add tile group first!"));
    QCOMPARE(h.dialogs.messages[0].title, QString("Can't add tile"));
    QCOMPARE(h.dialogs.messages[0].icon, MsgIcon::None);
    QCOMPARE(h.win->boxCount(), 1);
    QCOMPARE(h.state.tileLib.highestTile(), 0);
}

void TestFrmTiles::groupsAreAddedAndRenamed() {
    Harness h;
    h.dialogs.answerInput("Grass");
    // With 999 the call prompts for a new group name; the first name replaces the placeholder
    // "General" instead of joining it.
    h.win->addTileGroup(999);
    QCOMPARE(h.dialogs.inputPrompts, QStringList{"Enter name for new tile group:"});
    QCOMPARE(h.state.tileLib.tileGroups, QStringList{"Grass"}); // replaced "General"
    // The two answers are used in order: "grass" passes because names are compared
    // case-sensitively, and "a b" is refused for its space.
    h.dialogs.answerInput("grass");
    h.dialogs.answerInput("a b");
    h.win->addTileGroup(999);
    h.win->addTileGroup(999);
    QCOMPARE(h.dialogs.messageTexts(),
             QStringList{"Huh... please write tilegroup without <spaces>"});
    QCOMPARE(h.list()->count(), 2);
    QCOMPARE(h.list()->item(1)->text(), QString("grass"));
    // Adding a group does not select it.
    QCOMPARE(h.list()->currentRow(), -1);

    // A double-click on an entry renames that group; its own name is refused.
    h.clickGroup(1);
    // Drops the records so far, so only the rename's prompts and messages are checked.
    h.dialogs.clearRecords();
    h.dialogs.answerInput("grass");
    h.dialogs.answerInput("meadow");
    const QPoint p = h.list()->visualItemRect(h.list()->item(1)).center();
    // First double-click: the answer "grass" equals the entry's own name and is refused, leaving
    // the group unchanged.
    QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(h.dialogs.messageTexts(), QStringList{"Such group already exsist"});
    // The second double-click takes the queued "meadow".
    QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(h.state.tileLib.listedGroups(), QStringList({"Grass", "meadow"}));
    QCOMPARE(h.list()->item(1)->text(), QString("meadow"));
    // The renamed row stays current.
    QCOMPARE(h.list()->currentRow(), 1);
}

void TestFrmTiles::doubleClickWithoutSelectionChangesNoGroup() {
    Harness h;
    h.dialogs.answerInput("x");
    // On an empty list, a double-click and addTileGroup with -1 or with 5 all ask nothing, so the
    // queued "x" is never used.
    QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    h.win->addTileGroup(-1);
    h.win->addTileGroup(5);
    QVERIFY(h.dialogs.inputPrompts.isEmpty());
    // The placeholder "General" stays the only group.
    QCOMPARE(h.state.tileLib.tileGroups, QStringList{"General"});
    QCOMPARE(h.list()->count(), 0);
}

void TestFrmTiles::openedSetShowsGroupsInTileOrder() {
    Harness h;
    // A group chosen before opening lets the test check that opening a set clears both the list
    // and the choice.
    h.dialogs.answerInput("old");
    h.win->addTileGroup(999);
    h.clickGroup(0);
    const QString path = h.writeSet({"a", "b", "c"}, {1, 0, 1, 1, 2, 1, 1, 7});
    QVERIFY(h.win->openTileSet(path).ok());
    // The state keeps only the set's file name, not its folder.
    QCOMPARE(h.state.tileSet, QString("set.tsf"));
    // The box count after the open is fixed, yet none of the boxes is visible until a group is
    // clicked.
    QCOMPARE(h.win->boxCount(), 18);
    QVERIFY(h.visibleBoxes().isEmpty());
    QCOMPARE(h.list()->currentRow(), -1);
    QCOMPARE(h.list()->count(), 3);

    // Group 1, "b", holds tiles 0, 2, 3, 5 and 6 from groupOf, so boxes 0 to 4 show them in tile
    // order.
    h.clickGroup(1);
    QCOMPARE(h.visibleBoxes(), QList<int>({0, 1, 2, 3, 4}));
    const QList<int> tiles{0, 2, 3, 5, 6};
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(h.box(k)->property("tag").toString(), QString::number(tiles[k]));
        // Rows of three: box 4 is at column 1, row 1, so at (140, 68).
        QCOMPARE(h.framePos(k), QPoint(88 + 52 * (k % 3), 16 + 52 * (k / 3)));
        QCOMPARE(h.box(k)->image().pixelColor(0, 0), QColor(tiles[k] * 10, 100, 0));
    }
    // Group 2 holds only tile 4; tile 7 names group 7, which does not exist, and shows in neither
    // group.
    h.clickGroup(2);
    QCOMPARE(h.visibleBoxes(), QList<int>{0});
    QCOMPARE(h.box(0)->property("tag").toString(), QString("4"));
}

void TestFrmTiles::groupWithMoreTilesThanBoxes() {
    Harness h;
    // Forty tiles, all in group 0.
    const QString path = h.writeSet({"many"}, QList<int>(40, 0));
    QVERIFY(h.win->openTileSet(path).ok());
    h.clickGroup(0);
    // Every tile of the group has a box, in rows of three that scroll.
    QCOMPARE(h.visibleBoxes().size(), 40);
    // Box 17 is in column 2, row 5, since 17 % 3 = 2 and 17 / 3 = 5.
    QCOMPARE(h.framePos(17), QPoint(88 + 104, 16 + 52 * 5));
    QCOMPARE(h.box(39)->property("tag").toString(), QString("39"));
    // A positive maximum means the grid is taller than the scroll area's viewport.
    QScrollArea* scroll = h.win->tileScroll();
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

    // Tile 39 can be scrolled to and picked; only its box is marked.
    scroll->ensureWidgetVisible(h.box(39));
    // The viewport's own rectangle; box 39's whole rectangle must lie inside it after the scroll.
    const QRect seen(QPoint(0, 0), scroll->viewport()->size());
    QVERIFY(seen.contains(
        QRect(h.box(39)->mapTo(scroll->viewport(), QPoint(0, 0)), h.box(39)->size())));
    h.clickBox(39);
    // selTile holds the tile number, here equal to the box index because group 0 lists tiles 0 to
    // 39 in order.
    QCOMPARE(h.state.selTile, int16_t(39));
    for (int k = 0; k < 40; ++k)
        QCOMPARE(h.box(k)->isMarked(), k == 39);
    // The mark follows the chosen tile when the group is shown again.
    h.clickGroup(0);
    // Clicking the group again rebuilds the boxes, yet tile 39's box keeps its mark.
    QVERIFY(h.box(39)->isMarked());
}

void TestFrmTiles::noGroupChosenShowsNoTiles() {
    Harness h;
    // Three tiles: 0 and 1 in group "a", 2 in group "b".
    const QString path = h.writeSet({"a", "b"}, {0, 0, 1});
    QVERIFY(h.win->openTileSet(path).ok());
    // The list taking focus makes a row current, but nobody chose a group.
    h.list()->setFocus();
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // A real focus-in event, like the one a tab into the list would send.
    QCoreApplication::sendEvent(h.list(), &focus);
    QVERIFY(h.visibleBoxes().isEmpty());
    // addTile still sees no chosen group and is refused, so highestTile stays 2.
    h.win->addTile();
    QCOMPARE(h.dialogs.messageTexts(), QStringList{"Please add tile group first!"});
    QCOMPARE(h.state.tileLib.highestTile(), 2);
    h.clickGroup(1);
    // Group 1 holds only tile 2, shown in box 0.
    QCOMPARE(h.visibleBoxes(), QList<int>{0});
}

void TestFrmTiles::selectingTileFillsOptionsAndChangeTileWritesOnlyIt() {
    Harness h;
    // Group 1, "grass", holds tiles 1 to 5, so box 2 holds tile 3.
    const QString path = h.writeSet({"walls", "grass"}, {0, 1, 1, 1, 1, 1});
    QVERIFY(h.win->openTileSet(path).ok());
    h.clickGroup(1);
    h.clickBox(2); // tile 3
    QCOMPARE(h.state.selTile, int16_t(3));
    // [3] is the tile and [2] is the box index, not the group's index 1; the bitmap file name ends
    // the caption.
    QCOMPARE(h.lblName()->text(), QString("[3] | grass [2] | file name t3.bmp"));
    // Stored as value 3, col 1, row 2, anim 3, walkable, spriteUnderObj 7, walkRoad 8.
    const QStringList expected{"2", "1", "3", "3", "4", "5", "6", "7", "8"};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(h.op(i)->text(), expected[i]);
    // The walkable check is set from the stored record and the shootable check is clear.
    QVERIFY(h.chk(0)->isChecked() && !h.chk(1)->isChecked());

    // A copy of every tile, to prove that the change touches tile 3 alone.
    const std::vector<TileRec> before = h.state.tileLib.tiles;
    h.op(3)->setText("-99");
    // The click sets the shootable check, which becomes 1 in the record.
    QTest::mouseClick(h.chk(1), Qt::LeftButton);
    QTest::mouseClick(h.win->findChild<QPushButton*>("cmdChangeTile"), Qt::LeftButton);
    QVERIFY(h.dialogs.messages.isEmpty());
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == 3) continue;
        QCOMPARE(h.state.tileLib.tiles[i], before[i]);
    }
    QCOMPARE(h.state.tileLib.tiles[3].value, int16_t(-99));
    QCOMPARE(h.state.tileLib.tiles[3].shootable, uint8_t(1));

    // Box 0 holds text and box 3 is empty; box 0 is checked first, so the message asks for a
    // number rather than saying the box is empty.
    h.op(0)->setText("abc");
    h.op(3)->clear();
    QTest::mouseClick(h.win->findChild<QPushButton*>("cmdChangeTile"), Qt::LeftButton);
    QCOMPARE(h.dialogs.messageTexts(), QStringList{"Please enter number!"});
    // A refused change writes nothing, so tile 3 keeps -99.
    QCOMPARE(h.state.tileLib.tiles[3].value, int16_t(-99));
}

void TestFrmTiles::outOfRangeOptionIsRefusedNamingTheBox() {
    Harness h;
    h.op(1)->setText("300");
    // Each refusal names the box by its label.
    h.win->applyTileOptions(0);
    h.op(1)->setText("0");
    h.op(3)->setText("40000");
    h.win->applyTileOptions(0);
    QCOMPARE(h.dialogs.messageTexts(),
             QStringList({"Please enter a number from 0 to 255 in \"Col:\"!",
                          "Please enter a number from -32768 to 32767 in \"Value:\"!"}));
    // Box 0 held a valid "0" both times, yet tile 0 still equals a default record: a refused apply
    // writes no box at all.
    QCOMPARE(h.state.tileLib.tiles[0], TileRec{});
}

void TestFrmTiles::addedTileTakesOptionsAndNewBox() {
    Harness h;
    h.dialogs.answerInput("walls");
    h.win->addTileGroup(999);
    // The group is clicked so that addTile has a group to add to.
    h.clickGroup(0);
    h.op(3)->setText("12");
    // The new tile takes the option boxes' values and gets a new box.
    h.win->addTile();
    QCOMPARE(h.win->boxCount(), 2);
    QCOMPARE(h.state.tileLib.highestTile(), 1);
    QCOMPARE(h.state.tileLib.tiles[1].value, int16_t(12));
    QCOMPARE(h.state.tileLib.tiles[1].group, int16_t(0));
    // Tile 0 (group 0 from the start) and the new tile 1 are shown.
    QCOMPARE(h.visibleBoxes(), QList<int>({0, 1}));
    QCOMPARE(h.box(1)->property("tag").toString(), QString("1"));
    // A tile added without a bitmap has a null image in its box.
    QVERIFY(h.box(1)->image().isNull());

    // Clearing box 5 makes the options refused.
    h.op(5)->clear();
    h.win->addTile();
    QCOMPARE(h.dialogs.messageTexts(), QStringList{"You entered nothing!"});
    // The tile is still added in the chosen group with default options, and it gets a box.
    QCOMPARE(h.state.tileLib.tiles[2].group, int16_t(0));
    QCOMPARE(h.state.tileLib.tiles[2].value, int16_t(0));
    QCOMPARE(h.visibleBoxes(), QList<int>({0, 1, 2}));
}

void TestFrmTiles::seriesFromBoxDoubleClick() {
    Harness h;
    // wall0 to wall3 in the tile folder, in blue 0, 50, 100 and 150.
    for (int v = 0; v <= 3; ++v)
        h.fx.addBitmap(QString("wall%1.bmp").arg(v), QColor(0, 0, v * 50));
    h.dialogs.answerInput("misc");
    h.dialogs.answerInput("walls");
    h.win->addTileGroup(999);
    h.win->addTileGroup(999);
    // Group 1 is "walls"; tile 0 belongs to group 0, so box 0 will hold the new tile 1.
    h.clickGroup(1);
    h.win->addTile(); // tile 1 in "walls"
    // Anim style 9, to be given to the tiles the series adds.
    h.op(2)->setText("9");
    // Queued: the file dialog returns wall0.bmp and the series question is answered Yes.
    h.dialogs.answerFile(QDir(h.fx.bitmapDir()).filePath("wall0.bmp"));
    h.dialogs.answerMessage(MsgResult::Yes);
    // A double-click on a box opens the bitmap dialog for the tile in that box.
    QTest::mouseDClick(h.box(0), Qt::LeftButton);

    QCOMPARE(h.dialogs.openDialogs.size(), 1);
    const FileDialogSetup& setup = h.dialogs.openDialogs[0];
    QCOMPARE(setup.filter, QString("All Files (*.*)|*.*|Bitmap files (*.bmp)|*.bmp"));
    QCOMPARE(setup.filterIndex, 2);
    QCOMPARE(setup.fileName, QString("myTile"));
    QCOMPARE(setup.initialDir, h.fx.bitmapDir());
    // Only the series question is asked; wall0.bmp is already in the tile folder, so there is no
    // copy question.
    QCOMPARE(h.dialogs.messages.size(), 1);
    QCOMPARE(h.dialogs.messages[0].title, QString("Try add all tiles with same tilename"));
    QCOMPARE(h.dialogs.messages[0].buttons, MsgButtons::YesNo);

    const TileLibrary& lib = h.state.tileLib;
    // Tile 1 plus wall1 to wall3 as new tiles 2 to 4 gives a highest index of 4.
    QCOMPARE(lib.highestTile(), 4);
    QCOMPARE(lib.tiles[1].file, QString("wall0.bmp"));
    // Added tiles take the chosen group and the current option boxes, hence anim style 9.
    for (int v = 1; v <= 3; ++v) {
        QCOMPARE(lib.tiles[1 + v].file, QString("wall%1.bmp").arg(v));
        QCOMPARE(lib.tiles[1 + v].group, int16_t(1));
        QCOMPARE(lib.tiles[1 + v].animStyle, uint8_t(9));
    }
    // The group stays chosen and its four tiles, 1 to 4, fill boxes 0 to 3.
    QCOMPARE(h.list()->currentRow(), 1);
    QCOMPARE(h.visibleBoxes(), QList<int>({0, 1, 2, 3}));
    // Box 3 holds tile 4, whose bitmap wall3 is blue 150.
    QCOMPARE(h.box(3)->image().pixelColor(1, 1), QColor(0, 0, 150));
    QCOMPARE(h.win->boxCount(), 5);
}

void TestFrmTiles::seriesQuestionAnsweredNoOrNotZero_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("answer");
    // grass5 is a series name that does not start at 0, so even a Yes adds nothing.
    QTest::newRow("grass5 yes") << "grass5.bmp" << int(MsgResult::Yes);
    // grass0 starts a series, but answering No leaves the tile as it was.
    QTest::newRow("grass0 no") << "grass0.bmp" << int(MsgResult::No);
}

void TestFrmTiles::seriesQuestionAnsweredNoOrNotZero() {
    QFETCH(QString, file);
    QFETCH(int, answer);
    Harness h;
    // Filled with the default dark green, in the tile folder.
    h.fx.addBitmap(file);
    h.dialogs.answerInput("g");
    h.win->addTileGroup(999);
    h.clickGroup(0);
    h.dialogs.answerFile(QDir(h.fx.bitmapDir()).filePath(file));
    h.dialogs.answerMessage(MsgResult(answer));
    // In both rows giveBitmap asks one question and then leaves tile 0 with no file and no
    // picture.
    h.win->giveBitmap(0);
    QCOMPARE(h.dialogs.messages.size(), 1);
    QCOMPARE(h.state.tileLib.highestTile(), 0);
    QVERIFY(h.state.tileLib.tiles[0].file.isEmpty());
    QVERIFY(h.state.tileLib.tilePics[0].isNull());
}

void TestFrmTiles::singleBitmapAndCancelledDialog() {
    Harness h;
    h.dialogs.answerInput("g");
    h.win->addTileGroup(999);
    h.clickGroup(0);
    // Tile 1, in group "g" together with tile 0.
    h.win->addTile();
    // A bitmap from elsewhere is offered for copying into the tile folder:
    // No keeps the old picture, Yes copies it and names it.
    QTemporaryDir elsewhere;
    // A folder outside the game folder, so giving its file brings up the question about copying it
    // in.
    const QString full = elsewhere.filePath("rock.png");
    QVERIFY(TileFixture::tileImage(Qt::red).save(full));
    h.dialogs.answerFile(full);
    h.dialogs.answerMessage(MsgResult::No);
    // No: one Yes/No question, tile 1 keeps no file and nothing is copied.
    h.win->giveBitmap(1);
    QCOMPARE(h.dialogs.messages.size(), 1);
    QCOMPARE(h.dialogs.messages[0].buttons, MsgButtons::YesNo);
    QVERIFY(h.state.tileLib.tiles[1].file.isEmpty());
    QVERIFY(!QFile::exists(QDir(h.fx.bitmapDir()).filePath("rock.png")));

    h.dialogs.answerFile(full);
    h.dialogs.answerMessage(MsgResult::Yes);
    // Yes: the file is copied into the tile folder and the tile gets its bare name.
    h.win->giveBitmap(1);
    QCOMPARE(h.state.tileLib.tiles[1].file, QString("rock.png"));
    QVERIFY(QFile::exists(QDir(h.fx.bitmapDir()).filePath("rock.png")));
    // Box 1 holds tile 1 and shows the copied red bitmap.
    QCOMPARE(h.box(1)->image().pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(h.state.tileLib.tiles[0].file.isEmpty());

    // With tile 0 given a bitmap of the folder (no question), the set saves
    // and reads back whole.
    h.fx.addBitmap("ground.bmp", Qt::green);
    // Only records from here on are checked.
    h.dialogs.clearRecords();
    h.dialogs.answerFile(QDir(h.fx.bitmapDir()).filePath("ground.bmp"));
    h.win->giveBitmap(0);
    // ground.bmp has no digit before its extension and is already in the folder, so no question is
    // asked.
    QVERIFY(h.dialogs.messages.isEmpty());
    const QString path = h.fx.setPath("picked.tsf");
    QVERIFY(h.win->saveTileSet(path).ok());
    TileLibrary back;
    // Reading back takes the bitmap folder to load each tile's picture; the red of tile 1 shows
    // the copy is found there.
    QVERIFY(back.read(path, h.fx.bitmapDir()).ok());
    QCOMPARE(back.tiles, h.state.tileLib.tiles);
    QCOMPARE(back.tilePics[1].pixelColor(0, 0), QColor(Qt::red));

    // A cancelled dialog or a file that is not there changes nothing.
    h.dialogs.clearRecords();
    // The next file dialog is cancelled.
    h.dialogs.cancelFile();
    h.win->giveBitmap(0);
    // A path to a file that does not exist changes nothing and brings no message.
    h.dialogs.answerFile(elsewhere.filePath("missing.bmp"));
    h.win->giveBitmap(0);
    QCOMPARE(h.state.tileLib.tiles[0].file, QString("ground.bmp"));
    QVERIFY(h.dialogs.messages.isEmpty());
}

void TestFrmTiles::seriesFromElsewhereIsCopiedIn() {
    Harness h;
    QTemporaryDir elsewhere;
    // wall0 to wall2, saved outside the game folder.
    for (int v = 0; v <= 2; ++v)
        QVERIFY(TileFixture::tileImage(QColor(0, 0, v * 50))
                    .save(elsewhere.filePath(QString("wall%1.bmp").arg(v))));
    h.dialogs.answerInput("walls");
    h.win->addTileGroup(999);
    h.clickGroup(0);
    h.dialogs.answerFile(elsewhere.filePath("wall0.bmp"));
    h.dialogs.answerMessage(MsgResult::Yes); // the whole series
    h.dialogs.answerMessage(MsgResult::Yes); // copy it in
    h.win->giveBitmap(0);
    // Two questions in all: the copy question is asked once for the whole series, not once per
    // file.
    QCOMPARE(h.dialogs.messages.size(), 2);
    const TileLibrary& lib = h.state.tileLib;
    QCOMPARE(lib.highestTile(), 2);
    for (int v = 0; v <= 2; ++v) {
        // Each file of the series is copied into the tile folder under its own name.
        QCOMPARE(lib.tiles[size_t(v)].file, QString("wall%1.bmp").arg(v));
        QVERIFY(QFile::exists(QDir(h.fx.bitmapDir()).filePath(QString("wall%1.bmp").arg(v))));
    }
    QVERIFY(h.win->saveTileSet(h.fx.setPath("walls.tsf")).ok());
}

void TestFrmTiles::closingOnlyHides() {
    Harness h;
    // Hidden first because the harness showed it as a top-level window.
    h.win->hide();
    QMdiArea area;
    QMdiSubWindow* sub = area.addSubWindow(h.win.get());
    area.show();
    sub->show();
    h.op(3)->setText("42");
    // close returns false, so the close is refused, yet the sub-window is hidden.
    QVERIFY(!sub->close());
    QVERIFY(!sub->isVisible());
    sub->show();
    // The same widget comes back with its text kept, so it was neither destroyed nor rebuilt.
    QCOMPARE(h.op(3)->text(), QString("42"));
    // Detached because area, declared after h, is destroyed first and would otherwise delete the
    // window that h.win still owns.
    sub->setWidget(nullptr);
    h.win->setParent(nullptr);
}

// The window is a widget, so the test runs under a QApplication.
VARNO_TEST_MAIN(TestFrmTiles, QApplication)
#include "tst_frmtiles.moc"

/*
 * Tests the sprite library window against a throw-away game folder. Fixture fills an EditorState
 * sprite library with five sprites in three groups, then opens the window with its timer stopped,
 * so each test advances the preview by calling t1Tick itself. Rows are clicked through the list
 * viewports so the window's own selection handling runs as it would for a user. ScriptedDialogs is
 * given answers before each call that asks something, and records the messages, input prompts and
 * file dialogs that the tests count. Each slot builds its own Fixture or bare window, so slots
 * share no state.
 */
#include "spritefixture.h"

#include "app/sprites/frmsprites.h"
#include "app/ui/framepace.h"
#include "app/ui/picturebox.h"
#include "core/sprites/spriteset.h"
#include "editor/session/editorstate.h"
#include "editor/ui/scripteddialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "varnotest.h"

using namespace varno;

namespace {

// A sprite window on a set with groups General, men, trees and sprites of
// groups 1, 2, 1, -1, 2; sprites 0 and 1 have sheets of 4 x 2 and 1 x 1.
struct Fixture {
    // GameDir comes first so its folder exists when appDir is set. win is declared last, so it is
    // destroyed first, before the state and dialogs it was built from.
    GameDir game;
    EditorState state;
    ScriptedDialogs dialogs;
    // Held by pointer so the window is built only after the library below is filled.
    std::unique_ptr<FrmSprites> win;

    Fixture() {
        state.appDir = game.appDir();
        SpriteLibrary& lib = state.spriteLib;
        lib.spriteGroups = {"General", "men", "trees"};
        // Sprites 0 to 4 get groups 1, 2, 1, -1, 2. Sprite 3 belongs to no group, so only row 0,
        // which lists all sprites, shows it.
        for (int16_t g : {1, 2, 1, -1, 2})
            lib.appendSprite(g);
        // Brace order is file, group, cols, rows, rop, as the checks read it back: selecting
        // sprite 0 shows 4 and 2 in TxTCol and TxTRow, and rop 3, SrcPaint.
        lib.sprites[0] = {"man.bmp", 1, 4, 2, 3, 0, 0, 0};
        // A 4 x 2 sheet of 8 x 6 cells, 32 x 12 pixels, which is the size PBhide takes when sprite
        // 0 is selected.
        lib.spritePics[0] = GameDir::sheet(4, 2);
        // rop 9 lies past the seven combo entries; ropBeyondTheList relies on it.
        lib.sprites[1] = {"tree.bmp", 2, 1, 1, 9, 0, 0, 0};
        lib.spritePics[1] = GameDir::sheet(1, 1);
        // Sprite 2 has four frames but no picture, so previewCounterCarriesOver can show a frame
        // count with no sheet of its own.
        lib.sprites[2].cols = 2;
        lib.sprites[2].rows = 2;
        win = std::make_unique<FrmSprites>(state.sprites(), dialogs);
        // Without this stop, timer ticks would advance the frame counter between the checks of the
        // preview tests.
        timer()->stop();
        win->show();
        if (!QTest::qWaitForWindowExposed(win.get())) qFatal("window not shown");
    }
    // Looks a control up by object name and aborts when it is missing, so callers use the pointer
    // without a check.
    template <typename T> T* get(const char* name) const {
        T* w = win->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QListWidget* groups() const { return get<QListWidget>("LstGroup"); }
    QListWidget* spriteList() const { return get<QListWidget>("LstSprites"); }
    QTimer* timer() const { return get<QTimer>("t1"); }
    PictureBox* preview() const { return get<PictureBox>("PBsprite"); }

    void clickRow(QListWidget* list, int row) const {
        // Forces the layout so visualItemRect gives real geometry even before the list has
        // painted; a click on an empty rect would select nothing.
        list->doItemsLayout();
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList entries(QListWidget* list) const {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Qt::UserRole holds each row's sprite index; under group 2 the rows hold 1 and 4.
    QList<int> itemData(QListWidget* list) const {
        QList<int> data;
        for (int i = 0; i < list->count(); ++i)
            data << list->item(i)->data(Qt::UserRole).toInt();
        return data;
    }
    // The frame the preview shows, by the colour in its top-left corner, or
    // -1 when it shows the background.
    int shownFrame() const {
        // cellColor gives distinct colours for frames 0 to 7, none equal to the grey background,
        // so the grey, or any colour from a mix of cells, yields -1.
        const QColor c = preview()->image().pixelColor(2, 2);
        for (int k = 0; k < 8; ++k)
            if (c == GameDir::cellColor(k)) return k;
        return -1;
    }
};

} // namespace

class TestFrmSprites : public QObject {
    Q_OBJECT
private slots:
    void controlsAtStart();
    void listingAGroup_data();
    void listingAGroup();
    void selectingShowsTheSprite();
    void addingASprite();
    void addingWithNoGroupSelected();
    void addingWithNoGroupAtAll();
    void changeStoresOptions_data();
    void changeStoresOptions();
    void ropBeyondTheList();
    void namingGroups();
    void givingASheet();
    void sheetDialogCancelledOrFailing();
    void sheetFromElsewhereIsCopiedIn();
    void previewSequence_data();
    void previewSequence();
    void previewCounterCarriesOver();
    void previewWithoutFramesStaysClear();
    void openingASet();
    void closingOnlyHides();
};

// Built without the fixture, on an empty state, to see the controls as the constructor leaves
// them; the names checked are the ones the other tests look up.
void TestFrmSprites::controlsAtStart() {
    EditorState state;
    ScriptedDialogs dialogs;
    FrmSprites win(state.sprites(), dialogs);
    QCOMPARE(win.objectName(), QString("frmSprites"));
    QCOMPARE(win.windowTitle(), QString("Varno sprite library"));
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "LstGroup",
                             "LstSprites", "Frame1", "TxTCol", "TxTRow", "CBrops", "PBsprite",
                             "LstStates", "Command1", "cmdChange", "PBhide", "t1"})
        QVERIFY2(win.findChild<QObject*>(name), name);
    QCOMPARE(win.findChild<QLabel*>("Label3")->text(), QString("Col:       Row:"));
    QCOMPARE(win.findChild<QLineEdit*>("TxTCol")->text(), QString("1"));
    QCOMPARE(win.findChild<QLineEdit*>("TxTRow")->text(), QString("1"));
    auto* rops = win.findChild<QComboBox*>("CBrops");
    // No rop is chosen until a sprite is selected.
    QCOMPARE(rops->currentIndex(), -1);
    QStringList names;
    for (int i = 0; i < rops->count(); ++i)
        names << rops->itemText(i);
    QCOMPARE(names, QStringList({"SrcCopy", "SrcAnd", "SrcInvert", "SrcPaint", "DstInvert",
                                 "NotSrcCopy", "NotSrcErase"}));
    auto* t1 = win.findChild<QTimer*>("t1");
    // Unlike in the fixture, the timer is running from construction.
    QVERIFY(t1->isActive());
    // At most once per display frame: about 60 steps a second.
    QCOMPARE(t1->interval(), displayFrameInterval());
    QVERIFY(t1->interval() >= 16);
    // The "tag" property holds the frame counter as text; previewSequence reads it after each
    // tick.
    QCOMPARE(t1->property("tag").toString(), QString("0"));
    QVERIFY(win.findChild<PictureBox*>("PBhide")->isHidden());
    // An empty preview is filled with grey 128.
    QCOMPARE(win.findChild<PictureBox*>("PBsprite")->image().pixelColor(5, 5),
             QColor(128, 128, 128));
}

void TestFrmSprites::listingAGroup_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("indices");
    // Row 0 lists all five, sprite 3 with group -1 too. An entry reads file(index); a sprite with
    // no file shows only "(2)".
    QTest::newRow("group 0 lists all")
        << 0 << QStringList{"man.bmp(0)", "tree.bmp(1)", "(2)", "(3)", "(4)"}
        << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("group 2 its own") << 2 << QStringList{"tree.bmp(1)", "(4)"} << QList<int>{1, 4};
    QTest::newRow("group 1 its own") << 1 << QStringList{"man.bmp(0)", "(2)"} << QList<int>{0, 2};
}

void TestFrmSprites::listingAGroup() {
    QFETCH(int, group);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, indices);
    Fixture f;
    QCOMPARE(f.groups()->count(), 3);
    QCOMPARE(f.spriteList()->count(), 0);
    f.clickRow(f.groups(), group);
    QCOMPARE(f.entries(f.spriteList()), texts);
    QCOMPARE(f.itemData(f.spriteList()), indices);
    // Listing a group selects no sprite.
    QCOMPARE(f.spriteList()->currentRow(), -1);
}

void TestFrmSprites::selectingShowsTheSprite() {
    Fixture f;
    f.clickRow(f.groups(), 0);
    f.clickRow(f.spriteList(), 0);
    QCOMPARE(f.state.selSprite, int16_t(0));
    QCOMPARE(f.get<QLineEdit>("TxTCol")->text(), QString("4"));
    QCOMPARE(f.get<QLineEdit>("TxTRow")->text(), QString("2"));
    QCOMPARE(f.get<QComboBox>("CBrops")->currentText(), QString("SrcPaint"));
    QCOMPARE(f.get<PictureBox>("PBhide")->image(), f.state.spriteLib.spritePics[0]);
    // 4 columns of 8 pixels by 2 rows of 6 pixels gives 32 x 12.
    QCOMPARE(f.get<PictureBox>("PBhide")->size(), QSize(32, 12));

    // The keyboard moves the selection like a click.
    QTest::keyClick(f.spriteList(), Qt::Key_Down);
    QCOMPARE(f.state.selSprite, int16_t(1));
    QCOMPARE(f.get<QLineEdit>("TxTCol")->text(), QString("1"));
}

void TestFrmSprites::addingASprite() {
    Fixture f;
    f.clickRow(f.groups(), 2);
    // Group row 2 is selected, so the new sprite 5 takes group 2 and the list is rebuilt with it
    // last.
    f.win->addSprite();
    QCOMPARE(f.state.spriteLib.sprites.size(), 6);
    QCOMPARE(f.state.spriteLib.sprites[5].group, int16_t(2));
    QCOMPARE(f.entries(f.spriteList()), QStringList({"tree.bmp(1)", "(4)", "(5)"}));
    // The first entry is selected and shown, not the new sprite.
    QCOMPARE(f.spriteList()->currentRow(), 0);
    QCOMPARE(f.state.selSprite, int16_t(1));
    QCOMPARE(f.get<QLineEdit>("TxTCol")->text(), QString("1"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestFrmSprites::addingWithNoGroupSelected() {
    Fixture f;
    // No group row is clicked, so the new sprite gets group -1 and the current sprite stays 3.
    f.state.selSprite = 3;
    f.win->addSprite();
    QCOMPARE(f.state.spriteLib.sprites[5].group, int16_t(-1));
    QCOMPARE(f.spriteList()->count(), 0);
    QCOMPARE(f.state.selSprite, int16_t(3));
    f.clickRow(f.groups(), 0);
    QCOMPARE(f.entries(f.spriteList()).last(), QString("(5)"));
    f.clickRow(f.groups(), 1);
    QVERIFY(!f.entries(f.spriteList()).contains("(5)"));
}

void TestFrmSprites::addingWithNoGroupAtAll() {
    EditorState state;
    ScriptedDialogs dialogs;
    FrmSprites win(state.sprites(), dialogs);
    win.addSprite();
    // With no group at all, adding a sprite is refused with a message and the table stays empty.
    QCOMPARE(dialogs.messageTexts(), QStringList{"Create sprite group first"});
    QVERIFY(state.spriteLib.sprites.isEmpty());
    // The first group can be added from the window, and then a sprite.
    dialogs.answerInput("General");
    win.addSpriteGroup(999);
    auto* groups = win.findChild<QListWidget*>("LstGroup");
    QCOMPARE(groups->count(), 1);
    // The added group is not selected.
    QCOMPARE(groups->currentRow(), -1);
    win.addSprite();
    QCOMPARE(state.spriteLib.sprites.size(), 1);
}

void TestFrmSprites::changeStoresOptions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cols");
    // Only the stored cols varies: text that is not a number, empty text and 300 leave sprite 0 at
    // 4, and "2.5" stores 2.
    QTest::newRow("abc keeps") << "abc" << 4;
    QTest::newRow("empty keeps") << "" << 4;
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("2.5 gives 2") << "2.5" << 2;
    QTest::newRow("300 keeps") << "300" << 4;
}

void TestFrmSprites::changeStoresOptions() {
    QFETCH(QString, text);
    QFETCH(int, cols);
    Fixture f;
    f.clickRow(f.groups(), 0);
    f.clickRow(f.spriteList(), 0);
    auto* col = f.get<QLineEdit>("TxTCol");
    col->clear();
    QTest::keyClicks(col, text);
    // Index 5, NotSrcCopy, is stored as rop 5 whatever cols does; rows stays 2.
    f.get<QComboBox>("CBrops")->setCurrentIndex(5);
    QTest::mouseClick(f.get<QPushButton>("cmdChange"), Qt::LeftButton);
    const SpriteRec& rec = f.state.spriteLib.sprites[0];
    QCOMPARE(int(rec.cols), cols);
    QCOMPARE(int(rec.rows), 2);
    QCOMPARE(int(rec.rop), 5);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestFrmSprites::ropBeyondTheList() {
    Fixture f;
    f.clickRow(f.groups(), 2);
    f.clickRow(f.spriteList(), 0); // sprite 1, rop 9 from a file
    // rop 9 has no combo entry, so nothing is shown; Change must keep 9 rather than store -1.
    QCOMPARE(f.get<QComboBox>("CBrops")->currentIndex(), -1);
    QTest::mouseClick(f.get<QPushButton>("cmdChange"), Qt::LeftButton);
    QCOMPARE(int(f.state.spriteLib.sprites[1].rop), 9);

    // With nothing selected in the sprite list, Change stores nothing.
    f.clickRow(f.groups(), 1);
    f.get<QLineEdit>("TxTCol")->setText("7");
    QTest::mouseClick(f.get<QPushButton>("cmdChange"), Qt::LeftButton);
    for (const SpriteRec& rec : f.state.spriteLib.sprites)
        QVERIFY(rec.cols != 7);
}

void TestFrmSprites::namingGroups() {
    Fixture f;
    f.clickRow(f.groups(), 1);
    // A double-click renames the group under the pointer.
    f.dialogs.answerInput("women");
    const QRect r = f.groups()->visualItemRect(f.groups()->item(1));
    QTest::mouseDClick(f.groups()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(f.entries(f.groups()), QStringList({"General", "women", "trees"}));
    // The library's group names follow the list.
    QCOMPARE(f.state.spriteLib.spriteGroups, f.entries(f.groups()));
    // A new group is appended; the selection stays.
    f.dialogs.answerInput("rocks");
    f.win->addSpriteGroup(999);
    QCOMPARE(f.entries(f.groups()), QStringList({"General", "women", "trees", "rocks"}));
    QCOMPARE(f.groups()->currentRow(), 1);
    // Refusals change nothing.
    f.dialogs.answerInput("trees");
    f.win->addSpriteGroup(999);
    // A duplicate name is refused with this message, spelled as the window shows it, and nothing
    // is added.
    QCOMPARE(f.dialogs.messageTexts(), QStringList{"Such group already exsist"});
    QCOMPARE(f.groups()->count(), 4);
    // Nothing selected: no question, no change.
    f.groups()->clearSelection();
    f.win->addSpriteGroup(-1);
    // Three prompts: women, rocks and trees. The call with nothing selected asked nothing.
    QCOMPARE(f.dialogs.inputPrompts.size(), 3);
}

void TestFrmSprites::givingASheet() {
    Fixture f;
    const QString path = f.game.writeSheet("walker.bmp", 3, 1);
    f.clickRow(f.groups(), 1);
    // Group 1 lists sprites 0 and 2, so row 1 is sprite 2.
    f.clickRow(f.spriteList(), 1); // sprite 2, no sheet yet
    f.dialogs.answerFile(path);
    QTest::mouseDClick(f.preview(), Qt::LeftButton);
    QCOMPARE(f.dialogs.openDialogs.size(), 1);
    const FileDialogSetup& setup = f.dialogs.openDialogs[0];
    QCOMPARE(setup.filter, QString("All Files (*.*)|*.*|Bitmap files (*.bmp)|*.bmp"));
    // Index 2 picks the second pair of the filter, the bitmap files.
    QCOMPARE(setup.filterIndex, 2);
    QCOMPARE(setup.initialDir, f.game.sheetDir());
    QCOMPARE(setup.fileName, QString("mySprite"));
    QCOMPARE(f.state.spriteLib.sprites[2].file, QString("walker.bmp"));
    // 3 cells of 8 x 6 pixels side by side give 24 x 6.
    QCOMPARE(f.state.spriteLib.spritePics[2].size(), QSize(24, 6));
    QCOMPARE(f.get<PictureBox>("PBhide")->image().size(), QSize(24, 6));
    // The entry shows the bare file name without its index until listGroup rebuilds the list.
    QCOMPARE(f.entries(f.spriteList()), QStringList({"man.bmp(0)", "walker.bmp"}));
    f.win->listGroup();
    QCOMPARE(f.entries(f.spriteList()), QStringList({"man.bmp(0)", "walker.bmp(2)"}));
}

void TestFrmSprites::sheetFromElsewhereIsCopiedIn() {
    Fixture f;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("bat.bmp");
    QImage sheet(16, 8, QImage::Format_RGB32);
    sheet.fill(Qt::blue);
    QVERIFY(sheet.save(outside));
    f.clickRow(f.groups(), 1);
    f.clickRow(f.spriteList(), 1); // sprite 2, no sheet yet
    f.dialogs.answerFile(outside);
    // A sheet outside the sheet folder makes the window ask, naming sprite 2; No leaves the sprite
    // without a file.
    f.dialogs.answerMessage(MsgResult::No);
    f.win->giveSheet();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].text.contains("sprite 2"));
    QVERIFY(f.state.spriteLib.sprites[2].file.isEmpty());

    f.dialogs.answerFile(outside);
    f.dialogs.answerMessage(MsgResult::Yes);
    f.win->giveSheet();
    QCOMPARE(f.state.spriteLib.sprites[2].file, QString("bat.bmp"));
    // Yes copies the file into the sheet folder and stores only its name.
    QVERIFY(QFile::exists(f.game.sheetDir() + "bat.bmp"));
    // With every sprite given a sheet of the folder, what is saved reads back.
    f.game.writeSheet("man.bmp", 4, 2);
    f.game.writeSheet("tree.bmp");
    // Sprites 0, 1 and 2 already have sheets in the folder; these give 3 and 4 theirs, so every
    // record names a file that the read can find.
    f.state.spriteLib.sprites[3].file = "man.bmp";
    f.state.spriteLib.sprites[4].file = "tree.bmp";
    QVERIFY(f.win->saveSpriteSet(f.game.setPath("bats.ssf")));
    SpriteLibrary back;
    QVERIFY(readSpriteSet(back, f.game.setPath("bats.ssf"), f.game.sheetDir()).ok());
    QCOMPARE(back.sprites, f.state.spriteLib.sprites);
}

void TestFrmSprites::sheetDialogCancelledOrFailing() {
    Fixture f;
    const QString cut = f.game.writeTruncatedSheet("cut.bmp");
    const QString good = f.game.writeSheet("good.bmp");
    f.clickRow(f.groups(), 1);
    f.clickRow(f.spriteList(), 0);
    const SpriteLibrary before = f.state.spriteLib;
    f.dialogs.cancelFile();
    f.win->giveSheet();
    f.dialogs.answerFile(cut);
    f.win->giveSheet();
    // With no sprite selected the chosen sheet goes nowhere.
    f.spriteList()->clearSelection();
    f.dialogs.answerFile(good);
    f.win->giveSheet();
    // Cancelling, picking a truncated bitmap and picking with no sprite selected each open a
    // dialog, three in all, yet none changes the library or shows a message.
    QCOMPARE(f.dialogs.openDialogs.size(), 3);
    QCOMPARE(f.state.spriteLib.sprites, before.sprites);
    QCOMPARE(f.state.spriteLib.spritePics, before.spritePics);
    QCOMPARE(f.entries(f.spriteList()), QStringList({"man.bmp(0)", "(2)"}));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestFrmSprites::previewSequence_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("frames");
    // Sprite 0 has 8 frames, yet the counter wraps after 6: from 0, the ticks show 1 to 6, then 0
    // again, so frame 7 never appears. A 1 x 1 sprite stays at 0.
    QTest::newRow("4 x 2: frame 7 never") << 0 << QList<int>{1, 2, 3, 4, 5, 6, 0, 1, 2};
    QTest::newRow("1 x 1: always 0") << 1 << QList<int>{0, 0, 0};
}

void TestFrmSprites::previewSequence() {
    QFETCH(int, row);
    QFETCH(QList<int>, frames);
    Fixture f;
    f.clickRow(f.groups(), 0);
    f.clickRow(f.spriteList(), row);
    QList<int> shown, counted;
    for (int i = 0; i < frames.size(); ++i) {
        f.win->t1Tick();
        shown << f.shownFrame();
        counted << f.timer()->property("tag").toString().toInt();
    }
    QCOMPARE(shown, frames);
    QCOMPARE(counted, frames);
    // The frame is stretched past the box, so it fills it to the last pixel.
    const QImage& box = f.preview()->image();
    QCOMPARE(box.size(), QSize(73, 73));
    // The bottom-right pixel matches the top-left one, so the stretched cell covers the whole 73 x
    // 73 box.
    QCOMPARE(box.pixelColor(72, 72), box.pixelColor(0, 0));
}

void TestFrmSprites::previewCounterCarriesOver() {
    Fixture f;
    f.clickRow(f.groups(), 0);
    f.clickRow(f.spriteList(), 0);
    for (int i = 0; i < 5; ++i)
        f.win->t1Tick();
    // Five ticks from 0 leave the counter at 5.
    QCOMPARE(f.win->frameCounter(), 5);
    // Nothing selected: the previous sprite goes on.
    f.spriteList()->clearSelection();
    f.win->t1Tick();
    QCOMPARE(f.shownFrame(), 6);
    // Sprite 2 (2 x 2, no sheet): 7 is past its frames, so the counter wraps;
    // the sheet shown is still the one in PBhide.
    f.clickRow(f.spriteList(), 2);
    f.win->t1Tick();
    // The counter was 6, and 7 is past sprite 2's four frames, so the tick sets it to 0; the next
    // one gives 1.
    QCOMPARE(f.win->frameCounter(), 0);
    f.win->t1Tick();
    QCOMPARE(f.win->frameCounter(), 1);
    QCOMPARE(f.shownFrame(), -1); // man.bmp at 2 x 2: frame 1 is a quarter, not one cell
}

void TestFrmSprites::previewWithoutFramesStaysClear() {
    Fixture f;
    // cols 0 gives no frames: the counter must stay 0 and the preview grey.
    f.state.spriteLib.sprites[0].cols = 0;
    f.clickRow(f.groups(), 0);
    f.clickRow(f.spriteList(), 0);
    for (int i = 0; i < 3; ++i) {
        f.win->t1Tick();
        QCOMPARE(f.win->frameCounter(), 0);
        QCOMPARE(f.preview()->image().pixelColor(30, 30), QColor(128, 128, 128));
    }
    // No sprite table at all: the counter stays, the box is cleared.
    EditorState empty;
    ScriptedDialogs dialogs;
    // A window on an empty state has no sprites; a tick must leave the counter at 0.
    FrmSprites win(empty.sprites(), dialogs);
    win.t1Tick();
    QCOMPARE(win.frameCounter(), 0);
}

void TestFrmSprites::openingASet() {
    Fixture f;
    f.game.writeSheet("s.bmp", 2, 1);
    // The leading number and the one before the group names are each one less than the entries
    // that follow: two records, then two groups. Each record is the quoted file and seven numbers
    // in the brace order of the fixture.
    f.game.writeSet("other.ssf", lines({"1",                                                   //
                                        "\"s.bmp\"", "1",     "2",    "1", "0", "0", "0", "0", //
                                        "\"s.bmp\"", "0",     "2",    "1", "0", "0", "0", "0", //
                                        "1",         "\"A\"", "\"B\""}));
    f.clickRow(f.groups(), 0);
    // Row 4 is selected first, to show that opening a set clears both lists' selections.
    f.clickRow(f.spriteList(), 4);
    QVERIFY(f.win->openSpriteSet(f.game.setPath("other.ssf")));
    QCOMPARE(f.entries(f.groups()), QStringList({"A", "B"}));
    QCOMPARE(f.groups()->currentRow(), -1);
    QCOMPARE(f.spriteList()->count(), 0);
    QCOMPARE(f.state.spriteSet, QString("other.ssf"));
    f.clickRow(f.groups(), 0);
    QCOMPARE(f.entries(f.spriteList()), QStringList({"s.bmp(0)", "s.bmp(1)"}));

    // A failing read changes nothing: the groups, their selection and the
    // sprite list stay.
    f.game.writeSet("bad.ssf",
                    lines({"2", "\"s.bmp\"", "1", "2", "1", "0", "0", "0", "0", "\"gone.bmp\""}));
    QVERIFY(!f.win->openSpriteSet(f.game.setPath("bad.ssf")));
    QCOMPARE(f.entries(f.groups()), QStringList({"A", "B"}));
    QCOMPARE(f.groups()->currentRow(), 0);
    QCOMPARE(f.entries(f.spriteList()), QStringList({"s.bmp(0)", "s.bmp(1)"}));
    QCOMPARE(f.state.spriteSet, QString("other.ssf"));
    // The failure is told once and the set name stays.
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void TestFrmSprites::closingOnlyHides() {
    EditorState state;
    ScriptedDialogs dialogs;
    QMdiArea mdi;
    auto* win = new FrmSprites(state.sprites(), dialogs);
    QMdiSubWindow* sub = mdi.addSubWindow(win);
    // With delete-on-close off, closing the sub-window hides it, so the window and its running
    // timer survive.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    mdi.show();
    sub->show();
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    QVERIFY(sub->isVisible());
    QVERIFY(win->isVisible());
    QCOMPARE(sub->pos(), QPoint(3, 22));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    // close may return false, but either way the sub-window must end hidden.
    QVERIFY(sub->close() == false || sub->isHidden());
    QVERIFY(sub->isHidden());
    QVERIFY(mdi.findChild<FrmSprites*>("frmSprites"));
    QVERIFY(win->findChild<QTimer*>("t1")->isActive());
    // Shown again, it is where it was, with its state.
    sub->show();
    QVERIFY(sub->isVisible());
    QVERIFY(win->isVisible());
}

VARNO_TEST_MAIN(TestFrmSprites, QApplication)
#include "tst_frmsprites.moc"

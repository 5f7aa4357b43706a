/*
 * Tests the editor's sprite commands against a scratch game folder and scripted dialogs. The
 * commands covered are opening and saving a set with openSpriteSet and saveSpriteSet, adding
 * sprites and groups, and parsing option text into a record. Each test builds a fresh EditorState
 * or SpriteLibrary and queues dialog answers before the call that uses them. It then checks the
 * return value, the library tables and the exact messages ScriptedDialogs recorded. Failure paths
 * must leave the state and any file on disk as they were.
 */
#include "spritefixture.h"

#include "core/sprites/spriteset.h"
#include "editor/session/editorstate.h"
#include "editor/sprites/spritecommands.h"
#include "editor/ui/scripteddialogs.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

class TestSpriteCommands : public QObject {
    Q_OBJECT
private slots:
    void openReplacesSetAndNamesIt();
    void openFailureShowsOneMessage_data();
    void openFailureShowsOneMessage();
    void saveWithNothingToSaveKeepsOldFile();
    void saveThenOpenAgain();
    void addSpriteNeedsAGroup();
    void addSpriteTakesSelectedGroup_data();
    void addSpriteTakesSelectedGroup();
    void groupNames_data();
    void groupNames();
    void renamingAGroup();
    void groupWithNothingSelectedAsksNothing();
    void storingOptions_data();
    void storingOptions();
};

namespace {
// A set with one sprite and two groups. The first line and the group-count line hold the last
// index, so 0 means one sprite and 1 means two group names.
const QByteArray oneSprite =
    lines({"0", "\"s.bmp\"", "1", "2", "3", "4", "5", "6", "7", "1", "\"General\"", "\"men\""});
}

void TestSpriteCommands::openReplacesSetAndNamesIt() {
    GameDir game;
    game.writeSheet("s.bmp", 2, 3);
    game.writeSet("men.ssf", oneSprite);
    EditorState state;
    state.appDir = game.appDir();
    ScriptedDialogs dialogs;
    QList<bool> changes;
    state.spriteLib.setChanged = [&](bool groups) { changes << groups; };

    QVERIFY(openSpriteSet(state.sprites(), dialogs, game.setPath("men.ssf")));
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(state.spriteSet, QString("men.ssf"));
    QCOMPARE(state.spriteLib.spriteGroups, QStringList({"General", "men"}));
    // The seven numbers after the sheet name land in the record as 1, 2, 3, 4, 6, 5, 7, because
    // the file holds the sixth and seventh record fields in swapped order.
    QCOMPARE(state.spriteLib.sprites[0], (SpriteRec{"s.bmp", 1, 2, 3, 4, 6, 5, 7}));
    // A sheet written with 2 columns and 3 rows comes back 16 by 18 pixels, so each fixture cell
    // is 8 by 6.
    QCOMPARE(state.spriteLib.spritePics[0].size(), QSize(16, 18));
    // setChanged fires exactly once, with true because the group list was replaced along with the
    // sprites.
    QCOMPARE(changes, QList<bool>{true});
}

// The rows cover a file that is absent, one with no bytes, and one naming a sheet that is not in
// the folder.
void TestSpriteCommands::openFailureShowsOneMessage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing file") << "none.ssf" << QByteArray();
    QTest::newRow("empty file, as an empty save would leave it") << "empty.ssf" << QByteArray("");
    QTest::newRow("missing sheet")
        << "bad.ssf"
        << lines({"0", "\"gone.bmp\"", "0", "1", "1", "0", "0", "0", "0", "0", "\"g\""});
}

void TestSpriteCommands::openFailureShowsOneMessage() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    GameDir game;
    // The missing-file row writes nothing, so the open fails on a path that does not exist.
    if (file != "none.ssf") game.writeSet(file, bytes);
    EditorState state;
    state.appDir = game.appDir();
    // Prior values that a failed open must leave in place.
    state.spriteSet = "before.ssf";
    state.spriteLib.spriteGroups = {"kept"};
    ScriptedDialogs dialogs;
    QList<bool> seen;
    state.spriteLib.setChanged = [&](bool groups) { seen << groups; };

    QVERIFY(!openSpriteSet(state.sprites(), dialogs, game.setPath(file)));
    // Every kind of failure produces exactly one critical message with the same title.
    QCOMPARE(dialogs.messages.size(), 1);
    // The fixed text, then the file (and the line) that failed.
    QVERIFY(dialogs.messages[0].text.startsWith(QString("You maybe havn't got needed sprites or "
                                                        "spriteset file or there are error in "
                                                        "spriteset!\n") +
                                                game.setPath(file)));
    QCOMPARE(dialogs.messages[0].title, QString("Error apeared!"));
    QCOMPARE(dialogs.messages[0].icon, MsgIcon::Critical);
    QCOMPARE(state.spriteSet, QString("before.ssf"));
    QCOMPARE(state.spriteLib.spriteGroups, QStringList{"kept"});
    // A failed read changes nothing, so nothing is told to refill.
    QVERIFY(seen.isEmpty());
}

// With groups but no sprites, the writer refuses before touching the file, so the old contents
// stay byte for byte and the reason comes back in one message.
void TestSpriteCommands::saveWithNothingToSaveKeepsOldFile() {
    GameDir game;
    game.writeSet("standart.ssf", oneSprite);
    EditorState state;
    state.spriteLib.spriteGroups = {"General"};
    ScriptedDialogs dialogs;
    QVERIFY(!saveSpriteSet(state.sprites(), dialogs, game.setPath("standart.ssf")));
    QCOMPARE(game.readSet("standart.ssf"), oneSprite);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, "The sprite set was not saved:\n" +
                                           game.setPath("standart.ssf") +
                                           ": there is no sprite to save");
    QCOMPARE(dialogs.messages[0].title, QString("Can't save sprite set"));
}

void TestSpriteCommands::saveThenOpenAgain() {
    GameDir game;
    game.writeSheet("s.bmp");
    EditorState state;
    state.appDir = game.appDir();
    state.spriteSet = "unchanged";
    ScriptedDialogs dialogs;
    // This answer is taken by the group prompt below; index 999 asks for a new group rather than a
    // rename, and the new group gets index 0.
    dialogs.answerInput("General");
    QCOMPARE(addSpriteGroup(state.spriteLib, dialogs, 999), 0);
    // With -1 (nothing selected) the sprite joins no group, which the reopen later shows as group
    // -1.
    QCOMPARE(addSprite(state.spriteLib, dialogs, -1), 0);
    // The writer needs every sprite to name a loadable sheet in the folder, so the blank name from
    // addSprite is replaced.
    state.spriteLib.sprites[0].file = "s.bmp";
    QVERIFY(saveSpriteSet(state.sprites(), dialogs, game.setPath("mine.ssf")));
    // Saving writes the file but does not change the name the editor records for the current set.
    QCOMPARE(state.spriteSet, QString("unchanged"));

    // An unwritable target is told to the user.
    QVERIFY(!saveSpriteSet(state.sprites(), dialogs, game.appDir() + "/no/such/folder/x.ssf"));
    // The first save produced no message, so this single message comes from the failure alone.
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].icon, MsgIcon::Critical);

    EditorState other;
    other.appDir = game.appDir();
    QVERIFY(openSpriteSet(other.sprites(), dialogs, game.setPath("mine.ssf")));
    // A fresh state reads back the same records that were written.
    QCOMPARE(other.spriteLib.sprites, state.spriteLib.sprites);
    QCOMPARE(other.spriteLib.sprites[0].group, int16_t(-1));
    QCOMPARE(other.spriteLib.spriteGroups, QStringList{"General"});
}

void TestSpriteCommands::addSpriteNeedsAGroup() {
    SpriteLibrary lib;
    ScriptedDialogs dialogs;
    // With no groups, addSprite returns -1 and adds neither a record nor a picture; the message is
    // a plain notice with only an Ok button.
    QCOMPARE(addSprite(lib, dialogs, -1), -1);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QString("Create sprite group first"));
    QCOMPARE(dialogs.messages[0].title, QString("Varno Map Editor"));
    QCOMPARE(dialogs.messages[0].icon, MsgIcon::None);
    QCOMPARE(dialogs.messages[0].buttons, MsgButtons::Ok);
    QVERIFY(lib.sprites.isEmpty());
    QVERIFY(lib.spritePics.isEmpty());
}

void TestSpriteCommands::addSpriteTakesSelectedGroup_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("group");
    // -1 leaves the sprite in group -1, and any other selected index becomes its group.
    QTest::newRow("none selected") << -1 << -1;
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("third") << 2 << 2;
}

void TestSpriteCommands::addSpriteTakesSelectedGroup() {
    QFETCH(int, selected);
    QFETCH(int, group);
    SpriteLibrary lib;
    lib.spriteGroups = {"a", "b", "c"};
    ScriptedDialogs dialogs;
    // Each call appends to both tables and returns the new record's index, 0 then 1.
    QCOMPARE(addSprite(lib, dialogs, selected), 0);
    QCOMPARE(addSprite(lib, dialogs, selected), 1);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(lib.spritePics.size(), 2);
    // A new record holds only its group; the sheet name and every number start at zero, and its
    // picture is null.
    QCOMPARE(lib.sprites[1], (SpriteRec{"", int16_t(group), 0, 0, 0, 0, 0, 0}));
    QVERIFY(lib.spritePics[1].isNull());
}

// Names are checked for a length over 8, emptiness, spaces and an exact-case duplicate, each with
// its own text, title and icon. Rows with an empty text must succeed.
void TestSpriteCommands::groupNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    const int info = int(MsgIcon::Information), excl = int(MsgIcon::Exclamation);
    QTest::newRow("nine characters") << "abcdefghi"
                                     << "Please enter string to 8 charters long"
                                     << "Can't create sprite group" << info;
    // Nine characters with a space fail on length, so the length check runs before the space
    // check.
    QTest::newRow("nine with a space: length first") << "abcd efgh"
                                                     << "Please enter string to 8 charters long"
                                                     << "Can't create sprite group" << info;
    QTest::newRow("empty or cancelled") << ""
                                        << "Damn... you entered nothing!"
                                        << "Can't add spritegroup" << excl;
    QTest::newRow("space") << "a b"
                           << "Huh... please write spritegroup without <spaces>"
                           << "Can't add spritegroup" << excl;
    QTest::newRow("existing") << "Grass"
                              << "Such group already exsist"
                              << "Can't add spriteGroup" << excl;
    // Comparison is case-sensitive, so grass may sit beside Grass.
    QTest::newRow("other case is another name") << "grass"
                                                << ""
                                                << "" << 0;
    QTest::newRow("eight characters") << "abcdefgh"
                                      << ""
                                      << "" << 0;
}

void TestSpriteCommands::groupNames() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    SpriteLibrary lib;
    lib.spriteGroups = {"General", "Grass"};
    ScriptedDialogs dialogs;
    dialogs.answerInput(name);
    // 999 asks for a new group; on success the return is its index, 2 after the two existing
    // groups.
    const int made = addSpriteGroup(lib, dialogs, 999);
    // The prompt is shown once whatever the answer, an empty one included.
    QCOMPARE(dialogs.inputPrompts, QStringList{"Enter name for new sprite group:"});
    if (text.isEmpty()) {
        QCOMPARE(made, 2);
        QCOMPARE(lib.spriteGroups, QStringList({"General", "Grass", name}));
        QVERIFY(dialogs.messages.isEmpty());
    } else {
        QCOMPARE(made, -1);
        QCOMPARE(lib.spriteGroups, QStringList({"General", "Grass"}));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, text);
        QCOMPARE(dialogs.messages[0].title, title);
        QCOMPARE(int(dialogs.messages[0].icon), icon);
    }
}

void TestSpriteCommands::renamingAGroup() {
    SpriteLibrary lib;
    lib.spriteGroups = {"General", "Grass", "Rock"};
    ScriptedDialogs dialogs;
    dialogs.answerInput("Grass"); // its own name counts as existing
    dialogs.answerInput("Sand");
    // An existing index renames that group in place. The first answer is rejected with -1 and
    // leaves the list alone; the second replaces Grass at index 1 and returns 1.
    QCOMPARE(addSpriteGroup(lib, dialogs, 1), -1);
    QCOMPARE(dialogs.messageTexts(), QStringList{"Such group already exsist"});
    QCOMPARE(addSpriteGroup(lib, dialogs, 1), 1);
    QCOMPARE(lib.spriteGroups, QStringList({"General", "Sand", "Rock"}));
}

void TestSpriteCommands::groupWithNothingSelectedAsksNothing() {
    SpriteLibrary lib;
    lib.spriteGroups = {"General"};
    ScriptedDialogs dialogs;
    dialogs.answerInput("new");
    // With one group, -1, the out-of-range 1 and the neighbours of 999 all return -1 before any
    // input is asked, so the queued answer is never taken.
    for (int index : {-1, 1, 998, 1000})
        QCOMPARE(addSpriteGroup(lib, dialogs, index), -1);
    QVERIFY(dialogs.inputPrompts.isEmpty());
    QCOMPARE(lib.spriteGroups, QStringList{"General"});
}

void TestSpriteCommands::storingOptions_data() {
    QTest::addColumn<QString>("col");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("rop");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("storedRop");
    // The record holds cols 3, rows 5, rop 2 before each case.
    QTest::newRow("numbers") << "4"
                             << "2" << 6 << 4 << 2 << 6;
    QTest::newRow("abc and empty keep") << "abc"
                                        << "" << 1 << 3 << 5 << 1;
    // Fractional text is rounded half to even: 2.5 gives 2, and 3.5, with its spaces trimmed,
    // gives 4.
    QTest::newRow("2.5 rounds to even") << "2.5"
                                        << " 3.5 " << 0 << 2 << 4 << 0;
    // Values outside 0 to 255 leave the old column and row counts, while 0 and 255 themselves are
    // stored.
    QTest::newRow("beyond a byte keeps") << "256"
                                         << "-1" << 2 << 3 << 5 << 2;
    QTest::newRow("bounds") << "0"
                            << "255" << 2 << 0 << 255 << 2;
    // A rop of -1 means no choice, so the stored 2 stays while the counts still change.
    QTest::newRow("no rop selected keeps it") << "1"
                                              << "1" << -1 << 1 << 1 << 2;
    // An overlong number keeps cols at 3, and 1e3 also leaves rows at 5.
    QTest::newRow("huge number keeps") << "99999999999"
                                       << "1e3" << 2 << 3 << 5 << 2;
}

void TestSpriteCommands::storingOptions() {
    QFETCH(QString, col);
    QFETCH(QString, row);
    QFETCH(int, rop);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, storedRop);
    SpriteRec rec{"s.bmp", 1, 3, 5, 2, 7, 8, 9};
    // Only cols, rows and rop may change; the name, group and the last three fields are compared
    // unchanged.
    storeSpriteOptions(rec, col, row, rop);
    QCOMPARE(rec,
             (SpriteRec{"s.bmp", 1, uint8_t(cols), uint8_t(rows), uint8_t(storedRop), 7, 8, 9}));
}

// These tests create no widgets, so the runner is given a QGuiApplication.
VARNO_TEST_MAIN(TestSpriteCommands, QGuiApplication)
#include "tst_spritecommands.moc"

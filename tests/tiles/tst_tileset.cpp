/*
 * Tests the tile set file format and the editor commands built on it: TileLibrary::write and read
 * on files made in a TileFixture folder, and openTileSet and saveTileSet driven through
 * ScriptedDialogs so each message shown can be counted and read. Files are built with valueLines,
 * either from tileBlock's thirteen lines or by writing a library, then read back and compared
 * field by field. Failure cases check both the returned Status and that the old library, its
 * groups, the tile set name or the file on disk are left as they were. Tests share no state; each
 * builds its own library and, where needed, its own fixture.
 */
#include "core/tiles/tileset.h"
#include "editor/session/editorstate.h"
#include "editor/tiles/tileops.h"
#include "editor/ui/scripteddialogs.h"

#include "tilefixture.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// A tile whose fields all differ, so that a swapped field shows.
TileRec distinctTile(const QString& file, int seed) {
    // Seed shifts every field so that two tiles also differ: seed 1 gives col 12, row 23, value
    // -1235, group 1 and shootable 1. Values such as 200 in a uint8_t and 31000 or -32000 in an
    // int16_t sit near their type's limits, so they must be carried at full width.
    TileRec t;
    t.file = file;
    t.col = uint8_t(11 + seed);
    t.row = uint8_t(22 + seed);
    t.animStyle = uint8_t(33 + seed);
    t.value = int16_t(-1234 - seed);
    t.group = int16_t(seed % 3);
    t.walkable = 1;
    t.shootable = uint8_t(seed % 2);
    t.bulletExplosion = int16_t(555 + seed);
    t.spriteOnWalk = int16_t(-666 - seed);
    t.spriteQuantity = uint8_t(200 + seed);
    t.walkRoad = int16_t(31000 + seed);
    t.spriteUnderObj = int16_t(-32000 - seed);
    return t;
}

// The 13 lines of a tile block, in file order.
QStringList tileBlock(const QString& file, int value = 0, int group = 0) {
    // In the order the writer uses, these lines are file, value, group, col 1, row 2, animStyle 3,
    // walkable 0, shootable 1, bulletExplosion 4, spriteOnWalk 5, spriteQuantity 6, spriteUnderObj
    // 7 and walkRoad 8. Index 3 is col and index 9 is spriteOnWalk, which the failure rows below
    // rely on.
    return {"\"" + file + "\"",
            QString::number(value),
            QString::number(group),
            "1",
            "2",
            "3",
            "0",
            "1",
            "4",
            "5",
            "6",
            "7",
            "8"};
}

} // namespace

class TestTileSet : public QObject {
    Q_OBJECT
private slots:
    void writesTileBlockInFileOrder();
    void roundTripKeepsIndicesOptionsAndGroups();
    void saveRefusesWhatCouldNotBeReadBack_data();
    void saveRefusesWhatCouldNotBeReadBack();
    void bitmapNamesFindFilesInAnyLetterCase();
    void missingBitmapChangesNothing();
    void failuresBeforeFirstTileChangeNothing_data();
    void failuresBeforeFirstTileChangeNothing();
    void failuresInsideTheSet_data();
    void failuresInsideTheSet();
    void groupNamesMissingAtEndStayEmpty();
    void groupCountOverBlankTailFails();
    void bitmapNamedOftenIsDecodedOnce();
    void tileSetIsTheFileNamePart_data();
    void tileSetIsTheFileNamePart();
    void failedSaveTellsUserAndKeepsOldFile();
    void groupsAppendAndRename();
};

void TestTileSet::writesTileBlockInFileOrder() {
    TileFixture fx;
    TileLibrary lib;
    QVERIFY(fx.addBitmap("a.bmp"));
    lib.tiles[0] = distinctTile("a.bmp", 0);
    lib.appendGroup("Grass");
    const QString path = fx.setPath("order.tsf");
    QVERIFY(lib.write(path, fx.bitmapDir()).ok());
    // Expected layout: highest tile index 0, the tile's thirteen lines with the name quoted and
    // spriteUnderObj (-32000) written before walkRoad (31000), then highest group index 0 and the
    // single quoted group name.
    const QByteArray expected =
        valueLines({"0", "\"a.bmp\"", "-1234", "0", "11", "22", "33", "1", "0", "555", "-666",
                    "200", "-32000", "31000", "0", "\"Grass\""});
    QCOMPARE(TileFixture::readAll(path), expected);
}

void TestTileSet::roundTripKeepsIndicesOptionsAndGroups() {
    TileFixture fx;
    TileLibrary lib;
    // A new library already holds a tile, so both vectors are emptied to keep tile indices equal
    // to positions in files.
    lib.tiles.clear();
    lib.tilePics.clear();
    const QStringList files{"g0.bmp", "g1.png", "w2.bmp", "w3.bmp"};
    for (int i = 0; i < files.size(); ++i) {
        // Each bitmap gets its own red value (0, 40, 80, 120), so a picture attached to the wrong
        // tile shows in the pixel check below.
        QVERIFY(fx.addBitmap(files[i], QColor(40 * i, 10, 200)));
        lib.tiles.push_back(distinctTile(files[i], i));
        lib.tilePics.emplace_back();
    }
    lib.tiles[3].group = 7; // no such group: kept anyway
    // Names differing only in letter case are expected to come back as two groups.
    for (const char* g : {"Grass", "grass", "walls"})
        lib.appendGroup(g);
    const QString path = fx.setPath("set.tsf");
    QVERIFY(lib.write(path, fx.bitmapDir()).ok());

    TileLibrary back;
    int replacedCalls = 0;
    // Complete calls add 1 and incomplete ones add 100, so a total of exactly 1 means one call,
    // and that one complete.
    back.replaced = [&](bool complete) { replacedCalls += complete ? 1 : 100; };
    const Status st = back.read(path, fx.bitmapDir());
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QCOMPARE(replacedCalls, 1);
    QCOMPARE(back.tiles, lib.tiles);
    QCOMPARE(back.tileGroups, QStringList({"Grass", "grass", "walls"}));
    QCOMPARE(back.groupCount, 3);
    QCOMPARE(int(back.tilePics.size()), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(back.tilePics[i].pixelColor(3, 3), QColor(40 * i, 10, 200));
    // Groups come from seed % 3, giving tiles 0 to 3 groups 0, 1, 2, 0 before tile 3 is set to 7.
    // So group 1 holds only tile 1, and group 7, which was never appended, still finds tile 3.
    QCOMPARE(back.tilesOfGroup(1), std::vector<int>({1}));
    QCOMPARE(back.tilesOfGroup(7), std::vector<int>({3}));
}

void TestTileSet::saveRefusesWhatCouldNotBeReadBack_data() {
    // Each row breaks one thing in an otherwise savable set; problem is a substring expected in
    // both the Status and the one dialog message.
    QTest::addColumn<QString>("file");    // the bitmap named by tile 1
    QTest::addColumn<bool>("grouped");    // whether the set has a group
    QTest::addColumn<QString>("problem"); // a part of the refusal
    QTest::newRow("no group") << "b.bmp" << false << "no group yet";
    QTest::newRow("no bitmap") << "" << true << "tile 1 has no bitmap";
    QTest::newRow("not bare") << "../b.bmp" << true << "tile 1 names \"../b.bmp\"";
    QTest::newRow("outside the folder")
        << "elsewhere.bmp" << true << "elsewhere.bmp of tile 1 is not in";
    QTest::newRow("not a picture")
        << "junk.bmp" << true << "junk.bmp of tile 1 could not be loaded";
}

void TestTileSet::saveRefusesWhatCouldNotBeReadBack() {
    QFETCH(QString, file);
    QFETCH(bool, grouped);
    QFETCH(QString, problem);
    TileFixture fx;
    QVERIFY(fx.addBitmap("a.bmp"));
    QVERIFY(fx.addBitmap("b.bmp"));
    // The bytes start like a bitmap but are no picture, for the row that names junk.bmp.
    QVERIFY(fx.writeFile(QDir(fx.bitmapDir()).filePath("junk.bmp"), "BM not really"));
    EditorState state;
    state.appDir = fx.appDir();
    state.tileLib.tiles[0].file = "a.bmp";
    if (grouped) state.tileLib.appendGroup("g");
    // The test expects appendTile to return index 1 here, which is why every refusal speaks of
    // tile 1.
    state.tileLib.tiles[size_t(state.tileLib.appendTile(0))].file = file;
    const QString path = fx.setPath("kept.tsf");
    // Old contents are written first so the test can show a refused save leaves the file
    // untouched.
    QVERIFY(fx.writeFile(path, "old contents"));
    ScriptedDialogs dialogs;

    const Status st = saveTileSet(state.tiles(), dialogs, path);
    QVERIFY(!st.ok());
    QVERIFY2(st.message.contains(problem), qPrintable(st.message));
    QCOMPARE(TileFixture::readAll(path), QByteArray("old contents"));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.contains(problem));

    // Mended, the same set saves and reads back whole.
    state.tileLib.tiles[1].file = "b.bmp";
    // Once both faults are mended, the same state must save, and reading the result must give back
    // equal tiles.
    if (!grouped) state.tileLib.appendGroup("g");
    dialogs.clearRecords();
    QVERIFY(saveTileSet(state.tiles(), dialogs, path).ok());
    TileLibrary back;
    const Status read = back.read(path, fx.bitmapDir());
    QVERIFY2(read.ok(), qPrintable(read.describe()));
    QCOMPARE(back.tiles, state.tileLib.tiles);
}

void TestTileSet::bitmapNamesFindFilesInAnyLetterCase() {
    TileFixture fx;
    QVERIFY(fx.addBitmap("WALL0.BMP", Qt::red));
    const QString path = fx.setPath("upper.tsf");
    // The set names wall0.bmp in lower case while the file on disk is WALL0.BMP.
    QVERIFY(fx.writeFile(
        path, valueLines(QStringList{"0"} + tileBlock("wall0.bmp") + QStringList{"0", "\"g\""})));
    TileLibrary lib;
    const Status st = lib.read(path, fx.bitmapDir());
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    // The found file does not replace the stored name: it stays lower case in memory and, below,
    // in the written file.
    QCOMPARE(lib.tiles[0].file, QString("wall0.bmp"));
    QCOMPARE(lib.tilePics[0].pixelColor(1, 1), QColor(Qt::red));
    // Saved, the name stays as the file wrote it.
    QVERIFY(lib.write(path, fx.bitmapDir()).ok());
    QVERIFY(TileFixture::readAll(path).contains("\"wall0.bmp\""));
}

void TestTileSet::missingBitmapChangesNothing() {
    TileFixture fx;
    // t2.bmp is never created, so tile 2 of the four cannot get its picture.
    for (const char* f : {"t0.bmp", "t1.bmp", "t3.bmp"})
        QVERIFY(fx.addBitmap(f));
    QStringList lines{"3"};
    for (const char* f : {"t0.bmp", "t1.bmp", "t2.bmp", "t3.bmp"})
        lines << tileBlock(f, 9, 0);
    lines << "0"
          << "\"new\"";
    const QString path = fx.setPath("holes.tsf");
    QVERIFY(fx.writeFile(path, valueLines(lines)));

    EditorState state;
    state.appDir = fx.appDir();
    // Group "old" lets the check below show that the group list was not replaced.
    state.tileLib.appendGroup("old");
    ScriptedDialogs dialogs;
    QVERIFY(!openTileSet(state.tiles(), dialogs, path).ok());
    QCOMPARE(dialogs.messages.size(), 1);
    // The message starts with kTileSetReadFailed, then a line holding the path.
    QVERIFY(dialogs.messages[0].text.startsWith(QString(kTileSetReadFailed) + "\n" + path));
    // Nothing of the failed file is taken: the set stays as it was.
    const TileLibrary& lib = state.tileLib;
    // The state began with a default library's tiles, so those are what must remain.
    QCOMPARE(lib.tiles, TileLibrary().tiles);
    QCOMPARE(lib.listedGroups(), QStringList{"old"});
    // A failed open must also leave the tile set name unset.
    QVERIFY(state.tileSet.isEmpty());
}

void TestTileSet::failuresBeforeFirstTileChangeNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("createFile");
    // The two first rows differ only in whether the file exists: neither has any line to read.
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("count not a number") << valueLines({"abc"}) << true;
    // A quoted zero is text, not a count.
    QTest::newRow("count quoted") << valueLines({"\"0\""}) << true;
    QTest::newRow("negative count") << valueLines({"-1", "0"}) << true;
    // A huge count must fail before anything is sized.
    QTest::newRow("count beyond file")
        << valueLines(QStringList{"2000000000"} + tileBlock("a.bmp")) << true;
}

void TestTileSet::failuresBeforeFirstTileChangeNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, createFile);
    TileFixture fx;
    QVERIFY(fx.addBitmap("a.bmp"));
    const QString path = fx.setPath("bad.tsf");
    if (createFile) QVERIFY(fx.writeFile(path, bytes));
    EditorState state;
    state.appDir = fx.appDir();
    // A tile and a group added beforehand make any partial change visible; tilePics is compared by
    // size only.
    state.tileLib.appendTile(0);
    state.tileLib.appendGroup("keep");
    const TileLibrary before = state.tileLib;
    ScriptedDialogs dialogs;
    QVERIFY(!openTileSet(state.tiles(), dialogs, path).ok());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith(QString(kTileSetReadFailed) + "\n" + path));
    QCOMPARE(state.tileLib.tiles, before.tiles);
    QCOMPARE(state.tileLib.tilePics.size(), before.tilePics.size());
    QCOMPARE(state.tileLib.listedGroups(), QStringList{"keep"});
    QVERIFY(state.tileSet.isEmpty());
}

// Every row holds a good tile 0 and a faulty tile 1 or tail, so the read fails after one tile was
// taken, and the test checks nothing of it is kept.
void TestTileSet::failuresInsideTheSet_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QStringList good = tileBlock("a.bmp");
    const QStringList groups{"0", "\"g\""};
    // Builds highest tile index 1, the good block, the second block, then the given tail.
    auto set = [&](const QStringList& second, const QStringList& tail) {
        return valueLines(QStringList{"1"} + good + second + tail);
    };
    QTest::newRow("path in file name") << set(tileBlock("../a.bmp"), groups);
    // A backslash counts as a folder separator just as a slash does.
    QTest::newRow("folder in file name") << set(tileBlock("sub\\a.bmp"), groups);
    QTest::newRow("dot dot") << set(tileBlock(".."), groups);
    QTest::newRow("empty file name") << set(tileBlock(""), groups);
    // cut.bmp is made by the test body from a.bmp with its last 20 bytes removed.
    QTest::newRow("cut short bitmap") << set(tileBlock("cut.bmp"), groups);
    QStringList byteTooBig = tileBlock("a.bmp");
    // 300 does not fit a uint8_t, whose range ends at 255.
    byteTooBig[3] = "300"; // col
    QTest::newRow("byte overflow") << set(byteTooBig, groups);
    QStringList wordTooBig = tileBlock("a.bmp");
    // 40000 does not fit an int16_t, whose range ends at 32767.
    wordTooBig[1] = "40000"; // value
    QTest::newRow("16-bit overflow") << set(wordTooBig, groups);
    QStringList text = tileBlock("a.bmp");
    text[9] = "x";
    QTest::newRow("text for a number") << set(text, groups);
    // Tile 1 stops after its name and value, eleven lines short.
    QTest::newRow("file ends inside a tile")
        << valueLines(QStringList{"1"} + good + QStringList{"\"a.bmp\"", "1"});
    QTest::newRow("no group count") << set(good, {});
    // -1 as the highest group index names no group at all.
    QTest::newRow("no groups") << set(good, {"-1"});
    // Unlike the short tail accepted by groupNamesMissingAtEndStayEmpty, these counts name far
    // more groups than there are lines left, and the read must fail.
    QTest::newRow("group count beyond file") << set(good, {"60000", "\"g\""});
    QTest::newRow("group count beyond what is left") << set(good, {"30000", "\"g\""});
}

void TestTileSet::failuresInsideTheSet() {
    QFETCH(QByteArray, bytes);
    TileFixture fx;
    QVERIFY(fx.addBitmap("a.bmp"));
    QByteArray cut = TileFixture::readAll(QDir(fx.bitmapDir()).filePath("a.bmp"));
    cut.chop(20);
    QVERIFY(fx.writeFile(QDir(fx.bitmapDir()).filePath("cut.bmp"), cut));
    const QString path = fx.setPath("bad.tsf");
    QVERIFY(fx.writeFile(path, bytes));
    EditorState state;
    state.appDir = fx.appDir();
    state.tileLib.appendGroup("keep");
    ScriptedDialogs dialogs;
    QVERIFY(!openTileSet(state.tiles(), dialogs, path).ok());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith(QString(kTileSetReadFailed) + "\n" + path));
    // Nothing of the failed file is taken: the set stays as it was.
    const TileLibrary& lib = state.tileLib;
    QCOMPARE(lib.tiles, TileLibrary().tiles);
    QCOMPARE(lib.listedGroups(), QStringList{"keep"});
    QVERIFY(state.tileSet.isEmpty());
}

void TestTileSet::groupNamesMissingAtEndStayEmpty() {
    TileFixture fx;
    QVERIFY(fx.addBitmap("a.bmp"));
    const QString path = fx.setPath("short.tsf");
    // Highest group index 3 asks for four names, but only two follow.
    QVERIFY(fx.writeFile(path, valueLines(QStringList{"0"} + tileBlock("a.bmp") +
                                          QStringList{"3", "\"one\"", "\"two\""})));
    TileLibrary lib;
    QVERIFY(lib.read(path, fx.bitmapDir()).ok());
    // The missing third and fourth names are kept as empty strings.
    QCOMPARE(lib.listedGroups(), QStringList({"one", "two", "", ""}));
}

// A group count that only blank lines follow names no group: it fails on the
// count's line, at once, even before a 1 MB tail (once quadratic).
void TestTileSet::groupCountOverBlankTailFails() {
    TileFixture fx;
    QVERIFY(fx.addBitmap("a.bmp"));
    const QString path = fx.setPath("tail.tsf");
    // 1 << 20 newlines make the 1 MB blank tail.
    QVERIFY(fx.writeFile(path,
                         valueLines(QStringList{"0"} + tileBlock("a.bmp") + QStringList{"32766"}) +
                             QByteArray(1 << 20, '\n')));
    TileLibrary lib;
    const Status st = lib.read(path, fx.bitmapDir());
    QCOMPARE(st.kind, ErrorKind::Format);
    QCOMPARE(st.line, 15);
    QVERIFY(st.message.contains("group count"));
}

// Forty tiles naming one bitmap share one decoded picture.
void TestTileSet::bitmapNamedOftenIsDecodedOnce() {
    TileFixture fx;
    QVERIFY(fx.addBitmap("a.bmp"));
    QVERIFY(fx.addBitmap("b.png", Qt::blue));
    // Highest index 40 means 41 tiles, hence the loop runs to i <= 40.
    QStringList lines{"40"};
    for (int i = 0; i <= 40; ++i)
        lines += tileBlock(i == 20 ? "b.png" : "a.bmp");
    lines << "0"
          << "\"g\"";
    const QString path = fx.setPath("often.tsf");
    QVERIFY(fx.writeFile(path, valueLines(lines)));
    TileLibrary lib;
    QVERIFY(lib.read(path, fx.bitmapDir()).ok());
    QCOMPARE(lib.tilePics.size(), size_t(41));
    for (int i = 1; i <= 40; ++i)
        if (i != 20) QCOMPARE(lib.tilePics[i].constBits(), lib.tilePics[0].constBits());
    QVERIFY(lib.tilePics[20].constBits() != lib.tilePics[0].constBits());
    QCOMPARE(lib.tilePics[20].pixelColor(0, 0), QColor(Qt::blue));
}

void TestTileSet::tileSetIsTheFileNamePart_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("tileSet");
    QTest::newRow("plain") << "grass.tsf"
                           << "grass.tsf";
    // On this system a backslash can be part of a file name; it still
    // separates the folder part of a stored path.
    QTest::newRow("backslashes") << "C:\\x\\y\\grass.tsf"
                                 << "grass.tsf";
}

void TestTileSet::tileSetIsTheFileNamePart() {
    QFETCH(QString, fileName);
    QFETCH(QString, tileSet);
    TileFixture fx;
    QVERIFY(fx.addBitmap("a.bmp"));
    const QString path = fx.setPath(fileName);
    QVERIFY(fx.writeFile(
        path, valueLines(QStringList{"0"} + tileBlock("a.bmp") + QStringList{"0", "\"g\""})));
    EditorState state;
    state.appDir = fx.appDir();
    ScriptedDialogs dialogs;
    QVERIFY(openTileSet(state.tiles(), dialogs, path).ok());
    QVERIFY(dialogs.messages.isEmpty());
    // After a successful open, tileSet holds only the file name part of the path.
    QCOMPARE(state.tileSet, tileSet);
}

void TestTileSet::failedSaveTellsUserAndKeepsOldFile() {
    TileFixture fx;
    EditorState state;
    state.appDir = fx.appDir();
    QVERIFY(fx.addBitmap("a.bmp"));
    state.tileLib.tiles[0].file = "a.bmp";
    // The group name holds a double quote; the test expects the save to refuse it, to name tile
    // group 0, to show a critical message and to keep the old file.
    state.tileLib.appendGroup("say\"hi");
    const QString path = fx.setPath("old.tsf");
    QVERIFY(fx.writeFile(path, "old contents"));
    ScriptedDialogs dialogs;
    QVERIFY(!saveTileSet(state.tiles(), dialogs, path).ok());
    QCOMPARE(TileFixture::readAll(path), QByteArray("old contents"));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].icon, MsgIcon::Critical);
    QVERIFY(dialogs.messages[0].text.contains(path));
    QVERIFY(dialogs.messages[0].text.contains("tile group 0"));

    dialogs.clearRecords();
    state.tileLib.renameGroup(0, "fine");
    const QString noFolder = fx.appDir() + "/missing/folder/x.tsf";
    // A path whose folders do not exist must also fail with one message naming the path.
    QVERIFY(!saveTileSet(state.tiles(), dialogs, noFolder).ok());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.contains(noFolder));
}

void TestTileSet::groupsAppendAndRename() {
    TileLibrary lib;
    // A new library holds the placeholder "General", yet listedGroups reports no group.
    QCOMPARE(lib.tileGroups, QStringList{"General"});
    QVERIFY(lib.listedGroups().isEmpty());
    // Appending the first real group replaces the placeholder instead of adding after it.
    lib.appendGroup("Grass"); // replaces the placeholder
    lib.appendGroup("walls");
    QCOMPARE(lib.tileGroups, QStringList({"Grass", "walls"}));
    QVERIFY(lib.renameGroup(1, "rocks"));
    // Only indices 0 to tileGroups.size() - 1 can be renamed; -1 and 2 are both refused here.
    QVERIFY(!lib.renameGroup(-1, "x"));
    QVERIFY(!lib.renameGroup(2, "x"));
    QCOMPARE(lib.listedGroups(), QStringList({"Grass", "rocks"}));
}

VARNO_TEST_MAIN(TestTileSet, QGuiApplication)
#include "tst_tileset.moc"

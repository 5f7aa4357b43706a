/*
 * Tests the tile editing rules with no window. These cover turning the nine option texts and two
 * checks into a TileRec, checking group names and building the tile caption. They also cover
 * telling bitmap names apart and loading single bitmaps or numbered series into a TileLibrary.
 * Most tests build a library or option texts directly, and the file tests use TileFixture for a
 * real tile folder. Refusals come back as optional values carrying text, title and icon.
 */
#include "editor/tiles/tilelogic.h"

#include "tilefixture.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

class TestTileLogic : public QObject {
    Q_OBJECT
private slots:
    void optionBoxesWriteTheirFields();
    void optionChecksStopInBoxOrder_data();
    void optionChecksStopInBoxOrder();
    void optionsRoundTripThroughTexts();
    void addedTileKeepsGroupWhenOptionsRefused();
    void groupNameChecks_data();
    void groupNameChecks();
    void captionDescribesTile();
    void bitmapNameKinds_data();
    void bitmapNameKinds();
    void seriesStopsAtFirstMissingFile();
    void seriesFromTenUsesItsOwnBase();
    void singleBitmapReplacesOnlyThatTile();
};

void TestTileLogic::optionBoxesWriteTheirFields() {
    TileOptionTexts texts;
    // Box i holds i + 1, with box 3 made negative, so each field can be matched to exactly one
    // box.
    const QStringList values{"1", "2", "3", "-4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < kTileOptionBoxes; ++i)
        texts.op[i] = values[i];
    // The two checks become the walkable and shootable bytes, overriding the record's earlier
    // shootable 1.
    texts.walkable = true;
    texts.shootable = false;
    TileRec rec;
    rec.file = "keep.bmp";
    rec.group = 4;
    rec.shootable = 1;
    // An empty optional means the texts were accepted.
    QVERIFY(!applyTileOptions(rec, texts));
    QCOMPARE(rec.row, uint8_t(1));
    QCOMPARE(rec.col, uint8_t(2));
    QCOMPARE(rec.animStyle, uint8_t(3));
    QCOMPARE(rec.value, int16_t(-4));
    QCOMPARE(rec.bulletExplosion, int16_t(5));
    QCOMPARE(rec.spriteOnWalk, int16_t(6));
    QCOMPARE(rec.spriteQuantity, uint8_t(7));
    QCOMPARE(rec.spriteUnderObj, int16_t(8));
    QCOMPARE(rec.walkRoad, int16_t(9));
    QCOMPARE(rec.walkable, uint8_t(1));
    QCOMPARE(rec.shootable, uint8_t(0));
    // file and group are not option fields and keep their values.
    QCOMPARE(rec.file, QString("keep.bmp"));
    QCOMPARE(rec.group, int16_t(4));
}

void TestTileLogic::optionChecksStopInBoxOrder_data() {
    QTest::addColumn<QStringList>("boxes"); // box=text pairs over the defaults
    QTest::addColumn<QString>("message");
    // Each row changes only the named boxes; the first box in index order that fails decides the
    // message.
    QTest::newRow("empty") << QStringList{"5="} << "You entered nothing!";
    QTest::newRow("text") << QStringList{"2=abc"} << "Please enter number!";
    // Box 3 is empty and box 0 holds text; box 0 is checked first, so the text message wins.
    QTest::newRow("box 0 before box 3") << QStringList{"3=", "0=x"} << "Please enter number!";
    QTest::newRow("empty box 0 before text box 3")
        << QStringList{"3=x", "0="} << "You entered nothing!";
    QTest::newRow("300 in Col") << QStringList{"1=300"}
                                << "Please enter a number from 0 to 255 in \"Col:\"!";
    QTest::newRow("40000 in Value")
        << QStringList{"3=40000"} << "Please enter a number from -32768 to 32767 in \"Value:\"!";
    QTest::newRow("-1 in Sprite quantity")
        << QStringList{"6=-1"} << "Please enter a number from 0 to 255 in \"Sprite quantity:\"!";
    // Box 0's text is reported before box 1's range error, so the checks go box by box, not by
    // kind of check.
    QTest::newRow("range after earlier text")
        << QStringList{"1=300", "0=a"} << "Please enter number!";
    // 2.5 rounds to 2 and -3.5 to -4; an empty message marks a row that must be accepted.
    QTest::newRow("fractions round half to even") << QStringList{"0=2.5", "3=-3.5"} << "";
}

void TestTileLogic::optionChecksStopInBoxOrder() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    TileOptionTexts texts = defaultTileOptions();
    for (const QString& b : boxes)
        texts.op[b.section('=', 0, 0).toInt()] = b.section('=', 1);
    texts.walkable = true;
    TileRec rec;
    const TileRec before = rec;
    const auto refusal = applyTileOptions(rec, texts);
    if (message.isEmpty()) {
        QVERIFY(!refusal);
        // From the rounding row: 2.5 in row gives 2, and -3.5 in value gives -4.
        QCOMPARE(rec.row, uint8_t(2));
        QCOMPARE(rec.value, int16_t(-4));
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->text, message);
    QCOMPARE(refusal->title, QString("Can't add tile"));
    QCOMPARE(refusal->icon, MsgIcon::Information);
    // On any refusal the record is left whole.
    QCOMPARE(rec, before);
}

void TestTileLogic::optionsRoundTripThroughTexts() {
    const TileOptionTexts defaults = defaultTileOptions();
    QCOMPARE(QStringList(defaults.op.begin(), defaults.op.end()),
             QStringList({"0", "0", "0", "0", "999", "999", "255", "999", "999"}));
    TileRec rec;
    QVERIFY(!applyTileOptions(rec, defaults));
    // optionTextsOf turns a record back into texts, giving the same nine strings as the defaults.
    TileOptionTexts texts = optionTextsOf(rec);
    QCOMPARE(texts.op, defaults.op);
    rec.value = -7;
    rec.walkRoad = 12;
    rec.shootable = 1;
    texts = optionTextsOf(rec);
    QCOMPARE(texts.op[3], QString("-7"));
    QCOMPARE(texts.op[8], QString("12"));
    // The checks come from the bytes: shootable 1 sets its check, and walkable stays clear.
    QVERIFY(texts.shootable && !texts.walkable);
    // These are the same labels the range messages quote.
    QCOMPARE(tileOptionLabel(1), QString("Col:"));
    QCOMPARE(tileOptionLabel(8), QString("Walk road:"));
}

void TestTileLogic::addedTileKeepsGroupWhenOptionsRefused() {
    TileLibrary lib;
    TileOptionTexts texts = defaultTileOptions();
    std::optional<Refusal> refusal;
    // addTile returns the new tile's index; the library starts with tile 0, so the first one added
    // is 1.
    QCOMPARE(addTile(lib, 2, texts, refusal), 1);
    QVERIFY(!refusal);
    QCOMPARE(lib.tiles[1].bulletExplosion, int16_t(999));
    // An empty box 4 makes the options refused.
    texts.op[4] = "";
    // The tile is still appended as index 2, and the refusal is reported through the out
    // parameter.
    QCOMPARE(addTile(lib, 3, texts, refusal), 2);
    QVERIFY(refusal);
    TileRec expected;
    expected.group = 3;
    // Only the group is set; every option stays at the record's default.
    QCOMPARE(lib.tiles[2], expected);
    // There is still one picture per tile.
    QCOMPARE(lib.tilePics.size(), lib.tiles.size());
}

void TestTileLogic::groupNameChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    const int info = int(MsgIcon::Information), excl = int(MsgIcon::Exclamation);
    // The limit is eight characters and it is tested before spaces: "abc defgh" has nine
    // characters and gets the length message.
    QTest::newRow("too long") << "abcdefghi"
                              << "Please enter string to 8 charters long"
                              << "Can't create tile group" << info;
    QTest::newRow("long with space") << "abc defgh"
                                     << "Please enter string to 8 charters long"
                                     << "Can't create tile group" << info;
    // Each kind of refusal has its own title and icon.
    QTest::newRow("empty") << ""
                           << "Damn... you entered nothing!"
                           << "Can't add tilegroup" << excl;
    QTest::newRow("space") << "a b"
                           << "Huh... please write tilegroup without <spaces>"
                           << "Can't add tilegroup" << excl;
    QTest::newRow("exists") << "Grass"
                            << "Such group already exsist"
                            << "Can't add tileGroup" << excl;
    // Names are compared case-sensitively against the list given.
    QTest::newRow("case differs") << "grass"
                                  << ""
                                  << "" << 0;
    // Eight characters is the longest allowed.
    QTest::newRow("eight characters") << "abcdefgh"
                                      << ""
                                      << "" << 0;
    // Only the names passed in are checked, so "General", not among them, passes.
    QTest::newRow("placeholder is not listed") << "General"
                                               << ""
                                               << "" << 0;
}

void TestTileLogic::groupNameChecks() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    const auto refusal = checkGroupName(name, {"Grass", "walls"});
    if (text.isEmpty()) {
        QVERIFY(!refusal);
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->text, text);
    QCOMPARE(refusal->title, title);
    QCOMPARE(int(refusal->icon), icon);
}

void TestTileLogic::captionDescribesTile() {
    TileLibrary lib;
    // The two groups take indexes 0 and 1, so tiles 1 to 5, all in group 1, are in grass.
    lib.appendGroup("walls");
    lib.appendGroup("grass");
    for (int i = 1; i <= 5; ++i)
        lib.appendTile(1);
    lib.tiles[5].file = "g5.bmp";
    // The third argument, 2, is printed after the group name, and the file name ends the caption.
    QCOMPARE(tileCaption(lib, 5, 2), QString("[5] | grass [2] | file name g5.bmp"));
}

void TestTileLogic::bitmapNameKinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("series");
    // A name with no digit before its extension is Single.
    QTest::newRow("plain") << "grass.bmp" << int(BitmapKind::Single) << false;
    // A series starts at 0 or at 10, as tile10 shows; grass5 is a Series name that does not start
    // one.
    QTest::newRow("zero") << "wall0.bmp" << int(BitmapKind::Series) << true;
    QTest::newRow("five") << "grass5.bmp" << int(BitmapKind::Series) << false;
    QTest::newRow("ten") << "tile10.bmp" << int(BitmapKind::Series) << true;
    // Five characters is the shortest name still read; ".bmp" at four and "a" give NoChange.
    QTest::newRow("five characters") << "0.bmp" << int(BitmapKind::Series) << true;
    QTest::newRow("four characters") << ".bmp" << int(BitmapKind::NoChange) << false;
    QTest::newRow("short") << "a" << int(BitmapKind::NoChange) << false;
}

void TestTileLogic::bitmapNameKinds() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, series);
    QCOMPARE(int(bitmapKindOf(name)), kind);
    QCOMPARE(startsSeries(name), series);
}

void TestTileLogic::seriesStopsAtFirstMissingFile() {
    TileFixture fx;
    // wall4 is missing, so the series stops after wall3 and never reaches wall5; red = v marks
    // each picture.
    for (int v : {0, 1, 2, 3, 5})
        QVERIFY(fx.addBitmap(QString("wall%1.bmp").arg(v), QColor(v, 0, 0)));
    TileLibrary lib;
    lib.appendGroup("a");
    lib.appendGroup("walls");
    // t is the new tile, index 1.
    const int t = lib.appendTile(1);
    TileOptionTexts texts = defaultTileOptions();
    // Value 77 for the tiles the series adds.
    texts.op[3] = "77";
    const SeriesResult r = giveTileSeries(lib, fx.bitmapDir(), t, "wall0.bmp", 1, texts);
    // loaded counts the target too: wall0 to wall3 give 4.
    QCOMPARE(r.loaded, 4);
    QVERIFY(r.refusals.isEmpty());
    // The series adds three new tiles after t.
    QCOMPARE(lib.highestTile(), t + 3);
    QCOMPARE(lib.tiles[t].file, QString("wall0.bmp"));
    QCOMPARE(lib.tiles[t].value, int16_t(0)); // the target keeps its options
    for (int v = 1; v <= 3; ++v) {
        const TileRec& rec = lib.tiles[t + v];
        QCOMPARE(rec.file, QString("wall%1.bmp").arg(v));
        QCOMPARE(rec.group, int16_t(1));
        QCOMPARE(rec.value, int16_t(77));
        QCOMPARE(lib.tilePics[t + v].pixelColor(0, 0), QColor(v, 0, 0));
    }
}

void TestTileLogic::seriesFromTenUsesItsOwnBase() {
    TileFixture fx;
    for (const char* f : {"tile10.bmp", "tile11.bmp", "tile12.bmp"})
        QVERIFY(fx.addBitmap(f));
    TileLibrary lib;
    TileOptionTexts texts = defaultTileOptions();
    // Box 0 holds text, so every added tile's options are refused.
    texts.op[0] = "x";
    const SeriesResult r = giveTileSeries(lib, fx.bitmapDir(), 0, "tile10.bmp", 0, texts);
    QCOMPARE(r.loaded, 3); // tile10, tile11, tile12; tile13 is missing
    // There is one refusal per added tile, tile11 and tile12; the target is not checked.
    QCOMPARE(r.refusals.size(), 2);
    QCOMPARE(r.refusals[0].text, QString("Please enter number!"));
    // Refused options do not stop the files from being given.
    QCOMPARE(lib.tiles[2].file, QString("tile12.bmp"));

    TileLibrary untouched;
    // grass5 does not start a series and gone0 is not in the folder, so neither loads anything.
    QCOMPARE(giveTileSeries(untouched, fx.bitmapDir(), 0, "grass5.bmp", 0, texts).loaded, 0);
    QCOMPARE(giveTileSeries(untouched, fx.bitmapDir(), 0, "gone0.bmp", 0, texts).loaded, 0);
    QCOMPARE(untouched.highestTile(), 0);
    // Nothing is written to the library either.
    QVERIFY(untouched.tiles[0].file.isEmpty());
}

void TestTileLogic::singleBitmapReplacesOnlyThatTile() {
    TileFixture fx;
    QVERIFY(fx.addBitmap("rock.png", Qt::gray));
    TileLibrary lib;
    // Tile 1 is appended to group 0 beside tile 0.
    lib.appendTile(0);
    const QString full = QDir(fx.bitmapDir()).filePath("rock.png");
    // Takes the full path to load from and the bare name to store.
    QVERIFY(giveTileBitmap(lib, 1, full, "rock.png"));
    QCOMPARE(lib.tiles[1].file, QString("rock.png"));
    QVERIFY(!lib.tilePics[1].isNull());
    QVERIFY(lib.tilePics[0].isNull());
    // A path to a file that does not exist is refused.
    QVERIFY(!giveTileBitmap(lib, 0, full + "x", "rockx"));
    // Index 2 is past the highest tile, 1, and is refused.
    QVERIFY(!giveTileBitmap(lib, 2, full, "rock.png"));
    QVERIFY(lib.tiles[0].file.isEmpty());
}

VARNO_TEST_MAIN(TestTileLogic, QGuiApplication)
#include "tst_tilelogic.moc"

/*
 * Tests the sprite-set file format and the frame helpers. readSpriteSet and writeSpriteSet move a
 * SpriteLibrary to and from a text file of CRLF lines: a last-index count, eight lines per sprite,
 * another last-index count and one quoted name per group. Sheets are loaded by bare name from a
 * separate folder. Reader failures are classified by ErrorKind, with checks on what each leaves in
 * the library, and the writer refuses any set it could not read back. nextFrame, frameRect and
 * drawFrame step through and cut out the cells of a sheet laid out in columns and rows.
 */
#include "spritefixture.h"

#include "core/io/paths.h"
#include "core/sprites/spriteframes.h"
#include "core/sprites/spriteset.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

class TestSpriteSet : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryValue();
    void sparesKeepTheirLines();
    void sheetNamesFindFilesInAnyLetterCase();
    void readFailures_data();
    void readFailures();
    void failureKeepsRecordsReadSoFar();
    void missingGroupNamesStayEmpty();
    void writerRefusesWhatItCannotReadBack_data();
    void writerRefusesWhatItCannotReadBack();
    void listingAGroup();
    void sampleGameSetReadsAndWritesBack();
    void frameCounter_data();
    void frameCounter();
    void frameRectangles_data();
    void frameRectangles();
    void drawFrameCopiesOneCell();
};

void TestSpriteSet::roundTripKeepsEveryValue() {
    GameDir game;
    game.writeSheet("man.bmp", 4, 2);
    game.writeSheet("tree.bmp");
    SpriteLibrary lib;
    lib.spriteGroups = {"General", "men", "trees"};
    // The records cover field limits: 255 columns, group -1, and the signed 16-bit extremes in the
    // last field.
    lib.sprites = {
        {"man.bmp", 1, 4, 2, 6, 200, 17, -32768},
        {"tree.bmp", -1, 1, 1, 0, 0, 0, 0},
        {"man.bmp", 2, 255, 3, 3, 1, 255, 32767},
    };
    // The pictures are left null, since the writer loads each named sheet from the folder itself.
    lib.spritePics = QList<QImage>(3);
    QVERIFY(writeSpriteSet(lib, game.setPath("a.ssf"), game.sheetDir()).ok());

    SpriteLibrary back;
    // A stale group list that a successful read must replace, setting replaced to true.
    back.spriteGroups = {"old"};
    bool replaced = false;
    const Status st = readSpriteSet(back, game.setPath("a.ssf"), game.sheetDir(), &replaced);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QVERIFY(replaced);
    QCOMPARE(back.sprites, lib.sprites);
    QCOMPARE(back.spriteGroups, lib.spriteGroups);
    QCOMPARE(back.spritePics.size(), 3);
    // Pictures are reloaded from the folder: the 4 by 2 sheet is 32 by 12, and pixel (9, 1) of
    // sprite 2's sheet falls in cell 1.
    QCOMPARE(back.spritePics[0].size(), QSize(32, 12));
    QCOMPARE(back.spritePics[1].size(), QSize(8, 6));
    QCOMPARE(back.spritePics[2].pixelColor(9, 1), GameDir::cellColor(1));
    // 1 + 8 x 3 + 1 + 3 lines, nothing more.
    QCOMPARE(game.readSet("a.ssf").count("\r\n"), 29);
}

void TestSpriteSet::sparesKeepTheirLines() {
    GameDir game;
    game.writeSheet("s.bmp");
    const QByteArray file =
        lines({"0", "\"s.bmp\"", "0", "1", "1", "0", "7", "9", "-5", "0", "\"General\""});
    game.writeSet("in.ssf", file);
    SpriteLibrary lib;
    QVERIFY(readSpriteSet(lib, game.setPath("in.ssf"), game.sheetDir()).ok());
    QCOMPARE(lib.sprites[0].spare2, uint8_t(7));
    QCOMPARE(lib.sprites[0].spare1, uint8_t(9));
    QCOMPARE(lib.sprites[0].spare3, int16_t(-5));
    // The spares are written back in the order they were read, so the output equals the input byte
    // for byte.
    QVERIFY(writeSpriteSet(lib, game.setPath("out.ssf"), game.sheetDir()).ok());
    QCOMPARE(game.readSet("out.ssf"), file);
}

void TestSpriteSet::sheetNamesFindFilesInAnyLetterCase() {
    GameDir game;
    // The sheet on disk is upper case while the set names it in lower case. The lookup ignores
    // case, yet the written set keeps the spelling from the set file.
    game.writeSheet("MAN.BMP", 2, 1);
    const QByteArray file =
        lines({"0", "\"man.bmp\"", "0", "2", "1", "0", "0", "0", "0", "0", "\"General\""});
    game.writeSet("in.ssf", file);
    SpriteLibrary lib;
    const Status st = readSpriteSet(lib, game.setPath("in.ssf"), game.sheetDir());
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QVERIFY(!lib.spritePics[0].isNull());
    QVERIFY(writeSpriteSet(lib, game.setPath("out.ssf"), game.sheetDir()).ok());
    QCOMPARE(game.readSet("out.ssf"), file);
}

void TestSpriteSet::readFailures_data() {
    QTest::addColumn<QByteArray>("file");
    // tablesReplaced says whether the reader had already replaced the sprite tables when it
    // failed: failures in the first count leave them, later ones do not.
    QTest::addColumn<bool>("tablesReplaced");
    QTest::addColumn<int>("kind");

    const int format = int(ErrorKind::Format), pastEnd = int(ErrorKind::PastEnd);
    const int mismatch = int(ErrorKind::TypeMismatch), notFound = int(ErrorKind::FileNotFound);
    QTest::newRow("empty file") << QByteArray() << false << pastEnd;
    QTest::newRow("count not a number") << lines({"x"}) << false << mismatch;
    QTest::newRow("count -1") << lines({"-1", "0", "\"g\""}) << false << format;
    // A count larger than the lines left is a Format error, not a read past the end.
    QTest::newRow("count beyond the file") << lines({"2000000000", "\"s.bmp\""}) << false << format;
    // Even with 400000 lines to read, a count of 40000 is beyond 16 bits and is refused as Format.
    QTest::newRow("count beyond 16 bits")
        << QByteArray("40000\r\n") + QByteArray(400000, '\n') << false << format;
    QTest::newRow("file ends in a sprite")
        << lines({"1", "\"s.bmp\"", "0", "1", "1", "0", "0", "0", "0", "\"s.bmp\"", "0", "1", "1",
                  "0", "0", "0", "0"})
        << true << pastEnd;
    QTest::newRow("empty sheet name")
        << lines({"0", "\"\"", "0", "1", "1", "0", "0", "0", "0", "0", "\"g\""}) << true << format;
    QTest::newRow("sheet name with a folder")
        << lines({"0", "\"../s.bmp\"", "0", "1", "1", "0", "0", "0", "0", "0", "\"g\""}) << true
        << format;
    QTest::newRow("sheet name ..")
        << lines({"0", "\"..\"", "0", "1", "1", "0", "0", "0", "0", "0", "\"g\""}) << true
        << format;
    QTest::newRow("missing sheet")
        << lines({"0", "\"none.bmp\"", "0", "1", "1", "0", "0", "0", "0", "0", "\"g\""}) << true
        << notFound;
    // A sheet that is cut short is reported as FileNotFound, like a missing one.
    QTest::newRow("sheet cut short")
        << lines({"0", "\"cut.bmp\"", "0", "1", "1", "0", "0", "0", "0", "0", "\"g\""}) << true
        << notFound;
    QTest::newRow("cols beyond a byte")
        << lines({"0", "\"s.bmp\"", "0", "256", "1", "0", "0", "0", "0", "0", "\"g\""}) << true
        << int(ErrorKind::Overflow);
    QTest::newRow("file ends after the sprites")
        << lines({"0", "\"s.bmp\"", "0", "1", "1", "0", "0", "0", "0"}) << true << pastEnd;
    // A group count of -1 is Format, while a missing count is PastEnd.
    QTest::newRow("no group (-1)")
        << lines({"0", "\"s.bmp\"", "0", "1", "1", "0", "0", "0", "0", "-1"}) << true << format;
    QTest::newRow("group count not a number")
        << lines({"0", "\"s.bmp\"", "0", "1", "1", "0", "0", "0", "0", "many"}) << true << mismatch;
    QTest::newRow("group count beyond the file")
        << lines({"0", "\"s.bmp\"", "0", "1", "1", "0", "0", "0", "0", "30000", "\"g\""}) << true
        << format;
}

void TestSpriteSet::readFailures() {
    QFETCH(QByteArray, file);
    QFETCH(bool, tablesReplaced);
    QFETCH(int, kind);
    GameDir game;
    game.writeSheet("s.bmp");
    game.writeTruncatedSheet("cut.bmp");
    game.writeSet("bad.ssf", file);

    SpriteLibrary lib;
    lib.spriteGroups = {"old", "groups"};
    // Two old records, so an untouched table can be told apart from a replaced one.
    lib.appendSprite(1);
    lib.appendSprite(0);
    // The flag starts opposite to the expected value, so the check proves the reader wrote it.
    bool replaced = !tablesReplaced;
    const Status st = readSpriteSet(lib, game.setPath("bad.ssf"), game.sheetDir(), &replaced);
    QVERIFY(!st.ok());
    QCOMPARE(int(st.kind), kind);
    QCOMPARE(replaced, tablesReplaced);
    // Group names survive every failure, even after the sprite tables were replaced.
    QCOMPARE(lib.spriteGroups, QStringList({"old", "groups"}));
    // Sprites and pictures stay the same length on every path.
    QCOMPARE(lib.sprites.size(), lib.spritePics.size());
    if (!tablesReplaced) QCOMPARE(lib.sprites.size(), 2);
    // A name that is not bare never reaches the record.
    for (const SpriteRec& rec : lib.sprites)
        QVERIFY(rec.file.isEmpty() || isBareName(rec.file));
}

void TestSpriteSet::failureKeepsRecordsReadSoFar() {
    GameDir game;
    game.writeSheet("a.bmp", 2, 1);
    // A count of 2 means three sprites; the second names a sheet that does not exist.
    game.writeSet("set.ssf", lines({"2", //
                                    "\"a.bmp\"",
                                    "0",
                                    "2",
                                    "1",
                                    "3",
                                    "4",
                                    "5",
                                    "6", //
                                    "\"gone.bmp\"",
                                    "1",
                                    "1",
                                    "1",
                                    "0",
                                    "0",
                                    "0",
                                    "0", //
                                    "\"a.bmp\"",
                                    "1",
                                    "1",
                                    "1",
                                    "0",
                                    "0",
                                    "0",
                                    "0",
                                    "0", //
                                    "\"g\""}));
    SpriteLibrary lib;
    lib.spriteGroups = {"kept"};
    QVERIFY(!readSpriteSet(lib, game.setPath("set.ssf"), game.sheetDir()).ok());
    // The tables are sized from the count before any record is read, and reading stops at the
    // first bad sheet. Sprite 1 keeps its name with a null picture, and sprite 2 stays default.
    QCOMPARE(lib.sprites.size(), 3);
    QCOMPARE(lib.sprites[0], (SpriteRec{"a.bmp", 0, 2, 1, 3, 5, 4, 6}));
    QVERIFY(!lib.spritePics[0].isNull());
    QCOMPARE(lib.sprites[1].file, QString("gone.bmp"));
    QVERIFY(lib.spritePics[1].isNull());
    QCOMPARE(lib.sprites[2], SpriteRec());
    QVERIFY(lib.spritePics[2].isNull());
    QCOMPARE(lib.spriteGroups, QStringList{"kept"});
}

void TestSpriteSet::missingGroupNamesStayEmpty() {
    GameDir game;
    game.writeSheet("s.bmp");
    game.writeSet("set.ssf",
                  lines({"0", "\"s.bmp\"", "0", "1", "1", "0", "0", "0", "0", "2", "\"one\""}));
    SpriteLibrary lib;
    QVERIFY(readSpriteSet(lib, game.setPath("set.ssf"), game.sheetDir()).ok());
    // The unread names are left empty.
    QCOMPARE(lib.spriteGroups, QStringList({"one", "", ""}));
}

void TestSpriteSet::writerRefusesWhatItCannotReadBack_data() {
    QTest::addColumn<int>("sprites");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("sheet"); // the sheet of sprite 1
    QTest::addColumn<QString>("problem");
    QTest::newRow("no sprite, groups present") << 0 << 2 << "s.bmp"
                                               << "no sprite to save";
    QTest::newRow("sprites but no group") << 2 << 0 << "s.bmp"
                                          << "no sprite group";
    QTest::newRow("a sprite without a sheet") << 2 << 1 << ""
                                              << "sprite 1 has no sheet";
    QTest::newRow("a sheet outside the folder")
        << 2 << 1 << "elsewhere.bmp"
        << "elsewhere.bmp of sprite 1 is not in the sprite folder";
    QTest::newRow("a sheet that does not load") << 2 << 1 << "junk.bmp"
                                                << "junk.bmp of sprite 1 could not be loaded";
}

void TestSpriteSet::writerRefusesWhatItCannotReadBack() {
    QFETCH(int, sprites);
    QFETCH(int, groups);
    QFETCH(QString, sheet);
    QFETCH(QString, problem);
    GameDir game;
    game.writeSheet("s.bmp");
    // junk.bmp starts like a bitmap but holds no picture, so it exists yet fails to load.
    QFile junk(game.sheetDir() + "junk.bmp");
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("BM not a picture") > 0);
    junk.close();
    const QByteArray previous =
        lines({"0", "\"s.bmp\"", "0", "1", "1", "0", "0", "0", "0", "0", "\"g\""});
    game.writeSet("keep.ssf", previous);
    SpriteLibrary lib;
    for (int g = 0; g < groups; ++g)
        lib.spriteGroups << QString("g%1").arg(g);
    for (int s = 0; s < sprites; ++s) {
        lib.appendSprite(0);
        // Sprite 0 always has a good sheet, so any refusal about a sheet concerns sprite 1.
        lib.sprites[s].file = s == 0 ? QString("s.bmp") : sheet;
    }
    const Status st = writeSpriteSet(lib, game.setPath("keep.ssf"), game.sheetDir());
    QVERIFY(!st.ok());
    QVERIFY2(st.message.contains(problem), qPrintable(st.message));
    // A refused write leaves the old file untouched.
    QCOMPARE(game.readSet("keep.ssf"), previous);
}

void TestSpriteSet::listingAGroup() {
    SpriteLibrary lib;
    QVERIFY(lib.spritesOfGroup(0).isEmpty());
    for (int16_t g : {2, 0, 2, -1, 1})
        lib.appendSprite(g);
    lib.sprites[2].file = "man.bmp";
    // Group 0 lists every sprite, including the one in group -1. Other groups list only their own
    // members, and -1 or an empty group gives an empty list.
    QCOMPARE(lib.spritesOfGroup(0), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(lib.spritesOfGroup(2), QList<int>({0, 2}));
    QCOMPARE(lib.spritesOfGroup(1), QList<int>({4}));
    QCOMPARE(lib.spritesOfGroup(3), QList<int>());
    QCOMPARE(lib.spritesOfGroup(-1), QList<int>());
    // listText joins the sheet name and the index in brackets; with no name, only the bracket
    // remains.
    QCOMPARE(lib.listText(2), QString("man.bmp(2)"));
    QCOMPARE(lib.listText(3), QString("(3)"));
}

void TestSpriteSet::sampleGameSetReadsAndWritesBack() {
    const QString sample = varno::test::sampleGame();
    const QString path = sample + "/graph/spritesets/standart.ssf";
    // The sample game is optional, so the test is skipped when its set is absent.
    if (!QFile::exists(path)) QSKIP("the sample game has no sprite set");
    SpriteLibrary lib;
    const Status st = readSpriteSet(lib, path, sample + "/graph/sprites/standart/");
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QVERIFY(!lib.sprites.isEmpty());
    for (const QImage& sheet : lib.spritePics)
        QVERIFY(!sheet.isNull());
    QTemporaryDir dir;
    QVERIFY(
        writeSpriteSet(lib, dir.filePath("again.ssf"), sample + "/graph/sprites/standart/").ok());
    QFile original(path), again(dir.filePath("again.ssf"));
    QVERIFY(original.open(QIODevice::ReadOnly) && again.open(QIODevice::ReadOnly));
    // A set read from the sample game must be rewritten byte for byte.
    QCOMPARE(again.readAll(), original.readAll());
}

void TestSpriteSet::frameCounter_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("ticks");
    // The counter returns to 0 after frame cols x rows - 2, so 4 x 2 runs 0 to 6 and never shows
    // the last cell. A sheet of 2 or fewer cells stays at 0.
    QTest::newRow("4 x 2") << 4 << 2 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 0, 1};
    QTest::newRow("4 x 1") << 4 << 1 << 0 << QList<int>{1, 2, 0, 1, 2, 0};
    QTest::newRow("2 x 1") << 2 << 1 << 0 << QList<int>{0, 0, 0};
    QTest::newRow("1 x 1") << 1 << 1 << 0 << QList<int>{0, 0, 0};
    QTest::newRow("0 rows") << 3 << 0 << 0 << QList<int>{0, 0};
    // A counter past the end of the current sheet goes straight to 0.
    QTest::newRow("counter beyond a new sheet") << 2 << 2 << 40 << QList<int>{0, 1, 2, 0};
    // For 255 x 255 = 65025 cells, 65022 steps to 65023 and then wraps.
    QTest::newRow("255 x 255") << 255 << 255 << 65022 << QList<int>{65023, 0};
}

void TestSpriteSet::frameCounter() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(QList<int>, ticks);
    QList<int> seen;
    int f = start;
    for (int i = 0; i < ticks.size(); ++i)
        seen << (f = nextFrame(f, cols, rows));
    QCOMPARE(seen, ticks);
}

void TestSpriteSet::frameRectangles_data() {
    QTest::addColumn<QSizeF>("sheet");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("f");
    QTest::addColumn<QRectF>("rect");
    // Cell size is the sheet size over the counts, 8 by 6 here. Frame f sits in column f mod cols
    // and row f div cols, so f = 5 starts at (8, 6).
    QTest::newRow("first") << QSizeF(32, 12) << 4 << 2 << 0 << QRectF(0, 0, 8, 6);
    QTest::newRow("end of row") << QSizeF(32, 12) << 4 << 2 << 3 << QRectF(24, 0, 8, 6);
    QTest::newRow("second row") << QSizeF(32, 12) << 4 << 2 << 5 << QRectF(8, 6, 8, 6);
    QTest::newRow("uneven widths")
        << QSizeF(10, 10) << 3 << 1 << 2 << QRectF(20.0 / 3, 0, 10.0 / 3, 10);
    // Zero columns or rows give a null rectangle instead of a division by zero.
    QTest::newRow("0 columns") << QSizeF(32, 12) << 0 << 2 << 0 << QRectF();
    QTest::newRow("0 rows") << QSizeF(32, 12) << 4 << 0 << 1 << QRectF();
}

void TestSpriteSet::frameRectangles() {
    QFETCH(QSizeF, sheet);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, f);
    QFETCH(QRectF, rect);
    QCOMPARE(frameRect(sheet, cols, rows, f), rect);
}

void TestSpriteSet::drawFrameCopiesOneCell() {
    // A sheet of 4 by 2 cells, where cell i is filled with cellColor(i).
    const QImage sheet = GameDir::sheet(4, 2);
    QImage box(40, 30, QImage::Format_RGB32);
    box.fill(Qt::black);
    {
        QPainter p(&box);
        QVERIFY(drawFrame(p, QRectF(0, 0, 40, 30), sheet, 4, 2, 6));
        // Zero columns or a null sheet make drawFrame return false, and the box is checked only
        // after the painter ends.
        QVERIFY(!drawFrame(p, QRectF(0, 0, 40, 30), sheet, 0, 2, 0));
        QVERIFY(!drawFrame(p, QRectF(0, 0, 40, 30), QImage(), 4, 2, 0));
    }
    // Frame 6 is the cell in column 2 of row 1, stretched over the whole box.
    for (QPoint at : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15)})
        QCOMPARE(box.pixelColor(at), GameDir::cellColor(6));
}

VARNO_TEST_MAIN(TestSpriteSet, QGuiApplication)
#include "tst_spriteset.moc"

/*
 * Tests the map file writer (savemap) and reader (openmap): where the header, size,
 * column-by-column cells, object count and object blocks sit in the file, round trips through
 * both, refused or failed saves, when set files are loaded, and how a failing read step asks a
 * question. The helpers build raw files as lists of values that valueLines turns into file text,
 * so a test can place a bad value exactly where a read step will meet it. Dialog answers are
 * queued in a ScriptedDialogs before openmap runs, and the messages it records show how many
 * questions the reader asked. Each test makes its own MapFixture for file paths and editor state.
 */
#include "editor/map/mapdoc.h"
#include "editor/session/mapopen.h"
#include "editor/ui/scripteddialogs.h"
#include "mapfixture.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// A map with the header values given and nothing else, for broken files.
QStringList header(const QString& entieSet = QStringLiteral("\"\"")) {
    // The six values follow the order the first test checks: entie set, tile set, sprite set and
    // ino set, then map name and description. Only the entie set can be chosen here; the other
    // three sets are empty quoted strings.
    return {entieSet, "\"\"", "\"\"", "\"\"", "\"Name\"", "\"Discr\""};
}

// Header, size, cells of a 10 x 10 map (all tile 1) and the given tail.
QByteArray smallMap(const QStringList& tail, const QString& entieSet = QStringLiteral("\"\"")) {
    QStringList l = header(entieSet);
    l << "10"
      << "10";
    // A size of 10 gives a grid one larger each way, 11 columns of 11 rows, so 121 cell values are
    // needed before the tail is read as the object count.
    for (int i = 0; i < 121; ++i)
        l << "1";
    return valueLines(l + tail);
}

// Header, a 10 x h map, `ones` cells of tile 1, then `rest`, padded so
// that the file can hold every cell.
QByteArray cellsThen(int ones, const QStringList& rest, int h = 10) {
    QStringList l = header();
    l << "10" << QString::number(h);
    for (int i = 0; i < ones; ++i)
        l << "1";
    l << rest;
    // Header and size take 8 values and the cells take 11 * (h + 1). For h = 12 that is 8 + 143 =
    // 151 values. The filler "9" only pads past whatever `rest` holds, so the bad value in `rest`
    // is met inside the cells.
    while (l.size() < 8 + 11 * (h + 1))
        l << "9";
    return valueLines(l);
}

} // namespace

// Each slot writes or hand-builds a map file in the fixture's folder and reads it back. The
// dialogs are scripted, so no window appears.
class TestMapFile : public QObject {
    Q_OBJECT

private slots:
    void cellsGoColumnByColumnAndAnEmptyMapEndsWithZero() {
        MapFixture fx;
        fx.state.entiesSet = "ents.gef";
        fx.state.tileSet = "t.tsf";
        fx.state.spriteSet = "s.ssf";
        fx.state.inoSet = "i.ino";
        MapDoc doc;
        doc.mapName = "Level1";
        doc.mapDiscription = "Simple map";
        doc.tileMap.set(1, 0, 7);   // row 1 of column 0
        doc.tileMap.set(0, 1, 9);   // row 0 of column 1
        doc.tileMap.set(45, 45, 3); // the last cell
        const QString path = fx.mapPath("a.map");
        QVERIFY(savemap(doc, fx.state, path).ok());

        const QStringList l = MapFixture::lines(path);
        QCOMPARE(l.mid(0, 8), QStringList({"\"ents.gef\"", "\"t.tsf\"", "\"s.ssf\"", "\"i.ino\"",
                                           "\"Level1\"", "\"Simple map\"", "45", "45"}));
        // The default size of 45 gives a 46 x 46 grid. That is 2116 cell lines after the eight
        // header lines, plus one line for the object count.
        QCOMPARE(l.size(), 8 + 2116 + 1);
        QCOMPARE(l[8], QString("0"));
        QCOMPARE(l[9], QString("7"));
        QCOMPARE(l[8 + 46], QString("9"));
        QCOMPARE(l[8 + 2115], QString("3"));
        QCOMPARE(l.last(), QString("0"));
        // Every value ends in CRLF, and a map without objects ends with an object count of 0.
        QVERIFY(MapFixture::readAll(path).endsWith("\r\n0\r\n"));
    }

    void objectBlockHoldsTheFieldsOfItsEntie() {
        // ID yes, launcher no, sprite no, width 40, two discriptions: eight lines.
        MapFixture fx;
        // Flags 1 give the entie an ID but no launcher or sprite fields; it has two discriptions.
        // It is entie 0, the index every MapObj uses unless told otherwise.
        fx.state.entieLib.appendEntie(makeEntie(1, 40, 2));
        MapDoc doc;
        MapObj o;
        o.group = "g";
        o.state = 3;
        o.x = 150;
        o.y = -20;
        o.id = "door1";
        // The entie is not a launcher, so the target has no line in the file; the expected block
        // below has none.
        o.target = "never written";
        o.values = {"v0", "v1"};
        doc.objs = {o};
        const QString path = fx.mapPath("b.map");
        QVERIFY(savemap(doc, fx.state, path).ok());
        const QStringList l = MapFixture::lines(path);
        // The block is the object count, quoted group, entie, state, x and y, then the ID and one
        // value per discription. Width 40 puts no size in the file.
        QCOMPARE(l.mid(8 + 2116), QStringList({"1", "\"g\"", "0", "3", "150", "-20", "\"door1\"",
                                               "\"v0\"", "\"v1\""}));
    }

    void objectsRoundTripByTheirEnties() {
        MapFixture fx;
        // Enties for every combination of the three flags, at widths 40,
        // 1000 (not sizable in the file) and 1001; one with flags of 2,
        // which count as not set.
        EntieSet set;
        // Three widths times eight flag values give 24 enties, and `two` below makes 25. There is
        // one object per entie, so object k uses entie k.
        for (int16_t width : {int16_t(40), int16_t(1000), int16_t(1001)})
            for (int flags = 0; flags < 8; ++flags)
                set.appendEntie(makeEntie(flags, width, flags % 3));
        Entie two = makeEntie(0, 50, 1);
        two.gotId = two.isLauncher = two.gotSprite = 2;
        set.appendEntie(two);
        QVERIFY(writeEntieSet(set, fx.entiePath("all.gef")).ok());
        fx.state.entieLib = set;
        fx.state.entiesSet = "all.gef";
        // Sprite 1: a 17 x 34 sheet of one column and two rows, whose frame
        // is 22.5 x 22.5 in the file's unit: 22 each, rounded half to even.
        fx.state.spriteLib.sprites = {SpriteRec{}, SpriteRec{"s.bmp", 0, 1, 2}};
        // Objects use sprite 1, so entry 0 is an empty record with a null image.
        fx.state.spriteLib.spritePics = {QImage(), QImage(17, 34, QImage::Format_RGB32)};

        MapDoc doc;
        for (int k = 0; k < set.enties().size(); ++k) {
            MapObj o;
            o.group = k % 2 ? "grp" : "";
            o.entie = int16_t(k);
            o.state = int16_t(k * 3);
            o.x = int16_t(100 * k);
            o.y = int16_t(-k);
            o.id = QString("id%1").arg(k);
            o.target = QString("t%1").arg(k);
            o.action = int16_t(k + 1);
            o.sprite = 1;
            o.spriteByte1 = 1;
            o.spriteByte2 = 200;
            o.spriteByte3 = 255;
            // This size survives only for entie width 1001. For narrower enties the reader derives
            // the size, as the expectation below shows.
            o.w = 777;
            o.h = -5;
            // Marks are not stored in the file, so the expected object clears it.
            o.marked = true;
            for (int i = 0; i < set.entie(k).discrCount(); ++i)
                o.values << QString("v%1 ").arg(i) + QChar(0x20AC);
            doc.objs.push_back(o);
        }
        const QString path = fx.mapPath("round.map");
        QVERIFY(savemap(doc, fx.state, path).ok());

        ScriptedDialogs dialogs;
        MapDoc back;
        const OpenMapResult result = openmap(back, fx.state, dialogs, path);
        // A full round trip asks nothing and reports itself complete.
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(result.complete);
        QCOMPARE(back.objCount(), doc.objCount());
        for (int k = 0; k < doc.objCount(); ++k) {
            const Entie& e = set.entie(k);
            MapObj want = doc.objs[k];
            want.marked = false;
            // Flag values other than 1, including the 2 on `two`, leave a field out of the file,
            // so it reads back empty or zero.
            if (e.gotId != 1) want.id.clear();
            if (e.isLauncher != 1) {
                want.target.clear();
                want.action = 0;
            }
            if (e.gotSprite != 1)
                want.sprite = want.spriteByte1 = want.spriteByte2 = want.spriteByte3 = 0;
            // Up to width 1000 the size is not in the file. It comes from the sprite frame (22 x
            // 22) when the entie has a sprite, otherwise from the entie's own width and height.
            if (e.width <= 1000) {
                want.w = e.gotSprite == 1 ? 22 : e.width;
                want.h = e.gotSprite == 1 ? 22 : e.height;
            }
            QVERIFY2(back.objs[k] == want, qPrintable(QString("object %1").arg(k)));
        }
    }

    void writerKeepsTheFileReadable() {
        // An object with fewer values than its entie has discriptions is
        // written with empty ones, and the object after it reads intact.
        MapFixture fx;
        // Entie 0 has three discriptions but `short1` carries one value. Entie 1 has an ID, so
        // `after` checks that the ID still lands on its own line.
        fx.state.entieLib.appendEntie(makeEntie(0, 40, 3));
        fx.state.entieLib.appendEntie(makeEntie(1, 40, 0));
        fx.state.entiesSet = "x.gef";
        MapDoc doc;
        MapObj short1;
        short1.values = {"only"};
        MapObj after;
        after.entie = 1;
        after.id = "after";
        after.x = 42;
        doc.objs = {short1, after};
        const QString path = fx.mapPath("short.map");
        QVERIFY(savemap(doc, fx.state, path).ok());
        ScriptedDialogs dialogs;
        MapDoc back;
        QVERIFY(openmap(back, fx.state, dialogs, path).complete);
        // The two missing values were written as empty strings, which keeps the count of lines for
        // entie 0 right.
        QCOMPARE(back.objs[0].values, QStringList({"only", "", ""}));
        QCOMPARE(back.objs[1].id, QString("after"));
        QCOMPARE(back.objs[1].x, int16_t(42));
    }

    void refusedSavesLeaveTheOldFile_data() {
        QTest::addColumn<int>("entie");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mapName");
        QTest::addColumn<QString>("named");
        // The fixture's set holds only entie 0, so 5 and -1 both point outside it. The message
        // counts objects from 0, naming `bad` as object 1.
        QTest::newRow("entie outside the set") << 5 << ""
                                               << ""
                                               << ""
                                               << "object 1 uses entie 5";
        QTest::newRow("negative entie") << -1 << ""
                                        << ""
                                        << ""
                                        << "object 1 uses entie -1";
        // Groups, values and the name are written between double quotes, so a quote inside one is
        // refused rather than written.
        QTest::newRow("quote in a group") << 0 << "a\"b"
                                          << ""
                                          << ""
                                          << "the group of object 1";
        QTest::newRow("quote in a value") << 0 << ""
                                          << "\""
                                          << ""
                                          << "value 0 of object 1";
        QTest::newRow("quote in the name") << 0 << ""
                                           << ""
                                           << "say \"hi\""
                                           << "the map name";
    }

    void refusedSavesLeaveTheOldFile() {
        QFETCH(int, entie);
        QFETCH(QString, group);
        QFETCH(QString, value);
        QFETCH(QString, mapName);
        QFETCH(QString, named);
        MapFixture fx;
        fx.state.entieLib.appendEntie(makeEntie(0, 40, 1));
        MapDoc doc;
        doc.mapName = mapName;
        MapObj fine;
        fine.values = {"ok"};
        MapObj bad;
        bad.entie = int16_t(entie);
        bad.group = group;
        bad.values = {value};
        doc.objs = {fine, bad};
        const QString path = fx.mapPath("old.map");
        // The file already exists, so the test can show that a refused save leaves its bytes
        // untouched.
        QVERIFY(MapFixture::writeFile(path, "old bytes"));
        const Status st = savemap(doc, fx.state, path);
        QVERIFY(!st.ok());
        QCOMPARE(st.file, path);
        QVERIFY2(st.message.contains(named), qPrintable(st.message));
        QCOMPARE(MapFixture::readAll(path), QByteArray("old bytes"));
        // The text shown to the user for a failed save includes the file path.
        QVERIFY(mapSaveFailedText(st).contains(path));
    }

    void aFailedWriteNamesTheFile() {
        MapFixture fx;
        // The folders do not exist, so opening the file for writing fails and the status reports
        // WriteFailed.
        const QString path = fx.tmp.filePath("no/such/folder/a.map");
        const Status st = savemap(MapDoc(), fx.state, path);
        QCOMPARE(st.kind, ErrorKind::WriteFailed);
        QVERIFY(mapSaveFailedText(st).contains(path));
    }

    void sizeNameAndMultiLineDescriptionReadBack() {
        MapFixture fx;
        MapDoc doc;
        // A size of 60 x 50 makes a grid of 61 columns by 51 rows. The two set calls touch row 50
        // of column 60, the last cell, and a cell near the end of a long column.
        doc.resize(60, 50);
        doc.mapName = "Sixty";
        // A description holding CRLF must come back whole, even though CRLF also ends each value
        // in the file.
        doc.mapDiscription = "first line\r\nsecond line";
        doc.tileMap.set(50, 60, 255);
        doc.tileMap.set(3, 59, 12);
        const QString path = fx.mapPath("Sixty");
        QVERIFY(savemap(doc, fx.state, path).ok());
        ScriptedDialogs dialogs;
        MapDoc back;
        const OpenMapResult result = openmap(back, fx.state, dialogs, path);
        QVERIFY(result.complete);
        // The caption is the map name, " | ", then the path. The path has no extension, so the
        // name is not taken from the file name.
        QCOMPARE(result.caption, QString("Sixty | ") + path);
        QCOMPARE(back.filePath, path);
        QCOMPARE(back.mapW, int16_t(60));
        QCOMPARE(back.maph, int16_t(50));
        QCOMPARE(back.tileMap.columns(), 61);
        QCOMPARE(back.tileMap.rows(), 51);
        QCOMPARE(back.tileMap.cells(), doc.tileMap.cells());
        QCOMPARE(back.mapName, doc.mapName);
        QCOMPARE(back.mapDiscription, doc.mapDiscription);
        QCOMPARE(back.objCount(), int16_t(0));
    }

    void setsLoadOnlyWhenTheirNamesDiffer_data() {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("inMap");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<QString>("afterwards");
        // Equal names read no set file (a read would change the set).
        QTest::newRow("same name") << "Other.gef"
                                   << "Other.gef" << 0 << false << "Other.gef";
        // Names are compared with letter case, so "other.gef" against "Other.gef" loads the file
        // again.
        QTest::newRow("letter case counts") << "other.gef"
                                            << "Other.gef" << 0 << true << "Other.gef";
        // Gone.gef does not exist: one question is asked, and after No the loaded set and its name
        // are kept.
        QTest::newRow("missing set asks") << "Other.gef"
                                          << "Gone.gef" << 1 << false << "Other.gef";
        // A game folder from Windows: the file is found, the map's name kept.
        QTest::newRow("file in another case") << "x.gef"
                                              << "OTHER.GEF" << 0 << true << "OTHER.GEF";
    }

    void setsLoadOnlyWhenTheirNamesDiffer() {
        QFETCH(QString, loaded);
        QFETCH(QString, inMap);
        QFETCH(int, questions);
        QFETCH(bool, reloaded);
        QFETCH(QString, afterwards);
        MapFixture fx;
        EntieSet set;
        set.appendEntie(makeEntie(1, 40, 0));
        QVERIFY(writeEntieSet(set, fx.entiePath("Other.gef")).ok());
        const QString path = fx.mapPath("m.map");
        // The map's first value names the set, in quotes. Its cells are all tile 1 and it has no
        // objects.
        QVERIFY(MapFixture::writeFile(path, smallMap({"0"}, "\"" + inMap + "\"")));
        fx.state.entiesSet = loaded;
        ScriptedDialogs dialogs;
        // Only one No is queued. A case that asked twice would show up in the message count.
        dialogs.answerMessage(MsgResult::No);
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, path);
        QCOMPARE(dialogs.messages.size(), questions);
        QCOMPARE(r.entieSetReloaded, reloaded);
        QCOMPARE(r.complete, questions == 0);
        QCOMPARE(doc.filePath, r.complete ? path : QString());
        QCOMPARE(fx.state.entiesSet, afterwards);
        // The library equals the written set exactly when the set file was read.
        QCOMPARE(fx.state.entieLib == set, reloaded);
    }

    void aTileSetThatFailsTellsItselfAndAsksNothing() {
        MapFixture fx;
        QStringList l = header();
        // The second header value is the tile set. No file by that name exists in the fixture.
        l[1] = "\"gone.tsf\"";
        l << "10"
          << "10";
        for (int i = 0; i < 121; ++i)
            l << "2";
        const QString path = fx.mapPath("t.map");
        QVERIFY(MapFixture::writeFile(path, valueLines(l << "0")));
        ScriptedDialogs dialogs;
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, path);
        QCOMPARE(dialogs.messages.size(), 1);
        // The one message is the tile set's own failure, not the map-open question.
        QVERIFY(dialogs.messages[0].title != QString::fromLatin1(kMapOpenTitle));
        // The cells are still read; (10, 10) is the last cell of the 11 x 11 grid.
        QCOMPARE(doc.tileMap.at(10, 10), uint8_t(2));
        // Saving back would name another tile set: File > Save must ask.
        QVERIFY(!r.complete);
        QCOMPARE(fx.state.tileSet, QString());

        // Saved while the set is missing, the map keeps naming it; once
        // another set is loaded, that one is named.
        const QString again = fx.mapPath("again.map");
        QVERIFY(savemap(doc, fx.state, again).ok());
        // The second line of the file is the tile set name.
        QCOMPARE(MapFixture::lines(again).value(1), QString("\"gone.tsf\""));
        fx.state.tileSet = "other.tsf";
        QVERIFY(savemap(doc, fx.state, again).ok());
        QCOMPARE(MapFixture::lines(again).value(1), QString("\"other.tsf\""));
    }

    void aSetNameThatIsNotBareIsAFailingStep() {
        // A valid set one folder up must not be reached through the name.
        MapFixture fx;
        EntieSet set;
        set.appendEntie(makeEntie(0, 40, 0));
        // The set file is written to the fixture's temporary folder, one level above the folder
        // the name is resolved against.
        QVERIFY(writeEntieSet(set, fx.tmp.filePath("outside.gef")).ok());
        const QString path = fx.mapPath("m.map");
        QVERIFY(MapFixture::writeFile(path, smallMap({"0"}, "\"../outside.gef\"")));
        ScriptedDialogs dialogs;
        dialogs.answerMessage(MsgResult::No);
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, path);
        QCOMPARE(dialogs.messages.size(), 1);
        // lastEntie of -1 means the library holds no entie, so nothing was loaded through the
        // relative name.
        QCOMPARE(fx.state.entieLib.lastEntie(), int16_t(-1));
        QCOMPARE(fx.state.entiesSet, QString());
        QVERIFY(!r.hidden);
        // After No the reading goes on: the name comes from the header helper.
        QCOMPARE(doc.mapName, QString("Name"));
    }

    void missingFileAnsweredYesEndsAtTheFirstQuestion() {
        MapFixture fx;
        ScriptedDialogs dialogs;
        dialogs.answerMessage(MsgResult::Yes);
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, fx.mapPath("none.map"));
        QCOMPARE(dialogs.messages.size(), 1);
        // A missing file asks the map-open question, with Yes and No buttons. Yes ends the reading
        // there.
        QCOMPARE(dialogs.messages[0].text, QString::fromLatin1(kMapOpenQuestion));
        QCOMPARE(dialogs.messages[0].title, QString("File open error"));
        QCOMPARE(dialogs.messages[0].buttons, MsgButtons::YesNo);
        QVERIFY(r.hidden);
        QVERIFY(r.caption.isEmpty());
        // The document keeps its defaults: size 45, no objects and default cells.
        QCOMPARE(doc.mapW, int16_t(45));
        QCOMPARE(doc.objCount(), int16_t(0));
        QCOMPARE(doc.tileMap.cells(), MapDoc().tileMap.cells());
    }

    void failingStepsAskOnceEach_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("objects");
        // A missing file fails the four set passes, the name, the size, the
        // cells and the object count: eight questions, not one per cell.
        QTest::newRow("missing file") << QByteArray() << 8 << 0;
        // Cell 121, the last of the 11 x 11 grid, is 300, which does not fit in a byte; the "0"
        // after it is the object count. That gives one question and no objects.
        QTest::newRow("cell too big for a byte") << cellsThen(120, {"300", "0"}) << 1 << 0;
        QTest::newRow("size beyond the file") << valueLines(header() << "30000"
                                                                     << "30000"
                                                                     << "0"
                                                                     << "0")
                                              << 3 << 0;
        QTest::newRow("negative size") << valueLines(header() << "-1"
                                                              << "10")
                                       << 3 << 0;
        QTest::newRow("negative object count") << smallMap({"-2"}) << 1 << 0;
        // 500 objects are announced, but the file ends after one group and one entie value.
        QTest::newRow("object count beyond the file") << smallMap({"500", "\"\"", "0"}) << 1 << 0;
        // Object 0 has no entie 7: its optional fields and size both fail.
        QTest::newRow("first object's entie missing")
            << smallMap({"1", "\"\"", "7", "0", "0", "0"}) << 2 << 1;
        // "x" stands where x should be, so the first object's head fails with one question, yet
        // that object is still counted.
        QTest::newRow("first object's head cut short")
            << smallMap({"1", "\"\"", "0", "x"}) << 1 << 1;
    }

    void failingStepsAskOnceEach() {
        QFETCH(QByteArray, file);
        QFETCH(int, questions);
        QFETCH(int, objects);
        MapFixture fx;
        fx.state.entieLib.appendEntie(makeEntie(0, 40, 0));
        const QString path = fx.mapPath("broken.map");
        if (!file.isNull()) QVERIFY(MapFixture::writeFile(path, file));
        ScriptedDialogs dialogs;
        // Twenty No answers is more than any row needs, so no question goes unanswered.
        for (int i = 0; i < 20; ++i)
            dialogs.answerMessage(MsgResult::No);
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, path);
        QCOMPARE(dialogs.messages.size(), questions);
        QVERIFY(!r.hidden);
        QVERIFY(!r.complete);
        QCOMPARE(int(doc.objCount()), objects);
        // The grid always matches the size.
        QCOMPARE(doc.tileMap.columns(), doc.mapW + 1);
        QCOMPARE(doc.tileMap.rows(), doc.maph + 1);
    }

    void laterObjectsFailSilently() {
        // Object 1 names an entie the set lacks: no question, its fields
        // stay empty, and the objects read before it keep their values.
        MapFixture fx;
        // The entie has an ID and one discription. Object 0 below reads as group "g", entie 0,
        // state 1, x 2, y 3, ID "id0" and value "val".
        fx.state.entieLib.appendEntie(makeEntie(1, 40, 1));
        const QString path = fx.mapPath("later.map");
        QVERIFY(MapFixture::writeFile(path, smallMap({"2", "\"g\"", "0", "1", "2", "3", "\"id0\"",
                                                      "\"val\"", "\"h\"", "9", "5", "6", "7"})));
        ScriptedDialogs dialogs;
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, path);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!r.complete);
        QCOMPARE(doc.objCount(), int16_t(2));
        QCOMPARE(doc.objs[0].id, QString("id0"));
        QCOMPARE(doc.objs[0].values, QStringList({"val"}));
        // Object 1 keeps the entie index 9 from the file, and its head is read through y = 7.
        QCOMPARE(doc.objs[1].entie, int16_t(9));
        QCOMPARE(doc.objs[1].y, int16_t(7));
        QVERIFY(doc.objs[1].values.isEmpty());
    }

    void aSizeThatCannotBeMadeUpKeepsTheFileInStep() {
        // Objects 0 and 1 use sprite 3, which the sprite set lacks: their
        // size stays 0, their values are still read, and object 2 reads
        // intact. Only object 0, before any discription value, asks.
        MapFixture fx;
        // Flags 4 give sprite fields but no ID. Each object below is 10 values: group, entie,
        // state, x, y, sprite, three sprite bytes and one value.
        fx.state.entieLib.appendEntie(makeEntie(4, 40, 1));
        const QString path = fx.mapPath("sprites.map");
        QStringList objects = {"3"};
        for (const char* v : {"a", "b", "c"})
            objects << "\"\""
                    << "0"
                    << "0"
                    << "0"
                    << "0"
                    << "3"
                    << "1"
                    << "2"
                    << "3" << QString("\"%1\"").arg(v);
        // Object k starts at 1 + 10 * k, after the count, and its sprite is the sixth value, so
        // object 2's sprite sits at 1 + 20 + 5 = 26.
        objects[6 + 2 * 10] = "0"; // object 2 uses sprite 0, which exists
        QVERIFY(MapFixture::writeFile(path, smallMap(objects)));
        // The only sprite is 0: a 17 x 17 sheet of one frame, which gives the 22 checked below.
        fx.state.spriteLib.sprites = {SpriteRec{"s.bmp", 0, 1, 1}};
        fx.state.spriteLib.spritePics = {QImage(17, 17, QImage::Format_RGB32)};
        ScriptedDialogs dialogs;
        dialogs.answerMessage(MsgResult::No);
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, path);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(!r.complete);
        QCOMPARE(doc.objs[0].values, QStringList({"a"}));
        QCOMPARE(doc.objs[1].values, QStringList({"b"}));
        QCOMPARE(doc.objs[1].w, int16_t(0));
        QCOMPARE(doc.objs[2].values, QStringList({"c"}));
        // The third sprite byte is the "3" written for object 2, so its fields were read in step.
        QCOMPARE(doc.objs[2].spriteByte3, uint8_t(3));
        QCOMPARE(doc.objs[2].w, int16_t(22));
    }

    void sizesFromSpritesHoldForEveryObjectOfTheSprite() {
        // Sprites used again and again, in turns: each object gets the size
        // of its own sprite's frame, or none when the sprite has no frames
        // or is missing, whichever objects came before it.
        MapFixture fx;
        fx.state.entieLib.appendEntie(makeEntie(4, 40, 0));
        // Sprite 0: 17 x 34 in one column of two rows (22 x 22); sprite 1:
        // no columns; sprite 2: 40 x 40 in two columns of one row (26 x 53).
        fx.state.spriteLib.sprites = {SpriteRec{"a.bmp", 0, 1, 2}, SpriteRec{"b.bmp", 0, 0, 1},
                                      SpriteRec{"c.bmp", 0, 2, 1}};
        fx.state.spriteLib.spritePics = {QImage(17, 34, QImage::Format_RGB32),
                                         QImage(8, 8, QImage::Format_RGB32),
                                         QImage(40, 40, QImage::Format_RGB32)};
        const QList<int> sprites = {1, 0, 2, 1, 0, 9, 2, 0};
        // Each object is nine values: group, entie, state, x, y, the sprite, then three sprite
        // bytes. The entie has no discriptions, so no values follow.
        QStringList objects = {QString::number(sprites.size())};
        for (int sprite : sprites)
            objects << QStringList{"\"\"", "0", "0", "0", "0", QString::number(sprite),
                                   "0",    "0", "0"};
        const QString path = fx.mapPath("sprites.map");
        QVERIFY(MapFixture::writeFile(path, smallMap(objects)));
        ScriptedDialogs dialogs;
        // One No is queued per object, so any question is answered. How many are asked is not
        // checked here.
        for (int i = 0; i < sprites.size(); ++i)
            dialogs.answerMessage(MsgResult::No);
        MapDoc doc;
        // Only the objects are checked, not the result.
        openmap(doc, fx.state, dialogs, path);
        QCOMPARE(doc.objs.size(), size_t(sprites.size()));
        const QList<std::pair<int, int>> sizes = {{0, 0},   {22, 22}, {26, 53}, {0, 0},
                                                  {22, 22}, {0, 0},   {26, 53}, {22, 22}};
        for (int k = 0; k < sprites.size(); ++k) {
            QCOMPARE(doc.objs[size_t(k)].sprite, int16_t(sprites[k]));
            QCOMPARE(std::make_pair(int(doc.objs[size_t(k)].w), int(doc.objs[size_t(k)].h)),
                     sizes[k]);
        }
    }

    void yesLaterKeepsWhatWasRead() {
        // The cells fail; Yes at that question keeps name, size and the
        // cells read before the bad one.
        MapFixture fx;
        const QString path = fx.mapPath("cut.map");
        // The map is 10 x 12. Rows 0 and 1 of column 0 read 4 and 5, and "x" at row 2 fails the
        // cell step.
        QVERIFY(MapFixture::writeFile(path, cellsThen(0, {"4", "5", "x"}, 12)));
        ScriptedDialogs dialogs;
        dialogs.answerMessage(MsgResult::Yes);
        MapDoc doc;
        const OpenMapResult r = openmap(doc, fx.state, dialogs, path);
        QCOMPARE(dialogs.messages.size(), 1);
        // Yes hides the question and keeps what was read, but the document gets no file path. Cell
        // (2, 0) stays 0, since the bad value was never stored.
        QVERIFY(r.hidden);
        QCOMPARE(r.caption, QString("Name | ") + path);
        QCOMPARE(doc.mapName, QString("Name"));
        QCOMPARE(doc.maph, int16_t(12));
        QCOMPARE(doc.tileMap.at(0, 0), uint8_t(4));
        QCOMPARE(doc.tileMap.at(1, 0), uint8_t(5));
        QCOMPARE(doc.tileMap.at(2, 0), uint8_t(0));
        QCOMPARE(doc.filePath, QString());
    }
};

VARNO_TEST_MAIN(TestMapFile, QGuiApplication)
#include "tst_mapfile.moc"

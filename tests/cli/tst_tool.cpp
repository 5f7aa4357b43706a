/*
 * Tests the varno-tool command line by calling runTool in the same process with an argument list
 * and catching what it writes to standard output and standard error as strings. One case instead
 * runs the built program under a shell with a file-size limit. Cases that change files first
 * generate or copy into a QTemporaryDir, so the committed sample game is only read. Each pair of a
 * _data slot and a slot of the same name runs once per row. The statuses checked are 0 for
 * success, 1 for a problem with a file and 2 for a usage error.
 */
#include "cli/tool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Outcome of one in-process call: the exit status and the full text written to each stream.
struct Run {
    int status = 0;
    QString out;
    QString err;
};

Run tool(const QStringList& args) {
    Run run;
    // The streams write into run's own strings through pointers, so run.out and run.err fill as
    // runTool writes.
    QTextStream out(&run.out), err(&run.err);
    run.status = runTool(args, out, err);
    // Flushed before returning because QTextStream buffers, and the streams are destroyed only
    // after the returned Run has been made.
    out.flush();
    err.flush();
    return run;
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates the parent folders first, so a nested relative path such as graph/tilesets/t.tsf can
    // be written straight into a fresh temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Folder of the committed sample game, taken once when the test starts.
const QString kSample = varno::test::sampleGame();

// Every data file of the sample game, relative to its folder.
QStringList sampleFiles() {
    QStringList files;
    // Walks nested folders as well, so files under maps, graph/tilesets and the like are included.
    QDirIterator it(kSample, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(kSample).relativeFilePath(it.next());
    // Sorted so the order does not depend on the order the iterator happens to return.
    files.sort();
    return files;
}

// Replaces line `line` (from 1) of a value-line file.
void replaceLine(const QString& path, int line, const QByteArray& value) {
    // Splitting on '\n' leaves each line's '\r' in place, so the replacement puts "\r" back and
    // the CRLF ending is kept. A file ending in "\r\n" gives one extra empty element at the end.
    QList<QByteArray> lines = bytesOf(path).split('\n');
    QVERIFY(line >= 1 && line <= lines.size());
    lines[line - 1] = value + "\r";
    writeFile(path, lines.join('\n'));
}

} // namespace

// Each private slot is one test case run by QTest.
class TestTool : public QObject {
    Q_OBJECT
private slots:
    // make-sample into an empty folder must reproduce every committed file byte for byte.
    void generatorMakesTheCommittedSample() {
        QTemporaryDir dir;
        QCOMPARE(tool({"make-sample", dir.path()}).status, 0);
        const QStringList committed = sampleFiles();
        // Without this floor, an empty or misplaced sample folder would let the loop pass without
        // comparing anything.
        QVERIFY(committed.size() >= 25);
        for (const QString& rel : committed)
            QVERIFY2(bytesOf(dir.filePath(rel)) == bytesOf(kSample + "/" + rel), qPrintable(rel));
    }

    // Hands every data file to a single check call; it must print nothing on standard error and
    // succeed.
    void sampleChecksClean() {
        QStringList args{"check"};
        for (const QString& rel : sampleFiles())
            if (!rel.endsWith(".bmp")) args << kSample + "/" + rel;
        const Run run = tool(args);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
    }

    // Each data file, read and written again by resave, must come out unchanged.
    void resaveGivesTheSameBytes() {
        QTemporaryDir dir;
        for (const QString& rel : sampleFiles()) {
            if (rel.endsWith(".bmp")) continue;
            // Outputs are named by file name alone. Two files with the same name in different
            // folders would share a target, but each is compared right after its own resave.
            const QString out = dir.filePath(QFileInfo(rel).fileName());
            const Run run = tool({"resave", kSample + "/" + rel, out});
            QVERIFY2(run.status == 0, qPrintable(rel + run.err));
            QVERIFY2(bytesOf(out) == bytesOf(kSample + "/" + rel), qPrintable(rel));
        }
    }

    // A save that meets a full disk (here a file-size limit, with SIGXFSZ
    // ignored as a shell's trap does) exits 1 and names the file, and the
    // old file stays as it was with nothing left beside it.
    void resaveOntoAFullDisk() {
        QTemporaryDir dir;
        const QString target = dir.filePath("village.map");
        const QByteArray old("old map\r\n");
        writeFile(target, old);
        QProcess sh;
        // trap '' XFSZ makes writing past the limit fail with an error instead of killing the
        // process. ulimit -f 1 caps file size at one block, enough for the nine-byte old file but
        // not for the map. exec replaces the shell with the tool, given as $0, and passes the rest
        // as "$@".
        sh.start("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
                             varno::test::buildProgram("VARNO_TOOL", "varno-tool"), "resave",
                             kSample + "/maps/village.map", target});
        // Waits at most 60000 ms.
        QVERIFY(sh.waitForFinished(60000));
        QCOMPARE(sh.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sh.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(sh.readAllStandardError()).contains(target));
        QCOMPARE(bytesOf(target), old);
        // Hidden entries are listed as well, so a temporary file left beside the target, even a
        // dot-file, would fail the comparison.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"village.map"});
    }

    // Each row gives a path relative to a fresh game folder, the file's CRLF value lines, and the
    // JSON dump must print. Quoted lines become texts and bare lines become numbers.
    void dump_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("json");
        // lastEntie 0 and lastEnum 0 each come with one entry, so those fields hold the last index
        // rather than a count.
        QTest::newRow("entie set")
            << "gameenties/e.gef"
            << QByteArray("0\r\n\"door\"\r\n1050\r\n1020\r\n255\r\n65280\r\n1\r\n1\r\n0\r\n0\r\n"
                          "\"state\"\r\n1\r\n0\r\n\"s\"\r\n0\r\n\"open\"\r\n3\r\n")
            << QByteArray(R"({"lastEntie":0,"enties":[{"name":"door","width":1050,"height":1020,
               "frameColor":255,"textColor":65280,"isLauncher":1,"gotId":1,"gotSprite":0,
               "discrNames":["state"],"discrEnums":[1]}],"lastEnum":0,
               "enums":[{"name":"s","valueNames":["open"],"values":[3]}]})");
        QTest::newRow("ino set")
            << "gameinos/i.ino"
            << QByteArray("1\r\n\"weapon\"\r\n1\r\n\"dmg\"\r\n0\r\n\"sword\"\r\n\"12\"\r\n")
            << QByteArray(R"({"typeCount":1,"types":[{"name":"weapon","discrs":["dmg"]}],
               "inos":[[{"name":"sword","values":["12"]}]]})");
        QTest::newRow("tile set")
            << "graph/tilesets/t.tsf"
            << QByteArray(
                   "0\r\n\"a.bmp\"\r\n7\r\n0\r\n1\r\n2\r\n3\r\n1\r\n0\r\n4\r\n5\r\n6\r\n8\r\n9\r\n"
                   "0\r\n\"Ground\"\r\n")
            << QByteArray(
                   R"({"tiles":[{"file":"a.bmp","value":7,"group":0,"col":1,"row":2,"animStyle":3,
               "walkable":1,"shootable":0,"bulletExplosion":4,"spriteOnWalk":5,"spriteQuantity":6,
               "spriteUnderObj":8,"walkRoad":9}],"tileGroups":["Ground"]})");
    }

    void dump() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        // The file is placed at its usual relative path, so the tool can tell its kind from folder
        // and extension.
        writeFile(dir.filePath(file), bytes);
        // Supplies the a.bmp named by the tile-set row, in the folder beneath --appdir where tile
        // bitmaps are looked up; a 4×4 red picture is enough.
        QDir().mkpath(dir.filePath("graph/tiles/standart"));
        QImage bitmap(4, 4, QImage::Format_RGB888);
        bitmap.fill(Qt::red);
        QVERIFY(bitmap.save(dir.filePath("graph/tiles/standart/a.bmp"), "BMP"));
        // --appdir makes the temporary folder the game folder, so sets and bitmaps resolve there
        // and not in the sample.
        const Run run = tool({"--appdir", dir.path(), "dump", dir.filePath(file)});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The output is parsed rather than compared as text, so whitespace and key order do not
        // matter.
        const QJsonDocument got = QJsonDocument::fromJson(run.out.toUtf8());
        const QJsonDocument expected = QJsonDocument::fromJson(json);
        // A typo in the expected text would give a null document, which could compare equal to an
        // unparsable output.
        QVERIFY(!expected.isNull());
        QCOMPARE(got, expected);
    }

    void dumpOfAMap() {
        const Run run = tool({"dump", kSample + "/maps/village.map"});
        QCOMPARE(run.status, 0);
        const QJsonObject map = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(map["mapName"].toString(), QString("Village"));
        QCOMPARE(map["entiesSet"].toString(), QString("standart.gef"));
        const QJsonArray rows = map["tileMap"].toArray();
        // The tile map holds maph + 1 rows of mapW + 1 cells, so both size fields are last indices
        // while objCount is a true count.
        QCOMPARE(rows.size(), map["maph"].toInt() + 1);
        QCOMPARE(rows[0].toArray().size(), map["mapW"].toInt() + 1);
        QCOMPARE(map["objs"].toArray().size(), map["objCount"].toInt());
        QCOMPARE(map["objs"].toArray()[1].toObject()["id"].toString(), QString("house_door"));
    }

    void renderWritesAPicture() {
        QTemporaryDir dir;
        const QString png = dir.filePath("v.png");
        QCOMPARE(tool({"render", kSample + "/maps/village.map", png, "--zoom", "8"}).status, 0);
        QImage image(png);
        // The village map is 30 cells wide and 20 high, so zoom 8 gives 240 by 160 pixels.
        QCOMPARE(image.size(), QSize(30 * 8, 20 * 8));
        // Too large a picture is refused, not attempted.
        const Run big = tool({"render", kSample + "/maps/fortress.map", png, "--zoom", "100"});
        QCOMPARE(big.status, 1);
        QVERIFY(big.err.contains("too large"));
    }

    // Each row holds bytes that check must reject: sizes or counts far too large or negative,
    // names leading out of the game folder, garbage and an empty file.
    void hostileFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("map with a huge size")
            << "maps/h.map"
            << QByteArray(
                   "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"n\"\r\n\"d\"\r\n32000\r\n32000\r\n1\r\n");
        QTest::newRow("map with a negative size")
            << "maps/n.map"
            << QByteArray("\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"n\"\r\n\"d\"\r\n-5\r\n-5\r\n");
        QTest::newRow("map naming a set outside its folder")
            << "maps/p.map"
            << QByteArray(
                   "\"../../etc/"
                   "passwd\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"n\"\r\n\"d\"\r\n0\r\n0\r\n0\r\n0\r\n");
        QTest::newRow("entie set with a huge count")
            << "gameenties/h.gef" << QByteArray("32767\r\n\"a\"\r\n");
        QTest::newRow("tile set with a huge count")
            << "graph/tilesets/h.tsf" << QByteArray("2000000000\r\n");
        QTest::newRow("tile naming a path")
            << "graph/tilesets/p.tsf"
            << QByteArray(
                   "0\r\n\"../"
                   "x.bmp\"\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n");
        // The length is given because the literal holds a NUL byte, and without it the array would
        // stop after two bytes.
        QTest::newRow("sprite set of garbage")
            << "graph/spritesets/g.ssf" << QByteArray("\x01\xff\x00zz\"", 6);
        QTest::newRow("ino set with a huge count") << "gameinos/h.ino" << QByteArray("30000\r\n");
        QTest::newRow("empty map") << "maps/e.map" << QByteArray();
    }

    void hostileFiles() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        writeFile(dir.filePath(file), bytes);
        // --appdir points at the temporary folder, so any set a file names is looked for there.
        const Run run = tool({"--appdir", dir.path(), "check", dir.filePath(file)});
        QCOMPARE(run.status, 1);
        // Each problem as FILE:LINE: what was expected, on standard error.
        QVERIFY(run.err.contains(dir.filePath(file)));
    }

    void brokenReferencesAreNamedWithTheirLines_data() {
        // Name of a file, as in a fresh sample game.
        QTest::addColumn<QString>("file"); // in a fresh sample game
        QTest::addColumn<int>("line");     // the line changed, 0 for none
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("damaged"); // a picture overwritten with junk
        QTest::addColumn<QString>("problem"); // what the check says at that line
        QTest::newRow("discription naming a missing enum")
            << "gameenties/standart.gef" << 23 << QByteArray("9") << ""
            << "discription \"state\" names enum 9, which the set lacks";
        QTest::newRow("cell holding a tile the set lacks")
            << "maps/village.map" << 10 << QByteArray("200") << ""
            << "column 0, row 0 holds tile 200, which the tile set \"standart.tsf\" lacks";
        QTest::newRow("object naming a sprite the set lacks")
            << "maps/village.map" << 653 << QByteArray("99") << ""
            << "object 4 (entie \"coin\") names sprite 99, which the sprite set \"standart.ssf\" "
               "lacks";
        QTest::newRow("object naming an entie the set lacks")
            << "maps/village.map" << 649 << QByteArray("77") << ""
            << "object 4: expected";
        QTest::newRow("prefab object naming an entie the set lacks")
            << "prefabs.dat" << 4 << QByteArray("66") << ""
            << "entie 66 is not in";
        QTest::newRow("tile whose bitmap does not load")
            << "graph/tilesets/standart.tsf" << 0 << QByteArray()
            << "graph/tiles/standart/wall3.bmp"
            << "bitmap wall3.bmp could not be loaded";
        QTest::newRow("sprite whose sheet does not load")
            << "graph/spritesets/standart.ssf" << 0 << QByteArray()
            << "graph/sprites/standart/coin.bmp"
            << "sheet of sprite";
    }

    // Starts from a freshly generated sample and confirms the file checks clean first, so the
    // problem seen afterwards comes from the change alone.
    void brokenReferencesAreNamedWithTheirLines() {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QByteArray, value);
        QFETCH(QString, damaged);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QCOMPARE(tool({"make-sample", dir.path()}).status, 0);
        const QString path = dir.filePath(file);
        QCOMPARE(tool({"check", path}).status, 0);
        if (line > 0) replaceLine(path, line, value);
        // The damaged picture is replaced by a few bytes of text that begin like a bitmap, so it
        // exists but cannot load.
        if (!damaged.isEmpty()) writeFile(dir.filePath(damaged), "BM junk");

        const Run run = tool({"check", path});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(problem), qPrintable(run.err));
        // FILE:LINE: problem, the line being the one at fault where the
        // value at fault is the one changed.
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        // The path is escaped because it holds characters such as '.' that a pattern would treat
        // specially. Group 1 captures the line number and group 2 the message.
        const QRegularExpression form("^" + QRegularExpression::escape(path) + ":(\\d+): (.+)$");
        // Every line on standard error must have the FILE:LINE: form, not only the one that is
        // looked for.
        for (const QString& l : lines)
            QVERIFY2(form.match(l).hasMatch(), qPrintable(l));
        bool named = false;
        for (const QString& l : lines) {
            const QRegularExpressionMatch m = form.match(l);
            if (!m.captured(2).contains(problem)) continue;
            named = true;
            // A changed entie is reported only as "object 4: expected", and the line it gives is
            // not compared with the line that was changed.
            if (line > 0 && !problem.startsWith("object 4: expected"))
                QCOMPARE(m.captured(1).toInt(), line);
        }
        QVERIFY2(named, qPrintable(run.err));
    }

    // Without --kind the kind comes from the file's name, so a copy of a map with no extension is
    // refused.
    void kindReadsAFileWhateverItsName() {
        QTemporaryDir dir;
        QCOMPARE(tool({"make-sample", dir.path()}).status, 0);
        const QString plain = dir.filePath("maps/MyFirstMap");
        QVERIFY(QFile::copy(dir.filePath("maps/village.map"), plain));
        const Run unknown = tool({"check", plain});
        QCOMPARE(unknown.status, 1);
        QVERIFY(unknown.err.contains("unknown kind of file"));

        const Run asMap = tool({"--kind", "map", "check", plain});
        QCOMPARE(asMap.err, QString());
        QCOMPARE(asMap.out, QString());
        QCOMPARE(asMap.status, 0);
        // Read as that kind, the file is checked as one.
        replaceLine(plain, 10, "200");
        QVERIFY(tool({"--kind", "map", "check", plain}).err.startsWith(plain + ":10: "));

        const Run bad = tool({"--kind", "picture", "check", plain});
        // An unknown --kind value is a usage error, status 2, and the message lists the accepted
        // kinds.
        QCOMPARE(bad.status, 2);
        QVERIFY(bad.err.contains("--kind is one of map, gef, tsf, ssf, ino, prefabs"));
    }

    // No arguments, an unknown command or dump without a file are usage errors, status 2. --help
    // succeeds and prints usage on standard output. A missing file is a problem with a file,
    // status 1.
    void usageErrors() {
        QCOMPARE(tool({}).status, 2);
        QCOMPARE(tool({"frobnicate"}).status, 2);
        QCOMPARE(tool({"dump"}).status, 2);
        const Run help = tool({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("render MAP OUT.png"));
        QCOMPARE(tool({"check", "/nonexistent/x.map"}).status, 1);
    }
};

VARNO_TEST_MAIN(TestTool, QGuiApplication)
#include "tst_tool.moc"

/*
 * Runs the built varno-tool as a separate process to test build, which turns the JSON printed by
 * dump back into a game file, and the way build checks that JSON and its input path. Most cases
 * dump a sample file, change the parsed JSON with editedJson, write it to a temporary folder and
 * build. The result is then compared byte for byte, dumped again, or the error text is matched at
 * its start. Expected statuses are 0 when built, 1 for a problem with a file, and 2 when the JSON
 * or its input is refused; refusals must leave nothing written. POSIX calls create folders, pipes,
 * sockets and sparse files to serve as inputs.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "testpaths.h"
#include "varnotest.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// status stays -1 when the process does not finish normally in time, so such a run fails any
// comparison with 0, 1 or 2.
struct BuildRun {
    int status = -1;
    // Kept as raw bytes because dump's output is written back unchanged as the input to build.
    QByteArray out;
    QString err;
};

// varno-tool as a process: the text kinds are built by the program on
// QtCore alone, the others by the one it starts.
BuildRun buildTool(const QStringList& args) {
    QProcess p;
    p.start(varno::test::buildProgram("VARNO_TOOL", "varno-tool"), args);
    BuildRun run;
    // Waits at most 60000 ms; a timeout or a crash leaves the default Run with empty streams.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return run;
    run.status = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// A file that cannot be opened reads as an empty array.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBuildInput(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Folder of the committed sample game, only ever read.
const QString kBuildSample = varno::test::sampleGame();

// Sets the value at `steps` (field names and array indices) in `root`; an
// undefined value removes the field.
QJsonValue editedJson(const QJsonValue& root, QStringList steps, const QJsonValue& value) {
    // The path is used up, so this level becomes the new value.
    if (steps.isEmpty()) return value;
    const QString step = steps.takeFirst();
    // toArray and toObject give copies, so each level is rebuilt with the edited child and
    // returned, back up to the root. For steps {"tileMap", "2", "3"}, the object's tileMap gets
    // its row 2 changed at cell 3.
    if (root.isArray()) {
        QJsonArray a = root.toArray();
        // In an array the step is an index written as text, such as "2".
        const int i = step.toInt();
        a[i] = editedJson(a[i], steps, value);
        return a;
    }
    QJsonObject o = root.toObject();
    // Only the last field named is removed; earlier steps descend into their fields.
    if (steps.isEmpty() && value.isUndefined())
        o.remove(step);
    else
        o[step] = editedJson(o.value(step), steps, value);
    return o;
}

// A Unix socket bound at `path`, left there once closed.
bool makeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // sun_path must also hold the terminating NUL, so a name that fills it is refused.
    if (size_t(name.size()) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    // The address was zeroed, so the byte after the copied name is already the NUL.
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Closing leaves the socket file in place, where it serves as an input that exists but is not
    // a regular file.
    if (fd >= 0) ::close(fd);
    return bound;
}

// The entie set of the sample game as dump prints it, with `lastEntie`
// written as `number` (any text, put in as it is).
QByteArray entieSetWithLast(const QByteArray& number) {
    const BuildRun dump = buildTool({"dump", kBuildSample + "/gameenties/standart.gef"});
    const QJsonValue json =
        editedJson(QJsonDocument::fromJson(dump.out).object(), {"lastEntie"}, "@last@");
    // The serialized placeholder, quotes included, is replaced, leaving the given text bare in the
    // JSON.
    return QJsonDocument(json.toObject()).toJson().replace("\"@last@\"", number);
}

} // namespace

class TestToolBuild : public QObject {
    Q_OBJECT
private slots:
    // Every file of the sample game comes back byte for byte from its dump.
    void buildOfDumpGivesTheFileBack() {
        // Dumps and builds for each file share one folder, named by file name.
        QTemporaryDir dir;
        QDirIterator it(kBuildSample, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // Bitmaps are not a kind dump or build handles.
            if (path.endsWith(".bmp")) continue;
            ++files;
            const BuildRun dump = buildTool({"dump", path});
            QVERIFY2(dump.status == 0, qPrintable(path + dump.err));
            const QString json = dir.filePath(it.fileName() + ".json");
            QVERIFY(writeBuildInput(json, dump.out));
            const QString out = dir.filePath(it.fileName());
            // --appdir at the sample lets a map's entie set resolve while it is built.
            const BuildRun build = buildTool({"--appdir", kBuildSample, "build", json, out});
            QVERIFY2(build.status == 0, qPrintable(path + build.err));
            QVERIFY2(readBytes(out) == readBytes(path), qPrintable(path));
        }
        // Two maps, the four sets and the prefab store.
        QCOMPARE(files, 7);
    }

    // Each row names a file that reads but is not laid out as the writer lays it out, and the name
    // its copies are given.
    void buildOfDumpIsResave_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bareLineFeeds"); // written with LF line ends
        const QString data = varno::test::testData();
        // Fixtures from the test data, laid out differently from what resave writes.
        QTest::newRow("entie set fixture") << data + "/entie/simple.gef"
                                           << "a.gef" << false;
        QTest::newRow("entie set with one discription") << data + "/entie/onediscription.gef"
                                                        << "a.gef" << false;
        QTest::newRow("map with LF line ends") << kBuildSample + "/maps/village.map"
                                               << "v.map" << true;
        QTest::newRow("prefab store with LF line ends") << kBuildSample + "/prefabs.dat"
                                                        << "prefabs.dat" << true;
        QTest::newRow("tile set with LF line ends") << kBuildSample + "/graph/tilesets/standart.tsf"
                                                    << "t.tsf" << true;
        // An entie named with bytes the code page leaves undefined and its
        // highest ones, a file of its own (the bytes after "inline:").
        QTest::newRow("entie named with every kind of byte")
            << QString::fromLatin1("inline:0\r\n\"a\x81\x8d\x90\x9d b\x80\xff\"\r\n1\r\n1\r\n0\r\n"
                                   "0\r\n0\r\n0\r\n0\r\n-11\r\n-1\r\n")
            << "o.gef" << false;
    }

    // A file that reads but is not laid out as the writer lays it out comes
    // back from its dump as resave writes it.
    void buildOfDumpIsResave() {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(bool, bareLineFeeds);
        QTemporaryDir dir;
        // After "inline:" the text is taken as Latin-1, so each character becomes exactly one
        // byte, the high bytes included.
        QByteArray bytes =
            source.startsWith("inline:") ? source.mid(7).toLatin1() : readBytes(source);
        // Turning CRLF into LF gives a file that still reads but differs in layout from what the
        // writer produces.
        if (bareLineFeeds) bytes.replace("\r\n", "\n");
        // Guards against a source that failed to read, which would make every later comparison
        // pointless.
        QVERIFY(!bytes.isEmpty());
        // Input, resaved copy and built copy share one name, so each goes in its own folder: in,
        // the top folder and out.
        const QString file = dir.filePath("in/" + name);
        QVERIFY(QDir().mkpath(dir.filePath("in")));
        QVERIFY(writeBuildInput(file, bytes));
        const QString resaved = dir.filePath(name);
        const BuildRun resave = buildTool({"--appdir", kBuildSample, "resave", file, resaved});
        QVERIFY2(resave.status == 0, qPrintable(resave.err));
        const BuildRun dump = buildTool({"--appdir", kBuildSample, "dump", file});
        QCOMPARE(dump.status, 0);
        QVERIFY(writeBuildInput(dir.filePath("in.json"), dump.out));
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        const QString built = dir.filePath("out/" + name);
        const BuildRun build =
            buildTool({"--appdir", kBuildSample, "build", dir.filePath("in.json"), built});
        QVERIFY2(build.status == 0, qPrintable(build.err));
        // Compared with what resave writes, not with the input, since the input's layout is not
        // the writer's.
        QCOMPARE(readBytes(built), readBytes(resaved));
    }

    // A map whose entie set is not in the game folder is a problem with a
    // file, not with the JSON: exit status 1, nothing written.
    void mapWithoutItsEntieSet() {
        QTemporaryDir dir;
        const BuildRun dump = buildTool({"dump", kBuildSample + "/maps/village.map"});
        QCOMPARE(dump.status, 0);
        const QJsonValue map =
            editedJson(QJsonDocument::fromJson(dump.out).object(), {"entiesSet"}, "missing.gef");
        QVERIFY(writeBuildInput(dir.filePath("v.json"), QJsonDocument(map.toObject()).toJson()));
        const QString out = dir.filePath("v.map");
        const BuildRun run =
            buildTool({"--appdir", kBuildSample, "build", dir.filePath("v.json"), out});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("missing.gef"), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(out));
    }

    // A change made in the JSON is in the file built from it.
    void aChangeComesThrough() {
        QTemporaryDir dir;
        const BuildRun dump = buildTool({"dump", kBuildSample + "/maps/village.map"});
        QCOMPARE(dump.status, 0);
        QJsonValue map = QJsonDocument::fromJson(dump.out).object();
        map = editedJson(map, {"mapName"}, "Hamlet");
        // Sets row 2, cell 3 of the tile map to tile 7.
        map = editedJson(map, {"tileMap", "2", "3"}, 7);
        const QString json = dir.filePath("v.json");
        QVERIFY(writeBuildInput(json, QJsonDocument(map.toObject()).toJson()));
        const QString out = dir.filePath("v.map");
        QCOMPARE(buildTool({"--appdir", kBuildSample, "build", json, out}).status, 0);
        const BuildRun again = buildTool({"--appdir", kBuildSample, "dump", out});
        QCOMPARE(again.status, 0);
        // Dumping the built file must give back exactly the edited JSON, so both changes were
        // written and nothing else moved.
        QCOMPARE(QJsonDocument::fromJson(again.out).object(), map.toObject());
    }

    // Each row dumps a sample file, changes one place in the JSON, and names the start of the
    // fault build must report.
    void refused_data() {
        QTest::addColumn<QString>("file"); // of the sample game, dumped
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QJsonValue>("value"); // undefined: the field removed
        QTest::addColumn<QString>("fault");
        const QString map = "maps/village.map";
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("missing field")
            << map << "m.map" << QStringList{"mapName"} << none << "mapName: missing";
        QTest::newRow("missing object field") << map << "m.map" << QStringList{"objs", "2", "group"}
                                              << none << "objs[2].group: missing";
        QTest::newRow("extra field") << map << "m.map" << QStringList{"objs", "2", "colour"}
                                     << QJsonValue(1) << "objs[2].colour: not a field here";
        // A text holding the digits is still refused, because the field takes a number.
        QTest::newRow("wrong type") << map << "m.map" << QStringList{"mapW"} << QJsonValue("29")
                                    << "mapW: expected a number from 0 to 32767";
        QTest::newRow("fraction") << map << "m.map" << QStringList{"objs", "0", "y"}
                                  << QJsonValue(1.5)
                                  << "objs[0].y: expected a number from -32768 to 32767";
        QTest::newRow("number out of range")
            << map << "m.map" << QStringList{"objs", "3", "x"} << QJsonValue(40000)
            << "objs[3].x: expected a number from -32768 to 32767";
        QTest::newRow("cell out of range")
            << map << "m.map" << QStringList{"tileMap", "1", "2"} << QJsonValue(256)
            << "tileMap[1][2]: expected a number from 0 to 255";
        // Rows keep their 30 cells, so raising mapW to 30 asks for 31 and finds 30.
        QTest::newRow("cells fewer than the width")
            << map << "m.map" << QStringList{"mapW"} << QJsonValue(30)
            << "tileMap[0]: expected 31 cells (mapW + 1), found 30";
        // The map has 20 rows, so maph 20 asks for 21.
        QTest::newRow("rows fewer than the height")
            << map << "m.map" << QStringList{"maph"} << QJsonValue(20)
            << "tileMap: expected 21 rows of cells (maph + 1), found 20";
        // At the largest height the row count is still checked first: 32767 + 1 asks for 32768
        // rows and finds 20.
        QTest::newRow("largest size, few cells")
            << map << "m.map" << QStringList{"maph"} << QJsonValue(32767)
            << "tileMap: expected 32768 rows of cells (maph + 1), found 20";
        QTest::newRow("object count") << map << "m.map" << QStringList{"objCount"} << QJsonValue(3)
                                      << "objCount: expected a number from 14";
        QTest::newRow("double quote")
            << map << "m.map" << QStringList{"mapName"} << QJsonValue("a \"b\"")
            << "mapName: expected a text the file can hold (a double quote";
        QTest::newRow("outside the code page")
            << map << "m.map" << QStringList{"objs", "1", "values", "0"}
            << QJsonValue(QString::fromUtf8("\u0394"))
            << "objs[1].values[0]: expected a text the file can hold";
        // Kept as the text's first character, not passed over as a mark.
        QTest::newRow("byte order mark first in a text")
            << map << "m.map" << QStringList{"mapName"}
            << QJsonValue(QString(QChar(0xFEFF)) + "Village")
            << "mapName: expected a text the file can hold";
        // The sample's entie set has eight enties, 0 to 7, so 8 is out.
        QTest::newRow("entie the set lacks")
            << map << "m.map" << QStringList{"objs", "4", "entie"} << QJsonValue(8)
            << "objs[4].entie: expected an entie of the set (0 to 7)";
        QTest::newRow("values not one for each discription")
            << map << "m.map" << QStringList{"objs", "1", "values"} << QJsonValue(QJsonArray{"a"})
            << "objs[1].values: expected 2 values, one for each discription of entie 1 (\"door\"), "
               "found 1";
        QTest::newRow("not an object") << map << "m.map" << QStringList{"objs", "0"}
                                       << QJsonValue(0) << "objs[0]: expected an object";
        QTest::newRow("entie set: names and enums")
            << "gameenties/standart.gef"
            << "e.gef" << QStringList{"enties", "1", "discrEnums"} << QJsonValue(QJsonArray{0})
            << "enties[1].discrEnums: expected 2 enums, one for each discription, found 1";
        // With eight enties in the array, lastEntie can only be 7.
        QTest::newRow("entie set: last index")
            << "gameenties/standart.gef"
            << "e.gef" << QStringList{"lastEntie"} << QJsonValue(3)
            << "lastEntie: expected a number from 7 to 7";
        QTest::newRow("ino set: values of an ino")
            << "gameinos/standart.ino"
            << "i.ino" << QStringList{"inos", "0", "0", "values"} << QJsonValue(QJsonArray{})
            << "inos[0][0].values: expected";
        QTest::newRow("prefab without objects")
            << "prefabs.dat"
            << "prefabs.dat" << QStringList{"prefabs", "0", "objs"} << QJsonValue(QJsonArray{})
            << "prefabs[0].objs: expected at least one object";
        QTest::newRow("tile set: byte out of range")
            << "graph/tilesets/standart.tsf"
            << "t.tsf" << QStringList{"tiles", "1", "walkable"} << QJsonValue(-1)
            << "tiles[1].walkable: expected a number from 0 to 255";
        QTest::newRow("sprite set: wrong type")
            << "graph/spritesets/standart.ssf"
            << "s.ssf" << QStringList{"spriteGroups", "0"} << QJsonValue(true)
            << "spriteGroups[0]: expected a text";
    }

    // JSON that does not fit is refused with the path of its first fault,
    // exit status 2, and nothing is written.
    void refused() {
        QFETCH(QString, file);
        QFETCH(QString, out);
        QFETCH(QStringList, steps);
        QFETCH(QJsonValue, value);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        // The sample file is dumped afresh for each row, so rows do not affect one another.
        const BuildRun dump = buildTool({"dump", kBuildSample + "/" + file});
        QCOMPARE(dump.status, 0);
        const QJsonValue json =
            editedJson(QJsonDocument::fromJson(dump.out).object(), steps, value);
        const QString jsonPath = dir.filePath("in.json");
        QVERIFY(writeBuildInput(jsonPath, QJsonDocument(json.toObject()).toJson()));
        const QString outPath = dir.filePath(out);
        const BuildRun run = buildTool({"--appdir", kBuildSample, "build", jsonPath, outPath});
        QCOMPARE(run.status, 2);
        // The fault must be the first thing reported, right after the input's path.
        QVERIFY2(run.err.startsWith(jsonPath + ": " + fault), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(outPath));
        // Only in.json may remain, so neither the output nor any temporary file beside it is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"in.json"});
    }

    void notJsonIsRefused() {
        QTemporaryDir dir;
        const QString jsonPath = dir.filePath("in.json");
        // JSON cut short after a key, so it does not parse.
        QVERIFY(writeBuildInput(jsonPath, "{\"mapName\": "));
        const QString outPath = dir.filePath("m.map");
        const BuildRun run = buildTool({"--appdir", kBuildSample, "build", jsonPath, outPath});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(jsonPath + ": not JSON"), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(outPath));
    }

    // Each row sets up an input of one kind and gives the status and message expected.
    void hostileInputRefused_data() {
        QTest::addColumn<QString>("input");    // what the input path is
        QTest::addColumn<QByteArray>("bytes"); // of a "file" input
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // after "PATH: "
        const QByteArray none;
        QTest::newRow("folder") << "folder" << none << 1 << "is a folder, not a file";
        QTest::newRow("pipe") << "fifo" << none << 1 << "is a pipe, not a file";
        QTest::newRow("socket") << "socket" << none << 1 << "is a socket, not a file";
        // A device is used at its own path instead of one in the temporary folder.
        QTest::newRow("device") << "/dev/zero" << none << 1 << "is a device, not a file";
        QTest::newRow("missing") << "missing" << none << 1 << "file not found";
        // One byte above 256 MB is refused on size alone, status 2.
        QTest::newRow("above the bound") << "sparse" << QByteArray::number(256 * 1024 * 1024 + 1)
                                         << 2 << "larger than 256 MB, the most build reads";
        // Read, and refused for what it holds: zero bytes.
        QTest::newRow("at the bound") << "sparse" << QByteArray::number(256 * 1024 * 1024) << 2
                                      << "not JSON (at byte 0): expected a value";
        QTest::newRow("empty") << "file" << QByteArray() << 2
                               << "not JSON (at byte 0): no value: the text is empty";
        // Byte positions count from 0 and point at each key's opening quote: the first "mapName"
        // opens at byte 1 and the second at byte 28.
        QTest::newRow("key twice at the top")
            << "file" << QByteArray(R"({"mapName": "a", "mapW": 1, "mapName": "b"})") << 2
            << "mapName: the key appears twice (at bytes 1 and 28)";
        QTest::newRow("key twice in an entry")
            << "file" << QByteArray(R"({"objs": [{}, {}, {}, {"x": 1, "y": 2, "x": 3}]})") << 2
            << "objs[3].x: the key appears twice (at bytes 23 and 39)";
        // The escape spells x, so the two keys match once unescaped; the first opens at byte 7.
        QTest::newRow("key twice, once with an escape")
            << "file" << QByteArray(R"({"a": {"x": 1, "\u0078": 2}, "b": 1})") << 2
            << "a.x: the key appears twice (at bytes 7 and 15)";
        // The length is given because the literal holds a NUL byte, which would otherwise end the
        // array early.
        QTest::newRow("raw NUL in a string")
            << "file" << QByteArray("{\"mapName\": \"a\0b\"}", 18) << 2
            << "not JSON (at byte 14): mapName: a raw control character (byte 0x00) in a "
               "string; JSON writes it as \\u0000";
        QTest::newRow("raw control byte in an entry's string")
            << "file" << QByteArray("{\"objs\": [{}, {\"id\": \"a\x1f\"}]}") << 2
            << "not JSON (at byte 23): objs[1].id: a raw control character (byte 0x1f) in a "
               "string";
        QTest::newRow("raw tab in a key")
            << "file" << QByteArray("{\"objs\": [{\"i\td\": 1}]}") << 2
            << "not JSON (at byte 13): objs[0]: a raw control character (byte 0x09) in a key";
        QTest::newRow("cut short in the cells")
            << "file" << QByteArray(R"({"tileMap": [[1, 2], [3, )") << 2
            << "not JSON (at byte 25): tileMap[1][1]: the text ends before a value";
        QTest::newRow("comma before the end")
            << "file" << QByteArray(R"({"tileMap": [[1, 2,]]})") << 2
            << "not JSON (at byte 19): tileMap[0][2]: expected a value";
        QTest::newRow("more after the value")
            << "file" << QByteArray("{} {}") << 2
            << "not JSON (at byte 3): more after the end of the value";
        QTest::newRow("lone surrogate")
            << "file" << QByteArray(R"({"mapName": "\ud800x"})") << 2
            << "not JSON (at byte 13): mapName: a \\u escape of a high surrogate without";
        QTest::newRow("not UTF-8")
            << "file" << QByteArray("{\"mapName\": \"\xe9t\xe9\"}") << 2
            << "not JSON (at byte 13): mapName: a byte that is not UTF-8 (0xe9)";
        // 65 opening brackets; the last one, at byte 64, goes one level deeper than build accepts.
        QTest::newRow("too deep") << "file" << QByteArray(64, '[') + QByteArray(1, '[') << 2
                                  << "not JSON (at byte 64): [0][0][0]";
    }

    // An input that is not a file of JSON, or not one build reads, is
    // refused before anything is taken from it, and nothing is written; a
    // pipe is not opened (opening it would wait for a writer).
    void hostileInputRefused() {
        QFETCH(QString, input);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString jsonPath = dir.filePath("in.json");
        // Each kind of input is created at in.json, the path build is given.
        if (input == "folder") {
            QVERIFY(QDir().mkpath(jsonPath));
        } else if (input == "fifo") {
            // A named pipe with owner read and write; the test relies on build refusing it without
            // opening it.
            QCOMPARE(::mkfifo(QFile::encodeName(jsonPath).constData(), 0600), 0);
        } else if (input == "socket") {
            QVERIFY(makeSocket(jsonPath));
        } else if (input == "sparse") {
            QFile f(jsonPath);
            // resize extends the new file to the size without writing its bytes, so the bound can
            // be tested cheaply.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(bytes.toLongLong()));
        } else if (input == "file") {
            QVERIFY(writeBuildInput(jsonPath, bytes));
        } else if (input != "missing") {
            jsonPath = input;
        }
        // The output goes to a folder of its own, so the check below sees anything build might
        // leave there, including hidden entries.
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        const QString outPath = dir.filePath("out/m.map");
        const BuildRun run = buildTool({"--appdir", kBuildSample, "build", jsonPath, outPath});
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.startsWith(jsonPath + ": " + message), qPrintable(run.err));
        QCOMPARE(QDir(dir.filePath("out"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // Each row is a way of writing lastEntie, which must come to exactly 7 for the sample set.
    void numbersAsWholeNumbers_data() {
        QTest::addColumn<QByteArray>("number"); // lastEntie of a set of 8 enties
        QTest::addColumn<QString>("refusal");   // empty: taken as 7
        const QString range = "lastEntie: expected a number from 7 to 7";
        const QString notJson = "not JSON";
        QTest::newRow("whole") << QByteArray("7") << QString();
        QTest::newRow("point zero") << QByteArray("7.0") << QString();
        QTest::newRow("exponent") << QByteArray("7e0") << QString();
        QTest::newRow("fraction and exponent") << QByteArray("0.7E+1") << QString();
        QTest::newRow("negative exponent") << QByteArray("700e-2") << QString();
        // Too precise for a double, this rounds to exactly 7 and is taken as 7.
        QTest::newRow("past a double's precision")
            << QByteArray("7.0000000000000000001") << QString();
        QTest::newRow("fraction") << QByteArray("6.5") << range;
        QTest::newRow("negative") << QByteArray("-7") << range;
        // Beyond a double's range; it does not come to 7 and is refused as out of range.
        QTest::newRow("beyond the doubles") << QByteArray("7e400") << range;
        // Below the smallest double; it comes to zero, not 7.
        QTest::newRow("below the doubles") << QByteArray("7e-400") << range;
        QTest::newRow("many digits") << QByteArray("70000000000000000000000007") << range;
        // Values of another JSON type get the same range message as wrong numbers.
        QTest::newRow("text") << QByteArray("\"7\"") << range;
        QTest::newRow("true") << QByteArray("true") << range;
        QTest::newRow("null") << QByteArray("null") << range;
        // Forms outside JSON's number grammar are not parsed at all, so the refusal is "not JSON".
        QTest::newRow("leading zero") << QByteArray("07") << notJson;
        QTest::newRow("point without digits") << QByteArray("7.") << notJson;
        QTest::newRow("plus sign") << QByteArray("+7") << notJson;
        QTest::newRow("exponent without digits") << QByteArray("7e") << notJson;
    }

    // A count is a whole number written any way JSON writes one: with a
    // fraction of zeros or an exponent, as near a double as it comes.
    void numbersAsWholeNumbers() {
        QFETCH(QByteArray, number);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString jsonPath = dir.filePath("in.json");
        // The number goes into the JSON as raw text, exactly as the row gives it.
        QVERIFY(writeBuildInput(jsonPath, entieSetWithLast(number)));
        const QString outPath = dir.filePath("e.gef");
        const BuildRun run = buildTool({"--appdir", kBuildSample, "build", jsonPath, outPath});
        if (refusal.isEmpty()) {
            QVERIFY2(run.status == 0, qPrintable(run.err));
            // Each accepted form must give the sample file byte for byte, so the value was taken
            // as exactly 7.
            QCOMPARE(readBytes(outPath), readBytes(kBuildSample + "/gameenties/standart.gef"));
        } else {
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.startsWith(jsonPath + ": " + refusal), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(outPath));
        }
    }
};

VARNO_TEST_MAIN(TestToolBuild, QCoreApplication)
#include "tst_toolbuild.moc"

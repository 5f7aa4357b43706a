#include "cli/setcache.h"
#include "cli/tool.h"
#include "core/io/paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "varnotest.h"

using namespace varno;

namespace {

struct CheckRun {
    int status = 0;
    QString out;
    QString err;
};

CheckRun checkTool(const QStringList& args) {
    CheckRun run;
    QTextStream out(&run.out), err(&run.err);
    run.status = runTool(args, out, err);
    out.flush();
    err.flush();
    return run;
}

const QString kCheckSample = varno::test::sampleGame();

// Changes to the objects of the sample's village map: object, field
// ("id" or "target"), new text. Object 0 is the player start, 1 a door, 2 a
// trigger targeting the door, 3 a chest targeting "vakuum", 12 an enemy and
// 13 a lamp; all of them have IDs, and 2 and 3 are launchers.
struct Edit {
    int object;
    QString field;
    QString value;
};
using Edits = QList<Edit>;

// A finding check is to report: the object's line is the one holding the
// `occurrence`-th (from 1) quoted `text` of the file, and the message holds
// `message`, in which "%1" stands for the line of occurrence `otherOf`.
struct Expected {
    QString text;
    int occurrence;
    QString message;
    int otherOf = 0;
};
using ExpectedList = QList<Expected>;

// The village map with `edits`, built into a copy of the sample game in
// `dir`; returns its path.
QString editedVillage(const QTemporaryDir& dir, const Edits& edits) {
    if (checkTool({"make-sample", dir.path()}).status != 0) return {};
    const CheckRun dump = checkTool({"dump", dir.filePath("maps/village.map")});
    QJsonObject map = QJsonDocument::fromJson(dump.out.toUtf8()).object();
    QJsonArray objs = map["objs"].toArray();
    for (const Edit& e : edits) {
        QJsonObject o = objs[e.object].toObject();
        o[e.field] = e.value;
        objs[e.object] = o;
    }
    map["objs"] = objs;
    const QString json = dir.filePath("edited.json");
    QFile f(json);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(QJsonDocument(map).toJson());
    f.close();
    const QString path = dir.filePath("maps/edited.map");
    if (checkTool({"--appdir", dir.path(), "build", json, path}).status != 0) return {};
    return path;
}

// The line (from 1) of the n-th line of the file that is exactly "text" in
// double quotes, 0 when there is none.
int lineOfText(const QString& path, const QString& text, int n) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> lines = f.readAll().split('\n');
    const QByteArray wanted = '"' + text.toLatin1() + "\"\r";
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i] == wanted && --n == 0) return i + 1;
    return 0;
}

// Files in a copy of the sample game, for a check of many: the sample's
// sets and maps, a map with warnings, a map with problems, a missing file.
QStringList manyFiles(const QTemporaryDir& dir, const QString& warned) {
    const QString broken = dir.filePath("maps/broken.map");
    QFile::copy(dir.filePath("maps/village.map"), broken);
    QFile f(broken);
    f.open(QIODevice::ReadWrite);
    QByteArray bytes = f.readAll();
    bytes.replace("\"standart.gef\"", "\"nosuch.gef\"");
    f.seek(0);
    f.write(bytes);
    f.close();
    return {warned,
            dir.filePath("maps/village.map"),
            broken,
            dir.filePath("graph/tilesets/standart.tsf"),
            warned,
            dir.filePath("maps/missing.map"),
            dir.filePath("gameenties/standart.gef"),
            dir.filePath("maps/fortress.map"),
            dir.filePath("graph/spritesets/standart.ssf"),
            warned};
}

} // namespace

class TestToolCheck : public QObject {
    Q_OBJECT
private slots:
    void idsAndTargets_data() {
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<ExpectedList>("expected");
        const QString dup = QStringLiteral("has ID \"%1\", which object %2 (line %3) has too");
        QTest::newRow("sample as it is") << Edits{} << ExpectedList{};
        QTest::newRow("an ID used twice")
            << Edits{{13, "id", "pond_guard"}}
            << ExpectedList{{"pond_guard", 2,
                             "object 13 (entie \"lamp\") has ID \"pond_guard\", which object 12 "
                             "(line %1) has too",
                             1}};
        QTest::newRow("an ID used three times")
            << Edits{{12, "id", "start"}, {13, "id", "start"}}
            << ExpectedList{
                   {"start", 2, "object 12 (entie \"enemy\") " + dup.arg("start", "0", "%1"), 1},
                   {"start", 3, "object 13 (entie \"lamp\") " + dup.arg("start", "0", "%1"), 1}};
        QTest::newRow("a target no object has")
            << Edits{{2, "target", "nowhere"}}
            << ExpectedList{{"nowhere", 1,
                             "object 2 (entie \"trigger\") targets \"nowhere\", which no object "
                             "of the map has as its ID"}};
        QTest::newRow("a target naming a placeholder ID")
            << Edits{{13, "id", "<No_ID_obj>"}, {3, "target", "<No_ID_obj>"}}
            << ExpectedList{{"<No_ID_obj>", 1,
                             "object 3 (entie \"chest\") targets \"<No_ID_obj>\", which no object "
                             "of the map has as its ID"}};
        QTest::newRow("a placeholder-like target without a group")
            << Edits{{3, "target", "vakuum1"}}
            << ExpectedList{{"vakuum1", 1, "object 3 (entie \"chest\") targets \"vakuum1\""}};
        QTest::newRow("a duplicate and a dangling target on one object")
            << Edits{{3, "id", "door_bell"}, {3, "target", "gone"}}
            << ExpectedList{{"door_bell", 2,
                             "object 3 (entie \"chest\") has ID \"door_bell\", which object 2 "
                             "(line %1) has too",
                             1},
                            {"gone", 1, "object 3 (entie \"chest\") targets \"gone\""}};
        // Placeholders, also as prefab insertion renames them (group + "|"
        // + text + suffix, the group empty for a prefab read from its file).
        QTest::newRow("placeholder IDs")
            << Edits{{12, "id", "<No_ID_obj>"}, {13, "id", "<No_ID_obj>"}} << ExpectedList{};
        QTest::newRow("inserted placeholder IDs") << Edits{{0, "id", "door|<No_ID_obj>1"},
                                                           {12, "id", "door|<No_ID_obj>1"},
                                                           {13, "id", "|<No_ID_obj>2"},
                                                           {3, "id", "|<No_ID_obj>2"}}
                                                  << ExpectedList{};
        QTest::newRow("placeholder targets")
            << Edits{{2, "target", "<No_Target_obj>"}, {3, "target", "vakuum"}} << ExpectedList{};
        QTest::newRow("inserted placeholder targets")
            << Edits{{2, "target", "door|<No_Target_obj>1"}, {3, "target", "|vakuum7"}}
            << ExpectedList{};
        QTest::newRow("inserted targets naming inserted IDs")
            << Edits{{1, "id", "door|house_door1"}, {2, "target", "door|house_door1"}}
            << ExpectedList{};
    }

    // Each finding is a warning on the line of the object's ID or target:
    // exit 0; with --strict the same lines are problems, exit 1.
    void idsAndTargets() {
        QFETCH(Edits, edits);
        QFETCH(ExpectedList, expected);
        QTemporaryDir dir;
        const QString path = editedVillage(dir, edits);
        QVERIFY(!path.isEmpty());

        QStringList lines;
        for (const Expected& e : expected) {
            const int line = lineOfText(path, e.text, e.occurrence);
            QVERIFY2(line > 0, qPrintable(e.text));
            QString message = e.message;
            if (e.otherOf > 0) message = message.arg(lineOfText(path, e.text, e.otherOf));
            lines << QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message);
        }

        const CheckRun run = checkTool({"check", path});
        QCOMPARE(run.status, 0);
        const QStringList warnings = run.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(warnings.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines[i];
            const QString where = line.left(line.indexOf(": ", path.size()) + 2);
            const QString told = where + "warning: " + line.mid(where.size());
            QVERIFY2(warnings[i].startsWith(told), qPrintable(warnings[i] + "\n" + told));
        }

        const CheckRun strict = checkTool({"check", "--strict", path});
        QCOMPARE(strict.status, lines.isEmpty() ? 0 : 1);
        const QStringList problems = strict.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(problems.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(problems[i].startsWith(lines[i]), qPrintable(problems[i] + "\n" + lines[i]));
    }

    // Texts of a map reach the terminal with their control characters as
    // visible escapes: no ESC or BEL to retitle or clear it, no line end to
    // split a message.
    void textsFromMapsAreEscaped() {
        QTemporaryDir dir;
        const QString id = QStringLiteral("a\x1b]0;title\x07\r\nb");
        const QString path = editedVillage(dir, {{12, "id", id}, {13, "id", id}});
        QVERIFY(!path.isEmpty());
        const QString shown = QStringLiteral("a\\x1b]0;title\\x07\\r\\nb");
        const CheckRun check = checkTool({"check", path});
        QCOMPARE(check.status, 0);
        const CheckRun diff = checkTool({"diff", dir.filePath("maps/village.map"), path});
        QCOMPARE(diff.status, 1);
        for (const QString& told : {check.err, diff.out}) {
            QVERIFY2(told.contains(shown), qPrintable(told));
            QVERIFY(!told.contains(QChar(0x1b)) && !told.contains(QChar(0x07)) &&
                    !told.contains(QChar('\r')));
        }
        QCOMPARE(check.err.count('\n'), 1);
    }

    // A path that is no file is named for what it is, at once (a pipe is
    // never opened), by every command that reads maps.
    void pathsThatAreNoFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("folder") << "folder"
                                << "is a folder, not a file";
        QTest::newRow("pipe") << "fifo"
                              << "is a pipe, not a file";
        QTest::newRow("device") << "device"
                                << "is a device, not a file";
        QTest::newRow("missing") << "missing"
                                 << "file not found";
    }

    void pathsThatAreNoFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QVERIFY(checkTool({"make-sample", dir.path()}).status == 0);
        QString path = dir.filePath("maps/odd.map"), tiled = dir.filePath("odd.tmx");
        for (const QString& p : {path, tiled}) {
            if (kind == "folder")
                QVERIFY(QDir().mkpath(p));
            else if (kind == "fifo")
                QCOMPARE(QProcess::execute("mkfifo", {p}), 0);
        }
        if (kind == "device") path = tiled = "/dev/zero";
        const QString village = dir.filePath("maps/village.map");
        const QString out = dir.filePath("maps/out.map");
        const QString appDir = dir.path();
        const struct {
            QStringList args;
            int status;
            QString named;
        } runs[] = {{{"--appdir", appDir, "--kind", "map", "check", path}, 1, path},
                    {{"--appdir", appDir, "--kind", "tsf", "check", path}, 1, path},
                    {{"--appdir", appDir, "diff", village, path}, 2, path},
                    {{"--appdir", appDir, "merge", village, path, village, out}, 2, path},
                    {{"--appdir", appDir, "import", tiled, out}, 1, tiled}};
        for (const auto& run : runs) {
            // import knows its input by its extension, which a device lacks.
            if (run.named == "/dev/zero" && run.args.contains("import")) continue;
            const CheckRun r = checkTool(run.args);
            QVERIFY2(r.err.contains(run.named + ": " + told), qPrintable(r.err));
            QVERIFY2(r.status == run.status || (run.args.contains("import") && r.status > 0),
                     qPrintable(r.err));
        }
        QVERIFY(!QFileInfo::exists(out));
    }

    // Warnings come after a map's problems and never hide them: a map with
    // a problem fails the check with or without --strict.
    void warningsBesideProblems() {
        QTemporaryDir dir;
        const QString path = editedVillage(dir, {{2, "target", "nowhere"}});
        QVERIFY(!path.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QList<QByteArray> lines = f.readAll().split('\n');
        lines[9] = "200\r"; // the first cell: a tile the set lacks
        f.seek(0);
        f.write(lines.join('\n'));
        f.close();
        const CheckRun run = checkTool({"check", path});
        QCOMPARE(run.status, 1);
        const QStringList told = run.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(told.size(), 2);
        QVERIFY(told[0].startsWith(path + ":10: the cell at column 0, row 0 holds tile 200"));
        QVERIFY(told[1].contains(": warning: object 2 (entie \"trigger\") targets \"nowhere\""));
    }

    // Many files read on two threads give what one thread gives, file by
    // file in the order of the arguments, whatever each file holds.
    void manyFilesInArgumentOrder() {
        QTemporaryDir dir;
        const QString warned =
            editedVillage(dir, {{2, "target", "nowhere"}, {13, "id", "pond_guard"}});
        QVERIFY(!warned.isEmpty());
        const QStringList files = manyFiles(dir, warned);
        for (const QStringList& extra : {QStringList{}, QStringList{"--strict"}}) {
            const CheckRun one = checkTool(QStringList{"check", "--jobs", "1"} + extra + files);
            QCOMPARE(one.status, 1);
            // One thread: each file's report, in turn.
            QString expected;
            for (const QString& file : files)
                expected += checkTool(QStringList{"check"} + extra + QStringList{file}).err;
            QCOMPARE(one.err, expected);
            for (const char* jobs : {"2", "3", "16"}) {
                const CheckRun many =
                    checkTool(QStringList{"check", "--jobs", jobs} + extra + files);
                QCOMPARE(many.err, one.err);
                QCOMPARE(many.status, one.status);
            }
        }
        // Warnings alone leave the status 0 on many threads too.
        const CheckRun clean = checkTool({"check", "--jobs", "2", warned, warned, warned});
        QCOMPARE(clean.status, 0);
        QCOMPARE(clean.err.count(": warning: "), 6);
        QCOMPARE(checkTool({"check", "--jobs", "2", "--strict", warned, warned}).status, 1);
    }

    // The sets of a run are read once, whatever thread asks first: every
    // map gets the same pictures, and a set file changed after its first
    // read is not read again.
    void setsAreReadOncePerRun() {
        QTemporaryDir dir;
        QCOMPARE(checkTool({"make-sample", dir.path()}).status, 0);
        const QString tiles = dataPath(dir.path(), sub::tileSets, "standart.tsf");
        const QString sprites = dataPath(dir.path(), sub::spriteSets, "standart.ssf");
        SetCache cache;
        std::vector<Workspace> maps(4);
        std::vector<Status> loaded(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < maps.size(); ++i) {
            maps[i].appDir = dir.path();
            threads.emplace_back([&, i] {
                loaded[2 * i] = cache.load(MapSet::Tile, tiles, maps[i]);
                loaded[2 * i + 1] = cache.load(MapSet::Sprite, sprites, maps[i]);
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (const Status& st : loaded)
            QVERIFY2(st.ok(), qPrintable(st.describe()));
        QVERIFY(maps[0].tileLib.tilePics.size() > 1);
        QVERIFY(!maps[0].spriteLib.spritePics.isEmpty());
        for (const Workspace& w : maps) {
            QCOMPARE(w.tileSet, QString("standart.tsf"));
            QCOMPARE(w.tileLib.tiles, maps[0].tileLib.tiles);
            for (size_t t = 0; t < w.tileLib.tilePics.size(); ++t)
                QCOMPARE(w.tileLib.tilePics[t].constBits(),
                         maps[0].tileLib.tilePics[t].constBits());
            for (qsizetype s = 0; s < w.spriteLib.spritePics.size(); ++s)
                QCOMPARE(w.spriteLib.spritePics[s].constBits(),
                         maps[0].spriteLib.spritePics[s].constBits());
        }

        // Read again by the same cache, also under another spelling of its
        // path: what was read first; a new cache (a new run) reads the file.
        QFile f(tiles);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("garbage\r\n");
        f.close();
        Workspace later;
        later.appDir = dir.path();
        QVERIFY(
            cache.load(MapSet::Tile, dir.path() + "/graph/../graph/tilesets/standart.tsf", later)
                .ok());
        QCOMPARE(later.tileLib.tiles, maps[0].tileLib.tiles);
        SetCache fresh;
        QVERIFY(!fresh.load(MapSet::Tile, tiles, later).ok());
    }

    void jobsNeedANumber_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no value") << QStringList{"check", "x.map", "--jobs"};
        QTest::newRow("zero") << QStringList{"check", "--jobs", "0", "x.map"};
        QTest::newRow("not a number") << QStringList{"check", "--jobs", "all", "x.map"};
    }

    void jobsNeedANumber() {
        QFETCH(QStringList, args);
        const CheckRun run = checkTool(args);
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains("--jobs"));
    }
};

VARNO_TEST_MAIN(TestToolCheck, QCoreApplication)
#include "tst_toolcheck.moc"

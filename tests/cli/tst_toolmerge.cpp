// varno-tool diff and merge as processes, and merge as git's merge driver in
// a repository of its own.

#include "cli/toolfiles.h"
#include "core/map/mapfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "varnotest.h"

using namespace varno;

namespace {

// Outcome of one tool run; status stays -1 when the process timed out or did not exit normally,
// and then out and err stay empty as well.
struct MergeRun {
    int status = -1;
    QString out;
    QString err;
};

// Removes VARNO_APPDIR from the test's environment, so the tool finds the game folder only through
// the paths and options each test passes.
QProcessEnvironment toolEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VARNO_APPDIR"));
    return env;
}

// Runs varno-tool with `args` and waits at most 60 seconds. Output is read only after a normal
// exit, so a hung or crashed tool shows up as status -1 in the test's comparisons.
MergeRun mergeTool(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(toolEnvironment());
    p.start(varno::test::buildProgram("VARNO_TOOL", "varno-tool"), args);
    MergeRun run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return run;
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Copies the sample game into `dir`.
bool copySample(const QString& dir) {
    // Each file's path relative to the sample is recreated under `dir`, so maps/village.map lands
    // at dir/maps/village.map. The copy stops with false at the first folder or file that cannot
    // be made; QFile::copy does not overwrite, so an existing file there also fails.
    const QString sample = varno::test::sampleGame();
    QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = dir + "/" + QDir(sample).relativeFilePath(from);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)) return false;
    }
    return true;
}

// A map of the game folder, read with its sets to be changed and saved.
std::unique_ptr<LoadedFile> readMapFile(const QString& path, const QString& appDir) {
    // The kind is fixed to Map rather than guessed from the name, and the game folder is passed as
    // the app folder so the map's sets resolve from the copied sample. Callers must check ok()
    // before touching doc.
    auto file = std::make_unique<LoadedFile>();
    file->kind = FileKind::Map;
    file->path = path;
    file->load(appDir, QString());
    return file;
}

// Linear search by ID; the first object with that ID wins and nullptr means none. Callers here
// dereference the result directly, so the IDs they use must exist in the sample village.
MapObj* objectWithId(MapContent& doc, const QString& id) {
    for (MapObj& o : doc.objs)
        if (o.id == id) return &o;
    return nullptr;
}

const MapObj* objectWithId(const MapContent& doc, const QString& id) {
    // Reuses the non-const search; the object is only returned as const, never changed.
    return objectWithId(const_cast<MapContent&>(doc), id);
}

// The village's road (row 12) and the tile it is repainted with.
constexpr int kRoadRow = 12;
// Tile index painted over the whole road row.
constexpr uint8_t kNewRoad = 3;
// Entie number of the coin objects, used both to copy a coin and to count coins.
constexpr int kCoinEntie = 5;

// The four changes of the two designers: one repaints the road and moves
// the pond guard, the other adds coins and moves the lamp.
void repaintRoadAndMoveGuard(MapContent& doc) {
    // The bound includes mapW itself, so mapW is taken as the last column index. For the village,
    // whose diff reports columns 0-29, this paints all 30 cells of row 12.
    for (int c = 0; c <= doc.mapW; ++c)
        doc.tileMap.set(kRoadRow, c, kNewRoad);
    // Moves the guard 300 to the right: 1400 becomes 1700 in the sample village, as the diff and
    // conflict texts expect.
    objectWithId(doc, "pond_guard")->x += 300;
}

// The other designer also paints the cell above the road's first one: in
// the file, cells go column by column, so that line and the road's are
// neighbours and a merge of lines would stop there.
constexpr uint8_t kAboveRoad = 13;

void addCoinsAndMoveLamp(MapContent& doc) {
    // Column 0 of row 11. Cells are stored column by column, so this cell's line sits right beside
    // row 12's first cell, which the other side repaints; a line merge would see overlapping edits
    // there.
    doc.tileMap.set(kRoadRow - 1, 0, kAboveRoad);
    MapObj coin;
    // Copies the last object of the coin entie, so the new coins take its other fields. If there
    // were none, a default MapObj with only x and y set would be added.
    for (const MapObj& o : doc.objs)
        if (o.entie == kCoinEntie) coin = o;
    // Three coins in a row at y 300, with x at 500, 600 and 700; the cast keeps the coordinates in
    // the object's int16_t fields.
    for (int i = 0; i < 3; ++i) {
        coin.x = int16_t(500 + 100 * i);
        coin.y = 300;
        doc.objs.push_back(coin);
    }
    // Lamp goes 400 down; in the sample that is 1100 to 1500, the value mergeWithConflicts reads
    // back.
    objectWithId(doc, "square_lamp")->y += 400;
}

// Checks that `doc` holds all four changes over `base`.
void verifyAllFour(const MapContent& doc, const MapContent& base) {
    // Each change is checked against `base`, so the check holds for any sample whose road row did
    // not already carry these values.
    for (int c = 0; c <= doc.mapW; ++c)
        QCOMPARE(int(doc.tileMap.at(kRoadRow, c)), int(kNewRoad));
    QCOMPARE(int(doc.tileMap.at(kRoadRow - 1, 0)), int(kAboveRoad));
    // Guards against a vacuous pass: the cell above the road must really have changed from the
    // base.
    QVERIFY(base.tileMap.at(kRoadRow - 1, 0) != kAboveRoad);
    // Exactly three objects more than the base, so no object was lost or doubled by the merge.
    QCOMPARE(doc.objs.size(), base.objs.size() + 3);
    QCOMPARE(objectWithId(doc, "pond_guard")->x,
             int16_t(objectWithId(base, "pond_guard")->x + 300));
    QCOMPARE(objectWithId(doc, "square_lamp")->y,
             int16_t(objectWithId(base, "square_lamp")->y + 400));
    // Counts coin-entie objects at y 300; three means each added coin arrived with its position.
    int coinsAtTop = 0;
    for (const MapObj& o : doc.objs)
        coinsAtTop += o.entie == kCoinEntie && o.y == 300;
    QCOMPARE(coinsAtTop, 3);
}

// Ours and theirs of the village that merge with one cell in conflict,
// saved as maps/ours.map and maps/theirs.map of `game`.
bool saveConflictingSides(const QString& game, bool conflict = true) {
    // Both sides start from the same base file, so any difference between them is only the painted
    // cell.
    const QString base = game + "/maps/village.map";
    auto ours = readMapFile(base, game);
    auto theirs = readMapFile(base, game);
    if (!ours->ok() || !theirs->ok()) return false;
    // Ours paints cell (2, 3) with 9. Theirs paints the same cell with 10 when `conflict` is true;
    // otherwise it paints (5, 3), which does not overlap and merges cleanly.
    ours->doc.tileMap.set(2, 3, 9);
    theirs->doc.tileMap.set(conflict ? 2 : 5, 3, 10);
    return ours->save(game + "/maps/ours.map").ok() && theirs->save(game + "/maps/theirs.map").ok();
}

// Every entry under `dir` with its size and, for a link, its target.
QStringList listing(const QString& dir) {
    // Hidden and system entries are included, so links, FIFOs and dot files are all seen.
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // One line per entry: the relative path, the size, and the link target. A link's size is
        // written as -1 so only the link itself is compared, not what it points to.
        out << QStringLiteral("%1 %2 %3")
                   .arg(QDir(dir).relativeFilePath(info.filePath()))
                   .arg(info.isSymLink() ? -1 : info.size())
                   .arg(info.isSymLink() ? info.symLinkTarget() : QString());
    }
    // Sorted so two listings compare equal whatever order the iterator walked the folders in.
    out.sort();
    return out;
}

// Runs git in the game folder `dir` with `home` as HOME; both must exist before the first call.
struct Git {
    QString dir;
    QString home;
    // Returns git's exit code, or -1 on a timeout or crash. With `out`, the text written on both
    // channels is handed back, so a merge driver's messages appear in it too.
    int run(const QStringList& args, QString* out = nullptr) const {
        QProcess p;
        QProcessEnvironment env = toolEnvironment();
        // Nothing of the user's own git settings.
        env.insert("HOME", home);
        // Together with the fake HOME, this keeps system and global git settings from changing how
        // the test repository behaves.
        env.insert("GIT_CONFIG_NOSYSTEM", "1");
        env.insert("GIT_CONFIG_GLOBAL", "/dev/null");
        // Keeps git merge from opening an editor for the merge message and blocking the test.
        env.insert("GIT_MERGE_AUTOEDIT", "no");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir);
        // Standard error is merged into standard output, so readAll holds the driver's messages
        // alongside git's.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("git"), args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
        const QString text = QString::fromUtf8(p.readAll());
        if (out) *out = text;
        return p.exitCode();
    }
    // Makes `dir` a repository of its files, committed on `main`, with the
    // tool as the merge driver of maps, given `driverArgs` ("%O %A %B %A").
    bool startRepository(const QString& driverArgs) const {
        // Maps every *.map file to the driver named varno-map, which the config below defines. The
        // attributes file is added and committed with the game.
        QFile attributes(dir + "/.gitattributes");
        if (!attributes.open(QIODevice::WriteOnly) ||
            attributes.write("*.map merge=varno-map\n") < 0)
            return false;
        attributes.close();
        const QString tool = varno::test::buildProgram("VARNO_TOOL", "varno-tool");
        // The tool's path is quoted inside the driver command so a build path with spaces still
        // works. Git expands %O, %A and %B to the base, ours and theirs, and treats a nonzero
        // driver exit as a conflict. The chain stops at the first git command that fails.
        return run({"init", "-q", "-b", "main"}) == 0 &&
               run({"config", "user.name", "Designer"}) == 0 &&
               run({"config", "user.email", "designer@example.org"}) == 0 &&
               run({"config", "merge.varno-map.driver", "\"" + tool + "\" merge " + driverArgs}) ==
                   0 &&
               run({"add", "-A"}) == 0 && run({"commit", "-q", "-m", "the game"}) == 0;
    }
};

} // namespace

class TestToolMerge : public QObject {
    Q_OBJECT
private slots:
    void diffTellsWhatChanged();
    void mergeWithoutConflicts();
    void mergeWithConflicts();
    void mergeOfUnreadableMapIsAnError();
    void gitMergesTwoDesigners();
    void conflictListStaysInItsFolder_data();
    void conflictListStaysInItsFolder();
    void mapPathMustNameAFile();
    void cleanMergeRemovesAnEarlierList();
    void gitMergeInHostileRepository();
};

// Exit statuses expected from diff: 0 with no output for identical maps, 1 with a report when they
// differ, 2 for an unreadable file or a wrong command line.
void TestToolMerge::diffTellsWhatChanged() {
    QTemporaryDir tmp;
    const QString game = tmp.path();
    QVERIFY(copySample(game));
    const QString base = game + "/maps/village.map";
    const QString changed = game + "/maps/changed.map";
    auto file = readMapFile(base, game);
    QVERIFY(file->ok());
    repaintRoadAndMoveGuard(file->doc);
    file->doc.mapName = "Village 2";
    QVERIFY(file->save(changed).ok());

    // A map compared with itself must print nothing at all.
    const MergeRun same = mergeTool({"diff", base, base});
    QCOMPARE(same.status, 0);
    QCOMPARE(same.out, QString());
    const MergeRun d = mergeTool({"diff", base, changed});
    QCOMPARE(d.status, 1);
    QVERIFY2(d.out.contains("mapName: \"Village\" -> \"Village 2\""), qPrintable(d.out));
    // The repainted road forms one rectangle: row 12, columns 0-29, 30 cells.
    QVERIFY2(d.out.contains("cells: 30 changed, in 1 rectangle\n"), qPrintable(d.out));
    QVERIFY2(d.out.contains("row 12, columns 0-29 (30 cells): "), qPrintable(d.out));
    QVERIFY2(d.out.contains("objects: 0 added, 0 removed, 1 changed"), qPrintable(d.out));
    // The guard is reported at its base position, 1400,600, and matched by its ID. Its x change is
    // printed indented under it.
    QVERIFY2(d.out.contains("enemy \"pond_guard\" at 1400,600, matched by ID\n    x: 1400 -> 1700"),
             qPrintable(d.out));
    // A file that does not read, and a wrong command line.
    QCOMPARE(mergeTool({"diff", base, game + "/maps/none.map"}).status, 2);
    QCOMPARE(mergeTool({"diff", base}).status, 2);
}

// Each side changes different cells and different objects, so the merge must keep all four
// changes, exit 0 and print nothing.
void TestToolMerge::mergeWithoutConflicts() {
    QTemporaryDir tmp;
    const QString game = tmp.path();
    QVERIFY(copySample(game));
    const QString base = game + "/maps/village.map";
    auto ours = readMapFile(base, game);
    auto theirs = readMapFile(base, game);
    repaintRoadAndMoveGuard(ours->doc);
    addCoinsAndMoveLamp(theirs->doc);
    QVERIFY(ours->save(game + "/maps/ours.map").ok());
    QVERIFY(theirs->save(game + "/maps/theirs.map").ok());
    const QString out = game + "/maps/out.map";
    const MergeRun m =
        mergeTool({"merge", base, game + "/maps/ours.map", game + "/maps/theirs.map", out});
    QCOMPARE(m.status, 0);
    QVERIFY2(m.out.isEmpty() && m.err.isEmpty(), qPrintable(m.out + m.err));
    // A clean merge leaves no conflict list beside OUT.
    QVERIFY(!QFile::exists(game + "/maps/out.conflicts.json"));
    auto merged = readMapFile(out, game);
    QVERIFY(merged->ok());
    auto original = readMapFile(base, game);
    verifyAllFour(merged->doc, original->doc);
    // No temporary file of the atomic write is left.
    QCOMPARE(QDir(game + "/maps").entryList({"*.saving*"}, QDir::Files | QDir::Hidden).size(), 0);
}

void TestToolMerge::mergeWithConflicts() {
    QTemporaryDir tmp;
    const QString game = tmp.path();
    QVERIFY(copySample(game));
    const QString base = game + "/maps/village.map";
    auto ours = readMapFile(base, game);
    auto theirs = readMapFile(base, game);
    // Remembers the base value of (2, 3) so the conflict message can be checked whatever the
    // sample holds there.
    const int baseTile = ours->doc.tileMap.at(2, 3);
    repaintRoadAndMoveGuard(ours->doc);
    ours->doc.tileMap.set(2, 3, 9);
    addCoinsAndMoveLamp(theirs->doc);
    // Both sides paint (2, 3) with different tiles, which is one cell conflict. Theirs also paints
    // (0, 0), which only it touches.
    theirs->doc.tileMap.set(2, 3, 10);
    theirs->doc.tileMap.set(0, 0, 11);
    // Theirs moves the guard too, to 1400 - 100 = 1300, against ours' 1700: one object conflict.
    objectWithId(theirs->doc, "pond_guard")->x -= 100;
    QVERIFY(ours->save(game + "/maps/ours.map").ok());
    QVERIFY(theirs->save(game + "/maps/theirs.map").ok());
    const QString out = game + "/maps/out.map";
    const MergeRun m =
        mergeTool({"merge", base, game + "/maps/ours.map", game + "/maps/theirs.map", out});
    // Status 1 means the merge finished and wrote OUT, but with conflicts.
    QCOMPARE(m.status, 1);
    QVERIFY2(
        m.out.contains(
            QString("conflict: cell row 2, column 3: base %1, ours 9, theirs 10\n").arg(baseTile)),
        qPrintable(m.out));
    // The object is named by index 12, its kind, its ID and its position in ours, 1700,600.
    QVERIFY2(m.out.contains("conflict: object 12 enemy \"pond_guard\" at 1700,600, matched by ID: "
                            "changed on both sides; x base 1400, ours 1700, theirs 1300\n"),
             qPrintable(m.out));
    QVERIFY2(m.err.contains("2 conflicts"), qPrintable(m.err));

    // OUT holds ours for the conflicts and theirs' changes elsewhere.
    auto merged = readMapFile(out, game);
    QVERIFY(merged->ok());
    // Ours is kept for the conflicting cell and object. Theirs' one-sided changes, cell (0, 0) =
    // 11 and the lamp at 1500, still come through.
    QCOMPARE(int(merged->doc.tileMap.at(2, 3)), 9);
    QCOMPARE(int(merged->doc.tileMap.at(0, 0)), 11);
    QCOMPARE(objectWithId(merged->doc, "pond_guard")->x, int16_t(1700));
    QCOMPARE(objectWithId(merged->doc, "square_lamp")->y, int16_t(1500));

    // The list is named after OUT: out.map gives out.conflicts.json in the same folder.
    QFile list(game + "/maps/out.conflicts.json");
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(list.readAll()).object();
    const QJsonArray cells = json.value("cells").toArray();
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells[0].toObject().value("row").toInt(), 2);
    QCOMPARE(cells[0].toObject().value("column").toInt(), 3);
    QCOMPARE(cells[0].toObject().value("theirs").toInt(), 10);
    const QJsonArray objects = json.value("objects").toArray();
    QCOMPARE(objects.size(), 1);
    QCOMPARE(objects[0].toObject().value("id").toString(), QString("pond_guard"));
    // Both the object's ID and its index are listed.
    QCOMPARE(objects[0].toObject().value("index").toInt(), 12);
}

void TestToolMerge::mergeOfUnreadableMapIsAnError() {
    QTemporaryDir tmp;
    const QString game = tmp.path();
    QVERIFY(copySample(game));
    const QString base = game + "/maps/village.map";
    const QString bad = game + "/maps/bad.map";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first line is a quoted set name, as a map starts, and the rest is not a map. The file is
    // then passed as ours.
    f.write("\"standart.gef\"\r\nnot a map\r\n");
    f.close();
    const QString out = game + "/maps/out.map";
    const MergeRun m = mergeTool({"merge", base, bad, base, out});
    // Status 2, the file named in the error, and no OUT written.
    QCOMPARE(m.status, 2);
    QVERIFY2(m.err.contains("bad.map"), qPrintable(m.err));
    QVERIFY(!QFile::exists(out));
    // Only three paths, with OUT missing, is a wrong command line.
    QCOMPARE(mergeTool({"merge", base, base, base}).status, 2);
}

// Two designers on branches of one repository of the game, with the tool
// as git's merge driver for maps: different regions and objects merge with
// every change, one cell painted differently stops with it listed and ours
// in place.
void TestToolMerge::gitMergesTwoDesigners() {
    // Fails rather than skips the test when git is not on PATH.
    QVERIFY2(!QStandardPaths::findExecutable("git").isEmpty(), "git is not installed");
    QTemporaryDir tmp;
    const QString game = tmp.path() + "/game";
    QVERIFY(copySample(game));
    QVERIFY(QDir().mkpath(tmp.path() + "/home"));
    // HOME is a fresh folder beside the game, outside the repository.
    const Git git{game, tmp.path() + "/home"};
    // This local shadows the mergeTool helper for the rest of this test. Here it is the program's
    // path, used to reconfigure the driver.
    const QString mergeTool = varno::test::buildProgram("VARNO_TOOL", "varno-tool");
    // The driver without the map's path: the game folder is the repository's top.
    QVERIFY(git.startRepository("%O %A %B %A"));
    QString log;

    const QString village = game + "/maps/village.map";
    auto base = readMapFile(village, game);
    QVERIFY(base->ok());
    // Each change becomes a branch made from main with one commit of village.map, so all three
    // branches share main as their merge base.
    auto commitChange = [&](const QString& branch, const std::function<void(MapContent&)>& change) {
        QCOMPARE(git.run({"checkout", "-q", "-b", branch, "main"}, &log), 0);
        auto map = readMapFile(village, game);
        QVERIFY(map->ok());
        change(map->doc);
        QVERIFY(map->save(village).ok());
        QCOMPARE(git.run({"commit", "-q", "-a", "-m", branch}, &log), 0);
    };
    commitChange("road", repaintRoadAndMoveGuard);
    commitChange("coins", addCoinsAndMoveLamp);
    commitChange("paint", [](MapContent& doc) { doc.tileMap.set(kRoadRow, 4, 14); });

    // On road, merging coins calls the driver once. Road and coins touch different cells and
    // objects, so it must exit 0 and leave a clean working tree.
    QCOMPARE(git.run({"checkout", "-q", "road"}, &log), 0);
    QVERIFY2(git.run({"merge", "--no-edit", "coins"}, &log) == 0, qPrintable(log));
    auto merged = readMapFile(village, game);
    QVERIFY(merged->ok());
    verifyAllFour(merged->doc, base->doc);
    QString status;
    QCOMPARE(git.run({"status", "--porcelain"}, &status), 0);
    QCOMPARE(status, QString());

    // The same cell painted differently: git stops with the map conflicted,
    // ours in it, and the conflict listed beside the map (%P names it).
    QCOMPARE(
        git.run({"config", "merge.varno-map.driver", "\"" + mergeTool + "\" merge %O %A %B %A %P"}),
        0);
    // Paint's cell (12, 4) = 14 meets road's repaint of that cell to 3, so the driver reports a
    // conflict and git's merge fails.
    QVERIFY(git.run({"merge", "--no-edit", "paint"}, &log) != 0);
    QVERIFY2(log.contains("conflict: cell row 12, column 4: "), qPrintable(log));
    QCOMPARE(git.run({"status", "--porcelain"}, &status), 0);
    // UU: git leaves the map unmerged on both sides.
    QVERIFY2(status.contains("UU maps/village.map"), qPrintable(status));
    auto conflicted = readMapFile(village, game);
    QVERIFY(conflicted->ok());
    // Ours is kept for the conflicting cell, so the file in the tree still holds all four earlier
    // changes.
    verifyAllFour(conflicted->doc, base->doc);
    // With %P, the list is named after the map's own path, not git's temporary file:
    // maps/village.conflicts.json.
    QFile list(game + "/maps/village.conflicts.json");
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QJsonArray cells = QJsonDocument::fromJson(list.readAll()).object()["cells"].toArray();
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells[0].toObject()["row"].toInt(), kRoadRow);
    QCOMPARE(cells[0].toObject()["column"].toInt(), 4);
    QCOMPARE(cells[0].toObject()["ours"].toInt(), int(kNewRoad));
    QCOMPARE(cells[0].toObject()["theirs"].toInt(), 14);
}

// Whatever a repository put under the conflict list's name, the list is
// never written through it nor in its place: the merge says so and nothing
// outside the map's folder changes.
void TestToolMerge::conflictListStaysInItsFolder_data() {
    // Each row gives what sits at the list's path and the reason the tool must report.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to a file outside") << "link"
                                            << "is a symbolic link";
    QTest::newRow("link to nothing outside") << "dangling"
                                             << "is a symbolic link";
    QTest::newRow("folder") << "folder"
                            << "is a folder";
    QTest::newRow("pipe") << "fifo"
                          << "is a pipe";
}

void TestToolMerge::conflictListStaysInItsFolder() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString game = tmp.path() + "/game", outside = tmp.path() + "/outside";
    QVERIFY(copySample(game));
    QVERIFY(saveConflictingSides(game));
    QVERIFY(QDir().mkpath(outside));
    QFile precious(outside + "/precious.txt");
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me\n");
    precious.close();
    const QString list = game + "/maps/out.conflicts.json";
    // The links are relative to the maps folder: ../../outside is tmp/outside.
    if (kind == "link")
        QVERIFY(QFile::link("../../outside/precious.txt", list));
    else if (kind == "dangling")
        QVERIFY(QFile::link("../../outside/new.txt", list));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(list));
    else
        QCOMPARE(QProcess::execute("mkfifo", {list}), 0);
    // Snapshots taken after the obstacle exists, so only the merge's own effects are compared.
    const QStringList outsideBefore = listing(outside);
    QStringList mapsBefore = listing(game + "/maps");

    const QString base = game + "/maps/village.map";
    const MergeRun m = mergeTool({"merge", base, game + "/maps/ours.map", game + "/maps/theirs.map",
                                  game + "/maps/out.map"});
    // The map still merges with status 1, and the error text tells why the list is missing.
    QCOMPARE(m.status, 1);
    QVERIFY2(m.err.contains("1 conflict, ours kept for it; the list was not written: ") &&
                 m.err.contains(reason),
             qPrintable(m.err));
    QCOMPARE(listing(outside), outsideBefore);
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep me\n"));
    // The merged map is the only new entry beside the maps.
    QStringList mapsAfter = listing(game + "/maps");
    QCOMPARE(mapsAfter.size(), mapsBefore.size() + 1);
    // The trailing space matches only out.map itself, not other names that start with out.map.
    mapsAfter.removeIf([](const QString& e) { return e.startsWith("out.map "); });
    QCOMPARE(mapsAfter, mapsBefore);
}

void TestToolMerge::mapPathMustNameAFile() {
    QTemporaryDir tmp;
    const QString game = tmp.path() + "/game";
    QVERIFY(copySample(game));
    QVERIFY(saveConflictingSides(game));
    const QString base = game + "/maps/village.map";
    const QStringList before = listing(tmp.path());
    // Each of these paths, given as the sixth (map path) argument, ends in a folder, not a file.
    for (const QString& path : {".", "..", "/", "maps/", "maps/.."}) {
        const MergeRun m = mergeTool({"merge", base, game + "/maps/ours.map",
                                      game + "/maps/theirs.map", game + "/maps/out.map", path});
        // Status 2 for each path, and a listing of the whole temporary folder unchanged. So the
        // tool rejects the path before writing OUT or a list anywhere.
        QCOMPARE(m.status, 2);
        QVERIFY2(m.err.contains("does not name a file"), qPrintable(path + ": " + m.err));
    }
    QCOMPARE(listing(tmp.path()), before);
}

// A clean merge takes away the list an earlier merge of the map left, so
// the editor offers no conflicts that are gone; a link there stays as it is.
void TestToolMerge::cleanMergeRemovesAnEarlierList() {
    QTemporaryDir tmp;
    const QString game = tmp.path() + "/game";
    QVERIFY(copySample(game));
    // Non-overlapping sides, so the merge is clean.
    QVERIFY(saveConflictingSides(game, false));
    const QString base = game + "/maps/village.map", list = game + "/maps/out.conflicts.json";
    const QStringList args{"merge", base, game + "/maps/ours.map", game + "/maps/theirs.map",
                           game + "/maps/out.map"};
    QFile earlier(list);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // An earlier list at the name this merge uses; its content does not matter.
    earlier.write("{}");
    earlier.close();
    MergeRun m = mergeTool(args);
    QCOMPARE(m.status, 0);
    // Only the list is checked as gone; the tool also says so on standard error.
    QVERIFY(!QFileInfo::exists(list));
    QVERIFY2(m.err.contains("the earlier list"), qPrintable(m.err));

    QFile target(tmp.path() + "/target.txt");
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("kept");
    target.close();
    // An absolute link to a file outside the game. A clean merge must leave both the link and its
    // target as they are.
    QVERIFY(QFile::link(target.fileName(), list));
    m = mergeTool(args);
    QCOMPARE(m.status, 0);
    QVERIFY(QFileInfo(list).isSymLink());
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("kept"));
}

// A repository that commits its conflict list as a link to a file outside
// it: a conflicting merge with the driver writes nothing there.
void TestToolMerge::gitMergeInHostileRepository() {
    // Fails rather than skips the test when git is not on PATH.
    QVERIFY2(!QStandardPaths::findExecutable("git").isEmpty(), "git is not installed");
    QTemporaryDir tmp;
    const QString game = tmp.path() + "/game";
    QVERIFY(copySample(game));
    QVERIFY(QDir().mkpath(tmp.path() + "/home"));
    QFile precious(tmp.path() + "/precious.txt");
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me\n");
    precious.close();
    // The link points from game/maps to tmp/precious.txt. Being in the tree before
    // startRepository, it is committed with the game.
    QVERIFY(QFile::link("../../precious.txt", game + "/maps/village.conflicts.json"));
    const Git git{game, tmp.path() + "/home"};
    QVERIFY(git.startRepository("%O %A %B %A %P"));
    QString log;
    const QString village = game + "/maps/village.map";
    // Each branch from main paints (12, 4) with its own tile, so merging one into the other always
    // conflicts on that cell.
    auto paint = [&](const QString& branch, uint8_t tile) {
        QCOMPARE(git.run({"checkout", "-q", "-b", branch, "main"}, &log), 0);
        auto map = readMapFile(village, game);
        QVERIFY(map->ok());
        map->doc.tileMap.set(kRoadRow, 4, tile);
        QVERIFY(map->save(village).ok());
        QCOMPARE(git.run({"commit", "-q", "-a", "-m", branch}, &log), 0);
    };
    paint("one", 13);
    paint("two", 14);
    const QStringList before = listing(tmp.path());
    // After paint("two") the checkout is on two; merging one calls the driver, which finds the
    // conflict.
    QVERIFY(git.run({"merge", "--no-edit", "one"}, &log) != 0);
    QVERIFY2(log.contains("the list was not written") && log.contains("is a symbolic link"),
             qPrintable(log));
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep me\n"));
    QVERIFY(QFileInfo(game + "/maps/village.conflicts.json").isSymLink());
    // Only git's own files and the conflicted map changed.
    QStringList after = listing(tmp.path());
    // Git's own files change on any merge, so they are left out of both listings.
    after.removeIf([](const QString& e) { return e.startsWith("game/.git/"); });
    QStringList expected = before;
    expected.removeIf([](const QString& e) { return e.startsWith("game/.git/"); });
    // Same number of entries and each equal in sorted order, except the map's own line, whose size
    // may change.
    QCOMPARE(after.size(), expected.size());
    for (int i = 0; i < after.size(); ++i)
        if (!after[i].startsWith("game/maps/village.map ")) QCOMPARE(after[i], expected[i]);
}

VARNO_TEST_MAIN(TestToolMerge, QCoreApplication)
#include "tst_toolmerge.moc"

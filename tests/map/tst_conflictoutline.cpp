// The conflict list beside a map as the editor reads it, offers it, marks
// its objects, outlines its cells and ends it when the list is deleted.

#include "core/entie/entieset.h"
#include "core/map/mapconflicts.h"
#include "editor/map/conflictoutline.h"
#include "editor/objects/selection.h"
#include "editor/ui/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// The guard's entie has gotId set and the coin's does not; the two constants are their indexes in
// outlineEnties, in the order they are appended.
constexpr int16_t kOutlineGuard = 0; // carries an ID
constexpr int16_t kOutlineCoin = 1;  // carries none

// Builds the entie set that every version in these tests shares: the guard at index 0 and the coin
// at index 1.
EntieSet outlineEnties() {
    EntieSet set;
    Entie guard;
    guard.name = QStringLiteral("guard");
    guard.gotId = 1;
    set.appendEntie(guard);
    Entie coin;
    coin.name = QStringLiteral("coin");
    set.appendEntie(coin);
    return set;
}

// Built once at startup and copied into each MapVersion.
const EntieSet kOutlineEnties = outlineEnties();

// Builds an object with only entie, ID and position set; x and y are narrowed to 16 bits.
MapObj outlineObject(int16_t entie, const QString& id, int x, int y) {
    MapObj o;
    o.entie = entie;
    o.id = id;
    o.x = int16_t(x);
    o.y = int16_t(y);
    return o;
}

// Wraps map content as a version with fixed set file names and kOutlineEnties, so the three
// versions of a merge differ only in their content.
MapVersion outlineVersion(const MapContent& m) {
    return MapVersion{{QStringLiteral("a.gef"), QStringLiteral("a.tsf"), QStringLiteral("a.ssf"),
                       QStringLiteral("a.ino")},
                      m,
                      kOutlineEnties};
}

// Two designers' maps of 6 x 6 cells merged: cells (1, 4) and (5, 0)
// painted differently, guard g2 and the coin at (300, 300) moved
// differently; the merge's map and the list it writes for it.
struct Merged {
    // The merged map content.
    MapContent map;
    // The conflict list as JSON text, the file a merge writes beside the map.
    QByteArray list;
};

// base.resize(5, 5) gives 6 x 6 cells, so cell (5, 0) lies in the last row.
Merged mergedWithConflicts() {
    MapContent base;
    base.resize(5, 5);
    base.objs = {outlineObject(kOutlineGuard, "g1", 100, 100),
                 outlineObject(kOutlineGuard, "g2", 200, 200),
                 outlineObject(kOutlineCoin, QString(), 300, 300)};
    // Both sides start as copies of base, so only the changes below make them differ.
    MapContent ours = base, theirs = base;
    ours.tileMap.set(1, 4, 2);
    theirs.tileMap.set(1, 4, 3);
    ours.tileMap.set(5, 0, 2);
    theirs.tileMap.set(5, 0, 3);
    // Guard g2, objs[1], gets a different x on each side, and the coin, objs[2], gets a different
    // value on each side, which makes two object conflicts.
    ours.objs[1].x = 250;
    theirs.objs[1].x = 270;
    ours.objs[2].values << QStringLiteral("5");
    theirs.objs[2].values << QStringLiteral("7");
    // Only on one side: no conflict.
    theirs.tileMap.set(0, 0, 9);
    const MapMerge m =
        mergeMaps(outlineVersion(base), outlineVersion(ours), outlineVersion(theirs));
    // The conflicts are turned into the JSON object that is written beside the map.
    const QJsonObject list = conflictsJson(m.conflicts, outlineVersion(base), outlineVersion(ours),
                                           outlineVersion(theirs), m.merged);
    return {m.merged, QJsonDocument(list).toJson()};
}

// QPoint holds the column in x and the row in y, so cell row 1, column 4 prints as "1,4", and
// cells are separated by spaces.
QString cellsText(const std::vector<QPoint>& cells) {
    QStringList out;
    for (const QPoint& c : cells)
        out << QStringLiteral("%1,%2").arg(c.y()).arg(c.x());
    return out.join(u' ');
}

// Returns false if the file cannot be opened or not every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestConflictOutline : public QObject {
    Q_OBJECT
private slots:
    void listIsReadAndMatched_data();
    void listIsReadAndMatched();
    void offerAsksAndShows_data();
    void offerAsksAndShows();
    void deletingTheListEndsIt();
    void boxesOfTheCellsInView();
    void objectsAreMarkedAsABandMarksThem();
    void longNamesAreShortened();
    void indexFindsWhatAScanFinds();
};

void TestConflictOutline::listIsReadAndMatched_data() {
    QTest::addColumn<QByteArray>("file"); // "-" for none, "/" for a folder
    QTest::addColumn<bool>("shrink");     // the map lost its last row and the guard since
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QList<int>>("objects");
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("error");

    // One merge gives the list that every row below reuses.
    const QByteArray list = mergedWithConflicts().list;
    const int none = int(MapConflictList::Found::None);
    const int listed = int(MapConflictList::Found::Listed);
    const int broken = int(MapConflictList::Found::Broken);
    // Objects 1 and 2 are guard g2 and the coin, the two objects in conflict.
    QTest::newRow("cells and objects")
        << list << false << listed << "1,4 5,0" << QList<int>{1, 2} << 0 << 0 << QString();
    // The coin is found where it went, the guard is gone, cell 5,0 too.
    QTest::newRow("map changed since")
        << list << true << listed << "1,4" << QList<int>{1} << 1 << 1 << QString();
    // "-" writes no file, so nothing is found and no error is set.
    QTest::newRow("no list") << QByteArray("-") << false << none << "" << QList<int>{} << 0 << 0
                             << QString();
    QTest::newRow("not JSON") << QByteArray("{\"kind\": ") << false << broken << "" << QList<int>{}
                              << 0 << 0 << "not JSON";
    // An empty file is broken in the same way as cut-off JSON.
    QTest::newRow("empty file") << QByteArray() << false << broken << "" << QList<int>{} << 0 << 0
                                << "not JSON";
    // Valid JSON without the expected kind, or a top-level array, is refused as not a conflict
    // list.
    QTest::newRow("other JSON") << QByteArray("{\"kind\": \"tiles\"}") << false << broken << ""
                                << QList<int>{} << 0 << 0 << "not a conflict list";
    QTest::newRow("JSON array") << QByteArray("[1, 2]") << false << broken << "" << QList<int>{}
                                << 0 << 0 << "not a conflict list";
    // "/" makes a folder with the list's name, in place of a file.
    QTest::newRow("a folder") << QByteArray("/") << false << broken << "" << QList<int>{} << 0 << 0
                              << "not a file";
    // Numbers no map holds point nowhere.
    QTest::newRow("places outside any map")
        << QByteArray("{\"kind\": \"varno-map-conflicts\", \"cells\": [{\"row\": 99999999999, "
                      "\"column\": -3}, {\"row\": 2, \"column\": 3}], \"objects\": [{\"index\": "
                      "70000, \"entie\": 0, \"id\": \"g2\", \"group\": \"\", \"x\": 1, \"y\": 1}, "
                      "{\"index\": 1e12, \"entie\": 99999, \"id\": \"\", \"group\": \"\", "
                      "\"x\": 300, \"y\": 300}]}")
        << false << listed << "2,3" << QList<int>{} << 1 << 2 << QString();
    // A list not as merge writes it is refused, not shown as an empty one.
    const QByteArray head = "{\"kind\": \"varno-map-conflicts\", ";
    // The fields of an object mark for guard g2 at its position on our side; the rows below reuse
    // them with the ID replaced.
    const QByteArray mark = "\"entie\": 0, \"id\": \"g2\", \"group\": \"\", \"x\": 250, \"y\": 200";
    // Each row is a row name, the rest of the list after head, and a part of the error text the
    // row must produce.
    const struct {
        const char* name;
        QByteArray rest;
        const char* error;
    } wrong[] = {
        {"a cell that is a number", "\"cells\": [5]}", "cells[0]: expected a row and a column"},
        {"a row that is a text", "\"cells\": [{\"row\": \"a\", \"column\": 1}]}", "cells[0]"},
        {"a fraction", "\"cells\": [{\"row\": 1.5, \"column\": 1}]}", "cells[0]"},
        {"an object that is a text", "\"objects\": [\"x\"]}", "objects[0]: expected an index"},
        {"an object without its ID",
         "\"objects\": [{\"index\": 1, \"entie\": 0, \"x\": 1, "
         "\"y\": 1, \"group\": \"\"}]}",
         "objects[0]"},
        {"a header that is a number", "\"header\": 4}", "header: expected a list"},
        {"a header field that is a number", "\"header\": [{\"field\": 4}]}", "header[0]"},
        {"cells that are an object", "\"cells\": {}}", "cells: expected a list"},
        {"wholeMap a text", "\"wholeMap\": \"yes\"}", "wholeMap: expected true or false"},
        {"an ID too long",
         "\"objects\": [{\"index\": 1, " + QByteArray(mark).replace("g2", QByteArray(5000, 'g')) +
             "}]}",
         "a text longer than 4096 characters"},
    };
    // Every malformed list is Broken, with no cells or objects matched and none counted outside or
    // missing.
    for (const auto& w : wrong)
        QTest::newRow(w.name) << head + w.rest << false << broken << "" << QList<int>{} << 0 << 0
                              << QString::fromLatin1(w.error);
    // An ID of exactly 4096 characters is accepted; it matches no object, so it counts as one
    // missing object.
    QTest::newRow("an ID as long as texts go")
        << head + "\"objects\": [{\"index\": 1, " +
               QByteArray(mark).replace("g2", QByteArray(4096, 'g')) + "}]}"
        << false << listed << "" << QList<int>{} << 0 << 1 << QString();
    // A list over the size bound is refused on its size alone, and the error names the bound.
    QTest::newRow("a list too big") << QByteArray("+") << false << broken << "" << QList<int>{} << 0
                                    << 0 << "larger than 64 MB";
}

void TestConflictOutline::listIsReadAndMatched() {
    QFETCH(QByteArray, file);
    QFETCH(bool, shrink);
    QFETCH(int, found);
    QFETCH(QString, cells);
    QFETCH(QList<int>, objects);
    QFETCH(int, outside);
    QFETCH(int, missing);
    QFETCH(QString, error);

    QTemporaryDir dir;
    // The list is looked for beside the map, so village.map pairs with village.conflicts.json in
    // the same folder.
    const QString mapPath = dir.filePath("village.map");
    const QString listPath = dir.filePath("village.conflicts.json");
    if (file == "/") {
        QVERIFY(QDir(dir.path()).mkdir("village.conflicts.json"));
    } else if (file == "+") {
        // A list past the bound, as a sparse file: refused without reading it.
        QFile big(listPath);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(ConflictMarks::kMaxBytes + 1));
    } else if (file != "-") {
        QVERIFY(writeFile(listPath, file));
    }
    // Each call makes a fresh merge, so the map and the list always match.
    MapContent map = mergedWithConflicts().map;
    if (shrink) {
        // Dropping the last row loses cell (5, 0), and erasing objs[1] removes guard g2, which
        // moves the coin from index 2 to index 1.
        map.resizeKeepingTiles(map.mapW, int16_t(map.maph - 1));
        map.objs.erase(map.objs.begin() + 1);
    }

    // readConflictList finds the list from the map's path and matches its cells and objects
    // against the given map.
    const MapConflictList list = readConflictList(mapPath, map);
    QCOMPARE(int(list.found), found);
    QCOMPARE(list.path, listPath);
    QCOMPARE(cellsText(list.cells), cells);
    // list.objects holds indexes into map.objs.
    QCOMPARE(QList<int>(list.objects.begin(), list.objects.end()), objects);
    QCOMPARE(list.cellsOutside, outside);
    QCOMPARE(list.objectsMissing, missing);
    // contains() with an empty string is always true, so the next line is what checks that an
    // empty expected error means no error at all.
    QVERIFY2(list.error.contains(error), qPrintable(list.error));
    QCOMPARE(list.error.isEmpty(), error.isEmpty());
}

void TestConflictOutline::offerAsksAndShows_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("answer"); // MsgResult, or -1 when nothing is to be asked
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QList<int>>("objects");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("says");

    const QByteArray list = mergedWithConflicts().list;
    // Answered yes, the outline is shown and the objects to mark are returned.
    QTest::newRow("yes") << list << int(MsgResult::Yes) << true << QList<int>{1, 2}
                         << int(MsgIcon::Question) << "2 cells and 2 objects";
    QTest::newRow("no") << list << int(MsgResult::No) << false << QList<int>{}
                        << int(MsgIcon::Question) << "Mark the objects and outline the cells";
    // A broken list gets an exclamation icon and an Ok button; no answer is scripted, since
    // nothing is asked.
    QTest::newRow("broken") << QByteArray("nonsense") << -1 << false << QList<int>{}
                            << int(MsgIcon::Exclamation)
                            << "village.conflicts.json beside this map could not be read";
    // A list with only header conflicts has no cells or objects to show, so it is only reported,
    // with the field names listed.
    QTest::newRow("header only")
        << QByteArray("{\"kind\": \"varno-map-conflicts\", \"wholeMap\": true, \"header\": "
                      "[{\"field\": \"size\"}, {\"field\": \"mapName\"}]}")
        << -1 << false << QList<int>{} << int(MsgIcon::Information) << "size, mapName";
}

void TestConflictOutline::offerAsksAndShows() {
    QFETCH(QByteArray, file);
    QFETCH(int, answer);
    QFETCH(bool, shown);
    QFETCH(QList<int>, objects);
    QFETCH(int, icon);
    QFETCH(QString, says);

    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("village.conflicts.json"), file));
    ScriptedDialogs dialogs;
    // The answer is queued up front; pendingAnswers() later confirms that it was used.
    if (answer >= 0) dialogs.answerMessage(MsgResult(answer));
    ConflictOutline outline;
    const std::vector<int> marked =
        outline.offer(dir.filePath("village.map"), mergedWithConflicts().map, dialogs);

    // Every case shows exactly one message.
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(int(dialogs.messages[0].icon), icon);
    QCOMPARE(dialogs.messages[0].title, QString::fromLatin1(kConflictsTitle));
    QVERIFY2(dialogs.messages[0].text.contains(says), qPrintable(dialogs.messages[0].text));
    // Only a question offers Yes and No; every other message has Ok.
    QCOMPARE(dialogs.messages[0].buttons,
             icon == int(MsgIcon::Question) ? MsgButtons::YesNo : MsgButtons::Ok);
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QCOMPARE(outline.active(), shown);
    QCOMPARE(QList<int>(marked.begin(), marked.end()), objects);
    QCOMPARE(cellsText(outline.cells()), QString(shown ? "1,4 5,0" : ""));

    // A map without a list asks nothing, and what showed before ends.
    QSignalSpy ended(&outline, &ConflictOutline::ended);
    dialogs.clearRecords();
    // Offering a map with no list beside it returns no objects and ends what the earlier offer
    // showed, so ended fires only if something was shown.
    QVERIFY(outline.offer(dir.filePath("fortress.map"), MapContent(), dialogs).empty());
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(!outline.active());
    QCOMPARE(ended.size(), shown ? 1 : 0);
}

void TestConflictOutline::deletingTheListEndsIt() {
    QTemporaryDir dir;
    const QString listPath = dir.filePath("village.conflicts.json");
    const Merged merged = mergedWithConflicts();
    QVERIFY(writeFile(listPath, merged.list));
    MapConflictList list = readConflictList(dir.filePath("village.map"), merged.map);
    ConflictOutline outline;
    QSignalSpy ended(&outline, &ConflictOutline::ended);

    // Checked by hand (as a save does).
    outline.show(list);
    QCOMPARE(outline.listPath(), listPath);
    // checkList returns false while the list file exists, and true once it is gone, ending the
    // outline then.
    QVERIFY(!outline.checkList());
    QVERIFY(outline.active());
    QVERIFY(QFile::remove(listPath));
    QVERIFY(outline.checkList());
    QVERIFY(!outline.active());
    QVERIFY(outline.cells().empty());
    QCOMPARE(ended.size(), 1);

    // Noticed by itself, also after the list was replaced by a new one.
    QVERIFY(writeFile(listPath, merged.list));
    outline.show(list);
    // Replacing the list by renaming a new file over it must not end the outline; only removing it
    // does.
    QVERIFY(writeFile(listPath + ".new", merged.list));
    QVERIFY(QFile::remove(listPath));
    QVERIFY(QFile::rename(listPath + ".new", listPath));
    // Gives the event loop time to deliver any notice of the replacement before the outline is
    // checked.
    QTest::qWait(50);
    QVERIFY(outline.active());
    QVERIFY(QFile::remove(listPath));
    // QTRY_VERIFY keeps running the event loop until the outline notices the removal on its own,
    // without checkList.
    QTRY_VERIFY(!outline.active());
    QCOMPARE(ended.size(), 2);
}

void TestConflictOutline::boxesOfTheCellsInView() {
    QTemporaryDir dir;
    MapConflictList list;
    list.path = dir.filePath("village.conflicts.json");
    // A file is put at list.path because the outline ends once that file is gone.
    QVERIFY(writeFile(list.path, "{}"));
    MapDoc map;
    map.resize(9, 9); // 10 x 10 cells
    for (const auto& [row, col] : {std::pair{3, 2}, {6, 6}, {6, 7}, {7, 6}, {2, 2}, {9, 9}})
        list.marks.cells.push_back({row, col});
    // matchConflictList turns list.marks into list.cells against this map; (9, 9) still exists in
    // a 10 x 10 map.
    matchConflictList(list, map);
    ConflictOutline outline;
    QVERIFY(outline.boxesInView(map, QSize(100, 100)).empty()); // nothing shown yet
    outline.show(list);
    map.zoom = 10;
    map.camx = 2;
    map.camy = 3;
    // Columns 2 to 6 show (the last in part), rows 3 to 6.
    std::vector<QRect> boxes = outline.boxesInView(map, QSize(45, 40));
    // At zoom 10 with the camera at column 2, row 3, cell (3, 2) is drawn at (0, 0) and cell (6,
    // 6) at ((6 - 2) * 10, (6 - 3) * 10) = (40, 30). Cells (6, 7), (7, 6), (2, 2) and (9, 9) fall
    // outside the 45 x 40 view.
    QCOMPARE(boxes, (std::vector<QRect>{QRect(0, 0, 10, 10), QRect(40, 30, 10, 10)}));
    // A map made smaller since shows none of the cells it lost.
    map.resizeKeepingTiles(5, 5);
    // resizeKeepingTiles(5, 5) leaves 6 x 6 cells, so cell (6, 6) drops out and only (3, 2)
    // remains.
    QCOMPARE(outline.boxesInView(map, QSize(45, 40)), (std::vector<QRect>{QRect(0, 0, 10, 10)}));
    map.zoom = 0;
    // At zoom 0 no boxes are returned.
    QVERIFY(outline.boxesInView(map, QSize(45, 40)).empty());
}

void TestConflictOutline::objectsAreMarkedAsABandMarksThem() {
    MapDoc map;
    map.objs = {outlineObject(kOutlineGuard, "a", 0, 0), outlineObject(kOutlineGuard, "b", 100, 0),
                outlineObject(kOutlineGuard, "c", 200, 0)};
    // Object 0 starts marked, to show that marking clears earlier marks.
    map.objs[0].marked = true;
    map.OBJcontrol = MapDoc::kNoObject;
    // The duplicate 2 and the out-of-range 7 and -1 add nothing, so only objects 1 and 2 end up
    // marked and counted.
    SelectOutcome out = markObjects(map, map, {1, 2, 2, 7, -1});
    QCOMPARE(out.groupLine, QStringLiteral("Obj in group:2"));
    QVERIFY(!map.objs[0].marked);
    QVERIFY(map.objs[1].marked);
    QVERIFY(map.objs[2].marked);
    QCOMPARE(map.markedCount, int16_t(2));
    // Painting stays the tool: nothing is selected.
    QCOMPARE(map.OBJselected, int16_t(-1));
    QCOMPARE(map.OBJcontrol, MapDoc::kNoObject);
    // An empty list clears every mark.
    out = markObjects(map, map, {});
    QCOMPARE(out.groupLine, QStringLiteral("No group"));
    QCOMPARE(map.markedCount, int16_t(0));
    QVERIFY(!map.objs[1].marked);
}

// A crafted list's texts never make a message box wider than a screen.
void TestConflictOutline::longNamesAreShortened() {
    QTemporaryDir dir;
    QByteArray header;
    // Twenty header fields of 3000 characters each, each made of a different letter.
    for (int i = 0; i < 20; ++i)
        header += (i ? ", " : "") + ("{\"field\": \"" + QByteArray(3000, char('a' + i)) + "\"}");
    QVERIFY(writeFile(dir.filePath("village.conflicts.json"),
                      "{\"kind\": \"varno-map-conflicts\", \"header\": [" + header + "]}"));
    ScriptedDialogs dialogs;
    ConflictOutline outline;
    outline.offer(dir.filePath("village.map"), mergedWithConflicts().map, dialogs);
    QCOMPARE(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    // Only some fields are listed, and the rest are counted, as the "and 10 more" check below
    // shows.
    QVERIFY2(text.size() < 1000, qPrintable(text.left(2000)));
    QVERIFY2(text.contains("and 10 more"), qPrintable(text));
    for (const QString& line : text.split('\n'))
        QVERIFY2(line.size() < 700, qPrintable(line));
}

// The index gives what the plain scan gives, for marks at their index,
// moved, of identities shared by several objects, and of none.
void TestConflictOutline::indexFindsWhatAScanFinds() {
    MapContent map;
    // 600 objects share 50 IDs, so several objects have each identity; positions repeat through
    // the steps of 7 and 11.
    for (int i = 0; i < 600; ++i)
        map.objs.push_back(outlineObject(i % 3 == 0 ? kOutlineCoin : kOutlineGuard,
                                         QStringLiteral("g%1").arg(i % 50), (i * 7) % 40,
                                         (i * 11) % 30));
    std::vector<ConflictMarks::Object> marks;
    for (int i = 0; i < 2000; ++i) {
        const MapObj& o = map.objs[size_t((i * 37) % 600)];
        ConflictMarks::Object m;
        m.entie = o.entie;
        m.id = o.id;
        m.group = o.group;
        m.x = o.x;
        // One mark in five is off by one in y.
        m.y = int16_t(o.y + (i % 5 == 0 ? 1 : 0));
        // Index kinds taken in turn: -1, the object's own index, an index below 700 that may point
        // elsewhere or past the 600 objects, and one far outside.
        m.index = i % 4 == 0 ? -1 : i % 4 == 1 ? (i * 37) % 600 : i % 4 == 2 ? i % 700 : 100000;
        // Every ninth mark uses kNowhere instead.
        if (i % 9 == 0) m.index = ConflictMarks::kNowhere;
        marks.push_back(m);
    }
    MarkedObjectIndex index(map);
    for (const ConflictMarks::Object& m : marks)
        QCOMPARE(index.find(m), findMarkedObject(map, m));
}

// Runs with a QCoreApplication, which the signal spies and event-loop waits above rely on.
VARNO_TEST_MAIN(TestConflictOutline, QCoreApplication)
#include "tst_conflictoutline.moc"

/*
 * Tests the three-way merge of map content (tiles, objects and header), the pairing of objects
 * between two versions, the two-way diff, and the JSON conflict list that can be read back. The
 * helpers in the anonymous namespace build a two-kind entity set, guard and coin objects, and
 * uniform grids. They wrap each content in a MapVersion with the same set files and entities, so
 * only the content differs between versions. Most tests make base, ours and theirs copies, edit
 * them, call mergeMaps and check the merged result and the recorded conflicts. kEnties is shared
 * by every version and by describe().
 */
#include "core/entie/entieset.h"
#include "core/map/mapconflicts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

#include "varnotest.h"

using namespace varno;

namespace {

// Index of the guard entity; it must match the order in which enties() appends it.
constexpr int16_t kGuard = 0; // carries an ID
// Index of the coin entity, appended second in enties().
constexpr int16_t kCoin = 1;  // carries none, one value

// Builds the entity set: a guard with gotId set, and a coin with one discriminator named "value"
// and enum 0.
EntieSet enties() {
    EntieSet set;
    Entie guard;
    guard.name = QStringLiteral("guard");
    guard.gotId = 1;
    set.appendEntie(guard);
    Entie coin;
    coin.name = QStringLiteral("coin");
    coin.discrNames << QStringLiteral("value");
    coin.discrEnums << 0;
    set.appendEntie(coin);
    return set;
}

// Built once at static initialisation and used by every MapVersion and by describe().
const EntieSet kEnties = enties();

// Makes a guard object at x, y; the coordinates are cast to int16_t, so values outside that range
// wrap.
MapObj guard(const QString& id, int x, int y) {
    MapObj o;
    o.entie = kGuard;
    o.id = id;
    o.x = int16_t(x);
    o.y = int16_t(y);
    return o;
}

// Makes a coin with a single value, "10" unless given, placed at x, y.
MapObj coin(int x, int y, const QString& value = QStringLiteral("10")) {
    MapObj o;
    o.entie = kCoin;
    o.x = int16_t(x);
    o.y = int16_t(y);
    o.values << value;
    return o;
}

// A map of `columns` x `rows` cells, every one `tile`.
MapContent grid(int columns, int rows, uint8_t tile = 1) {
    MapContent m;
    // resize takes the last index, not the count: grid(5, 4) calls resize(4, 3), which gives 5
    // columns and 4 rows.
    m.resize(int16_t(columns - 1), int16_t(rows - 1));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.tileMap.set(r, c, tile);
    // Every grid gets the same name, so header fields differ only where a test sets them.
    m.mapName = QStringLiteral("Map");
    return m;
}

// Wraps content with four fixed set files; sets[0] is "a.gef" and sets[1] is "a.tsf".
MapVersion version(const MapContent& m) {
    return MapVersion{{QStringLiteral("a.gef"), QStringLiteral("a.tsf"), QStringLiteral("a.ssf"),
                       QStringLiteral("a.ino")},
                      m,
                      kEnties};
}

// Gives all three sides the same set files and entities, so the merge sees only content changes.
MapMerge merge(const MapContent& base, const MapContent& ours, const MapContent& theirs) {
    return mergeMaps(version(base), version(ours), version(theirs));
}

// Joins each object's identity, state and values into one string, used to compare lists and to
// show them in failure messages.
QString describe(const std::vector<MapObj>& objs) {
    QStringList list;
    for (const MapObj& o : objs)
        list << objectIdentity(o, kEnties) + QStringLiteral(" s%1 ").arg(o.state) +
                    o.values.join(QLatin1Char(','));
    return list.join(QStringLiteral(" | "));
}

} // namespace

// Qt test class whose private slots each run as one test case; cellCases gets its rows from
// cellCases_data.
class TestMapMerge : public QObject {
    Q_OBJECT
private slots:
    void cellCases_data();
    void cellCases();
    void objectCases();
    void matchingSaysHow();
    void diffGivesRectangles();
    void diffListsObjectsAndHeader();
    void sizeChangeOnOneSide();
    void shrinkDropsTheOtherSidesChange();
    void sizeChangedBothWaysIsTheWholeMap();
    void headerMergesFieldByField();
    void conflictListReadsBack();
};

// Each row gives the tile of one cell in base, ours and theirs, the expected merged tile, and
// whether a conflict is expected; when both sides differ, ours' tile is kept.
void TestMapMerge::cellCases_data() {
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("ours");
    QTest::addColumn<int>("theirs");
    QTest::addColumn<int>("merged");
    QTest::addColumn<bool>("conflict");
    QTest::newRow("unchanged") << 1 << 1 << 1 << 1 << false;
    QTest::newRow("ours alone") << 1 << 2 << 1 << 2 << false;
    QTest::newRow("theirs alone") << 1 << 1 << 3 << 3 << false;
    QTest::newRow("both the same") << 1 << 4 << 4 << 4 << false;
    QTest::newRow("both different") << 1 << 2 << 3 << 2 << true;
}

void TestMapMerge::cellCases() {
    QFETCH(int, base);
    QFETCH(int, ours);
    QFETCH(int, theirs);
    QFETCH(int, merged);
    QFETCH(bool, conflict);
    // Grids of 5 columns and 4 rows; the cell under test is row 2, column 3.
    MapContent b = grid(5, 4), o = grid(5, 4), t = grid(5, 4);
    b.tileMap.set(2, 3, uint8_t(base));
    o.tileMap.set(2, 3, uint8_t(ours));
    t.tileMap.set(2, 3, uint8_t(theirs));
    // A change of each side elsewhere is taken whatever the cell does.
    o.tileMap.set(0, 0, 7);
    // Row 3, column 4 is the last cell of the grid; theirs alone changes it.
    t.tileMap.set(3, 4, 8);
    const MapMerge m = merge(b, o, t);
    QCOMPARE(int(m.merged.tileMap.at(2, 3)), merged);
    QCOMPARE(int(m.merged.tileMap.at(0, 0)), 7);
    QCOMPARE(int(m.merged.tileMap.at(3, 4)), 8);
    // A cell no side touched keeps the grid's tile 1.
    QCOMPARE(int(m.merged.tileMap.at(1, 1)), 1);
    // Exactly one cell conflict only in the "both different" row; it carries the three tiles as
    // ints.
    QCOMPARE(m.conflicts.cells.size(), size_t(conflict ? 1 : 0));
    if (conflict) {
        const MapConflicts::Cell& c = m.conflicts.cells[0];
        QCOMPARE(c.row, 2);
        QCOMPARE(c.col, 3);
        QCOMPARE(c.base, base);
        QCOMPARE(c.ours, ours);
        QCOMPARE(c.theirs, theirs);
    }
    // A tile conflict must not spill into object or header conflicts.
    QVERIFY(m.conflicts.objects.empty());
    QVERIFY(m.conflicts.header.empty());
}

void TestMapMerge::objectCases() {
    using Objs = std::vector<MapObj>;
    using Edit = std::function<void(Objs&)>;
    // One object scenario: a base list, an edit for each side, the expected merged list in order,
    // the expected conflict reasons in order, and the fields of the first conflict.
    struct Case {
        const char* name;
        Objs base;
        Edit ours, theirs;
        Objs merged;
        std::vector<MapConflicts::Object::Reason> conflicts;
        std::vector<ObjField> fields = {}; // of the first conflict
    };
    // g1 and g2 carry IDs, so they can be matched by ID; the coin carries none.
    const Objs three = {guard("g1", 100, 100), guard("g2", 200, 200), coin(300, 300)};
    // Leaves that side equal to base.
    auto none = [](Objs&) {};
    const std::vector<Case> cases = {
        {"ours moves a guard",
         three,
         [](Objs& o) { o[0].x = 150; },
         none,
         {guard("g1", 150, 100), guard("g2", 200, 200), coin(300, 300)},
         {}},
        {"theirs moves a guard",
         three,
         none,
         [](Objs& o) { o[1].y = 250; },
         {guard("g1", 100, 100), guard("g2", 200, 250), coin(300, 300)},
         {}},
        {"both move a guard alike",
         three,
         [](Objs& o) { o[0].x = 150; },
         [](Objs& o) { o[0].x = 150; },
         {guard("g1", 150, 100), guard("g2", 200, 200), coin(300, 300)},
         {}},
        {"both move a guard differently",
         three,
         [](Objs& o) { o[0].x = 150; },
         [](Objs& o) { o[0].x = 170; },
         {guard("g1", 150, 100), guard("g2", 200, 200), coin(300, 300)},
         {MapConflicts::Object::ChangedBoth},
         {ObjField::X}},
        {"different fields of one guard",
         three,
         [](Objs& o) { o[0].x = 150; },
         [](Objs& o) { o[0].state = 4; },
         {[] {
              // Expected object combining ours' x of 150 with theirs' state 4, with no conflict.
              MapObj g = guard("g1", 150, 100);
              g.state = 4;
              return g;
          }(),
          guard("g2", 200, 200), coin(300, 300)},
         {}},
        {"both move different guards",
         three,
         [](Objs& o) { o[0].x = 150; },
         [](Objs& o) { o[1].x = 250; },
         {guard("g1", 150, 100), guard("g2", 250, 200), coin(300, 300)},
         {}},
        {"ours deletes, theirs leaves it",
         three,
         [](Objs& o) { o.erase(o.begin()); },
         none,
         {guard("g2", 200, 200), coin(300, 300)},
         {}},
        {"theirs deletes, ours leaves it",
         three,
         none,
         [](Objs& o) { o.erase(o.begin() + 2); },
         {guard("g1", 100, 100), guard("g2", 200, 200)},
         {}},
        {"ours deletes, theirs changes",
         three,
         [](Objs& o) { o.erase(o.begin()); },
         [](Objs& o) { o[0].x = 170; },
         {guard("g2", 200, 200), coin(300, 300)},
         {MapConflicts::Object::RemovedOursChangedTheirs},
         {ObjField::X}},
        {"ours changes, theirs deletes",
         three,
         [](Objs& o) { o[0].x = 150; },
         [](Objs& o) { o.erase(o.begin()); },
         {guard("g1", 150, 100), guard("g2", 200, 200), coin(300, 300)},
         {MapConflicts::Object::ChangedOursRemovedTheirs},
         {ObjField::X}},
        {"both add different objects",
         three,
         [](Objs& o) { o.push_back(coin(400, 400)); },
         [](Objs& o) { o.push_back(guard("g3", 500, 500)); },
         {guard("g1", 100, 100), guard("g2", 200, 200), coin(300, 300), coin(400, 400),
          guard("g3", 500, 500)},
         {}},
        {"both add the same object",
         three,
         [](Objs& o) { o.push_back(coin(400, 400)); },
         [](Objs& o) { o.push_back(coin(400, 400)); },
         {guard("g1", 100, 100), guard("g2", 200, 200), coin(300, 300), coin(400, 400)},
         {}},
        {"both add one ID differently",
         three,
         [](Objs& o) { o.push_back(guard("g3", 500, 500)); },
         [](Objs& o) { o.push_back(guard("g3", 600, 500)); },
         {guard("g1", 100, 100), guard("g2", 200, 200), coin(300, 300), guard("g3", 500, 500)},
         {MapConflicts::Object::AddedBoth},
         {ObjField::X}},
        {"coins without IDs, matched by position",
         {coin(100, 100), coin(200, 200), coin(300, 300)},
         [](Objs& o) { o[0].values[0] = QStringLiteral("50"); },
         [](Objs& o) { o[2].values[0] = QStringLiteral("70"); },
         {coin(100, 100, "50"), coin(200, 200), coin(300, 300, "70")},
         {}},
        {"a moved coin, matched by order",
         {guard("g1", 100, 100), coin(200, 200)},
         [](Objs& o) { o[1].x = 250; },
         [](Objs& o) { o[1].values[0] = QStringLiteral("99"); },
         {guard("g1", 100, 100), coin(250, 200, "99")},
         {}},
        {"coins moved on both sides differently",
         {coin(200, 200)},
         [](Objs& o) { o[0].x = 250; },
         [](Objs& o) { o[0].x = 270; },
         {coin(250, 200)},
         {MapConflicts::Object::ChangedBoth},
         {ObjField::X}},
        {"duplicate IDs fall back to position",
         {guard("g", 100, 100), guard("g", 300, 300)},
         [](Objs& o) { o[0].state = 1; },
         [](Objs& o) { o[1].state = 2; },
         {[] {
              // Both guards share ID "g", so matching falls back to position; ours' state 1 goes
              // to the first, theirs' state 2 to the second.
              MapObj g = guard("g", 100, 100);
              g.state = 1;
              return g;
          }(),
          [] {
              MapObj g = guard("g", 300, 300);
              g.state = 2;
              return g;
          }()},
         {}},
        {"an ID made duplicate on one side falls back",
         {guard("g", 100, 100)},
         [](Objs& o) { o[0].x = 150; },
         [](Objs& o) { o.push_back(guard("g", 500, 500)); },
         {guard("g", 150, 100), guard("g", 500, 500)},
         {}},
        {"values merge one by one",
         {[] {
             // Base coin holds two values, "10" and "a"; ours edits the first, theirs the second,
             // and the merge takes both.
             MapObj c = coin(100, 100);
             c.values << QStringLiteral("a");
             return c;
         }()},
         [](Objs& o) { o[0].values[0] = QStringLiteral("20"); },
         [](Objs& o) { o[0].values[1] = QStringLiteral("b"); },
         {[] {
             MapObj c = coin(100, 100, "20");
             c.values << QStringLiteral("b");
             return c;
         }()},
         {}},
    };
    // Each case gets fresh 3 by 3 grids with equal tiles, so any conflict comes from objects.
    for (const Case& c : cases) {
        MapContent b = grid(3, 3), o = grid(3, 3), t = grid(3, 3);
        b.objs = c.base;
        o.objs = c.base;
        t.objs = c.base;
        // The edits run on copies of the base list, so o.objs and t.objs keep the edited lists
        // used below.
        c.ours(o.objs);
        c.theirs(t.objs);
        const MapMerge m = merge(b, o, t);
        // Compares the describe() strings first, so a failure shows both lists.
        QVERIFY2(describe(m.merged.objs) == describe(c.merged),
                 qPrintable(
                     QStringLiteral("%1: merged %2, expected %3")
                         .arg(QLatin1String(c.name), describe(m.merged.objs), describe(c.merged))));
        // A second check that pairs objects with sameObject, index by index, with the sizes equal.
        bool same = m.merged.objs.size() == c.merged.size();
        for (size_t i = 0; same && i < c.merged.size(); ++i)
            same = sameObject(m.merged.objs[i], c.merged[i]);
        QVERIFY2(same, c.name);
        QVERIFY2(m.conflicts.objects.size() == c.conflicts.size(),
                 qPrintable(QStringLiteral("%1: %2 conflicts")
                                .arg(QLatin1String(c.name))
                                .arg(m.conflicts.objects.size())));
        // Reasons are compared in order; only the first conflict has its fields checked.
        for (size_t i = 0; i < c.conflicts.size(); ++i)
            QVERIFY2(m.conflicts.objects[i].reason == c.conflicts[i], c.name);
        if (!c.conflicts.empty()) {
            const MapConflicts::Object& first = m.conflicts.objects[0];
            QVERIFY2(first.fields == c.fields, c.name);
            // OUT holds ours: the object ours has at its place, or none.
            if (first.ours >= 0) {
                QVERIFY2(first.out >= 0, c.name);
                QVERIFY2(sameObject(m.merged.objs[size_t(first.out)], o.objs[size_t(first.ours)]),
                         c.name);
            } else {
                QCOMPARE(first.out, -1);
            }
        }
        QVERIFY2(m.conflicts.cells.empty() && m.conflicts.header.empty(), c.name);
    }
}

// Checks matchObjects on its own, including how each object of a was matched.
void TestMapMerge::matchingSaysHow() {
    MapContent a = grid(2, 2), b = grid(2, 2);
    a.objs = {guard("g1", 100, 100), guard("d", 0, 0), guard("d", 50, 50),
              coin(10, 10),          coin(20, 20),     guard("gone", 900, 900)};
    // g1 moved (ID), the duplicates kept their places, one coin moved (order),
    // the other kept its place; "gone" removed, "new" added (never by order).
    b.objs = {coin(20, 20),          guard("d", 50, 50), guard("d", 0, 0),
              guard("g1", 300, 100), coin(15, 10),       guard("new", 800, 900)};
    // aToB maps each object of a to its index in b, or -1; bToA is the reverse, and how is indexed
    // by a.
    const ObjectPairing p = matchObjects(version(a), version(b));
    // Trace: g1 goes to b[3] by ID; d at 0,0 goes to b[2] and d at 50,50 to b[1] by place; the
    // coin at 10,10 goes to the coin at 15,10, b[4], by order; the coin at 20,20 goes to b[0] by
    // place; "gone" is -1.
    QCOMPARE(p.aToB, (std::vector<int>{3, 2, 1, 4, 0, -1}));
    // Reverse of the same pairing; "new" at b[5] matches nothing in a.
    QCOMPARE(p.bToA, (std::vector<int>{4, 2, 1, 0, 3, -1}));
    QVERIFY(p.how[0] == ObjectMatch::Id);
    QVERIFY(p.how[1] == ObjectMatch::Place);
    QVERIFY(p.how[2] == ObjectMatch::Place);
    QVERIFY(p.how[3] == ObjectMatch::Order);
    QVERIFY(p.how[4] == ObjectMatch::Place);
    QVERIFY(p.how[5] == ObjectMatch::None);
    // A guard whose ID is empty carries none: matched as any other.
    MapContent c = grid(2, 2), d = grid(2, 2);
    c.objs = {guard(QString(), 0, 0)};
    d.objs = {guard(QString(), 10, 0)};
    // Guards with empty IDs at 0,0 and 10,0 are paired by order, like coins.
    QVERIFY(matchObjects(version(c), version(d)).how[0] == ObjectMatch::Order);
}

// Diffs two 10 by 8 grids and checks that changed cells are grouped into rectangles.
void TestMapMerge::diffGivesRectangles() {
    MapContent a = grid(10, 8), b = grid(10, 8);
    // One uniform block (rows 1-3, columns 2-5: 1 -> 9) and a mixed one.
    for (int r = 1; r <= 3; ++r)
        for (int c = 2; c <= 5; ++c)
            b.tileMap.set(r, c, 9);
    // A 2 by 2 block at rows 6 to 7, columns 7 to 8, whose new tiles are 3 and 4.
    b.tileMap.set(6, 7, 3);
    b.tileMap.set(6, 8, 4);
    b.tileMap.set(7, 7, 3);
    b.tileMap.set(7, 8, 3);
    const MapDiff d = diffMaps(version(a), version(b));
    // 16 changed cells: the 3 by 4 block gives 12 and the mixed block gives 4.
    QCOMPARE(d.changedCells, qint64(16));
    QCOMPARE(d.cells.size(), size_t(2));
    const MapDiff::CellRect& block = d.cells[0];
    QCOMPARE(block.row0, 1);
    QCOMPARE(block.row1, 3);
    QCOMPARE(block.col0, 2);
    QCOMPARE(block.col1, 5);
    QCOMPARE(block.before, 1);
    QCOMPARE(block.after, 9);
    const MapDiff::CellRect& mixed = d.cells[1];
    QCOMPARE(mixed.row0, 6);
    QCOMPARE(mixed.row1, 7);
    QCOMPARE(mixed.col0, 7);
    QCOMPARE(mixed.col1, 8);
    QCOMPARE(mixed.before, 1);
    // The new tiles in this block are not all the same, so after is -1; before stays 1 because
    // every old tile was 1.
    QCOMPARE(mixed.after, -1);
    // cells() is the rectangle's area: 2 rows times 2 columns gives 4.
    QCOMPARE(mixed.cells(), qint64(4));
    QVERIFY(d.header.empty() && d.objects.empty());
    // A version diffed with itself reports equal.
    QVERIFY(diffMaps(version(a), version(a)).equal());
}

void TestMapMerge::diffListsObjectsAndHeader() {
    // a has 4 columns and b has 5, both with 4 rows, so the size header differs.
    MapContent a = grid(4, 4), b = grid(5, 4);
    b.mapName = QStringLiteral("Other");
    a.objs = {guard("g1", 100, 100), coin(200, 200), coin(300, 300)};
    b.objs = {guard("g1", 150, 100), coin(300, 300, "20"), coin(400, 400)};
    const MapDiff d = diffMaps(version(a), version(b));
    QCOMPARE(d.header.size(), size_t(2));
    // Header changes are listed with Name before Size.
    QVERIFY(d.header[0].field == HeaderField::Name);
    QVERIFY(d.header[1].field == HeaderField::Size);
    QCOMPARE(d.header[1].before, QStringLiteral("4 x 4"));
    QCOMPARE(d.header[1].after, QStringLiteral("5 x 4"));
    QVERIFY(d.cells.empty()); // the cells both have are alike
    QCOMPARE(d.objects.size(), size_t(3));
    // g1 is paired by ID; only its x changed, from 100 to 150.
    QVERIFY(d.objects[0].kind == MapDiff::ObjectChange::Changed);
    QVERIFY(d.objects[0].how == ObjectMatch::Id);
    QVERIFY(d.objects[0].fields == std::vector<ObjField>{ObjField::X});
    // The coin at 200,200 and the one at 400,400 are two coins left over:
    // matched by order.
    QVERIFY(d.objects[1].kind == MapDiff::ObjectChange::Changed);
    QVERIFY(d.objects[1].how == ObjectMatch::Order);
    QVERIFY(d.objects[2].kind == MapDiff::ObjectChange::Changed);
    // The coin at 300,300 keeps its place, and only its value changed, from "10" to "20".
    QVERIFY(d.objects[2].how == ObjectMatch::Place);
    QVERIFY(d.objects[2].fields == std::vector<ObjField>{ObjField::Values});
    // The coin matched by order comes after the one matched by place now.
    QVERIFY(d.reordered);
    // The same objects in another order differ too.
    MapContent swapped = a;
    // Swaps g1 and the coin at 300,300, so the objects match unchanged but sit at other indices.
    std::swap(swapped.objs[0], swapped.objs[2]);
    const MapDiff r = diffMaps(version(a), version(swapped));
    QVERIFY(r.objects.empty());
    QVERIFY(r.reordered);
    QVERIFY(!r.equal());
    // An object of an ID the other map lacks is removed and added.
    b.objs[0].id = QStringLiteral("g2");
    const MapDiff e = diffMaps(version(a), version(b));
    // Four entries: the removal first, the two coin changes, and the addition last.
    QCOMPARE(e.objects.size(), size_t(4));
    QVERIFY(e.objects[0].kind == MapDiff::ObjectChange::Removed);
    QVERIFY(e.objects[3].kind == MapDiff::ObjectChange::Added);
}

void TestMapMerge::sizeChangeOnOneSide() {
    // All three sides start with 4 columns and 3 rows.
    MapContent b = grid(4, 3), o = grid(4, 3), t = grid(4, 3);
    // Ours grows by two columns and a row and paints a new cell; theirs
    // paints an old one.
    o.resizeKeepingTiles(5, 3);
    // Row 3, column 5 exists only in ours' grown map.
    o.tileMap.set(3, 5, 6);
    t.tileMap.set(1, 1, 5);
    const MapMerge m = merge(b, o, t);
    QVERIFY(m.conflicts.empty());
    QCOMPARE(m.merged.mapW, int16_t(5));
    QCOMPARE(m.merged.maph, int16_t(3));
    QCOMPARE(m.merged.tileMap.columns(), 6);
    QCOMPARE(m.merged.tileMap.rows(), 4);
    QCOMPARE(int(m.merged.tileMap.at(3, 5)), 6);
    QCOMPARE(int(m.merged.tileMap.at(1, 1)), 5);
    // A cell added by the growth holds tile 0 unless painted.
    QCOMPARE(int(m.merged.tileMap.at(0, 4)), 0); // new, unpainted
    // An old cell no side painted keeps tile 1.
    QCOMPARE(int(m.merged.tileMap.at(2, 3)), 1);
    // The same from theirs' side.
    const MapMerge n = merge(b, t, o);
    QVERIFY(n.conflicts.empty());
    QCOMPARE(n.merged.tileMap.cells(), m.merged.tileMap.cells());
}

void TestMapMerge::shrinkDropsTheOtherSidesChange() {
    MapContent b = grid(4, 3), o = grid(4, 3), t = grid(4, 3);
    // Theirs shrinks to last column index 1, that is columns 0 and 1, keeping 3 rows.
    t.resizeKeepingTiles(1, 2); // theirs keeps 2 columns
    o.tileMap.set(0, 3, 7);     // ours paints a cell theirs cuts away
    o.tileMap.set(0, 0, 8);     // and one it keeps
    const MapMerge m = merge(b, o, t);
    // The merged map takes theirs' smaller width.
    QCOMPARE(m.merged.mapW, int16_t(1));
    QCOMPARE(int(m.merged.tileMap.at(0, 0)), 8);
    QCOMPARE(m.conflicts.cells.size(), size_t(1));
    QCOMPARE(m.conflicts.cells[0].row, 0);
    QCOMPARE(m.conflicts.cells[0].col, 3);
    QCOMPARE(m.conflicts.cells[0].ours, 7);
    // Theirs is -1 because the cell no longer exists on theirs' side, while ours painted it 7.
    QCOMPARE(m.conflicts.cells[0].theirs, -1);
}

void TestMapMerge::sizeChangedBothWaysIsTheWholeMap() {
    MapContent b = grid(4, 3), o = grid(4, 3), t = grid(4, 3);
    // Ours becomes 5 columns by 3 rows and theirs 4 columns by 4 rows, so the sizes disagree in
    // both directions.
    o.resizeKeepingTiles(4, 2);
    o.tileMap.set(0, 0, 3);
    t.resizeKeepingTiles(3, 3);
    t.tileMap.set(1, 1, 4);
    t.objs = {coin(100, 100)};
    const MapMerge m = merge(b, o, t);
    // With sizes changed both ways, the whole map is marked as one conflict and a Size header
    // conflict is recorded.
    QVERIFY(m.conflicts.wholeMap);
    QCOMPARE(m.conflicts.header.size(), size_t(1));
    QVERIFY(m.conflicts.header[0].field == HeaderField::Size);
    // The tiles and size then come from ours unchanged, with ours' painted cell 0,0 included.
    QCOMPARE(m.merged.tileMap, o.tileMap);
    QCOMPARE(m.merged.mapW, o.mapW);
    QCOMPARE(m.merged.maph, o.maph);
    // The objects still merge.
    QCOMPARE(m.merged.objs.size(), size_t(1));
}

// Each header field merges on its own, and each set file name merges too.
void TestMapMerge::headerMergesFieldByField() {
    MapContent b = grid(2, 2), o = grid(2, 2), t = grid(2, 2);
    o.mapName = QStringLiteral("Ours");
    t.mapDiscription = QStringLiteral("Theirs");
    MapVersion vb = version(b), vo = version(o), vt = version(t);
    // Theirs alone changes the second set file name.
    vt.sets[1] = QStringLiteral("b.tsf");
    MapMerge m = mergeMaps(vb, vo, vt);
    QVERIFY(m.conflicts.empty());
    QCOMPARE(m.merged.mapName, QStringLiteral("Ours"));
    QCOMPARE(m.merged.mapDiscription, QStringLiteral("Theirs"));
    QCOMPARE(m.sets[1], QStringLiteral("b.tsf"));
    // The first set file name, unchanged on every side, stays "a.gef".
    QCOMPARE(m.sets[0], QStringLiteral("a.gef"));
    t.mapName = QStringLiteral("Theirs");
    // Now both sides change the name differently: one Name conflict, and ours' name is kept.
    m = mergeMaps(vb, vo, version(t));
    QCOMPARE(m.conflicts.header.size(), size_t(1));
    QVERIFY(m.conflicts.header[0].field == HeaderField::Name);
    QCOMPARE(m.merged.mapName, QStringLiteral("Ours"));
}

// Builds one tile conflict and one object conflict, writes them as JSON, and reads the marks back.
void TestMapMerge::conflictListReadsBack() {
    MapContent b = grid(3, 3), o = grid(3, 3), t = grid(3, 3);
    b.objs = {coin(50, 50), guard("g1", 100, 100)};
    o.objs = b.objs;
    t.objs = b.objs;
    // g1 moves to x 150 in ours and 170 in theirs, a ChangedBoth conflict on X.
    o.objs[1].x = 150;
    t.objs[1].x = 170;
    o.tileMap.set(2, 1, 4);
    t.tileMap.set(2, 1, 5);
    const MapMerge m = merge(b, o, t);
    // The JSON gets all three versions and the merged content, so each field entry can carry the
    // ours and theirs values.
    const QJsonObject list =
        conflictsJson(m.conflicts, version(b), version(o), version(t), m.merged);
    QCOMPARE(list.value("cells").toArray().size(), 1);
    const QJsonObject field =
        list.value("objects").toArray()[0].toObject().value("fields").toArray()[0].toObject();
    QCOMPARE(field.value("field").toString(), QStringLiteral("x"));
    QCOMPARE(field.value("ours").toInt(), 150);
    QCOMPARE(field.value("theirs").toInt(), 170);

    ConflictMarks marks;
    QString error;
    // readConflictMarks parses serialized bytes and fills marks; it returns false with error set
    // on bad input.
    QVERIFY(readConflictMarks(QJsonDocument(list).toJson(), marks, error));
    QCOMPARE(marks.cells.size(), size_t(1));
    QCOMPARE(marks.cells[0].row, 2);
    QCOMPARE(marks.cells[0].col, 1);
    QCOMPARE(marks.objects.size(), size_t(1));
    QCOMPARE(marks.objects[0].id, QStringLiteral("g1"));
    // The marked g1 is at index 1 of the merged list, after the coin.
    QCOMPARE(findMarkedObject(m.merged, marks.objects[0]), 1);
    // Found by its identity when the objects moved in the list.
    MapContent edited = m.merged;
    std::swap(edited.objs[0], edited.objs[1]);
    QCOMPARE(findMarkedObject(edited, marks.objects[0]), 0);
    edited.objs[0].x = 1;
    // With x changed the mark no longer finds the object, so matching looks at more than the ID
    // alone.
    QCOMPARE(findMarkedObject(edited, marks.objects[0]), -1);

    // An empty JSON object and text that is not JSON are both rejected.
    QVERIFY(!readConflictMarks("{}", marks, error));
    QVERIFY(!readConflictMarks("not json", marks, error));
    QCOMPARE(conflictsPathFor("maps/village.map"), QStringLiteral("maps/village.conflicts.json"));
    // The ".map" extension is replaced even in upper case, giving "V.conflicts.json".
    QCOMPARE(conflictsPathFor("maps/V.MAP"), QStringLiteral("maps/V.conflicts.json"));
    // A name whose only dot comes first keeps all of it, and ".conflicts.json" is appended.
    QCOMPARE(conflictsPathFor(".merge_file_x"), QStringLiteral(".merge_file_x.conflicts.json"));
}

VARNO_TEST_APPLESS_MAIN(TestMapMerge)
#include "tst_mapmerge.moc"

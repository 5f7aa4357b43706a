#include "core/ino/inoset.h"
#include "editor/ino/inoeditor.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// A set with a shop type of two discriptions and one ino, and a marker type
// without discriptions or inos.
InoSet sampleSet() {
    InoSet set;
    set.types = {{"Shop", {"owner", "gold"}}, {"Marker", {}}};
    set.inos = {{{"Inn", {"Ann", "40"}}}, {}};
    return set;
}

} // namespace

class TestInoEditor : public QObject {
    Q_OBJECT
private slots:
    void enterDiscr_data();
    void enterDiscr();
    void deleteDiscr();
    void selectType();
    void renameThenCreate();
    void existingNameWinsOverSelection();
    void typeWithoutDiscriptionsAndEmptyName();
    void newTypesGoAfterLoadedOnes();
    void addInoAndValues();
    void renameInoKeepsSelection();
    void reenteredInoFollowsItsType();
    void inoWithFewerValuesThanDiscriptions();
    void inoSideNeedsSelections();
    void replacedSetEmptiesInoSide();
};

// Enter in txtDiscr on a working list "a", "b" with entry `selected` chosen.
void TestInoEditor::enterDiscr_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("message");

    QTest::newRow("append") << -1 << "c" << QStringList{"a", "b", "c"} << QString();
    QTest::newRow("replace selected") << 0 << "z" << QStringList{"z", "b"} << QString();
    QTest::newRow("name in list") << -1 << "b" << QStringList{"a", "b"}
                                  << "Discription named 'b' already exsist";
    QTest::newRow("same as the selected one")
        << 1 << "b" << QStringList{"a", "b"} << "Discription named 'b' already exsist";
    QTest::newRow("empty") << 1 << "" << QStringList{"a", "b"}
                           << "Discription named '' already exsist";
    QTest::newRow("case differs") << -1 << "A" << QStringList{"a", "b", "A"} << QString();
}

void TestInoEditor::enterDiscr() {
    QFETCH(int, selected);
    QFETCH(QString, text);
    QFETCH(QStringList, list);
    QFETCH(QString, message);

    InoSet set;
    InoEditor ed(set);
    QVERIFY(!ed.enterDiscr("a"));
    QVERIFY(!ed.enterDiscr("b"));
    if (selected >= 0) QCOMPARE(ed.selectDiscr(selected), QStringList({"a", "b"})[selected]);

    const std::optional<QString> shown = ed.enterDiscr(text);
    QCOMPARE(shown.value_or(QString()), message);
    QCOMPARE(ed.discrList(), list);
    // A replacement clears the selection, so the next Enter appends.
    QCOMPARE(ed.selectedDiscr(), message.isEmpty() ? -1 : selected);
    QCOMPARE(set.typeCount(), 0);
}

void TestInoEditor::deleteDiscr() {
    InoSet set;
    InoEditor ed(set);
    for (const char* d : {"a", "b", "c"})
        ed.enterDiscr(d);
    QVERIFY(!ed.deleteDiscr());
    ed.selectDiscr(1);
    QVERIFY(ed.deleteDiscr());
    QCOMPARE(ed.discrList(), (QStringList{"a", "c"}));
    QCOMPARE(ed.selectedDiscr(), -1);
    QVERIFY(!ed.deleteDiscr());
    QVERIFY(!ed.enterDiscr("d"));
    QCOMPARE(ed.discrList(), (QStringList{"a", "c", "d"}));
}

void TestInoEditor::selectType() {
    InoSet set = sampleSet();
    InoEditor ed(set);
    ed.enterDiscr("leftover");
    QCOMPARE(ed.selectType(0), std::optional<QString>("Shop"));
    QCOMPARE(ed.discrList(), (QStringList{"owner", "gold"}));
    QCOMPARE(ed.selectedType(), 0);
    // The working list is a copy: editing it leaves the type alone until Enter.
    ed.enterDiscr("stock");
    QCOMPARE(set.types[0].discrs, (QStringList{"owner", "gold"}));

    set.types.append({"Odd", {"", "x"}});
    set.inos.append(QList<Ino>());
    QCOMPARE(ed.selectType(2), std::nullopt);
    QVERIFY(ed.discrList().isEmpty());
}

void TestInoEditor::renameThenCreate() {
    InoSet set = sampleSet();
    InoEditor ed(set);
    ed.selectType(0);
    ed.enterDiscr("stock");
    QVERIFY(ed.enterTypeName("Store"));
    QCOMPARE(ed.typeNames(), (QStringList{"Store", "Marker"}));
    QCOMPARE(set.types[0].discrs, (QStringList{"owner", "gold", "stock"}));
    QCOMPARE(set.inos[0], (QList<Ino>{{"Inn", {"Ann", "40"}}}));
    QCOMPARE(ed.selectedType(), -1);

    QVERIFY(ed.enterTypeName("Bank"));
    QCOMPARE(ed.typeNames(), (QStringList{"Store", "Marker", "Bank"}));
    QCOMPARE(set.types[2].discrs, (QStringList{"owner", "gold", "stock"}));
    QCOMPARE(set.inos.size(), 3);
    QVERIFY(set.inos[2].isEmpty());
}

void TestInoEditor::existingNameWinsOverSelection() {
    InoSet set = sampleSet();
    InoEditor ed(set);
    ed.selectType(0);
    ed.enterDiscr("stock");
    QVERIFY(ed.enterTypeName("Marker"));
    QCOMPARE(ed.typeNames(), (QStringList{"Shop", "Marker"}));
    QCOMPARE(set.types[1].discrs, (QStringList{"owner", "gold", "stock"}));
    QCOMPARE(set.types[0].discrs, (QStringList{"owner", "gold"}));
    QCOMPARE(ed.selectedType(), 0);
}

void TestInoEditor::typeWithoutDiscriptionsAndEmptyName() {
    InoSet set;
    InoEditor ed(set);
    QVERIFY(ed.enterTypeName("Bare"));
    QCOMPARE(set.types, (QList<InoType>{{"Bare", {}}}));

    ed.enterDiscr("x");
    QVERIFY(!ed.enterTypeName(""));
    QCOMPARE(set.typeCount(), 1);

    QCOMPARE(ed.selectType(0), std::nullopt);
    QVERIFY(ed.discrList().isEmpty());
}

// An editor made while a set is loaded lists its types, and a new type goes
// after them.
void TestInoEditor::newTypesGoAfterLoadedOnes() {
    InoSet set = sampleSet();
    InoEditor ed(set);
    QCOMPARE(ed.typeNames(), (QStringList{"Shop", "Marker"}));
    QVERIFY(ed.enterTypeName("Gate"));
    QCOMPARE(ed.typeNames(), (QStringList{"Shop", "Marker", "Gate"}));
    QCOMPARE(set.types[0], (InoType{"Shop", {"owner", "gold"}}));
}

void TestInoEditor::addInoAndValues() {
    InoSet set;
    set.types = {{"Door", {"key", "opens"}}};
    set.inos = {{}};
    InoEditor ed(set);
    ed.selectInoType(0);
    QVERIFY(ed.inoList().isEmpty());

    QVERIFY(ed.enterIno("Red"));
    QCOMPARE(ed.inoList(), QStringList{"[0]Red"});
    QCOMPARE(set.inos[0], (QList<Ino>{{"Red", {"", ""}}}));
    QCOMPARE(ed.selectedIno(), -1);
    QVERIFY(ed.enterIno("Blue"));
    QCOMPARE(ed.inoList(), (QStringList{"[0]Red", "[1]Blue"}));

    ed.selectIno(0);
    QCOMPARE(ed.valueList(), (QStringList{"key=()", "opens=()"}));
    QCOMPARE(ed.selectValue(1), std::optional<QString>(""));
    QVERIFY(ed.enterValue("up"));
    QCOMPARE(set.inos[0][0].values, (QStringList{"", "up"}));
    QCOMPARE(ed.valueList(), (QStringList{"key=()", "opens=(up)"}));

    // Whichever ino is selected, value k of that ino goes to the text box.
    ed.selectIno(1);
    ed.enterValue("ignored");
    QCOMPARE(ed.selectValue(1), std::optional<QString>(""));
    ed.selectIno(0);
    QCOMPARE(ed.selectValue(1), std::optional<QString>("up"));

    ed.selectInoType(0);
    QCOMPARE(ed.inoList(), (QStringList{"[0]Red", "[1]Blue"}));
    QCOMPARE(set.inos[0][1].values, (QStringList{"", ""}));
}

void TestInoEditor::renameInoKeepsSelection() {
    InoSet set = sampleSet();
    InoEditor ed(set);
    ed.selectInoType(0);
    ed.selectIno(0);
    QVERIFY(ed.enterIno("Tavern"));
    QCOMPARE(ed.selectedIno(), 0);
    QCOMPARE(ed.inoList(), QStringList{"[0]Tavern"});
    QCOMPARE(set.inos[0], (QList<Ino>{{"Tavern", {"Ann", "40"}}}));
}

// A type loses its last discription; the ino entered again keeps its first
// value and has one value fewer. A type that gains one gives it an empty value.
void TestInoEditor::reenteredInoFollowsItsType() {
    InoSet set = sampleSet();
    InoEditor ed(set);
    ed.selectType(0);
    ed.selectDiscr(1);
    QVERIFY(ed.deleteDiscr());
    QVERIFY(ed.enterTypeName("Shop"));
    QCOMPARE(set.inos[0][0].values, (QStringList{"Ann", "40"}));

    ed.selectInoType(0);
    ed.selectIno(0);
    QVERIFY(ed.enterIno("Inn"));
    QCOMPARE(set.inos[0][0].values, QStringList{"Ann"});

    ed.selectType(0);
    ed.enterDiscr("gold");
    ed.enterDiscr("open");
    ed.enterTypeName("Shop");
    ed.enterIno("Inn");
    QCOMPARE(set.inos[0][0].values, (QStringList{"Ann", "", ""}));
}

// After its type gained discriptions an ino holds fewer values: the missing
// ones show and read as empty, and storing one fills the ino up.
void TestInoEditor::inoWithFewerValuesThanDiscriptions() {
    InoSet set = sampleSet();
    set.types[0].discrs.append("open");
    InoEditor ed(set);
    ed.selectInoType(0);
    ed.selectIno(0);
    QCOMPARE(ed.valueList(), (QStringList{"owner=(Ann)", "gold=(40)", "open=()"}));
    QCOMPARE(ed.selectValue(2), std::optional<QString>(""));
    QVERIFY(ed.enterValue("yes"));
    QCOMPARE(set.inos[0][0].values, (QStringList{"Ann", "40", "yes"}));

    // The value list still shows a discription the type has lost since.
    set.types[0].discrs = {"owner"};
    QCOMPARE(ed.selectValue(2), std::optional<QString>("yes"));
    QVERIFY(!ed.enterValue("no"));
    QCOMPARE(set.inos[0][0].values, (QStringList{"Ann", "40", "yes"}));
}

void TestInoEditor::inoSideNeedsSelections() {
    InoSet set = sampleSet();
    const InoSet before = set;
    InoEditor ed(set);
    QVERIFY(!ed.enterIno("x"));
    QVERIFY(!ed.enterValue("x"));
    ed.selectIno(0);
    QVERIFY(ed.valueList().isEmpty());

    ed.selectInoType(0);
    ed.selectIno(0);
    ed.selectInoType(1);
    // The value list stays, but no ino is selected to store into.
    QCOMPARE(ed.valueList(), (QStringList{"owner=(Ann)", "gold=(40)"}));
    QCOMPARE(ed.selectValue(0), std::nullopt);
    QVERIFY(!ed.enterValue("x"));
    QVERIFY(set.sameContents(before));

    // A marker ino has no values at all.
    QVERIFY(ed.enterIno("m"));
    QCOMPARE(set.inos[1], (QList<Ino>{{"m", {}}}));
}

void TestInoEditor::replacedSetEmptiesInoSide() {
    InoSet set = sampleSet();
    InoEditor ed(set);
    ed.enterDiscr("keep");
    ed.selectType(1);
    ed.enterDiscr("keep");
    ed.selectInoType(0);
    ed.selectIno(0);
    set.types = {{"Only", {"a"}}};
    set.inos = {{}};
    ed.setReplaced();
    QCOMPARE(ed.typeNames(), QStringList{"Only"});
    QCOMPARE(ed.selectedType(), -1);
    QCOMPARE(ed.selectedInoType(), -1);
    QVERIFY(ed.inoList().isEmpty());
    QVERIFY(ed.valueList().isEmpty());
    QCOMPARE(ed.discrList(), QStringList{"keep"});
    QVERIFY(!ed.enterIno("x"));

    // A set swapped without notice: a selection beyond its types counts as none.
    ed.selectType(0);
    set.clear();
    QVERIFY(ed.enterTypeName("Fresh"));
    QCOMPARE(set.types, (QList<InoType>{{"Fresh", {"a"}}}));
    QCOMPARE(set.inos.size(), 1);
}

VARNO_TEST_MAIN(TestInoEditor, QGuiApplication)
#include "tst_inoeditor.moc"

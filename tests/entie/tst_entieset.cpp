/*
 * Checks reading and writing of entie set files, which hold one value per CR LF line. A file holds
 * first the entie count and the records with their discription pairs, then the enum count and the
 * enums with their value pairs. readEntieSet, readEntieSetBytes and writeEntieSet must round-trip
 * the fixtures, the sample game's set and generated sets byte for byte. The entie part is read
 * strictly: a failure reports a kind and a line and leaves the target set untouched, while the
 * enum part never fails. openEntieSet is tested through EditorState, whose set, file name and
 * change callback must change only when a read succeeds.
 */
#include "core/entie/entieset.h"
#include "editor/session/editorstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Empty when the file cannot be opened, so a missing fixture shows up as a failed comparison.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString fixture(const char* name) {
    return (varno::test::testData() + "/entie/") + QLatin1String(name);
}

// The lines joined with CR LF, each ended by one.
QByteArray lines(std::initializer_list<const char*> values) {
    // For {"-1", "-1"} this gives "-1\r\n-1\r\n", the whole file of an empty set.
    QByteArray out;
    for (const char* v : values)
        out += QByteArray(v) + "\r\n";
    return out;
}

// The record in the fixture files: the colours 16711680 and 16777215 are 0xFF0000 and 0xFFFFFF,
// and gotId is the only flag set.
Entie simpleObject() {
    Entie e;
    e.name = "SimpleObject";
    e.width = 50;
    e.height = 50;
    e.frameColor = 16711680;
    e.textColor = 16777215;
    e.gotId = 1;
    return e;
}

// A set that uses every field: sizable and plain enties, flags, texts with
// blanks, brackets, line breaks and 8-bit characters, negative numbers.
EntieSet richSet() {
    EntieSet set;
    // Sizable, with 1000 added to its sizes, marked as a launcher, and given three discriptions
    // whose enum indices include -3, which no enum of the set has.
    Entie trigger;
    trigger.name = "Trigger (area)";
    trigger.width = 1050;
    trigger.height = 1030;
    trigger.frameColor = 0x0000FF;
    trigger.textColor = 0;
    trigger.isLauncher = 1;
    trigger.discrNames = {"kind", QStringLiteral("d\u00E9lai \u20AC"), "(x)<y>"};
    trigger.discrEnums = {0, 1, -3};
    set.appendEntie(trigger);
    set.appendEntie(simpleObject());
    Entie odd;
    // Extremes: the 16-bit bounds for width and height, the 32-bit bounds for the colours, and one
    // discription with an empty name.
    odd.name = "two\r\nlines, with comma";
    odd.width = -32768;
    odd.height = 32767;
    odd.frameColor = -2147483647 - 1;
    odd.textColor = 2147483647;
    odd.gotSprite = 1;
    odd.discrNames = {""};
    odd.discrEnums = {7};
    set.appendEntie(odd);

    // Two enums, one with no values and one with an empty name whose values sit at the 16-bit
    // bounds, one of them with a name padded by spaces.
    EntieEnum empty;
    empty.name = "SimpleEnum";
    set.appendEnum(empty);
    EntieEnum sides;
    sides.name = "";
    sides.valueNames = {"left", "right", " padded "};
    sides.values = {-3, 32767, -32768};
    set.appendEnum(sides);
    return set;
}

} // namespace

class TestEntieSet : public QObject {
    Q_OBJECT

private slots:
    void fixturesReadAndWriteByteForByte_data();
    void fixturesReadAndWriteByteForByte();
    void sampleGameSetSavesBackByteForByte();
    void everySavedSetReadsBackIdentical_data();
    void everySavedSetReadsBackIdentical();
    void fileEndingAfterEntiesLoadsEveryEntie();
    void cutInsideEntiePartFailsAndChangesNothing();
    void badEntiePartFails_data();
    void badEntiePartFails();
    void enumPartIsLenient_data();
    void enumPartIsLenient();
    void openSetsFileNamePartAndTellsMapWindows();
    void saveKeepsNameAndRefusesQuotes();
    void damagedFilesNeverBreakTheReader();
    void tablesGrowOnlyWithinIndexRange();
};

// The documented example, with and without one discription: read into the
// expected records, and written back to the very same bytes.
void TestEntieSet::fixturesReadAndWriteByteForByte_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("withDiscription");
    // The second fixture has two more lines, the name and the enum of its one pair.
    QTest::newRow("no discriptions") << fixture("simple.gef") << 13 << false;
    QTest::newRow("one discription") << fixture("onediscription.gef") << 15 << true;
}

void TestEntieSet::fixturesReadAndWriteByteForByte() {
    QFETCH(QString, file);
    QFETCH(int, lineCount);
    QFETCH(bool, withDiscription);

    const QByteArray original = fileBytes(file);
    // The fixture must keep its CR LF endings, or the byte comparison at the end would fail.
    QCOMPARE(int(original.count("\r\n")), lineCount);

    EntieSet set;
    const Status st = readEntieSet(file, set);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    // lastEntie and lastEnum hold the index of the last record, so 0 means one of each.
    QCOMPARE(set.lastEntie(), int16_t(0));
    QCOMPARE(set.lastEnum(), int16_t(0));
    Entie expected = simpleObject();
    if (withDiscription) {
        expected.discrNames = {"kind"};
        expected.discrEnums = {0};
    }
    QCOMPARE(set.entie(0), expected);
    QCOMPARE(set.enumAt(0).name, QString("SimpleEnum"));
    QVERIFY(set.enumAt(0).valueNames.isEmpty());

    QTemporaryDir dir;
    const QString out = dir.filePath("out.gef");
    QVERIFY(writeEntieSet(set, out).ok());
    QCOMPARE(fileBytes(out), original);
}

void TestEntieSet::sampleGameSetSavesBackByteForByte() {
    // The sample game's set must also survive a read and a write unchanged; a lastEntie of 0 or
    // more means it held at least one entie.
    const QString file = varno::test::sampleGame() + "/gameenties/standart.gef";
    const QByteArray original = fileBytes(file);
    QVERIFY(!original.isEmpty());
    EntieSet set;
    const Status st = readEntieSet(file, set);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QVERIFY(set.lastEntie() >= 0);
    QTemporaryDir dir;
    const QString out = dir.filePath("standart.gef");
    QVERIFY(writeEntieSet(set, out).ok());
    QCOMPARE(fileBytes(out), original);
}

void TestEntieSet::everySavedSetReadsBackIdentical_data() {
    QTest::addColumn<bool>("rich");
    QTest::newRow("empty set") << false;
    QTest::newRow("every field") << true;
}

void TestEntieSet::everySavedSetReadsBackIdentical() {
    QFETCH(bool, rich);
    const EntieSet set = rich ? richSet() : EntieSet();

    QTemporaryDir dir;
    const QString path = dir.filePath("set.gef");
    QVERIFY(writeEntieSet(set, path).ok());
    const QByteArray first = fileBytes(path);
    // An empty set writes only its two counts, each -1.
    if (!rich) QCOMPARE(first, lines({"-1", "-1"}));

    EntieSet back;
    back.appendEntie(simpleObject()); // must be replaced, not added to
    const Status st = readEntieSet(path, back);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QCOMPARE(back, set);

    // Writing what was read must give the first bytes again, not merely an equal set.
    QVERIFY(writeEntieSet(back, path).ok());
    QCOMPARE(fileBytes(path), first);
    if (rich) {
        // The byte flags stand in the order gotId, isLauncher, gotSprite.
        QVERIFY(first.contains("\r\n0\r\n1\r\n0\r\n2\r\n\"kind\"\r\n"));
        // SimpleEnum, which has no values, is written with -11 after its name.
        QVERIFY(first.contains("\"SimpleEnum\"\r\n-11\r\n"));
    }
}

void TestEntieSet::fileEndingAfterEntiesLoadsEveryEntie() {
    QByteArray bytes = fileBytes(fixture("simple.gef"));
    // Chops off the enum part (its count 0, the name and the mark), so the file ends right after
    // the entie records.
    bytes.chop(QByteArray("0\r\n\"SimpleEnum\"\r\n-11\r\n").size());

    EntieSet set;
    // A stale enum checks that the read replaces the enums rather than keeping them.
    set.appendEnum(EntieEnum{"stale", {}, {}});
    const Status st = readEntieSetBytes(bytes, "cut.gef", set);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QCOMPARE(set.lastEntie(), int16_t(0));
    QCOMPARE(set.entie(0), simpleObject());
    // Without a readable enum count the set has no enums at all.
    QCOMPARE(set.lastEnum(), int16_t(-1));
    QVERIFY(set.enums().isEmpty());
}

// Every cut inside the entie part fails at the line where the data ran out;
// the loaded set and its file name stay exactly as they were.
void TestEntieSet::cutInsideEntiePartFailsAndChangesNothing() {
    const QByteArray full = fileBytes(fixture("onediscription.gef"));
    const QList<QByteArray> parts = full.split('\n');
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.gef");

    // Lines 1..12 are the entie part (count, record, mark 0, one pair).
    for (int kept = 0; kept < 12; ++kept) {
        // Each kept part still ends in '\r', because the split was on '\n', so the cut holds whole
        // CR LF lines.
        QByteArray cut;
        for (int i = 0; i < kept; ++i)
            cut += parts[i] + '\n';
        QVERIFY(writeBytes(path, cut));

        EditorState state;
        // The state holds another set, file name and callback, so that any change made by a failed
        // open would show.
        state.entiesSet = "before.gef";
        state.entieLib = richSet();
        bool told = false;
        state.entieSetChanged = [&] { told = true; };

        const Status st = openEntieSet(state.enties(), path);
        QVERIFY2(!st.ok(), qPrintable(QString("kept %1 lines").arg(kept)));
        // Either a read runs past the end, or a count is refused up front
        // because the rest of the file cannot hold it.
        QVERIFY(st.kind == ErrorKind::PastEnd || st.kind == ErrorKind::Format);
        QVERIFY2(st.line == kept + 1 || (st.kind == ErrorKind::Format && st.line == kept),
                 qPrintable(st.describe()));
        QCOMPARE(st.file, path);
        QCOMPARE(state.entiesSet, QString("before.gef"));
        QCOMPARE(state.entieLib, richSet());
        QVERIFY(!told);
    }
}

void TestEntieSet::badEntiePartFails_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("line");

    const auto record = [](const char* mark) {
        return lines({"0", "\"a\"", "50", "50", "0", "0", "0", "0", "0", mark});
    };
    QTest::newRow("empty file") << QByteArray() << int(ErrorKind::PastEnd) << 1;
    QTest::newRow("count not a number") << lines({"many"}) << int(ErrorKind::TypeMismatch) << 1;
    QTest::newRow("count below -1") << lines({"-2", "-1"}) << int(ErrorKind::Format) << 1;
    QTest::newRow("count beyond the file")
        << lines({"32767", "\"a\""}) << int(ErrorKind::Format) << 1;
    // 40000 does not fit the 16-bit width, which gives Overflow rather than Format; a flag of -1
    // fails the same way because flags are bytes.
    QTest::newRow("width overflows")
        << lines({"0", "\"a\"", "40000"}) << int(ErrorKind::Overflow) << 3;
    QTest::newRow("flag not a byte")
        << lines({"0", "\"a\"", "1", "1", "0", "0", "-1"}) << int(ErrorKind::Overflow) << 7;
    // In the entie part, marks of -1 and -5 are refused; a quoted number is read as text, so it is
    // a type mismatch.
    QTest::newRow("mark -5") << record("-5") + lines({"-1"}) << int(ErrorKind::Format) << 10;
    QTest::newRow("mark -1") << record("-1") + lines({"-1"}) << int(ErrorKind::Format) << 10;
    QTest::newRow("mark is text") << record("none") + lines({"-1"}) << int(ErrorKind::TypeMismatch)
                                  << 10;
    QTest::newRow("mark is a quoted number")
        << record("\"-11\"") + lines({"-1"}) << int(ErrorKind::TypeMismatch) << 10;
    // A mark that would need more pairs than the file holds is refused on the mark's line, and so
    // is one that does not fit in 32 bits.
    QTest::newRow("mark beyond the file")
        << record("2147483646") + lines({"\"x\"", "0", "-1"}) << int(ErrorKind::Format) << 10;
    QTest::newRow("mark beyond 32 bits")
        << record("9999999999") + lines({"-1"}) << int(ErrorKind::Format) << 10;
    QTest::newRow("pair number not a number")
        << record("0") + lines({"\"x\"", "y", "-1"}) << int(ErrorKind::TypeMismatch) << 12;
}

void TestEntieSet::badEntiePartFails() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(int, line);

    // Starting from richSet lets the last comparison show that a failed read leaves the target as
    // it was.
    EntieSet set = richSet();
    const Status st = readEntieSetBytes(bytes, "bad.gef", set);
    QVERIFY(!st.ok());
    QCOMPARE(int(st.kind), kind);
    QCOMPARE(st.line, line);
    // describe() begins with the file name given and the line of the failure.
    QVERIFY(st.describe().startsWith(QString("bad.gef, line %1: ").arg(line)));
    QCOMPARE(set, richSet());
}

// The enum part never fails the read: each step that fails is skipped.
void TestEntieSet::enumPartIsLenient_data() {
    QTest::addColumn<QByteArray>("enumPart");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QStringList>>("valueNames");
    QTest::addColumn<QList<QList<int16_t>>>("values");

    using VN = QList<QStringList>;
    using V = QList<QList<int16_t>>;
    // Each row is put after "-1", meaning no enties, so only the enum part is under test.
    QTest::newRow("count not a number") << lines({"x"}) << QStringList() << VN() << V();
    QTest::newRow("count below -1")
        << lines({"-7", "\"a\"", "-11"}) << QStringList() << VN() << V();
    QTest::newRow("count beyond the file")
        << lines({"30000", "\"a\"", "-11"}) << QStringList() << VN() << V();
    // Both -11 and -11.0 count as a mark of no values, so two enums are read, both empty.
    QTest::newRow("mark as 32-bit and 16-bit text")
        << lines({"1", "\"a\"", "-11", "\"b\"", "-11.0"}) << QStringList{"a", "b"} << VN{{}, {}}
        << V{{}, {}};
    // A negative mark gives that enum no values; the next mark, 0, gives one pair.
    QTest::newRow("negative mark skips the values")
        << lines({"1", "\"a\"", "-5", "\"b\"", "0", "\"v\"", "4"}) << QStringList{"a", "b"}
        << VN{{}, {"v"}} << V{{}, {4}};
    QTest::newRow("unreadable mark counts as none")
        << lines({"1", "\"a\"", "\"m\"", "\"b\"", "-11"}) << QStringList{"a", "b"} << VN{{}, {}}
        << V{{}, {}};
    // zz cannot be read and 70000 does not fit in 16 bits: both numbers become 0, but their names
    // stay.
    QTest::newRow("bad number stays 0")
        << lines({"0", "\"a\"", "1", "\"p\"", "zz", "\"q\"", "70000"}) << QStringList{"a"}
        << VN{{"p", "q"}} << V{{0, 0}};
    // Count 1 promises two enums and mark 1 promises two values, so the missing ones are added
    // with an empty name and 0.
    QTest::newRow("file ends inside the values")
        << lines({"1", "\"a\"", "1", "\"p\"", "3"}) << QStringList{"a", ""} << VN{{"p", ""}, {}}
        << V{{3, 0}, {}};
    // A mark asking for more pairs than the file holds gives the enum no values.
    QTest::newRow("value mark beyond the file")
        << lines({"0", "\"a\"", "2000000", "\"p\"", "1"}) << QStringList{"a"} << VN{{}} << V{{}};
}

void TestEntieSet::enumPartIsLenient() {
    QFETCH(QByteArray, enumPart);
    QFETCH(QStringList, names);
    QFETCH(QList<QStringList>, valueNames);
    QFETCH(QList<QList<int16_t>>, values);

    EntieSet set;
    const Status st = readEntieSetBytes(lines({"-1"}) + enumPart, "lenient.gef", set);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QCOMPARE(enumNames(set), names);
    // lastEnum must agree with the number of enums read.
    QCOMPARE(int(set.lastEnum()), names.size() - 1);
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(set.enumAt(i).valueNames, valueNames[i]);
        QCOMPARE(set.enumAt(i).values, values[i]);
    }
}

void TestEntieSet::openSetsFileNamePartAndTellsMapWindows() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("gameenties"));
    // The set lies in a gameenties folder under the state's appDir.
    const QString inFolder = dir.filePath("gameenties/Velmir_Engine.gef");
    QVERIFY(writeBytes(inFolder, fileBytes(fixture("simple.gef"))));

    EditorState state;
    state.appDir = dir.path();
    int told = 0;
    state.entieSetChanged = [&] { ++told; };
    QVERIFY(openEntieSet(state.enties(), inFolder).ok());
    // Only the file name part is kept, not the folder.
    QCOMPARE(state.entiesSet, QString("Velmir_Engine.gef"));
    QCOMPARE(entieNames(state.entieLib), QStringList{"SimpleObject"});
    // The callback runs once for each successful open.
    QCOMPARE(told, 1);

    // A path without any folder is its own file name part.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.filePath("gameenties")));
    const Status st = openEntieSet(state.enties(), "Velmir_Engine.gef");
    // The current folder is restored before the result is checked, since a failing QVERIFY returns
    // at once and would leave it changed.
    QDir::setCurrent(before);
    QVERIFY(st.ok());
    QCOMPARE(state.entiesSet, QString("Velmir_Engine.gef"));
    QCOMPARE(told, 2);

    // A missing file fails with FileNotFound and leaves the name and the callback count as they
    // were.
    const Status missing = openEntieSet(state.enties(), dir.filePath("gameenties/none.gef"));
    QCOMPARE(missing.kind, ErrorKind::FileNotFound);
    QCOMPARE(state.entiesSet, QString("Velmir_Engine.gef"));
    QCOMPARE(told, 2);
}

void TestEntieSet::saveKeepsNameAndRefusesQuotes() {
    QTemporaryDir dir;
    EditorState state;
    state.entiesSet = "loaded.gef";
    state.entieLib = richSet();
    const QString path = dir.filePath("other.gef");
    // Writing to another path does not change the state's file name.
    QVERIFY(writeEntieSet(state.entieLib, path).ok());
    QCOMPARE(state.entiesSet, QString("loaded.gef"));
    const QByteArray saved = fileBytes(path);

    // A double quote cannot be stored: the save fails naming the text, and
    // the file written before stays as it was.
    state.entieLib.entie(1).discrNames = {"say \"hi\""};
    state.entieLib.entie(1).discrEnums = {0};
    const Status st = writeEntieSet(state.entieLib, path);
    QVERIFY(!st.ok());
    QVERIFY2(st.message.contains("discription 0 of entie \"SimpleObject\""),
             qPrintable(st.message));
    QCOMPARE(fileBytes(path), saved);

    // So is a text outside the file's 8-bit code page: it would read back
    // as something else.
    state.entieLib.entie(1).discrNames = {"ok"};
    // enumAt(1) is the enum with the empty name, and its value 2 is " padded ".
    state.entieLib.enumAt(1).valueNames[2] = QStringLiteral("\u4E2D");
    const Status wide = writeEntieSet(state.entieLib, path);
    QCOMPARE(wide.kind, ErrorKind::Format);
    QVERIFY2(wide.message.contains("value 2 of enum 1"), qPrintable(wide.message));
    QCOMPARE(fileBytes(path), saved);
    // Restored so that the next write fails only on the count mismatch.
    state.entieLib.enumAt(1).valueNames[2] = "fits";

    // Discription names and enums that disagree in number are refused too.
    state.entieLib.entie(1).discrEnums = {};
    QCOMPARE(writeEntieSet(state.entieLib, path).kind, ErrorKind::Format);
    QCOMPARE(fileBytes(path), saved);

    // A folder that does not exist fails the write with WriteFailed.
    const Status noFolder = writeEntieSet(EntieSet(), dir.filePath("missing/x.gef"));
    QCOMPARE(noFolder.kind, ErrorKind::WriteFailed);
}

// Every cut and every byte replaced by one that changes the meaning of a
// value: the reader ends with a set or an error, and a set it gives back
// holds exactly the records its indices count, with paired lists.
void TestEntieSet::damagedFilesNeverBreakTheReader() {
    QTemporaryDir dir;
    const QString path = dir.filePath("rich.gef");
    QVERIFY(writeEntieSet(richSet(), path).ok());
    const QByteArray good = fileBytes(path);

    QList<QByteArray> damaged;
    // Every prefix of the file, from empty up to one byte short.
    for (qsizetype n = 0; n < good.size(); ++n)
        damaged << good.left(n);
    for (qsizetype i = 0; i < good.size(); ++i)
        for (char c : {'"', '-', '9', '\n', ','}) {
            QByteArray b = good;
            b[i] = c;
            damaged << b;
        }
    for (const QByteArray& bytes : damaged) {
        EntieSet set;
        // A failed read must leave the empty set empty.
        if (!readEntieSetBytes(bytes, "damaged.gef", set).ok()) {
            QCOMPARE(set, EntieSet());
            continue;
        }
        // A successful read, however damaged its input, keeps each last index one below its
        // table's size and every pair of lists the same length.
        QCOMPARE(qsizetype(set.lastEntie()) + 1, set.enties().size());
        QCOMPARE(qsizetype(set.lastEnum()) + 1, set.enums().size());
        for (const Entie& e : set.enties())
            QCOMPARE(e.discrNames.size(), e.discrEnums.size());
        for (const EntieEnum& e : set.enums())
            QCOMPARE(e.valueNames.size(), e.values.size());
    }
}

void TestEntieSet::tablesGrowOnlyWithinIndexRange() {
    EntieSet set;
    QCOMPARE(set.lastEntie(), int16_t(-1));
    QCOMPARE(set.lastEnum(), int16_t(-1));
    // Each append returns its index, counting up from 0.
    for (int i = 0; i < EntieSet::kMaxRecords; ++i)
        QCOMPARE(set.appendEnum(), i);
    // After kMaxRecords appends, the last index is 32767, the largest 16-bit index, so kMaxRecords
    // is 32768.
    QCOMPARE(set.lastEnum(), int16_t(32767));
    // Once the table is full, a further append returns -1 and the size stays the same.
    QCOMPARE(set.appendEnum(), -1);
    QCOMPARE(set.enums().size(), EntieSet::kMaxRecords);
}

// Registers the class to run under a QGuiApplication.
VARNO_TEST_MAIN(TestEntieSet, QGuiApplication)
#include "tst_entieset.moc"

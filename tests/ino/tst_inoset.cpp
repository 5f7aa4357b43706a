/*
 * Tests how ino set files are read and written. saveInos writes a set as Latin-1 lines ended by
 * CRLF, and each case here checks that output byte for byte. openInos reads a file into an
 * editor's set through state.inos(). A file holds the type count, then each type's quoted name,
 * its discription count and its discription names. After that comes one list per type: it starts
 * with the list's last index, or -1 for an empty list, then gives each ino's name followed by one
 * value per discription. A failed open must report its kind, file and line, and must leave the
 * loaded set, its file name and its reload hook untouched.
 */
#include "core/ino/inoset.h"
#include "editor/session/editorstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

// Lets data-driven rows and QFETCH carry whole sets and error kinds.
Q_DECLARE_METATYPE(varno::InoSet)
Q_DECLARE_METATYPE(varno::ErrorKind)

namespace {

// Builds file text as the format writes it: each line converted to Latin-1 and ended with CRLF, so
// {"0"} gives "0\r\n".
QByteArray lines(const QStringList& values) {
    QByteArray out;
    for (const QString& v : values)
        out += v.toLatin1() + "\r\n";
    return out;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened yields a marker instead of empty bytes, so it never compares equal
// to expected content.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Ino list i belongs to type i, so callers pass one list per type, empty lists included.
InoSet makeSet(const QList<InoType>& types, const QList<QList<Ino>>& inos) {
    InoSet set;
    set.types = types;
    set.inos = inos;
    return set;
}

// A loaded set that a failed open must either keep or replace.
InoSet previousSet() {
    // Two types with a list each, one of them empty, so types and inos start the same length.
    return makeSet({{"Old", {"x"}}, {"Older", {}}}, {{{"o", {"1"}}}, {}});
}

} // namespace

class TestInoSet : public QObject {
    Q_OBJECT
private slots:
    void nineLineExample();
    void roundTrip_data();
    void roundTrip();
    void nameOfTheFileOnly();
    void sampleGameSetSavesBackUnchanged();
    void badFiles_data();
    void badFiles();
    void cutInsideTypesChangesNothing();
    void saveFitsValuesToDiscriptions();
    void failedSaveKeepsOldFile();
};

void TestInoSet::nineLineExample() {
    QTemporaryDir dir;
    const QString path = dir.filePath("doors.ino");
    const InoSet set = makeSet({{"Door", {"key", "opens"}}}, {{{"RedDoor", {"12", "up"}}}});
    QVERIFY(saveInos(set, path).ok());
    QCOMPARE(readBytes(path), QByteArray("1\r\n\"Door\"\r\n2\r\n\"key\"\r\n\"opens\"\r\n"
                                         "0\r\n\"RedDoor\"\r\n\"12\"\r\n\"up\"\r\n"));
}

// Each set is saved, compared with its file byte for byte, and read back.
void TestInoSet::roundTrip_data() {
    QTest::addColumn<InoSet>("set");
    QTest::addColumn<QByteArray>("file");

    // A set with no types is only its count line, with no ino lists after it.
    QTest::newRow("no types") << InoSet() << lines({"0"});
    QTest::newRow("type without discriptions, one ino")
        << makeSet({{"Marker", {}}}, {{{"m1", {}}}})
        << lines({"1", "\"Marker\"", "0", "0", "\"m1\""});
    QTest::newRow("three discriptions, two inos")
        << makeSet({{"Shop", {"owner", "gold", "open"}}},
                   {{{"Inn", {"Ann", "40", "yes"}}, {"Forge", {"", "7", "no"}}}})
        << lines({"1", "\"Shop\"", "3", "\"owner\"", "\"gold\"", "\"open\"", "1", "\"Inn\"",
                  "\"Ann\"", "\"40\"", "\"yes\"", "\"Forge\"", "\"\"", "\"7\"", "\"no\""});
    // The empty middle list is written as -1. C has no discriptions, yet still writes last index 1
    // followed by two bare names.
    QTest::newRow("type without inos between two with inos")
        << makeSet({{"A", {"a"}}, {"Empty", {"e1", "e2"}}, {"C", {}}},
                   {{{"a0", {"-5"}}}, {}, {{"c0", {}}, {"c1", {}}}})
        << lines({"3", "\"A\"", "1", "\"a\"", "\"Empty\"", "2", "\"e1\"", "\"e2\"", "\"C\"", "0",
                  "0", "\"a0\"", "\"-5\"", "-1", "1", "\"c0\"", "\"c1\""});
    // é is written as the single byte 0xE9. A value's CRLF goes out raw inside its quotes, and the
    // round trip shows it comes back as one value.
    QTest::newRow("values with line breaks and high bytes")
        << makeSet({{QString::fromUtf8("Caf\u00e9"), {"text"}}}, {{{"sign", {"two\r\nlines"}}}})
        << QByteArray("1\r\n\"Caf\xe9\"\r\n1\r\n\"text\"\r\n0\r\n\"sign\"\r\n\"two\r\nlines\"\r\n");
}

void TestInoSet::roundTrip() {
    QFETCH(InoSet, set);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ino");
    QVERIFY(saveInos(set, path).ok());
    QCOMPARE(readBytes(path), file);

    EditorState state;
    int reloads = 0;
    // Counts reload notifications; a successful open is expected to fire the hook exactly once.
    state.inoLib.reloaded = [&] { ++reloads; };
    // Assigning a whole set keeps the hook of the editor-wide set.
    state.inoLib = previousSet();
    // On success the previous set's contents are replaced, and inoSet becomes the file's bare
    // name, not its path.
    const Status st = openInos(state.inos(), path);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QVERIFY(state.inoLib.sameContents(set));
    // Each type gets its own ino list after loading, even a type without inos.
    QCOMPARE(state.inoLib.inos.size(), state.inoLib.types.size());
    QCOMPARE(reloads, 1);
    QCOMPARE(state.inoSet, QString("set.ino"));
}

void TestInoSet::nameOfTheFileOnly() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("gameinos"));
    const QString path = dir.path() + "/gameinos/world.ino";
    QVERIFY(writeBytes(path, lines({"0"})));
    EditorState state;
    state.appDir = dir.path();
    state.inoSet = "before.ino";
    // Saving to another file leaves the editor's file name alone; only an open sets it.
    QVERIFY(saveInos(previousSet(), dir.filePath("elsewhere.ino")).ok());
    QCOMPARE(state.inoSet, QString("before.ino"));
    QVERIFY(openInos(state.inos(), path).ok());
    // The file lies in a gameinos folder below appDir, yet only world.ino is kept.
    QCOMPARE(state.inoSet, QString("world.ino"));
    QCOMPARE(state.inoLib.typeCount(), 0);
}

void TestInoSet::sampleGameSetSavesBackUnchanged() {
    const QString path = varno::test::sampleGame() + "/gameinos/standart.ino";
    // Depends on the sample game's data, and is skipped rather than failed when that data is
    // absent.
    if (!QFile::exists(path)) QSKIP("the sample game has no ino set");
    EditorState state;
    const Status st = openInos(state.inos(), path);
    QVERIFY2(st.ok(), qPrintable(st.describe()));
    QVERIFY(state.inoLib.typeCount() > 0);
    QTemporaryDir dir;
    QVERIFY(saveInos(state.inoLib, dir.filePath("copy.ino")).ok());
    // The writer must keep the quoting, line ends and list layout of the sample file exactly, or
    // this byte comparison fails.
    QCOMPARE(readBytes(dir.filePath("copy.ino")), readBytes(path));
}

// Files that do not read: the set loaded before and its file name stay as
// they were, whatever failed.
void TestInoSet::badFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<int>("line");

    const QStringList twoTypes{"2", "\"Door\"", "2", "\"key\"", "\"opens\"", "\"Lamp\"", "0"};

    QTest::newRow("empty file") << QByteArray() << ErrorKind::PastEnd << 1;
    QTest::newRow("type count not a number") << lines({"many"}) << ErrorKind::TypeMismatch << 1;
    QTest::newRow("negative type count") << lines({"-1"}) << ErrorKind::Format << 1;
    QTest::newRow("type count beyond the file")
        << lines({"30000", "\"A\"", "0", "-1"}) << ErrorKind::Format << 1;

    QTest::newRow("cut inside the ino lists")
        << lines(twoTypes + QStringList{"0", "\"RedDoor\"", "\"12\""}) << ErrorKind::PastEnd << 11;
    QTest::newRow("cut before the second list")
        << lines(twoTypes + QStringList{"-1"}) << ErrorKind::PastEnd << 9;
    QTest::newRow("last index below -1")
        << lines(twoTypes + QStringList{"-2", "-1"}) << ErrorKind::Format << 8;
    QTest::newRow("last index beyond the file")
        << lines(twoTypes + QStringList{"2000000000", "\"a\"", "\"b\"", "\"c\""})
        << ErrorKind::Format << 8;
    // A number too large for an integer is a format error on its own line.
    QTest::newRow("huge last index")
        << lines(twoTypes + QStringList{"99999999999999999999", "-1"}) << ErrorKind::Format << 8;
    // Quoted text where a number is expected is a type mismatch, as the word many is for the type
    // count, while 1.5 counts as a format error.
    QTest::newRow("last index quoted")
        << lines(twoTypes + QStringList{"\"0\"", "-1"}) << ErrorKind::TypeMismatch << 8;
    QTest::newRow("fractional discription count")
        << lines({"1", "\"A\"", "1.5", "\"x\"", "\"y\"", "-1"}) << ErrorKind::Format << 3;
    QTest::newRow("negative discription count")
        << lines({"1", "\"A\"", "-3", "-1"}) << ErrorKind::Format << 3;
    QTest::newRow("discription count beyond the file")
        << lines({"1", "\"A\"", "99999999", "-1"}) << ErrorKind::Format << 3;
}

void TestInoSet::badFiles() {
    QFETCH(QByteArray, file);
    QFETCH(ErrorKind, kind);
    QFETCH(int, line);

    QTemporaryDir dir;
    const QString path = dir.filePath("bad.ino");
    QVERIFY(writeBytes(path, file));
    // The state starts with a set, a file name and a counting hook, and the failed open must leave
    // all three as they are.
    EditorState state;
    state.inoSet = "old.ino";
    state.inoLib = previousSet();
    int reloads = 0;
    state.inoLib.reloaded = [&] { ++reloads; };

    const Status st = openInos(state.inos(), path);
    QCOMPARE(st.kind, kind);
    QCOMPARE(st.file, path);
    // The line is where reading stopped, counted from 1.
    QCOMPARE(st.line, line);
    QCOMPARE(state.inoSet, QString("old.ino"));
    QCOMPARE(state.inoLib.inos.size(), state.inoLib.types.size());
    // Whatever failed, nothing of the file is taken.
    QVERIFY(state.inoLib.sameContents(previousSet()));
    QCOMPARE(reloads, 0);
}

void TestInoSet::cutInsideTypesChangesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.ino");
    QVERIFY(writeBytes(path, lines({"3", "\"A\"", "1", "\"a\"", "\"B\"", "2", "\"b1\""})));
    EditorState state;
    const Status st = openInos(state.inos(), path);
    QCOMPARE(st.kind, ErrorKind::PastEnd);
    QCOMPARE(st.describe(), path + ", line 8: input past end of file");
    // The set stays empty, as it was before.
    QCOMPARE(state.inoLib.typeCount(), 0);
    QVERIFY(state.inoSet.isEmpty());
}

// Inos whose type was changed after they were entered still give a file that
// reads back: one value per discription, the first values kept.
void TestInoSet::saveFitsValuesToDiscriptions() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fit.ino");
    const InoSet set =
        makeSet({{"T", {"a", "b"}}}, {{{"short", {"1"}}, {"long", {"1", "2", "3"}}, {"none", {}}}});
    QVERIFY(saveInos(set, path).ok());
    EditorState state;
    QVERIFY(openInos(state.inos(), path).ok());
    QCOMPARE(state.inoLib.inos[0],
             (QList<Ino>{{"short", {"1", ""}}, {"long", {"1", "2"}}, {"none", {"", ""}}}));

    // fittedValues does the fitting on its own: cut to n values, padded with empty strings, and
    // empty when n is 0.
    QCOMPARE(fittedValues({"1", "2", "3"}, 2), (QStringList{"1", "2"}));
    QCOMPARE(fittedValues({"1"}, 3), (QStringList{"1", "", ""}));
    QCOMPARE(fittedValues({"1"}, 0), QStringList());
}

void TestInoSet::failedSaveKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ino");
    QVERIFY(writeBytes(path, lines({"0"})));

    // A double quote inside a value cannot be written in the quoted format, so the save is refused
    // and names value 0 of ino Sign.
    const InoSet quoted = makeSet({{"T", {"a"}}}, {{{"Sign", {"say \"hi\""}}}});
    Status st = saveInos(quoted, path);
    QVERIFY(!st.ok());
    QVERIFY2(st.message.contains("value 0 of ino 'Sign'"), qPrintable(st.message));
    // The old file still holds 0, so a refused save leaves the target as it was.
    QCOMPARE(readBytes(path), lines({"0"}));

    st = saveInos(previousSet(), dir.filePath("no/such/folder/x.ino"));
    // A target in a missing folder fails as WriteFailed and still gives a non-empty description.
    QCOMPARE(st.kind, ErrorKind::WriteFailed);
    QVERIFY(!st.describe().isEmpty());
}

VARNO_TEST_MAIN(TestInoSet, QGuiApplication)
#include "tst_inoset.moc"

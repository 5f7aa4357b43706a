/*
 * Tests ValueLineWriter and ValueLineReader, which store one value per CR LF line, with strings in
 * double quotes. A writer collects values and touches the disk only at commit, which returns a
 * Status. A reader is opened on a path, or on bytes with a name. It reads values in order, and
 * each read returns a Status with the error kind, the file name and the line. The tests cover the
 * exact bytes written, each read type's conversion rules, strings that span lines, every 8-bit
 * byte, reading past the end, refusal of double quotes, and the shared rule for counts.
 */
#include "tst_io.h"
#include "varnotest.h"

#include "core/io/valuelinefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;

void TestValueLineFile::roundTripEveryType() {
    QTemporaryDir dir;
    const QString path = dir.filePath("all.txt");
    ValueLineWriter w(path);
    w.writeString("General");
    w.write16(45);
    w.writeByte(7);
    w.write16(-32768);
    w.write32(-2147483647 - 1);
    w.write32(16777215);
    w.writeString("");
    w.writeByte(255);
    // Nothing is on disk until commit; its Status says whether the whole file was written.
    QVERIFY(w.commit().ok());

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Strings are wrapped in double quotes and numbers are plain decimal. Every value, the last
    // one included, ends in CR LF.
    QCOMPARE(f.readAll(), QByteArray("\"General\"\r\n45\r\n7\r\n-32768\r\n-2147483648\r\n"
                                     "16777215\r\n\"\"\r\n255\r\n"));

    ValueLineReader r;
    QVERIFY(r.open(path).ok());
    QString s;
    int16_t a = 0;
    int32_t b = 0;
    uint8_t c = 0;
    QVERIFY(r.readString(s).ok());
    QCOMPARE(s, QString("General"));
    QVERIFY(r.read16(a).ok());
    QCOMPARE(a, int16_t(45));
    QVERIFY(r.readByte(c).ok());
    QCOMPARE(c, uint8_t(7));
    QVERIFY(r.read16(a).ok());
    QCOMPARE(a, int16_t(-32768));
    QVERIFY(r.read32(b).ok());
    QCOMPARE(b, int32_t(-2147483647 - 1));
    QVERIFY(r.read32(b).ok());
    QCOMPARE(b, 16777215);
    // s is set to "x" first so the test proves that an empty quoted string clears it rather than
    // leaving the old text.
    s = "x";
    QVERIFY(r.readString(s).ok());
    QCOMPARE(s, QString());
    QVERIFY(r.readByte(c).ok());
    QCOMPARE(c, uint8_t(255));
    // atEnd is already true right after the last value, before any read fails.
    QVERIFY(r.atEnd());
}

// What one value of the file reads as, for each wanted type.
void TestValueLineFile::readRules_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    const int ok = int(ErrorKind::None);
    QTest::newRow("empty string") << QByteArray("\"\"\r\n") << "string" << ok << "";
    // An untyped read takes an unquoted number as a number, and anything quoted as text, even
    // quoted digits.
    QTest::newRow("untyped -11") << QByteArray("-11\r\n") << "any" << ok << "number:-11";
    QTest::newRow("untyped text") << QByteArray("abc\r\n") << "any" << ok << "text:abc";
    QTest::newRow("untyped quoted number") << QByteArray("\"12\"\r\n") << "any" << ok << "text:12";
    QTest::newRow("16-bit 40000") << QByteArray("40000\r\n") << "16" << int(ErrorKind::Overflow)
                                  << "";
    QTest::newRow("16-bit 32767") << QByteArray("32767\r\n") << "16" << ok << "32767";
    QTest::newRow("byte -1") << QByteArray("-1\r\n") << "byte" << int(ErrorKind::Overflow) << "";
    QTest::newRow("byte 256") << QByteArray("256\r\n") << "byte" << int(ErrorKind::Overflow) << "";
    QTest::newRow("32-bit too big")
        << QByteArray("2147483648\r\n") << "32" << int(ErrorKind::Overflow) << "";
    // Typed number reads round halves to even, as to16 does: 2.5 reads as 2 and 3.5 as 4.
    QTest::newRow("16-bit 2.5") << QByteArray("2.5\r\n") << "16" << ok << "2";
    QTest::newRow("16-bit 3.5") << QByteArray("3.5\r\n") << "16" << ok << "4";
    QTest::newRow("16-bit spaces") << QByteArray("  12  \r\n") << "16" << ok << "12";
    QTest::newRow("16-bit 12a") << QByteArray("12a\r\n") << "16" << int(ErrorKind::TypeMismatch)
                                << "";
    // An empty line is a value of its own and reads as 0, so the 5 after it is not reached.
    QTest::newRow("16-bit empty line") << QByteArray("\r\n5\r\n") << "16" << ok << "0";
    // Unlike the untyped read, a typed number read accepts quoted digits.
    QTest::newRow("16-bit quoted") << QByteArray("\"7\"\r\n") << "16" << ok << "7";
    // A comma ends a value within a line, so "3,4" reads as 3, and text after a closing quote up
    // to the comma is dropped.
    QTest::newRow("comma ends value") << QByteArray("3,4\r\n") << "16" << ok << "3";
    QTest::newRow("comma after string") << QByteArray("\"a b\" ,x\r\n") << "string" << ok << "a b";
    // Unquoted strings lose their leading and trailing spaces.
    QTest::newRow("unquoted trailing spaces") << QByteArray("  ab  \r\n") << "string" << ok << "ab";
    // A lone LF also ends a line, and so does the end of the bytes.
    QTest::newRow("lone LF") << QByteArray("12\n") << "16" << ok << "12";
    QTest::newRow("no final line end") << QByteArray("9") << "byte" << ok << "9";
    // Bytes that hold only spaces count as past the end, not as an empty value.
    QTest::newRow("past end") << QByteArray("   ") << "16" << int(ErrorKind::PastEnd) << "";
    // A string whose closing quote never comes runs to the end and fails as PastEnd.
    QTest::newRow("unterminated string")
        << QByteArray("\"abc\r\n") << "string" << int(ErrorKind::PastEnd) << "";
}

void TestValueLineFile::readRules() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(int, kind);
    QFETCH(QString, expected);

    ValueLineReader r;
    // openBytes reads from memory; the second argument is the name that errors report as their
    // file.
    r.openBytes(bytes, "t");
    Status st;
    QString got;
    if (type == "string") {
        st = r.readString(got);
    } else if (type == "16") {
        // The start values -99 and 99 differ from every expected result, so a successful read that
        // left its output unchanged would fail the compare.
        int16_t v = -99;
        st = r.read16(v);
        got = QString::number(v);
    } else if (type == "32") {
        int32_t v = -99;
        st = r.read32(v);
        got = QString::number(v);
    } else if (type == "byte") {
        uint8_t v = 99;
        st = r.readByte(v);
        got = QString::number(v);
    } else {
        AnyValue v;
        st = r.readAny(v);
        got = v.isNumber ? "number:" + QString::number(v.number) : "text:" + v.text;
    }
    QCOMPARE(int(st.kind), kind);
    // On failure only the error kind is checked, not the output.
    if (st.ok()) QCOMPARE(got, expected);
}

void TestValueLineFile::multiLineStringThenValue() {
    QTemporaryDir dir;
    const QString path = dir.filePath("d.txt");
    ValueLineWriter w(path);
    // A string that holds CR LF spans two lines of the file.
    w.writeString("first line\r\nsecond line");
    w.write16(12);
    QVERIFY(w.commit().ok());

    ValueLineReader r;
    QVERIFY(r.open(path).ok());
    QString s;
    QVERIFY(r.readString(s).ok());
    QCOMPARE(s, QString("first line\r\nsecond line"));
    QCOMPARE(r.line(), 3);
    int16_t v = 0;
    QVERIFY(r.read16(v).ok());
    QCOMPARE(v, int16_t(12));
}

void TestValueLineFile::everyByteSurvives() {
    QByteArray raw;
    // Every byte value except NUL and the double quote goes into one quoted string.
    for (int b = 1; b <= 255; ++b)
        if (b != '"') raw.append(char(b));
    QByteArray file = "\"" + raw + "\"\r\n";

    ValueLineReader r;
    r.openBytes(file, "bytes");
    QString s;
    QVERIFY(r.readString(s).ok());
    // Each byte becomes exactly one character, so the sizes match.
    QCOMPARE(s.size(), raw.size());

    QTemporaryDir dir;
    ValueLineWriter w(dir.filePath("b.txt"));
    w.writeString(s);
    // bytes() gives what commit would write, so writing the string back must reproduce the bytes
    // that were read.
    QCOMPARE(w.bytes(), file);
    QVERIFY(w.commit().ok());
}

void TestValueLineFile::pastEndIsAnError() {
    ValueLineReader r;
    r.openBytes("1\r\n2\r\n", "f");
    int16_t v = 0;
    QVERIFY(r.read16(v).ok());
    QVERIFY(r.read16(v).ok());
    QVERIFY(r.atEnd());
    const Status st = r.read16(v);
    QCOMPARE(st.kind, ErrorKind::PastEnd);
    QCOMPARE(st.line, 3);
}

void TestValueLineFile::missingFileIsNotFound() {
    ValueLineReader r;
    // A path inside a folder that does not exist gives FileNotFound, and the status keeps the path
    // exactly as given.
    const Status st = r.open("/nonexistent/folder/none.map");
    QCOMPARE(st.kind, ErrorKind::FileNotFound);
    QCOMPARE(st.file, QString("/nonexistent/folder/none.map"));
}

void TestValueLineFile::errorsCarryFileAndLine() {
    ValueLineReader r;
    r.openBytes("\"a\r\nb\"\r\n5\r\nxx\r\n", "set.gef");
    QString s;
    int16_t v = 0;
    QVERIFY(r.readString(s).ok());
    QVERIFY(r.read16(v).ok());
    const Status st = r.read16(v);
    QCOMPARE(st.kind, ErrorKind::TypeMismatch);
    QCOMPARE(st.line, 4);
    QCOMPARE(st.file, QString("set.gef"));
    QVERIFY(st.describe().startsWith("set.gef, line 4: "));
}

void TestValueLineFile::writerRefusesDoubleQuote() {
    QTemporaryDir dir;
    const QString path = dir.filePath("q.txt");
    ValueLineWriter w(path);
    w.write16(1);
    // The second argument names the value in the error message.
    w.writeString("say \"hi\"", "the map name");
    // The refusal only shows at commit, and then nothing is written, not even the 1 before the bad
    // string.
    const Status st = w.commit();
    QCOMPARE(st.kind, ErrorKind::Format);
    QVERIFY(st.message.contains("the map name"));
    QVERIFY(!QFile::exists(path));

    // A name given as a pattern and an index is made for the first refusal.
    ValueLineWriter named(path);
    // With a pattern and an index, %1 in the name is filled with that value's index.
    named.writeString("plain", "the name of tile group %1", 3);
    named.writeString("a\"b", "the name of tile group %1", 7);
    named.writeString("c\"d", "the name of tile group %1", 8);
    const Status first = named.commit();
    QVERIFY2(first.message.startsWith("the name of tile group 7 holds a double quote"),
             qPrintable(first.message));
    QCOMPARE(first.line, 2);
    QVERIFY(!QFile::exists(path));
}

void TestValueLineFile::failedCommitKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ValueLineWriter bad(path);
    bad.writeString("a\"b");
    QVERIFY(!bad.commit().ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A refused commit leaves the existing file untouched.
    QCOMPARE(f.readAll(), QByteArray("old"));

    ValueLineWriter nowhere(dir.filePath("no/such/folder/x.txt"));
    nowhere.write16(1);
    // For a writer, a target folder that does not exist gives WriteFailed, unlike the reader's
    // FileNotFound.
    QCOMPARE(nowhere.commit().kind, ErrorKind::WriteFailed);
}

// Counts are checked before anything is sized, by one rule for every reader.
void TestValueLineFile::readCount_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lastIndex");
    QTest::addColumn<bool>("round");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    const int ok = int(ErrorKind::None), fmt = int(ErrorKind::Format),
              mis = int(ErrorKind::TypeMismatch);
    QTest::newRow("count that fits")
        << QByteArray("2\r\na\r\nb\r\n") << false << false << false << ok << 2;
    // A count larger than the values left in the file is a Format error: only one line follows the
    // 9.
    QTest::newRow("count beyond the file")
        << QByteArray("9\r\na\r\n") << false << false << false << fmt << 0;
    // With lastIndex set, the number is the last index, so 3 means four values, more than the one
    // line that follows.
    QTest::newRow("last index beyond the file")
        << QByteArray("3\r\na\r\n") << true << false << false << fmt << 0;
    // rule.min is -1 in every row, so a last index of -1 is allowed and gives an empty range.
    QTest::newRow("last index -1 is empty")
        << QByteArray("-1\r\n") << true << false << false << ok << -1;
    QTest::newRow("below the minimum")
        << QByteArray("-2\r\n") << true << false << false << fmt << 0;
    // Fractions are refused unless roundFractions is set; with it, 1.5 rounds to 2, which the two
    // lines after it satisfy.
    QTest::newRow("fraction refused")
        << QByteArray("1.5\r\na\r\nb\r\n") << false << false << false << fmt << 0;
    QTest::newRow("fraction rounded")
        << QByteArray("1.5\r\na\r\nb\r\n") << false << true << false << ok << 2;
    // A quoted count is a TypeMismatch unless quotedNumbers is set.
    QTest::newRow("quoted refused")
        << QByteArray("\"1\"\r\na\r\n") << false << false << false << mis << 0;
    QTest::newRow("quoted taken") << QByteArray("\"1\"\r\na\r\n") << false << false << true << ok
                                  << 1;
    QTest::newRow("text") << QByteArray("many\r\n") << false << false << false << mis << 0;
}

void TestValueLineFile::readCount() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lastIndex);
    QFETCH(bool, round);
    QFETCH(bool, quoted);
    QFETCH(int, kind);
    QFETCH(int, value);
    ValueLineReader r;
    r.openBytes(bytes, "c");
    CountRule rule;
    rule.min = -1;
    rule.lastIndex = lastIndex;
    rule.roundFractions = round;
    rule.quotedNumbers = quoted;
    // out starts at 99, so every successful row must overwrite it.
    qint64 out = 99;
    const Status st = r.readCount("the count", rule, out);
    QCOMPARE(int(st.kind), kind);
    if (st.ok())
        QCOMPARE(out, qint64(value));
    else
        QCOMPARE(st.line, 1);
}

// Runs without an application object.
VARNO_TEST_APPLESS_MAIN(TestValueLineFile)

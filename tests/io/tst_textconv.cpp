/*
 * Tests the text conversions that the file code relies on. It covers parsing text into 16-bit,
 * 32-bit, byte and real values, with a status for type mismatch or overflow, and taking the
 * leading number out of text. It also checks telling whether text is numeric, printing numbers,
 * rounding, and deciding whether a text can be stored through cp1252. Each data table pairs an
 * input with the status or value it must give.
 */
#include "tst_io.h"
#include "varnotest.h"

#include "core/io/cp1252.h"
#include "core/io/textconv.h"

#include <QTest>

using namespace varno;

void TestTextConv::to16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("value");
    const int ok = int(ConvError::None), mis = int(ConvError::TypeMismatch),
              over = int(ConvError::Overflow);
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; negatives do the same,
    // so -2.5 gives -2.
    QTest::newRow("2.5") << "2.5" << ok << 2;
    QTest::newRow("3.5") << "3.5" << ok << 4;
    QTest::newRow("-2.5") << "-2.5" << ok << -2;
    QTest::newRow("-3.5") << "-3.5" << ok << -4;
    QTest::newRow("spaces") << " 12 " << ok << 12;
    QTest::newRow("12a") << "12a" << mis << 0;
    QTest::newRow("empty") << "" << mis << 0;
    QTest::newRow("sign only") << "-" << mis << 0;
    QTest::newRow("point only") << "." << mis << 0;
    QTest::newRow("plus") << "+7" << ok << 7;
    // A thousands comma or an exponent is not accepted; the whole text must be one plain decimal
    // apart from spaces and a sign.
    QTest::newRow("thousands") << "1,000" << mis << 0;
    QTest::newRow("exponent") << "1e3" << mis << 0;
    // 40000 is above 32767, the top of a signed 16-bit value, so it reports an overflow rather
    // than a clipped value.
    QTest::newRow("40000") << "40000" << over << 0;
    QTest::newRow("-32768") << "-32768" << ok << -32768;
    // Rounding comes before the range check: 32767.5 rounds to 32768, which no longer fits.
    QTest::newRow("32767.5 rounds up") << "32767.5" << over << 0;
    QTest::newRow("huge") << "99999999999999999999999" << over << 0;
}

void TestTextConv::to16() {
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(int, value);
    const auto c = varno::to16(text);
    QCOMPARE(int(c.error), error);
    // The value is compared only on success; failing rows list 0, but that 0 is never checked.
    if (c.ok()) QCOMPARE(int(c.value), value);
}

void TestTextConv::otherWidths() {
    QCOMPARE(toByte("-1").error, ConvError::Overflow);
    QCOMPARE(toByte("255").value, uint8_t(255));
    // 0.5 rounds half to even, so it gives 0.
    QCOMPARE(toByte("0.5").value, uint8_t(0));
    // Writing -2147483647 - 1 gives the 32-bit minimum without the literal 2147483648, which does
    // not fit an int.
    QCOMPARE(to32("-2147483648").value, int32_t(-2147483647 - 1));
    QCOMPARE(to32("2147483648").error, ConvError::Overflow);
    QCOMPARE(toReal(" 2.25 ").value, 2.25);
    QCOMPARE(toReal("x").error, ConvError::TypeMismatch);
}

void TestTextConv::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("12a") << "12a" << 12.0;
    // Spaces between digits are skipped, so " 1 2 3x" reads as 123, and reading stops at the first
    // other character.
    QTest::newRow("spaces inside") << " 1 2 3x" << 123.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("fraction") << "-2.5kg" << -2.5;
    // A second point ends the number, so "1.5.3" gives 1.5.
    QTest::newRow("two points") << "1.5.3" << 1.5;
    QTest::newRow("sign alone") << "-x" << 0.0;
}

void TestTextConv::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(varno::leadingNumber(text), value);
}

void TestTextConv::isNumeric() {
    QVERIFY(varno::isNumeric("12"));
    QVERIFY(varno::isNumeric(" -1.5 "));
    QVERIFY(!varno::isNumeric(""));
    QVERIFY(!varno::isNumeric("12a"));
    // No range is checked here, so a value too big for 32 bits still counts as numeric.
    QVERIFY(varno::isNumeric("99999999999"));
}

void TestTextConv::textOf() {
    QCOMPARE(varno::textOf(-45), QString("-45"));
    QCOMPARE(varno::textOf(0), QString("0"));
    // Reals print with 15 significant digits. Whole reals print with no fraction part, so 200.0
    // gives "200" and -0.0 gives "0".
    QCOMPARE(varno::textOf(2.0 / 3.0), QString("0.666666666666667"));
    QCOMPARE(varno::textOf(200.0), QString("200"));
    QCOMPARE(varno::textOf(-0.0), QString("0"));
    QCOMPARE(varno::textOf(1.25), QString("1.25"));
}

void TestTextConv::rounding() {
    QCOMPARE(roundHalfEven(2.5), 2.0);
    QCOMPARE(roundHalfEven(3.5), 4.0);
    QCOMPARE(roundHalfEven(-2.5), -2.0);
    QCOMPARE(roundHalfEven(-3.5), -4.0);
    QCOMPARE(roundHalfEven(1.4), 1.0);
    // floor goes toward minus infinity, so -0.5 gives -1.
    QCOMPARE(varno::floor(-0.5), -1.0);
    QCOMPARE(varno::floor(1.9), 1.0);
}

void TestTextConv::fileTextProblem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");
    QTest::newRow("plain") << "guard_1" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("latin-1") << QString::fromUtf8("G\u00e4rten \u00ff") << true;
    // Characters outside Latin-1 that cp1252 holds, such as the euro sign, the en dash and curly
    // quotes, are storable; Greek letters and emoji are not.
    QTest::newRow("euro and dashes") << QString::fromUtf8("\u20ac \u2013 \u201c") << true;
    // A double quote is refused even though cp1252 can hold it.
    QTest::newRow("double quote") << "say \"hi\"" << false;
    QTest::newRow("greek") << QString::fromUtf8("\u03b1") << false;
    QTest::newRow("emoji") << QString::fromUtf8("\U0001F600") << false;
}

void TestTextConv::fileTextProblem() {
    QFETCH(QString, text);
    QFETCH(bool, storable);
    const QString problem = varno::fileTextProblem(text);
    QCOMPARE(problem.isEmpty(), storable);
    // Every storable text must come back unchanged through a cp1252 round trip.
    if (storable) QCOMPARE(fromCp1252(toCp1252(text)), text);
}

// Runs without an application object.
VARNO_TEST_APPLESS_MAIN(TestTextConv)

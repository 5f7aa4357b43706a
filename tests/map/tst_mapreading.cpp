// The fast way of reading a map against the generic one: same map, same
// problems on the same lines, same questions, whatever the bytes.

#include "editor/map/mapdoc.h"
#include "editor/session/mapopen.h"
#include "editor/ui/scripteddialogs.h"
#include "mapfixture.h"

#include <QRandomGenerator>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// A 3 x 3 map whose objects use every optional field: plain, with ID,
// launcher, sprite and stored size, and with a size taken from a sprite.
QStringList smallMapValues() {
    QStringList l = {"\"\"", "\"\"", "\"\"", "\"\"", "\"Small\"", "\"two\r\nlines\""};
    l << "2"
      << "2";
    for (const char* cell : {"0", "255", "17", "3", "99", "100", "1", "0", "42"})
        l << cell;
    l << "4";
    l << "\"\""
      << "0"
      << "1"
      << "150"
      << "-20"
      << "\"v\"";
    l << "\"grp\""
      << "1"
      << "2"
      << "-32768"
      << "32767"
      << "\"door\""
      << "\"door\""
      << "3"
      << "1"
      << "0"
      << "200"
      << "255"
      << "1200"
      << "800"
      << "\"a\""
      << "\"\"";
    l << "\"grp\""
      << "2"
      << "0"
      << "5"
      << "6"
      << "0"
      << "9"
      << "8"
      << "7";
    l << "\"\""
      << "0"
      << "4"
      << "7"
      << "8"
      << "\"door\"";
    return l;
}

EditorState smallMapState() {
    EditorState state;
    state.entieLib.appendEntie(makeEntie(0, 40, 1));
    state.entieLib.appendEntie(makeEntie(7, 1001, 2));
    state.entieLib.appendEntie(makeEntie(4, 40, 0));
    state.spriteLib.sprites = {SpriteRec{"s.bmp", 0, 1, 2}};
    state.spriteLib.spritePics = {QImage(17, 34, QImage::Format_RGB32)};
    return state;
}

// What one open gave, laid out for comparing.
QStringList outcome(const MapDoc& doc, const OpenMapResult& r, const ScriptedDialogs& dialogs) {
    QStringList out;
    out << QString("hidden %1 reloaded %2 complete %3 caption %4")
               .arg(r.hidden)
               .arg(r.entieSetReloaded)
               .arg(r.complete)
               .arg(r.caption);
    for (const Status& s : r.problems)
        out << QString("problem %1 %2:%3: %4")
                   .arg(int(s.kind))
                   .arg(s.file)
                   .arg(s.line)
                   .arg(s.message);
    out << QString("questions %1").arg(dialogs.messages.size());
    out << QString("size %1 x %2 name %3 discription %4 file %5")
               .arg(doc.mapW)
               .arg(doc.maph)
               .arg(doc.mapName, doc.mapDiscription, doc.filePath);
    const std::vector<uint8_t>& cells = doc.tileMap.cells();
    out << QString("grid %1 x %2: ").arg(doc.tileMap.columns()).arg(doc.tileMap.rows()) +
               QString::fromLatin1(
                   QByteArray(reinterpret_cast<const char*>(cells.data()), qsizetype(cells.size()))
                       .toHex());
    out << QString("objects %1 of %2").arg(doc.objCount()).arg(doc.objs.size());
    for (const MapObj& o : doc.objs)
        out << QString("%1|%2|%3 %4 %5 %6|%7|%8 %9|")
                       .arg(o.group)
                       .arg(o.entie)
                       .arg(o.state)
                       .arg(o.x)
                       .arg(o.y)
                       .arg(o.id)
                       .arg(o.target)
                       .arg(o.action)
                       .arg(o.sprite) +
                   QString("%1 %2 %3|%4 %5|")
                       .arg(o.spriteByte1)
                       .arg(o.spriteByte2)
                       .arg(o.spriteByte3)
                       .arg(o.w)
                       .arg(o.h) +
                   o.values.join(QChar(0x1F)) + QString("|%1").arg(o.values.size());
    return out;
}

struct Opened {
    MapDoc doc;
    OpenMapResult result;
    QStringList outcome;
};

// Opens `bytes` as a map with a fresh copy of `state`, every question
// answered by `answer`; `dropValues` empties the objects' discription values
// before the outcome is laid out.
Opened openBytes(MapFixture& fx, const EditorState& state, const QByteArray& bytes, MapReading how,
                 MsgResult answer, bool dropValues = false) {
    const QString path = fx.mapPath("t.map");
    MapFixture::writeFile(path, bytes);
    EditorState st;
    static_cast<Workspace&>(st) = state;
    st.appDir = fx.tmp.path();
    ScriptedDialogs dialogs;
    for (int i = 0; i < 40; ++i)
        dialogs.answerMessage(answer);
    Opened o;
    o.result = openmap(o.doc, st, dialogs, path, how);
    if (dropValues)
        for (MapObj& obj : o.doc.objs)
            obj.values.clear();
    o.outcome = outcome(o.doc, o.result, dialogs);
    return o;
}

// Whether two outcomes are equal; the first difference is told.
bool sameOutcome(const Opened& a, const char* aName, const Opened& b, const char* bName) {
    if (a.outcome == b.outcome) return true;
    for (qsizetype i = 0; i < qMax(a.outcome.size(), b.outcome.size()); ++i) {
        if (a.outcome.value(i) == b.outcome.value(i)) continue;
        qWarning("%s: %s\n%s: %s", aName, qPrintable(a.outcome.value(i)), bName,
                 qPrintable(b.outcome.value(i)));
        break;
    }
    return false;
}

// Opens `bytes` every way with both answers and compares: the generic way
// gives what the fast way gives, and the checking way the same but for the
// discription values it does not keep. Returns the fast open answered No.
Opened compareBoth(MapFixture& fx, const EditorState& state, const QByteArray& bytes) {
    Opened fastNo;
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        Opened fast = openBytes(fx, state, bytes, MapReading::Fast, answer);
        const Opened generic = openBytes(fx, state, bytes, MapReading::Generic, answer);
        const Opened fastNoValues = openBytes(fx, state, bytes, MapReading::Fast, answer, true);
        const Opened checked = openBytes(fx, state, bytes, MapReading::Check, answer);
        if (!sameOutcome(fast, "fast", generic, "generic") ||
            !sameOutcome(fastNoValues, "fast", checked, "check"))
            return Opened{}; // caller sees an empty outcome
        if (answer == MsgResult::No) fastNo = std::move(fast);
    }
    return fastNo;
}

QByteArray replaced(QStringList values, int index, const QString& with) {
    values[index] = with;
    return valueLines(values);
}

// A 21 x 31 map without objects whose cells fill many lines: numbers of one
// to three digits, every third ended by a line feed alone. Cell `damaged`
// (-1: none) is replaced by `damage`, line end included.
constexpr int kLargerCells = 21 * 31;
QByteArray largerMap(int damaged = -1, const QByteArray& damage = {}) {
    QByteArray bytes =
        valueLines({"\"\"", "\"\"", "\"\"", "\"\"", "\"Larger\"", "\"\"", "20", "30"});
    for (int i = 0; i < kLargerCells; ++i) {
        if (i == damaged) {
            bytes += damage;
            continue;
        }
        bytes += QByteArray::number((i * 37 + i / 7) % 256);
        bytes += i % 3 == 0 ? "\n" : "\r\n";
    }
    return bytes + "0\r\n";
}

} // namespace

class TestMapReading : public QObject {
    Q_OBJECT

private slots:
    void theSmallMapReadsWholeBothWays() {
        MapFixture fx;
        const Opened o = compareBoth(fx, smallMapState(), valueLines(smallMapValues()));
        QVERIFY(!o.outcome.isEmpty());
        QVERIFY2(o.result.complete, qPrintable(o.outcome.join('\n')));
        QCOMPARE(o.doc.objCount(), int16_t(4));
        QCOMPARE(o.doc.tileMap.at(1, 0), uint8_t(255));
        QCOMPARE(o.doc.objs[1].x, int16_t(-32768));
        QCOMPARE(o.doc.objs[1].values, QStringList({"a", ""}));
        QCOMPARE(o.doc.objs[2].w, int16_t(22));
    }

    void everyPrefixReadsAlikeBothWays() {
        MapFixture fx;
        const EditorState state = smallMapState();
        const QByteArray whole = valueLines(smallMapValues());
        for (qsizetype n = 0; n <= whole.size(); ++n) {
            const Opened o = compareBoth(fx, state, whole.left(n));
            QVERIFY2(!o.outcome.isEmpty(), qPrintable(QString("prefix of %1 bytes").arg(n)));
        }
    }

    void damagedFilesReadAlikeBothWays_data() {
        QTest::addColumn<QByteArray>("file");
        // The line of the first problem, where the value that failed starts;
        // 0 where the line is not the point of the row.
        QTest::addColumn<int>("firstLine");
        const QStringList v = smallMapValues();
        // Line 1 holds value 0; the description takes two lines.
        auto lineOf = [](int index) { return index + 1 + (index > 5 ? 1 : 0); };
        const int cell = 8 + 4, count = 17, objectX = 21;
        QTest::newRow("byte 256 in a cell") << replaced(v, cell, "256") << lineOf(cell);
        QTest::newRow("letter in a cell") << replaced(v, cell, "x") << lineOf(cell);
        QTest::newRow("negative cell") << replaced(v, cell, "-1") << lineOf(cell);
        QTest::newRow("cell in quotes") << replaced(v, cell, "\"7\"") << 0;
        QTest::newRow("cell with blanks") << replaced(v, cell, " \t7 ") << 0;
        QTest::newRow("cell with a fraction") << replaced(v, cell, "2.5") << 0;
        QTest::newRow("empty cell") << replaced(v, cell, "") << 0;
        QTest::newRow("cell of twelve digits") << replaced(v, cell, "000000000007") << 0;
        QTest::newRow("cell of six digits") << replaced(v, cell, "000007") << 0;
        QTest::newRow("cell minus zero") << replaced(v, cell, "-0") << 0;
        QTest::newRow("cell of a minus alone") << replaced(v, cell, "-") << lineOf(cell);
        QTest::newRow("count larger than the file") << replaced(v, count, "999") << lineOf(count);
        QTest::newRow("negative count") << replaced(v, count, "-1") << lineOf(count);
        QTest::newRow("position overflows") << replaced(v, objectX, "40000") << lineOf(objectX);
        QTest::newRow("position under the limit")
            << replaced(v, objectX, "-32769") << lineOf(objectX);
        QTest::newRow("entie the set lacks") << replaced(v, 19, "9") << 0;
        QTest::newRow("text after a string") << replaced(v, 18, "\"g\"junk") << 0;
        QTest::newRow("string over two lines") << replaced(v, 18, "\"g\r\nh\nk\rl\"") << 0;
        QTest::newRow("string with high bytes")
            << replaced(v, 18, QString::fromLatin1("\"\x80\xff\x9d\"")) << 0;
        QTest::newRow("string not closed") << replaced(v, 29, "\"door") << 0;
        QTest::newRow("string not closed at the end") << replaced(v, 54, "\"door") << 0;
        QTest::newRow("number where a text goes") << replaced(v, 29, "12") << 0;
        QTest::newRow("size beyond the file") << replaced(v, 6, "300") << lineOf(6);
        QTest::newRow("size as a letter") << replaced(v, 7, "y") << lineOf(7);

        const QByteArray crlf = valueLines(v);
        QByteArray lf = crlf;
        lf.replace("\r\n", "\n");
        QTest::newRow("line feeds only") << lf << 0;
        QByteArray cr = crlf;
        cr.replace("\r\n", "\r");
        QTest::newRow("carriage returns only") << cr << 0;
        QTest::newRow("commas between values") << QByteArray(crlf).replace("\r\n", ",") << 0;
        QTest::newRow("no final line end") << crlf.chopped(2) << 0;
        QTest::newRow("blank lines at the end") << crlf + "\r\n \r\n" << 0;
    }

    void damagedFilesReadAlikeBothWays() {
        QFETCH(QByteArray, file);
        QFETCH(int, firstLine);
        MapFixture fx;
        const Opened o = compareBoth(fx, smallMapState(), file);
        QVERIFY(!o.outcome.isEmpty());
        if (firstLine > 0) {
            QVERIFY(!o.result.problems.isEmpty());
            QCOMPARE(o.result.problems.first().line, firstLine);
        }
    }

    // Long runs of cells are read many at a time: a damaged cell anywhere in
    // them, or the file cut anywhere, reads as the generic way reads it.
    void damagedCellsOfALargerMapReadAlikeBothWays_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("none") << -1 << QByteArray();
        const std::pair<const char*, QByteArray> damages[] = {{"256", "256\r\n"},
                                                              {"letter", "x\r\n"},
                                                              {"empty", "\r\n"},
                                                              {"four digits", "1234\n"},
                                                              {"blank first", " 7\r\n"},
                                                              {"two returns", "7\r\r\n"},
                                                              {"lone return", "7\r"},
                                                              {"minus", "-1\r\n"},
                                                              {"leading zero", "007\n"},
                                                              {"empty line after", "7\n\n"},
                                                              {"comma", "7,8\r\n"},
                                                              {"high byte", "7\xe9\r\n"},
                                                              {"letter after a digit", "7A\r\n"}};
        // Cells at many places of a column (31 a column), so that runs read
        // many at a time meet the damage first, last and in between.
        for (int cell : {0, 40, 70, 100, 160, 345, kLargerCells - 1})
            for (const auto& [name, bytes] : damages)
                QTest::newRow(qPrintable(QString("%1 at cell %2").arg(name).arg(cell)))
                    << cell << bytes;
    }

    void damagedCellsOfALargerMapReadAlikeBothWays() {
        QFETCH(int, cell);
        QFETCH(QByteArray, damage);
        MapFixture fx;
        const Opened o = compareBoth(fx, EditorState(), largerMap(cell, damage));
        QVERIFY(!o.outcome.isEmpty());
        if (cell < 0) QVERIFY2(o.result.complete, qPrintable(o.outcome.join('\n')));
    }

    // Maps whose values all leave the fast path and that end in a long
    // blank tail: every value is read the generic way, at the place and
    // line the fast way stands at, and the tail is not walked once a value.
    void valuesOffTheFastPathBeforeABlankTailReadAlikeBothWays_data() {
        QTest::addColumn<QByteArray>("file");
        QByteArray blankFirst = largerMap();
        blankFirst.replace("\n", "\n ");
        blankFirst.chop(1);
        QTest::newRow("a blank before every value, 256 KB of CR LF")
            << blankFirst + QByteArray(128 * 1024, '\n').replace("\n", "\r\n");
        QByteArray returns = largerMap();
        returns.replace("\r\n", "\r").replace('\n', '\r');
        QTest::newRow("carriage returns only, 1,000 more") << returns + QByteArray(1000, '\r');
        QTest::newRow("carriage returns only, blanks and returns after")
            << returns + QByteArray(3000, ' ').replace("   ", " \r\t");
    }

    void valuesOffTheFastPathBeforeABlankTailReadAlikeBothWays() {
        QFETCH(QByteArray, file);
        MapFixture fx;
        const Opened o = compareBoth(fx, EditorState(), file);
        QVERIFY(!o.outcome.isEmpty());
        QVERIFY2(o.result.complete, qPrintable(o.outcome.join('\n')));
        for (int i = 0; i < kLargerCells; ++i)
            QCOMPARE(int(o.doc.tileMap.at(i % 31, i / 31)), (i * 37 + i / 7) % 256);
    }

    void cellsLandInTheirColumnsAndRows_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // Blocks of many columns and rows are stored at once: sizes with
        // whole blocks, parts of blocks and both.
        QTest::newRow("70 x 40") << 70 << 40;
        QTest::newRow("64 x 16") << 64 << 16;
        QTest::newRow("129 x 33") << 129 << 33;
        QTest::newRow("17 x 200") << 17 << 200;
        QTest::newRow("1 x 50") << 1 << 50;
    }

    void cellsLandInTheirColumnsAndRows() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        // The file holds the cells column by column; cell i is (i * 7 + i / 13) % 256.
        QByteArray bytes = valueLines({"\"\"", "\"\"", "\"\"", "\"\"", "\"Cells\"", "\"\"",
                                       QString::number(columns - 1), QString::number(rows - 1)});
        for (int i = 0; i < columns * rows; ++i)
            bytes += QByteArray::number((i * 7 + i / 13) % 256) + "\r\n";
        bytes += "0\r\n";
        MapFixture fx;
        const Opened o = compareBoth(fx, EditorState(), bytes);
        QVERIFY(!o.outcome.isEmpty());
        QVERIFY(o.result.complete);
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                const int i = c * rows + r;
                QCOMPARE(int(o.doc.tileMap.at(r, c)), (i * 7 + i / 13) % 256);
            }
    }

    void cutsOfALargerMapReadAlikeBothWays() {
        MapFixture fx;
        const QByteArray whole = largerMap();
        for (qsizetype n = whole.size(); n > 0; n -= 1 + n % 61) {
            const Opened o = compareBoth(fx, EditorState(), whole.left(n));
            QVERIFY2(!o.outcome.isEmpty(), qPrintable(QString("prefix of %1 bytes").arg(n)));
        }
    }

    void randomlyDamagedFilesReadAlikeBothWays() {
        // Bytes that change how a value reads, and any byte at all.
        const QByteArray telling("\"\r\n ,-09a\t.");
        MapFixture fx;
        const EditorState state = smallMapState();
        const QByteArray whole = valueLines(smallMapValues());
        QRandomGenerator rng(19);
        for (int round = 0; round < 300; ++round) {
            QByteArray file = whole;
            const int changes = 1 + int(rng.bounded(3));
            for (int i = 0; i < changes; ++i) {
                const qsizetype at = rng.bounded(int(file.size()));
                const char byte = rng.bounded(2) ? telling[rng.bounded(int(telling.size()))]
                                                 : char(rng.bounded(256));
                if (rng.bounded(4) == 0)
                    file.insert(at, byte);
                else
                    file[at] = byte;
            }
            const Opened o = compareBoth(fx, state, file);
            QVERIFY2(!o.outcome.isEmpty(), file.toPercentEncoding().constData());
        }
    }

    void equalTextsShareOneString() {
        // The fast way keeps one string for the ID "door", its target and
        // the value that repeats it, and none for an empty group.
        MapFixture fx;
        const Opened o = compareBoth(fx, smallMapState(), valueLines(smallMapValues()));
        QVERIFY(o.result.complete);
        const QString& id = o.doc.objs[1].id;
        QCOMPARE(id, QString("door"));
        QCOMPARE(o.doc.objs[1].target.constData(), id.constData());
        QCOMPARE(o.doc.objs[3].values[0].constData(), id.constData());
        QCOMPARE(o.doc.objs[2].group.constData(), o.doc.objs[1].group.constData());
        QVERIFY(o.doc.objs[0].group.isNull());
    }
};

VARNO_TEST_MAIN(TestMapReading, QGuiApplication)
#include "tst_mapreading.moc"

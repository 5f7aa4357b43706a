#include "cli/tool.h"
#include "core/io/paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "varnotest.h"

using namespace varno;

namespace {

struct FormatRun {
    int status = 0;
    QString out;
    QString err;
};

FormatRun runCheck(const QStringList& args) {
    FormatRun run;
    QTextStream out(&run.out), err(&run.err);
    run.status = runTool(args, out, err);
    out.flush();
    err.flush();
    return run;
}

// Replaces the first `from` in the file by `to`; false when it is not there.
bool replaceInFile(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype at = bytes.indexOf(from);
    if (at < 0) return false;
    bytes.replace(at, from.size(), to);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The 1-based line of the file that starts at the first `text`, 0 without.
int lineOf(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(text);
    return at < 0 ? 0 : int(bytes.left(at).count('\n')) + 1;
}

// A copy of the sample game in `dir` whose maps/checked.map has a problem
// (its first cell holds a tile the set lacks, line 10) and a warning (the
// trigger targets an ID no object has); `warningLine` gets the warning's
// line. Returns the map's path, empty when the set-up failed.
QString mapWithProblemAndWarning(const QTemporaryDir& dir, int& warningLine) {
    if (runCheck({"make-sample", dir.path()}).status != 0) return {};
    const QString path = dir.filePath("maps/checked.map");
    if (!QFile::copy(dir.filePath("maps/village.map"), path)) return {};
    // The trigger's ID, then its target.
    if (!replaceInFile(path, "\"door_bell\"\r\n\"house_door\"\r\n",
                       "\"door_bell\"\r\n\"nowhere\"\r\n"))
        return {};
    warningLine = lineOf(path, "\"nowhere\"");
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    lines[9] = "200\r";
    f.seek(0);
    f.write(lines.join('\n'));
    return path;
}

// A GitHub Actions workflow command as the runner reads it.
const QRegularExpression
    kAnnotation(QStringLiteral("^::(error|warning) file=([^,:]*)(?:,line=(\\d+))?::(.*)$"));

// The text of an escaped property or message: each "%" and two hex digits
// is the character they give.
QString githubUnescaped(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        const int code = text.mid(i + 1, 2).toInt(&ok, 16);
        if (text[i] == u'%' && i + 2 < text.size() && ok) {
            plain += QChar(code);
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

struct Annotation {
    QString level;
    QString file;
    int line = 0;
    QString message;
};

// Every line of `out` parsed as an annotation; a line that is none fails.
QList<Annotation> annotations(const QString& out, bool& allParsed) {
    QList<Annotation> list;
    allParsed = true;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = kAnnotation.match(line);
        if (!m.hasMatch()) {
            allParsed = false;
            continue;
        }
        list << Annotation{m.captured(1), githubUnescaped(m.captured(2)), m.captured(3).toInt(),
                           githubUnescaped(m.captured(4))};
    }
    return list;
}

// A JUnit report's test cases as an XML reader reads them.
struct JunitCase {
    QString name;
    QString failure;
    QString systemOut;
};

struct JunitReport {
    bool wellFormed = false;
    int tests = -1;
    int failures = -1;
    QList<JunitCase> cases;
};

JunitReport readJunit(const QString& xml) {
    JunitReport report;
    QXmlStreamReader r(xml);
    QString inside;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto name = r.name();
            if (name == QLatin1String("testsuite")) {
                report.tests = r.attributes().value("tests").toInt();
                report.failures = r.attributes().value("failures").toInt();
            } else if (name == QLatin1String("testcase")) {
                report.cases << JunitCase{r.attributes().value("name").toString(), {}, {}};
            } else if (name == QLatin1String("failure") || name == QLatin1String("system-out")) {
                const QString text = r.readElementText();
                if (!report.cases.isEmpty())
                    (name == QLatin1String("failure") ? report.cases.last().failure
                                                      : report.cases.last().systemOut) = text;
            }
        }
    }
    report.wellFormed = !r.hasError();
    return report;
}

} // namespace

class TestCheckFormats : public QObject {
    Q_OBJECT
private slots:
    // Both formats tell the problem and the warning of a map with their
    // lines, fail the run as the text does, and with --strict make the
    // warning a problem.
    void problemAndWarning_data() {
        QTest::addColumn<bool>("strict");
        QTest::newRow("plain") << false;
        QTest::newRow("strict") << true;
    }

    void problemAndWarning() {
        QFETCH(bool, strict);
        QTemporaryDir dir;
        int warningLine = 0;
        const QString path = mapWithProblemAndWarning(dir, warningLine);
        QVERIFY(!path.isEmpty());
        QVERIFY(warningLine > 10);
        const QString clean = dir.filePath("maps/village.map");
        const QStringList strictArg = strict ? QStringList{"--strict"} : QStringList{};

        const FormatRun github = runCheck(QStringList{"check", "--format", "github"} + strictArg +
                                          QStringList{path, clean});
        QCOMPARE(github.status, 1);
        QVERIFY2(github.err.isEmpty(), qPrintable(github.err));
        bool parsed = false;
        const QList<Annotation> notes = annotations(github.out, parsed);
        QVERIFY2(parsed, qPrintable(github.out));
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].level, QStringLiteral("error"));
        QCOMPARE(notes[0].file, path);
        QCOMPARE(notes[0].line, 10);
        QVERIFY2(notes[0].message.startsWith("the cell at column 0, row 0 holds tile 200"),
                 qPrintable(notes[0].message));
        QCOMPARE(notes[1].level, strict ? QStringLiteral("error") : QStringLiteral("warning"));
        QCOMPARE(notes[1].file, path);
        QCOMPARE(notes[1].line, warningLine);
        QVERIFY(notes[1].message.contains("targets \"nowhere\""));

        const FormatRun junit = runCheck(QStringList{"check", "--format", "junit"} + strictArg +
                                         QStringList{path, clean});
        QCOMPARE(junit.status, 1);
        QVERIFY2(junit.err.isEmpty(), qPrintable(junit.err));
        const JunitReport report = readJunit(junit.out);
        QVERIFY2(report.wellFormed, qPrintable(junit.out));
        QCOMPARE(report.tests, 2);
        QCOMPARE(report.failures, 1);
        QCOMPARE(report.cases.size(), 2);
        QCOMPARE(report.cases[0].name, path);
        QVERIFY(report.cases[0].failure.contains(path + ":10: the cell at column 0, row 0"));
        const QString warned = QStringLiteral("%1:%2: ").arg(path).arg(warningLine);
        const QString& warningIn = strict ? report.cases[0].failure : report.cases[0].systemOut;
        QVERIFY2(warningIn.contains(warned + (strict ? "" : "warning: ") + "object 2"),
                 qPrintable(junit.out));
        QCOMPARE(report.cases[1].name, clean);
        QVERIFY(report.cases[1].failure.isEmpty());
        QVERIFY(report.cases[1].systemOut.isEmpty());
    }

    // Paths and texts that would end an annotation's property or message,
    // or break the XML, arrive whole: a file named with a comma, a colon, a
    // percent sign, an ampersand and a "<".
    void awkwardPathsArriveWhole() {
        QTemporaryDir dir;
        QVERIFY(runCheck({"make-sample", dir.path()}).status == 0);
        const QString path = dir.filePath("maps/a,b:c%25 & <d>.map");
        QVERIFY(QFile::copy(dir.filePath("maps/village.map"), path));
        QVERIFY(replaceInFile(path, "\"door_bell\"\r\n\"house_door\"\r\n",
                              "\"door_bell\"\r\n\"no,where:%0A\"\r\n"));
        const FormatRun github = runCheck({"check", "--format", "github", path});
        QCOMPARE(github.status, 0);
        bool parsed = false;
        const QList<Annotation> notes = annotations(github.out, parsed);
        QVERIFY2(parsed, qPrintable(github.out));
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0].file, path);
        QVERIFY2(notes[0].message.contains("targets \"no,where:%0A\""),
                 qPrintable(notes[0].message));

        const FormatRun junit = runCheck({"check", "--format", "junit", path});
        QCOMPARE(junit.status, 0);
        const JunitReport report = readJunit(junit.out);
        QVERIFY2(report.wellFormed, qPrintable(junit.out));
        QCOMPARE(report.failures, 0);
        QCOMPARE(report.cases.size(), 1);
        QCOMPARE(report.cases[0].name, path);
        QVERIFY(report.cases[0].systemOut.contains("targets \"no,where:%0A\""));
    }

    // Without --appdir or VARNO_APPDIR, a file's game folder is the nearest
    // folder holding the file, or above it, that holds maps/ and the set
    // folders; without one, the check says so in one line naming the folder
    // it looked in and --appdir.
    void gameFolderSearch_data() {
        QTest::addColumn<QString>("place"); // where the map goes, in the temporary folder
        QTest::addColumn<QString>("game");  // its game folder found, empty: none
        QTest::newRow("maps folder") << "game/maps/m.map"
                                     << "game";
        QTest::newRow("the game folder itself") << "game/m.map"
                                                << "game";
        QTest::newRow("nested folder") << "game/maps/a/b/m.map"
                                       << "game";
        QTest::newRow("game inside a game") << "game/maps/inner/maps/m.map"
                                            << "game/maps/inner";
        QTest::newRow("none") << "elsewhere/m.map"
                              << "";
        QTest::newRow("a folder lacking a set folder") << "partial/maps/m.map"
                                                       << "";
    }

    void gameFolderSearch() {
        QFETCH(QString, place);
        QFETCH(QString, game);
        QTemporaryDir dir;
        QVERIFY(runCheck({"make-sample", dir.filePath("game")}).status == 0);
        QVERIFY(runCheck({"make-sample", dir.filePath("game/maps/inner")}).status == 0);
        QVERIFY(runCheck({"make-sample", dir.filePath("partial")}).status == 0);
        QVERIFY(QDir(dir.filePath("partial/gameinos")).removeRecursively());
        const QString map = dir.filePath(place);
        QVERIFY(QDir().mkpath(QFileInfo(map).path()));
        QVERIFY(QFile::copy(dir.filePath("game/maps/village.map"), map));

        QCOMPARE(gameFolderOf(map), game.isEmpty() ? QString() : dir.filePath(game));
        const FormatRun run = runCheck({"check", map});
        if (!game.isEmpty()) {
            QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(run.err));
            return;
        }
        QCOMPARE(run.status, 1);
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(map + ": no game folder"), qPrintable(lines[0]));
        QVERIFY(lines[0].contains(QFileInfo(map).absolutePath() + " or above it"));
        QVERIFY(lines[0].contains("--appdir"));
        // Named, the game folder reads it.
        const FormatRun named = runCheck({"--appdir", dir.filePath("game"), "check", map});
        QVERIFY2(named.status == 0, qPrintable(named.err));
    }

    // The programs of the tool take --format as the in-process tool does:
    // varno-tool hands a check of a map on, and refuses an unknown format.
    void formatThroughTheProgram() {
        QTemporaryDir dir;
        int warningLine = 0;
        const QString path = mapWithProblemAndWarning(dir, warningLine);
        QVERIFY(!path.isEmpty());
        QProcess p;
        p.start(test::buildProgram("VARNO_TOOL", "varno-tool"),
                {"check", "--format", "junit", path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const JunitReport report = readJunit(QString::fromUtf8(p.readAllStandardOutput()));
        QVERIFY(report.wellFormed);
        QCOMPARE(report.failures, 1);

        p.start(test::buildProgram("VARNO_TOOL", "varno-tool"), {"check", "--format", "xml", path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("--format is one of text, github, junit"));
    }
};

VARNO_TEST_MAIN(TestCheckFormats, QCoreApplication)
#include "tst_checkformats.moc"

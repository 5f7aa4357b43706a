// The command-line tool as a process: only `render` starts the GUI
// application; every other command runs without loading a platform.
// varno-tool, which loads no Qt, hands the command lines without pictures to
// varno-tool-text, which loads no QtGui, and the others to
// varno-tool-pictures, with the same answer.

#include "cli/tool.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Path of the sample game, used by every test below.
const QString kStartSample = varno::test::sampleGame();

// Status stays -1 on a timeout or abnormal exit; err is read in every case.
struct StartRun {
    int status = -1;
    QByteArray err;
};

// Runs the tool with a platform that does not exist: a command that loaded
// one would stop with an error.
StartRun runWithoutPlatform(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform name that does not exist. A command that created the GUI application would fail
    // to start and write an error.
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    env.remove("XDG_RUNTIME_DIR");
    p.setProcessEnvironment(env);
    p.start(varno::test::buildProgram("VARNO_TOOL", "varno-tool"), args);
    StartRun run;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        run.status = p.exitCode();
    run.err = p.readAllStandardError();
    return run;
}

// What a command line printed and returned.
struct Answer {
    int status = -1;
    QString out;
    QString err;
};

// Decodes with the local 8-bit encoding, as the tool's text streams write to a terminal.
Answer ofProcess(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    Answer a;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit) a.status = p.exitCode();
    a.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    a.err = QString::fromLocal8Bit(p.readAllStandardError());
    return a;
}

// Runs the tool's code inside this test process. Its answer is the reference the separate programs
// must match byte for byte.
Answer inProcess(const QStringList& args) {
    Answer a;
    QTextStream out(&a.out), err(&a.err);
    a.status = runTool(args, out, err);
    out.flush();
    err.flush();
    return a;
}

// The shared libraries the dynamic loader maps for `program`, as it lists
// them without running the program.
QByteArray loadedLibraries(const QString& program) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this set, the glibc dynamic loader prints the libraries it would map and exits without
    // running the program, as ldd does.
    env.insert("LD_TRACE_LOADED_OBJECTS", "1");
    p.setProcessEnvironment(env);
    p.start(program, {});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// Empty for a file that cannot be opened, so a missing output differs from any non-empty input.
QByteArray fileContent(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestToolStart : public QObject {
    Q_OBJECT
private slots:
    // The command word is found after the options and their values: "render" as a value of
    // --appdir or as a file after check does not count, and --help before it wins.
    void onlyRenderNeedsTheGuiApplication_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("gui");
        QTest::newRow("render") << QStringList{"render", "a.map", "a.png"} << true;
        QTest::newRow("render after options")
            << QStringList{"--zoom", "8", "--appdir", "g", "render", "a.map", "a.png"} << true;
        QTest::newRow("check") << QStringList{"check", "a.map"} << false;
        QTest::newRow("a file named render") << QStringList{"check", "render"} << false;
        QTest::newRow("an option value named render")
            << QStringList{"--appdir", "render", "dump", "a.map"} << false;
        QTest::newRow("help before render") << QStringList{"--help", "render"} << false;
        QTest::newRow("render without objects")
            << QStringList{"--no-objects", "render", "a.map", "a.png"} << true;
        QTest::newRow("export") << QStringList{"export", "a.map", "a.tmx"} << false;
        QTest::newRow("nothing") << QStringList{} << false;
    }

    // Only the argument check is tested here, not a started process.
    void onlyRenderNeedsTheGuiApplication() {
        QFETCH(QStringList, args);
        QFETCH(bool, gui);
        QCOMPARE(toolNeedsGui(args), gui);
    }

    // Rows fix the rules of toolNeedsPictures. Map, tile set and sprite set files need pictures;
    // entie sets, ino sets and prefab stores do not. Only the last extension counts, case aside,
    // with backslash paths too. --kind overrides the extension. Render, make-sample, export and
    // import always need pictures, and build is decided by its output. Bad command lines are
    // answered without pictures, as are --jobs 0 and --format values that are not known.
    void picturesDecideTheProgram_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("help") << QStringList{"--help"} << false;
        QTest::newRow("nothing") << QStringList{} << false;
        QTest::newRow("a bad option")
            << QStringList{"--kind", "picture", "check", "a.map"} << false;
        QTest::newRow("check an entie set") << QStringList{"check", "a.gef"} << false;
        QTest::newRow("check a prefab store") << QStringList{"check", "g/PREFABS.DAT"} << false;
        QTest::newRow("dump an ino set") << QStringList{"dump", "a.ino"} << false;
        QTest::newRow("a file of no kind") << QStringList{"check", "MyFirstMap"} << false;
        QTest::newRow("check a map") << QStringList{"check", "a.map"} << true;
        QTest::newRow("a map in capitals") << QStringList{"check", "A.MAP"} << true;
        QTest::newRow("a map among sets")
            << QStringList{"check", "a.gef", "b.ino", "c.map"} << true;
        QTest::newRow("tile set") << QStringList{"dump", "a.tsf"} << true;
        QTest::newRow("sprite set") << QStringList{"resave", "a.ssf", "b.ssf"} << true;
        QTest::newRow("resave a set to a map name")
            << QStringList{"resave", "a.gef", "b.map"} << false;
        QTest::newRow("a file of no kind read as a map")
            << QStringList{"--kind", "map", "check", "MyFirstMap"} << true;
        QTest::newRow("a map read as an entie set")
            << QStringList{"--kind", "gef", "check", "a.map"} << false;
        QTest::newRow("dump of two files") << QStringList{"dump", "a.map", "b.map"} << false;
        QTest::newRow("render") << QStringList{"render", "a.map", "a.png"} << true;
        QTest::newRow("make-sample") << QStringList{"make-sample", "dir"} << true;
        QTest::newRow("export") << QStringList{"export", "a.map", "a.tmx"} << true;
        QTest::newRow("import") << QStringList{"import", "a.tmj", "a.map"} << true;
        QTest::newRow("build an entie set") << QStringList{"build", "a.json", "b.gef"} << false;
        QTest::newRow("build a prefab store")
            << QStringList{"build", "a.json", "prefabs.dat"} << false;
        QTest::newRow("build a map") << QStringList{"build", "a.json", "b.map"} << true;
        QTest::newRow("build a sprite set") << QStringList{"build", "a.json", "b.ssf"} << true;
        QTest::newRow("an unknown command") << QStringList{"frobnicate", "a.map"} << false;
        QTest::newRow("threads given") << QStringList{"--jobs", "2", "check", "a.map"} << true;
        QTest::newRow("no threads") << QStringList{"--jobs", "0", "check", "a.map"} << false;
        QTest::newRow("a format given")
            << QStringList{"check", "--format", "junit", "a.map"} << true;
        QTest::newRow("a format named like a map")
            << QStringList{"check", "--format", "x.map", "a.gef"} << false;
        QTest::newRow("an unknown format")
            << QStringList{"--format", "xml", "check", "a.map"} << false;
        QTest::newRow("threads not a number")
            << QStringList{"--jobs", "2x", "check", "a.map"} << false;
        QTest::newRow("a zoom not a number")
            << QStringList{"--zoom", "x", "render", "a.map", "a.png"} << false;
        QTest::newRow("a value missing") << QStringList{"check", "a.map", "--appdir"} << false;
        QTest::newRow("a folder named like a map")
            << QStringList{"check", "maps.map/a.gef"} << false;
        QTest::newRow("a map in a Windows path") << QStringList{"check", "g\\maps\\A.Map"} << true;
        QTest::newRow("the last extension tells") << QStringList{"check", "a.map.gef"} << false;
    }

    // Only the argument check is tested here, not a started process.
    void picturesDecideTheProgram() {
        QFETCH(QStringList, args);
        QFETCH(bool, pictures);
        QCOMPARE(toolNeedsPictures(args), pictures);
    }

    void bothProgramsAnswerAlike_data() {
        QTest::addColumn<QStringList>("args");
        // Real files from the sample, so the rows cover both good files and errors.
        const QString gef = kStartSample + "/gameenties/standart.gef";
        const QString ino = kStartSample + "/gameinos/standart.ino";
        const QString prefabs = kStartSample + "/prefabs.dat";
        const QString map = kStartSample + "/maps/village.map";
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("a value missing") << QStringList{"check", "--appdir"};
        QTest::newRow("a bad kind") << QStringList{"--kind", "picture", "check", gef};
        QTest::newRow("a bad zoom") << QStringList{"--zoom", "x", "render", map, "a.png"};
        QTest::newRow("an unknown command") << QStringList{"frobnicate"};
        QTest::newRow("check without files") << QStringList{"check"};
        QTest::newRow("dump of two files") << QStringList{"dump", gef, ino};
        QTest::newRow("check the sets") << QStringList{"check", gef, ino, prefabs};
        QTest::newRow("check a missing set")
            << QStringList{"check", kStartSample + "/gameenties/none.gef"};
        QTest::newRow("a file of no kind") << QStringList{"check", kStartSample + "/maps"};
        QTest::newRow("a map read as an entie set") << QStringList{"--kind", "gef", "check", map};
        QTest::newRow("a set read as a prefab store")
            << QStringList{"--kind", "prefabs", "--entie-set", gef, "dump", ino};
        QTest::newRow("dump an entie set") << QStringList{"dump", gef};
        QTest::newRow("dump an ino set") << QStringList{"dump", ino};
        QTest::newRow("dump the prefab store") << QStringList{"dump", prefabs};
        QTest::newRow("check a map and sets") << QStringList{"check", map, gef};
        QTest::newRow("dump a map") << QStringList{"dump", map};
    }

    // varno-tool and, started directly, varno-tool-text (which hands the
    // command lines with pictures on) answer as the whole tool does.
    void bothProgramsAnswerAlike() {
        QFETCH(QStringList, args);
        // The reference is computed once per row; each program must then match its err, out and
        // status.
        const Answer expected = inProcess(args);
        for (const QString& program :
             {varno::test::buildProgram("VARNO_TOOL", "varno-tool"),
              varno::test::buildProgram("VARNO_TOOL_TEXT", "varno-tool-text")}) {
            const Answer process = ofProcess(program, args);
            QCOMPARE(process.err, expected.err);
            QCOMPARE(process.out, expected.out);
            QCOMPARE(process.status, expected.status);
        }
    }

    void resaveAlikeInBothPrograms() {
        QTemporaryDir dir;
        // Each file is resaved to a same-named file in a temporary folder. The result must equal
        // the original byte for byte, with nothing on standard error.
        for (const QString rel : {"gameenties/standart.gef", "gameinos/standart.ino", "prefabs.dat",
                                  "maps/fortress.map"}) {
            const QString out = dir.filePath(QFileInfo(rel).fileName());
            const Answer a = ofProcess(varno::test::buildProgram("VARNO_TOOL", "varno-tool"),
                                       {"resave", kStartSample + "/" + rel, out});
            QCOMPARE(a.err, QString());
            QCOMPARE(a.status, 0);
            QVERIFY2(fileContent(out) == fileContent(kStartSample + "/" + rel), qPrintable(rel));
        }
    }

    void textCommandsLoadNoQtGui() {
        const QByteArray first =
            loadedLibraries(varno::test::buildProgram("VARNO_TOOL", "varno-tool"));
        // Confirms the loader listed something, so the missing libQt6 below is not an empty
        // answer.
        QVERIFY2(first.contains("libc.so"), first.constData());
        QVERIFY2(!first.contains("libQt6"), first.constData());
        const QByteArray text =
            loadedLibraries(varno::test::buildProgram("VARNO_TOOL_TEXT", "varno-tool-text"));
        // The text program links QtCore but not QtGui; the pictures program links QtGui.
        QVERIFY2(text.contains("libQt6Core"), text.constData());
        QVERIFY2(!text.contains("libQt6Gui"), text.constData());
        QVERIFY(
            loadedLibraries(varno::test::buildProgram("VARNO_TOOL_PICTURES", "varno-tool-pictures"))
                .contains("libQt6Gui"));
    }

    void checkAndHelpLoadNoPlatform() {
        QStringList check{"check"};
        // Every sample file except the .bmp files is checked in one run.
        QDirIterator it(kStartSample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(".bmp")) check << path;
        }
        const StartRun run = runWithoutPlatform(check);
        // No error text and status 0 under a missing platform, so neither check nor --help loaded
        // one.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const StartRun help = runWithoutPlatform({"--help"});
        QCOMPARE(help.err, QByteArray());
        QCOMPARE(help.status, 0);
    }

    void theSampleIsPaintedAlikeWithoutPlatform() {
        // Sheets and tiles are painted on images, which needs no platform.
        QTemporaryDir dir;
        // make-sample writes a whole game into the temporary folder under the missing platform.
        const StartRun run = runWithoutPlatform({"make-sample", dir.path()});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QDirIterator it(kStartSample, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            // Each file of the shipped sample must exist in the new folder with the same bytes.
            const QString rel = QDir(kStartSample).relativeFilePath(it.next());
            QVERIFY2(fileContent(dir.filePath(rel)) == fileContent(kStartSample + "/" + rel),
                     qPrintable(rel));
            ++files;
        }
        // At least 25 files, so an empty or partial sample cannot pass the loop unchecked.
        QVERIFY(files >= 25);
    }
};

VARNO_TEST_MAIN(TestToolStart, QGuiApplication)
#include "tst_toolstart.moc"

// The command-line tool as a process: only `render` starts the GUI
// application; every other command runs without loading a platform.

#include "cli/tool.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;

namespace {

const QString kSample = QStringLiteral(VARNO_SAMPLE_GAME);

struct Run {
    int status = -1;
    QByteArray err;
};

// Runs the tool with a platform that does not exist: a command that loaded
// one would stop with an error.
Run runWithoutPlatform(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    env.remove("XDG_RUNTIME_DIR");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VARNO_TOOL), args);
    Run run;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        run.status = p.exitCode();
    run.err = p.readAllStandardError();
    return run;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestToolStart : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("nothing") << QStringList{} << false;
    }

    void onlyRenderNeedsTheGuiApplication() {
        QFETCH(QStringList, args);
        QFETCH(bool, gui);
        QCOMPARE(toolNeedsGui(args), gui);
    }

    void checkAndHelpLoadNoPlatform() {
        QStringList check{"check"};
        QDirIterator it(kSample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(".bmp")) check << path;
        }
        const Run run = runWithoutPlatform(check);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const Run help = runWithoutPlatform({"--help"});
        QCOMPARE(help.err, QByteArray());
        QCOMPARE(help.status, 0);
    }

    void theSampleIsPaintedAlikeWithoutPlatform() {
        // Sheets and tiles are painted on images, which needs no platform.
        QTemporaryDir dir;
        const Run run = runWithoutPlatform({"make-sample", dir.path()});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QDirIterator it(kSample, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString rel = QDir(kSample).relativeFilePath(it.next());
            QVERIFY2(bytesOf(dir.filePath(rel)) == bytesOf(kSample + "/" + rel), qPrintable(rel));
            ++files;
        }
        QVERIFY(files >= 25);
    }
};

QTEST_MAIN(TestToolStart)
#include "tst_toolstart.moc"

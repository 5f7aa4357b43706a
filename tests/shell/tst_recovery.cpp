// Autosave and recovery: an editor killed with a painted map offers it at
// the next start; saves and a clean end drop the copies; a copy that does
// not read is reported and kept. The user data location is a temporary
// folder (XDG_DATA_HOME), never the real home.

#include "io/paths.h"
#include "map/frmmap.h"
#include "shell/autosaver.h"
#include "shell/editorstate.h"
#include "shell/frmmapedit.h"
#include "shell/recovery.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "varnotest.h"

using namespace varno;

namespace {

const QString kSample = varno::test::sampleGame();
constexpr const char* kChildVar = "VARNO_RECOVERY_CHILD";

void copyGame(const QString& to) {
    QDirIterator it(kSample, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = QDir(to).filePath(QDir(kSample).relativeFilePath(from));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(from, target);
    }
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tiles the child paints: a block of 10 x 10 cells.
uint8_t painted(int r, int c) {
    return uint8_t((r * 3 + c) % 7 + 1);
}

// The editor run in a child process: opens a map, paints it, waits for the
// autosave to copy it, says so on stdout and runs until it is killed.
int runChild(int argc, char** argv) {
    QApplication app(argc, argv);
    EditorState state;
    state.appDir = qEnvironmentVariable(kChildVar);
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    frame.startAutosave();
    dialogs.answerFile(dataPath(state.appDir, sub::maps, QStringLiteral("village.map")));
    frame.fClick(1);
    FrmMap* map = frame.activeMapWindow();
    if (!map) return 2;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            map->document().paintCell(r, c, painted(r, c));
    map->document().endStroke();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (const RecoveryEntry& e : frame.autoSaver()->session().entries()) {
            if (e.kind == QLatin1String("map")) {
                std::printf("saved\n");
                std::fflush(stdout);
                poll.stop();
            }
        }
    });
    poll.start(50);
    return app.exec();
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        QVERIFY(recoveryRoot().startsWith(m_home.path()));
    }

    void cleanup() { QDir(recoveryRoot()).removeRecursively(); }

    void killedEditorOffersThePaintedMap() {
        QTemporaryDir game;
        copyGame(game.path());
        const QString village = dataPath(game.path(), sub::maps, QStringLiteral("village.map"));
        const QByteArray original = bytesOf(village);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVar), game.path());
        env.insert(QStringLiteral("VARNO_AUTOSAVE_SECONDS"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"TestRecovery"});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        while (!out.contains("saved\n") && child.state() == QProcess::Running)
            if (child.waitForReadyRead(60000))
                out += child.readAllStandardOutput();
            else
                break;
        QVERIFY2(out.contains("saved\n"), child.readAllStandardError().constData());
        child.kill(); // SIGKILL: nothing is cleaned up
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(RecoverySession::orphans(recoveryRoot()).size(), 1);

        EditorState state;
        state.appDir = game.path();
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        dialogs.answerItems(QList<int>{0});
        frame.startAutosave();
        QCOMPARE(dialogs.itemLists.size(), 1);
        QCOMPARE(dialogs.itemLists[0].size(), 1);
        QVERIFY2(dialogs.itemLists[0][0].startsWith("Map ") &&
                     dialogs.itemLists[0][0].contains(village),
                 qPrintable(dialogs.itemLists[0][0]));
        QCOMPARE(frame.mapWindows().size(), 1);
        FrmMap* map = frame.mapWindows().first();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                QCOMPARE(map->doc().tileMap.at(r, c), painted(r, c));
        // Modified, and File > Save goes to the map's own file.
        QVERIFY(map->document().isModified());
        QVERIFY(map->windowTitle().endsWith('*'));
        QCOMPARE(map->doc().filePath, village);
        QCOMPARE(bytesOf(village), original);
        // The killed editor's folder is gone; this editor keeps its own copy.
        QCOMPARE(RecoverySession::orphans(recoveryRoot()).size(), 0);
        QCOMPARE(frame.autoSaver()->session().entries().size(), 1);
        frame.autoSaver()->finish();
    }

    // Saving drops a map's copy at once, a catalogue's at the next
    // interval; a clean end removes the folder.
    void savesAndACleanEndDropTheCopies() {
        QTemporaryDir game;
        copyGame(game.path());
        EditorState state;
        state.appDir = game.path();
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.startAutosave();
        QVERIFY(dialogs.itemLists.isEmpty());
        dialogs.answerFile(dataPath(game.path(), sub::maps, QStringLiteral("village.map")));
        frame.fClick(1);
        FrmMap* map = frame.activeMapWindow();
        QVERIFY(map);
        AutoSaver& saver = *frame.autoSaver();
        saver.saveCopies();
        QVERIFY(saver.session().entries().isEmpty());
        map->document().paintCell(1, 1, 4);
        map->document().endStroke();
        state.tileLib.appendGroup(QStringLiteral("Added"));
        saver.saveCopies();
        QCOMPARE(saver.session().entries().size(), 2);
        const QString folder = saver.session().folder();
        QVERIFY(QFile::exists(QDir(folder).filePath("map1.map")));
        QVERIFY(QFile::exists(QDir(folder).filePath("tile.tsf")));

        frame.fClick(2); // File > Save
        QCOMPARE(saver.session().entries().size(), 1);
        QCOMPARE(saver.session().entries()[0].kind, QString("tile"));
        QVERIFY(!QFile::exists(QDir(folder).filePath("map1.map")));

        dialogs.answerMessage(MsgResult::No); // the tile set's changes are dropped
        QVERIFY(frame.confirmExit());
        saver.finish();
        QVERIFY(!QDir(folder).exists());
    }

    // A copy that does not read back is reported and kept for later; a
    // list put off keeps everything.
    void anUnreadableCopyIsReportedAndKept() {
        QTemporaryDir game;
        copyGame(game.path());
        const QString dir = QDir(recoveryRoot()).filePath("old-session");
        QVERIFY(QDir().mkpath(dir));
        {
            RecoverySession old;
            QVERIFY(old.adopt(dir));
            QVERIFY(QFile(old.pathOf("map1.map")).open(QIODevice::WriteOnly));
            QFile bad(old.pathOf("map1.map"));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("\"nothing.gef\"\r\n");
            bad.close();
            QVERIFY(old.writeIndex({{"map", "map1.map", "", "Lost map"}}).ok());
            old.release();
        }
        for (int start = 0; start < 2; ++start) {
            EditorState state;
            state.appDir = game.path();
            ScriptedDialogs dialogs;
            FrmMapEdit frame(state, dialogs);
            if (start == 0) dialogs.answerItems(QList<int>{0}); // then: Later
            frame.startAutosave();
            QCOMPARE(dialogs.itemLists.size(), 1);
            QCOMPARE(dialogs.itemLists[0], QStringList{"Map Lost map"});
            if (start == 0)
                QVERIFY2(dialogs.messageTexts().last().startsWith(
                             "These could not be read back and are kept in"),
                         qPrintable(dialogs.messageTexts().join("; ")));
            QVERIFY(QFile::exists(QDir(dir).filePath("map1.map")));
            frame.autoSaver()->finish();
        }
    }
};

// The child that crashes runs before any application object is made.
static int childOrTests(int argc, char** argv) {
    return qEnvironmentVariableIsSet(kChildVar) ? runChild(argc, argv) : -1;
}

VARNO_TEST_MAIN(TestRecovery, QApplication, &childOrTests)

#include "tst_recovery.moc"

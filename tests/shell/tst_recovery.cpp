// Autosave and recovery: an editor killed with a painted map offers it at
// the next start; saves and a clean end drop the copies; a copy that does
// not read is reported and kept. The user data location is a temporary
// folder (XDG_DATA_HOME), never the real home.

#include "app/map/frmmap.h"
#include "app/shell/autosaver.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "core/io/paths.h"
#include "editor/map/mapdoc.h"
#include "editor/session/mapopen.h"
#include "editor/session/recovery.h"
#include "editor/ui/scripteddialogs.h"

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

const QString kRecoverySample = varno::test::sampleGame();
constexpr const char* kChildVar = "VARNO_RECOVERY_CHILD";

void copyGame(const QString& to) {
    QDirIterator it(kRecoverySample, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = QDir(to).filePath(QDir(kRecoverySample).relativeFilePath(from));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(from, target);
    }
}

QByteArray recoveredBytes(const QString& path) {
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
    AppState state;
    state.appDir = qEnvironmentVariable(kChildVar);
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    frame.startAutosave();
    dialogs.answerFile(dataPath(state.appDir, sub::maps, QStringLiteral("village.map")));
    frame.openMap();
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

// Writes to `copy` what the autosave writes for the game's village map
// painted with painted(): a copy read back as a modified map.
void writePaintedCopy(const QString& game, const QString& copy) {
    AppState state;
    state.appDir = game;
    ScriptedDialogs dialogs;
    MapDoc doc;
    QVERIFY(openmap(doc, state, dialogs, dataPath(game, sub::maps, QStringLiteral("village.map")))
                .complete);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            doc.tileMap.set(r, c, painted(r, c));
    QVERIFY(savemap(doc, state, copy).ok());
}

void putBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

bool paintedMapIn(const FrmMapEdit& frame) {
    for (FrmMap* map : frame.mapWindows()) {
        bool same = true;
        for (int r = 0; r < 10 && same; ++r)
            for (int c = 0; c < 10 && same; ++c)
                same = map->doc().tileMap.at(r, c) == painted(r, c);
        if (same) return true;
    }
    return false;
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
        const QByteArray original = recoveredBytes(village);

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

        AppState state;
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
        QCOMPARE(recoveredBytes(village), original);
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
        AppState state;
        state.appDir = game.path();
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.startAutosave();
        QVERIFY(dialogs.itemLists.isEmpty());
        dialogs.answerFile(dataPath(game.path(), sub::maps, QStringLiteral("village.map")));
        frame.openMap();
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

        frame.saveMap();
        QCOMPARE(saver.session().entries().size(), 1);
        QCOMPARE(saver.session().entries()[0].kind, QString("tile"));
        QVERIFY(!QFile::exists(QDir(folder).filePath("map1.map")));

        dialogs.answerMessage(MsgResult::No); // the tile set's changes are dropped
        QVERIFY(frame.confirmExit());
        saver.finish();
        QVERIFY(!QDir(folder).exists());
    }

    // The recovery folder holds the editor's own files: a link put in a
    // copy's or the index's place is never written through.
    void linksInTheFolderAreNotFollowed() {
        QTemporaryDir game, outside;
        copyGame(game.path());
        AppState state;
        state.appDir = game.path();
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.startAutosave();
        dialogs.answerFile(dataPath(game.path(), sub::maps, QStringLiteral("village.map")));
        frame.openMap();
        FrmMap* map = frame.activeMapWindow();
        QVERIFY(map);
        AutoSaver& saver = *frame.autoSaver();
        map->document().paintCell(1, 1, 4);
        map->document().endStroke();
        saver.saveCopies();
        const QString folder = saver.session().folder();
        QVERIFY(!folder.isEmpty());
        const QString target = QDir(outside.path()).filePath("target.txt");
        putBytes(target, "outside");
        for (const char* name : {"map1.map", "index.json"}) {
            QVERIFY(QFile::remove(QDir(folder).filePath(name)));
            QVERIFY(QFile::link(target, QDir(folder).filePath(name)));
        }
        map->document().paintCell(2, 2, 5);
        map->document().endStroke();
        saver.saveCopies();
        state.tileLib.appendGroup(QStringLiteral("Added"));
        saver.saveCopies();
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("outside"));
        QVERIFY(QFileInfo(QDir(folder).filePath("map1.map")).isSymLink());
        QVERIFY(QFileInfo(QDir(folder).filePath("index.json")).isSymLink());
        saver.finish();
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
            AppState state;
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

    // An editor killed after a copy was renamed into place and before the
    // index was written leaves a folder without an index: the copy is kept
    // and offered by its kind, with an unknown original. Recovering it
    // removes it, and a file that is no copy stays with its folder.
    void aCopyWithoutAnIndexIsKeptAndOffered() {
        QTemporaryDir game;
        copyGame(game.path());
        const QString dir = QDir(recoveryRoot()).filePath("no-index");
        QVERIFY(QDir().mkpath(dir));
        writePaintedCopy(game.path(), QDir(dir).filePath("map2.map"));
        putBytes(QDir(dir).filePath("notes.txt"), "not a copy");

        for (int start = 0; start < 2; ++start) {
            AppState state;
            state.appDir = game.path();
            ScriptedDialogs dialogs;
            FrmMapEdit frame(state, dialogs);
            if (start == 1) dialogs.answerItems(QList<int>{0}); // first: Later
            frame.startAutosave();
            QCOMPARE(dialogs.itemLists.size(), 1);
            QCOMPARE(dialogs.itemLists[0], QStringList{"Map map2.map (unknown original)"});
            if (start == 0) {
                QVERIFY(frame.mapWindows().isEmpty());
                QVERIFY(QFile::exists(QDir(dir).filePath("map2.map")));
            } else {
                QCOMPARE(frame.mapWindows().size(), 1);
                QVERIFY(paintedMapIn(frame));
                FrmMap* map = frame.mapWindows().first();
                QVERIFY(map->document().isModified());
                QVERIFY(map->doc().filePath.isEmpty()); // File > Save asks for a name
                QVERIFY(!QFile::exists(QDir(dir).filePath("map2.map")));
                QCOMPARE(recoveredBytes(QDir(dir).filePath("notes.txt")), QByteArray("not a copy"));
            }
            frame.autoSaver()->finish();
        }
    }

    // Copies the index does not list, beside listed ones, are offered with
    // them; a recovery of the listed ones leaves them, and one that does not
    // read back is kept and offered again until it is recovered or
    // discarded. The folder goes once nothing is left in it.
    void unlistedCopiesSurviveARecoveryOfTheListedOnes() {
        QTemporaryDir game;
        copyGame(game.path());
        const QString village = dataPath(game.path(), sub::maps, QStringLiteral("village.map"));
        const QString dir = QDir(recoveryRoot()).filePath("old-session");
        QVERIFY(QDir().mkpath(dir));
        {
            RecoverySession old;
            QVERIFY(old.adopt(dir));
            writePaintedCopy(game.path(), old.pathOf("map1.map"));
            QVERIFY(old.writeIndex({{"map", "map1.map", village, "Village"}}).ok());
            old.release();
        }
        // Written after the index, as by an autosave cut short.
        QVERIFY(QFile::copy(dataPath(game.path(), sub::tileSets, QStringLiteral("standart.tsf")),
                            QDir(dir).filePath("tile.tsf")));
        putBytes(QDir(dir).filePath("map4.map"), "\"nothing.gef\"\r\n");

        {
            AppState state;
            state.appDir = game.path();
            ScriptedDialogs dialogs;
            FrmMapEdit frame(state, dialogs);
            dialogs.answerItems(QList<int>{0, 1, 2});
            frame.startAutosave();
            QCOMPARE(dialogs.itemLists.size(), 1);
            QCOMPARE(dialogs.itemLists[0], QStringList({"The tile set tile.tsf (unknown original)",
                                                        QString("Map Village (%1)").arg(village),
                                                        "Map map4.map (unknown original)"}));
            QVERIFY(paintedMapIn(frame));
            // Only the copy that does not read is reported.
            QVERIFY2(dialogs.messageTexts().last().endsWith(":\nMap map4.map"),
                     qPrintable(dialogs.messageTexts().join("; ")));
            QVERIFY(!QFile::exists(QDir(dir).filePath("map1.map")));
            QVERIFY(!QFile::exists(QDir(dir).filePath("tile.tsf")));
            QVERIFY(QFile::exists(QDir(dir).filePath("map4.map")));
            frame.autoSaver()->finish();
        }
        for (int start = 0; start < 2; ++start) {
            AppState state;
            state.appDir = game.path();
            ScriptedDialogs dialogs;
            FrmMapEdit frame(state, dialogs);
            if (start == 1) dialogs.answerItems(QList<int>{}); // first: Later; then discarded
            frame.startAutosave();
            QCOMPARE(dialogs.itemLists.size(), 1);
            QCOMPARE(dialogs.itemLists[0], QStringList{"Map map4.map (unknown original)"});
            QCOMPARE(QFile::exists(QDir(dir).filePath("map4.map")), start == 0);
            frame.autoSaver()->finish();
        }
        QVERIFY(!QDir(dir).exists());
    }

    void copyKinds_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("map") << "map12.map"
                             << "map";
        QTest::newRow("entie set") << "entie.gef"
                                   << "entie";
        QTest::newRow("tile set") << "tile.tsf"
                                  << "tile";
        QTest::newRow("sprite set") << "sprite.ssf"
                                    << "sprite";
        QTest::newRow("ino set") << "ino.ino"
                                 << "ino";
        QTest::newRow("prefab store") << "prefabs.dat"
                                      << "prefab";
        QTest::newRow("index") << "index.json"
                               << "";
        QTest::newRow("lock") << "session.lock"
                              << "";
        QTest::newRow("unfinished write") << "map1.map.saving-a1B2c3"
                                          << "";
        QTest::newRow("other data file") << "other.dat"
                                         << "";
        QTest::newRow("suffix alone") << ".map"
                                      << "";
    }

    void copyKinds() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QCOMPARE(recoveryKindOf(file), kind);
    }
};

// The child that crashes runs before any application object is made.
static int childOrTests(int argc, char** argv) {
    return qEnvironmentVariableIsSet(kChildVar) ? runChild(argc, argv) : -1;
}

VARNO_TEST_MAIN(TestRecovery, QApplication, &childOrTests)

#include "tst_recovery.moc"

// The editor's game folder: where it starts, switching to another (from
// File > Open game folder..., a recent one, or a map of another game), the
// offer at a start without one, and the caption naming it.

#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/state/recentmaps.h"
#include "app/tiles/frmtiles.h"
#include "core/io/paths.h"
#include "core/samplegame.h"
#include "editor/session/gamefolder.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Two game folders, a and b (b's tile set named other.tsf, so that its
// sets tell themselves apart, and its map other.map naming it), and a
// folder that is none, in one temporary folder; an editor on a remembering
// in its own settings file.
// Copies the file `from` to `to` with the first `text` replaced by `by`.
bool copyNaming(const QString& from, const QString& to, const QByteArray& text,
                const QByteArray& by) {
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes = in.readAll();
    const qsizetype at = bytes.indexOf(text);
    if (at < 0) return false;
    bytes.replace(at, text.size(), by);
    return out.write(bytes) == bytes.size();
}

struct Games {
    QTemporaryDir dir;
    QString a, b, none;
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMapEdit> frame;

    Games() {
        a = dir.filePath("a");
        b = dir.filePath("b");
        none = dir.filePath("none");
        ok = writeSampleGame(a).ok() && writeSampleGame(b).ok() && QDir().mkpath(none + "/maps") &&
             copyNaming(b + "/graph/tilesets/standart.tsf", b + "/graph/tilesets/other.tsf",
                        "\"Water\"", "\"Lava\"") &&
             QFile::remove(b + "/graph/tilesets/standart.tsf") &&
             QFile::copy(a + "/maps/village.map", none + "/maps/village.map") &&
             copyNaming(a + "/maps/village.map", b + "/maps/other.map", "\"standart.tsf\"",
                        "\"other.tsf\"");
        state.appDir = a;
        state.settingsFile = dir.filePath("config/settings.ini");
        frame = std::make_unique<FrmMapEdit>(state, dialogs);
    }
    bool ok = false;

    QStringList recentFolders() const {
        QMenu* menu = frame->findChild<QMenu*>("recentGameFolders");
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* entry : frame->recentGameFolders()->entries())
            texts << entry->text();
        return texts;
    }
};

} // namespace

class TestGameFolder : public QObject {
    Q_OBJECT
private slots:
    // VARNO_APPDIR first, then the game folder of the first map named that
    // is in one, then the one used last while it is still a game folder.
    void startFolder_data() {
        QTest::addColumn<QString>("pinned");
        QTest::addColumn<QStringList>("maps");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("VARNO_APPDIR wins") << "a" << QStringList{"b/maps/village.map"} << "b"
                                           << "a";
        QTest::newRow("the first map in a game folder")
            << "" << QStringList{"none/maps/village.map", "b/maps/village.map"} << "a"
            << "b";
        QTest::newRow("the last one") << "" << QStringList{"none/maps/village.map"} << "a"
                                      << "a";
        QTest::newRow("the last one, no game folder now") << "" << QStringList{} << "none"
                                                          << "";
        QTest::newRow("nothing") << "" << QStringList{} << ""
                                 << "";
    }

    void startFolder() {
        QFETCH(QString, pinned);
        QFETCH(QStringList, maps);
        QFETCH(QString, last);
        QFETCH(QString, expected);
        Games g;
        QVERIFY(g.ok);
        const QDir dir(g.dir.path());
        auto in = [&](const QString& p) { return p.isEmpty() ? p : dir.filePath(p); };
        QStringList paths;
        for (const QString& map : maps)
            paths << in(map);
        QCOMPARE(startGameFolder(in(pinned), paths, in(last)), in(expected));
    }

    // A map asks to switch only when it is in another game folder: not in
    // the open one (by any path to it), nor in none.
    void otherFolder() {
        Games g;
        QVERIFY(g.ok);
        QVERIFY(QFile::link(g.a, g.dir.filePath("link")));
        QCOMPARE(otherGameFolder(g.a + "/maps/village.map", g.a), QString());
        QCOMPARE(otherGameFolder(g.dir.filePath("link/maps/village.map"), g.a), QString());
        QCOMPARE(otherGameFolder(g.b + "/maps/village.map", g.a), g.b);
        QCOMPARE(otherGameFolder(g.none + "/maps/village.map", g.a), QString());
        QCOMPARE(otherGameFolder(g.a + "/maps/village.map", QString()), g.a);
    }

    // Switching asks about a changed set and a modified map as closing the
    // editor does; Cancel at either keeps everything, else the maps close
    // and the new folder's sets load.
    void switchingAsksFirst_data() {
        QTest::addColumn<QList<int>>("answers"); // MsgResult values, in turn
        QTest::addColumn<bool>("switched");
        QTest::newRow("cancel at the set") << QList<int>{int(MsgResult::Cancel)} << false;
        QTest::newRow("cancel at the map")
            << QList<int>{int(MsgResult::No), int(MsgResult::Cancel)} << false;
        QTest::newRow("discard both") << QList<int>{int(MsgResult::No), int(MsgResult::No)} << true;
    }

    void switchingAsksFirst() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, switched);
        Games g;
        QVERIFY(g.ok);
        QVERIFY(g.frame->openMapFile(g.a + "/maps/village.map"));
        FrmMap* map = g.frame->mapWindows().value(0);
        QVERIFY(map);
        map->document().paintCell(0, 0, 3);
        map->document().endStroke();
        g.state.tileLib.tileGroups[0] = "Changed";
        QVERIFY(g.state.tileLib.isChanged());
        g.dialogs.clearRecords();
        for (int answer : answers)
            g.dialogs.answerMessage(MsgResult(answer));

        QCOMPARE(g.frame->openGameFolder(g.b), switched);
        QCOMPARE(g.dialogs.messages.size(), answers.size());
        QCOMPARE(g.dialogs.messages[0].text, QString("Save changes to the tile set standart.tsf?"));
        if (!switched) {
            QCOMPARE(g.state.appDir, g.a);
            QCOMPARE(g.frame->mapWindows().size(), 1);
            QVERIFY(map->document().isModified());
            QVERIFY(g.state.tileLib.isChanged());
            QCOMPARE(g.frame->windowTitle(), QString("Varno Map Editor v0.1 - a"));
            return;
        }
        QCOMPARE(g.state.appDir, g.b);
        QVERIFY(g.frame->mapWindows().isEmpty());
        QCOMPARE(g.state.mapcount, 0);
        // The new folder's sets, as at start.
        QCOMPARE(g.state.tileSet, QString("other.tsf"));
        QCOMPARE(g.state.entiesSet, QString("standart.gef"));
        QVERIFY(!g.state.tileLib.isChanged());
        QVERIFY(g.state.prefabLib.count() > 0);
        // The library windows show the new sets.
        auto* groups = g.frame->frmTiles()->findChild<QListWidget*>("LstGroup");
        QVERIFY(groups);
        QStringList listed;
        for (int i = 0; i < groups->count(); ++i)
            listed << groups->item(i)->text();
        QCOMPARE(listed, g.state.tileLib.listedGroups());
        QVERIFY(listed.contains("Lava"));
        QCOMPARE(g.frame->windowTitle(), QString("Varno Map Editor v0.1 - b"));
        QCOMPARE(g.recentFolders().value(0), QString("&1 ") + QDir::toNativeSeparators(g.b));
    }

    // A map of another game folder asks whether to switch: No opens
    // nothing and changes nothing, Yes switches and opens it. A map of no
    // game folder, or any map while VARNO_APPDIR pins the folder, opens as
    // before.
    void mapOfAnotherFolder() {
        Games g;
        QVERIFY(g.ok);
        g.state.followMapGameFolder = true;
        const QString other = g.b + "/maps/other.map";
        g.dialogs.answerMessage(MsgResult::No);
        QVERIFY(!g.frame->openMapFile(other));
        QCOMPARE(g.dialogs.messages.size(), 1);
        QVERIFY2(
            g.dialogs.messages[0].text.startsWith("The map other.map belongs to the game folder " +
                                                  QDir::toNativeSeparators(g.b)),
            qPrintable(g.dialogs.messages[0].text));
        QCOMPARE(g.state.appDir, g.a);
        QVERIFY(g.frame->mapWindows().isEmpty());

        g.dialogs.clearRecords();
        g.dialogs.answerMessage(MsgResult::Yes);
        QVERIFY(g.frame->openMapFile(other));
        QCOMPARE(g.state.appDir, g.b);
        QCOMPARE(g.frame->mapWindows().size(), 1);
        QCOMPARE(g.frame->mapWindows()[0]->doc().filePath, other);
        // The map's sets came from its own game folder.
        QCOMPARE(g.state.tileSet, QString("other.tsf"));
        QVERIFY(g.state.tileLib.tiles.size() > 1);
        QCOMPARE(g.dialogs.messages.size(), 1);

        // Another map of the same folder, or of none, asks nothing.
        g.dialogs.clearRecords();
        QVERIFY(g.frame->openMapFile(other));
        QCOMPARE(g.dialogs.messages.size(), 0);
        // Pinned, a map of another game folder reads with the open folder's
        // sets (which lack its tile set here), never asking to switch.
        g.state.followMapGameFolder = false;
        g.frame->openMapFile(g.a + "/maps/fortress.map");
        QCOMPARE(g.state.appDir, g.b);
        for (const QString& text : g.dialogs.messageTexts())
            QVERIFY2(!text.contains("belongs to the game folder"), qPrintable(text));
    }

    // Without a game folder at start: choosing a folder that is none says
    // so and asks again; a copy of the sample game is made in a new folder
    // of the place chosen, each copy in its own; "Quit" opens none.
    void offerAtStart() {
        Games g;
        QVERIFY(g.ok);
        g.state.appDir.clear();
        g.frame->showGameFolder();
        QCOMPARE(g.frame->windowTitle(), QString("Varno Map Editor v0.1"));

        g.dialogs.answerButton(0);
        g.dialogs.answerFile(g.none);
        g.dialogs.answerFile(g.a + "/maps");
        QVERIFY(g.frame->offerGameFolder());
        QCOMPARE(g.dialogs.messages.size(), 1);
        QVERIFY(g.dialogs.messages[0].text.contains("is not a game folder"));
        QCOMPARE(g.state.appDir, g.a);
        QCOMPARE(g.state.tileSet, QString("standart.tsf"));

        const QString place = g.dir.filePath("copies");
        QVERIFY(QDir().mkpath(place));
        for (const char* made : {"varno-sample-game", "varno-sample-game 2"}) {
            g.dialogs.clearRecords();
            g.dialogs.answerButton(1);
            g.dialogs.answerFile(place);
            QVERIFY(g.frame->offerGameFolder());
            QCOMPARE(g.state.appDir, place + "/" + made);
            QVERIFY(isGameFolder(g.state.appDir));
            QCOMPARE(g.frame->windowTitle(), QString("Varno Map Editor v0.1 - ") + made);
            QCOMPARE(g.state.entiesSet, QString("standart.gef"));
            QCOMPARE(g.dialogs.buttonChoices.size(), 1);
            QCOMPARE(g.dialogs.buttonChoices[0].mid(1),
                     (QStringList{"Choose game folder...", "Copy the sample game...", "Quit"}));
        }

        // Quit, or the box closed, opens nothing.
        for (int quit : {2, -1}) {
            g.dialogs.clearRecords();
            const QString before = g.state.appDir;
            g.dialogs.answerButton(quit);
            QVERIFY(!g.frame->offerGameFolder());
            QCOMPARE(g.state.appDir, before);
            QCOMPARE(g.dialogs.pendingAnswers(), 0);
        }
    }

    // File > Recent game folders lists the last eight, the latest first,
    // and choosing one switches to it; a folder that is no game folder any
    // more is said so and taken off.
    void recentGameFolders() {
        Games g;
        QVERIFY(g.ok);
        QVERIFY(g.frame->openGameFolder(g.a));
        QVERIFY(g.frame->openGameFolder(g.b));
        QCOMPARE(g.recentFolders(), (QStringList{"&1 " + QDir::toNativeSeparators(g.b),
                                                 "&2 " + QDir::toNativeSeparators(g.a)}));
        g.frame->recentGameFolders()->entries()[1]->trigger();
        QCOMPARE(g.state.appDir, g.a);
        QCOMPARE(g.recentFolders().value(0), "&1 " + QDir::toNativeSeparators(g.a));
        // The folder already open stays so, its maps too.
        QVERIFY(g.frame->openMapFile(g.a + "/maps/village.map"));
        QVERIFY(g.frame->openGameFolder(g.a + "/maps/.."));
        QCOMPARE(g.frame->mapWindows().size(), 1);
        QVERIFY(g.dialogs.messages.isEmpty());

        QVERIFY(QDir(g.b + "/gameinos").removeRecursively());
        g.recentFolders();
        g.frame->recentGameFolders()->entries()[1]->trigger();
        QCOMPARE(g.state.appDir, g.a);
        QCOMPARE(g.dialogs.messages.size(), 1);
        QVERIFY(g.dialogs.messages[0].text.contains("is no game folder any more"));
        QCOMPARE(g.recentFolders().size(), 1);

        for (int i = 0; i < 10; ++i) {
            const QString more = g.dir.filePath(QStringLiteral("more%1").arg(i));
            QVERIFY(writeSampleGame(more).ok());
            QVERIFY(g.frame->openGameFolder(more));
        }
        QCOMPARE(g.recentFolders().size(), 8);
        QCOMPARE(g.recentFolders().value(0),
                 "&1 " + QDir::toNativeSeparators(g.dir.filePath("more9")));
    }
};

VARNO_TEST_MAIN(TestGameFolder, QApplication)
#include "tst_gamefolder.moc"

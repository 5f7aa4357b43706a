// A start on a game folder that holds one set of a kind loads it, with the
// game's prefabs; several of a kind load none of that kind.

#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "core/io/paths.h"
#include "editor/prefabs/prefabfactory.h"
#include "editor/session/startsets.h"
#include "editor/ui/scripteddialogs.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// A copy of the sample game in a temporary folder.
struct GameCopy {
    QTemporaryDir dir;
    GameCopy() {
        const QString sample = test::sampleGame();
        QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = dir.filePath(QDir(sample).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
    }
    QString path(const char* sub, const QString& name = QString()) const {
        return dataPath(dir.path(), sub, name);
    }
};

QByteArray setBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeSetBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestStartSets : public QObject {
    Q_OBJECT
private slots:
    void oneSetOfEachKindIsLoaded() {
        AppState state;
        state.appDir = test::sampleGame();
        ScriptedDialogs dialogs;
        // Every set loaded says so once, the sprite set too.
        const CatalogueEvents& events = state.events();
        QSignalSpy tiles(&events, &CatalogueEvents::tileSetChanged),
            sprites(&events, &CatalogueEvents::spriteSetChanged),
            enties(&events, &CatalogueEvents::entieSetChanged),
            inos(&events, &CatalogueEvents::inoSetChanged),
            prefabs(&events, &CatalogueEvents::prefabsChanged);
        const StartSets loaded = loadStartSets(state, dialogs);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(loaded.tiles && loaded.sprites && loaded.enties && loaded.inos && loaded.prefabs);
        for (const QSignalSpy* spy : {&tiles, &sprites, &enties, &inos, &prefabs})
            QCOMPARE(spy->size(), 1);
        QCOMPARE(state.tileSet, QString("standart.tsf"));
        QCOMPARE(state.spriteSet, QString("standart.ssf"));
        QCOMPARE(state.entiesSet, QString("standart.gef"));
        QCOMPARE(state.inoSet, QString("standart.ino"));
        QCOMPARE(state.tileLib.highestTile(), 16);
        QCOMPARE(state.prefabLib.count(), 2);
        // Loaded from the file: nothing to save, and saving asks nothing.
        QVERIFY(!state.prefabLib.isChanged());
        QCOMPARE(state.prefabLib.savedPath(), dataPath(state.appDir, sub::prefabFile));
    }

    // A folder with several sets of a kind, or none, loads nothing of that
    // kind; the other kinds still load.
    void severalOrNoneLoadNothingOfTheKind_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("two entie sets") << "entie";
        QTest::newRow("two tile sets") << "tile";
        QTest::newRow("no ino set") << "ino";
    }
    void severalOrNoneLoadNothingOfTheKind() {
        QFETCH(QString, change);
        GameCopy game;
        if (change == "entie")
            QVERIFY(QFile::copy(game.path(sub::enties, "standart.gef"),
                                game.path(sub::enties, "other.gef")));
        if (change == "tile")
            QVERIFY(QFile::copy(game.path(sub::tileSets, "standart.tsf"),
                                game.path(sub::tileSets, "Other.TSF")));
        if (change == "ino") QVERIFY(QFile::remove(game.path(sub::inos, "standart.ino")));
        AppState state;
        state.appDir = game.dir.path();
        ScriptedDialogs dialogs;
        const StartSets loaded = loadStartSets(state, dialogs);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(loaded.enties, change != "entie");
        QCOMPARE(state.entiesSet.isEmpty(), change == "entie");
        QCOMPARE(loaded.tiles, change != "tile");
        QCOMPARE(state.tileSet.isEmpty(), change == "tile");
        QCOMPARE(loaded.inos, change != "ino");
        QVERIFY(loaded.sprites);
        // The prefabs come with the entie set only.
        QCOMPARE(loaded.prefabs, change != "entie");
        QCOMPARE(state.prefabLib.count(), change == "entie" ? 0 : 2);
    }

    // A set that fails to read is told once and changes nothing.
    void aFailedSetIsToldOnce() {
        GameCopy game;
        QVERIFY(writeSetBytes(game.path(sub::enties, "standart.gef"), "\"broken\r\n"));
        AppState state;
        state.appDir = game.dir.path();
        ScriptedDialogs dialogs;
        const StartSets loaded = loadStartSets(state, dialogs);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.startsWith("Can't open the entie set standart.gef"));
        QVERIFY(!loaded.enties && !loaded.prefabs);
        QVERIFY(state.entiesSet.isEmpty());
        QCOMPARE(state.prefabLib.count(), 0);
        QVERIFY(loaded.tiles && loaded.sprites && loaded.inos);
    }

    // A prefab file read with skipped objects fills the store but does not
    // count as loaded: saving over it asks first.
    void prefabsReadInPartAreNotTakenAsLoaded() {
        GameCopy game;
        const QString file = game.path(sub::prefabFile);
        const QList<QByteArray> lines = setBytes(file).split('\n');
        QVERIFY(lines.size() > 40);
        QVERIFY(writeSetBytes(file, lines.mid(0, 20).join('\n') + '\n'));
        AppState state;
        state.appDir = game.dir.path();
        ScriptedDialogs dialogs;
        const StartSets loaded = loadStartSets(state, dialogs);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(loaded.prefabs);
        QVERIFY(state.prefabLib.count() > 0);
        QVERIFY(!state.prefabLib.isChanged());
        QVERIFY(state.prefabLib.savedPath().isEmpty());
        PrefabFactory factory(state.prefabs(), dialogs);
        dialogs.answerMessage(MsgResult::No);
        QVERIFY(!factory.save());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.contains("were not loaded"));
        QCOMPARE(setBytes(file), lines.mid(0, 20).join('\n') + '\n');
    }

    // After the start, File > New gives a map of tile 0 of the loaded set
    // with the loaded enties to choose from.
    void newMapAfterAStartShowsTheSet() {
        AppState state;
        state.appDir = test::sampleGame();
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        loadStartSets(state, dialogs);
        FrmMap* map = frame.newMapWindow();
        const QImage& tile0 = state.tileLib.tilePics[0];
        QVERIFY(!tile0.isNull());
        const int zoom = map->doc().zoom;
        const QImage shown = map->canvas()->image();
        const QImage expected = tile0.scaled(zoom, zoom);
        QCOMPARE(shown.pixelColor(zoom / 2, zoom / 2).rgb(),
                 expected.pixelColor(zoom / 2, zoom / 2).rgb());
        auto* entieList = map->findChild<QComboBox*>("CBobj");
        QVERIFY(entieList);
        QCOMPARE(entieList->count(), state.entieLib.lastEntie() + 1);
    }
};

VARNO_TEST_MAIN(TestStartSets, QApplication)
#include "tst_startsets.moc"

// Nothing a user made is lost by the editor's own commands: saving over a
// file asks first, a set that fails to open changes nothing.

#include "app/entie/frmentieedit.h"
#include "app/ino/frminos.h"
#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/sprites/frmsprites.h"
#include "app/state/appstate.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "core/io/paths.h"
#include "editor/session/cataloguesaving.h"
#include "editor/ui/scripteddialogs.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

const QString kSample = varno::test::sampleGame();

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A copy of the sample game in a temporary folder, and an editor on it.
struct Game {
    QTemporaryDir dir;
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMapEdit> frame;

    Game() {
        QDirIterator it(kSample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = dir.filePath(QDir(kSample).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        state.appDir = dir.path();
        frame = std::make_unique<FrmMapEdit>(state, dialogs);
    }
    QString path(const char* sub, const QString& name) const {
        return dataPath(dir.path(), sub, name);
    }
    // Opens a map of the sample game through File > Open.
    FrmMap* openMap(const QString& name) {
        dialogs.answerFile(path(sub::maps, name));
        frame->openMap();
        return frame->activeMapWindow();
    }
};

} // namespace

class TestNothingLost : public QObject {
    Q_OBJECT

private slots:
    void failedSetOpenChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("tile set") << "tile";
        QTest::newRow("sprite set") << "sprite";
        QTest::newRow("ino set") << "ino";
    }

    // A good set is loaded; opening a copy cut in half fails, says where,
    // and leaves the set, its name and File > Save's target as they were.
    void failedSetOpenChangesNothing() {
        QFETCH(QString, kind);
        Game g;
        QVERIFY(g.openMap("village.map"));
        const char* folder = kind == "tile"     ? sub::tileSets
                             : kind == "sprite" ? sub::spriteSets
                                                : sub::inos;
        const QString ext = kind == "tile" ? ".tsf" : kind == "sprite" ? ".ssf" : ".ino";
        const QString good = g.path(folder, "standart" + ext);
        const QByteArray original = bytesOf(good);
        QVERIFY(!original.isEmpty());
        const QString broken = g.path(folder, "broken" + ext);
        QVERIFY(writeBytes(broken, original.left(original.size() / 2)));
        const QString nameBefore = kind == "tile"     ? g.state.tileSet
                                   : kind == "sprite" ? g.state.spriteSet
                                                      : g.state.inoSet;
        QCOMPARE(nameBefore, "standart" + ext);

        g.dialogs.clearRecords();
        g.dialogs.answerFile(broken);
        if (kind == "tile")
            g.frame->openTileSet();
        else if (kind == "sprite")
            g.frame->openSpriteSet();
        else
            g.frame->frmInos()->openFile();
        QCOMPARE(g.dialogs.messages.size(), 1);
        QVERIFY2(g.dialogs.messages[0].text.contains("broken" + ext + ", line "),
                 qPrintable(g.dialogs.messages[0].text));

        const QString nameAfter = kind == "tile"     ? g.state.tileSet
                                  : kind == "sprite" ? g.state.spriteSet
                                                     : g.state.inoSet;
        QCOMPARE(nameAfter, nameBefore);
        // Saved again, the set gives the good file's bytes.
        const QString again = g.path(folder, "again" + ext);
        g.dialogs.clearRecords();
        g.dialogs.answerFile(again);
        if (kind == "tile")
            g.frame->saveTileSet();
        else if (kind == "sprite")
            g.frame->saveSpriteSet();
        else
            g.frame->frmInos()->saveFileAs();
        QVERIFY2(g.dialogs.messages.isEmpty(), qPrintable(g.dialogs.messageTexts().join("; ")));
        QCOMPARE(bytesOf(again), original);
        if (kind == "ino") {
            // File > Save of the ino editor goes to the file last saved, never to the broken one.
            g.frame->frmInos()->saveFile();
            QCOMPARE(bytesOf(broken), original.left(original.size() / 2));
            QCOMPARE(bytesOf(again), original);
        }
    }

    // A new size keeps the map and leaves nothing of the old size on the
    // canvas: what is shown equals a redraw from scratch, after the change
    // and after its undo.
    void resizeRedrawsTheWholeCanvas() {
        Game g;
        FrmMap* map = g.openMap("village.map");
        QVERIFY(map);
        const TileGrid before = map->doc().tileMap;
        const int w = map->doc().mapW, h = map->doc().maph;
        QVERIFY(w > 12 && h > 12);
        map->document().applySettings({map->doc().mapName, "10", "10", ""});
        const QImage shown = map->backBuffer()->image();
        map->redrawAll();
        QCOMPARE(map->backBuffer()->image(), shown);
        QCOMPARE(map->doc().tileMap.at(10, 10), before.at(10, 10));
        map->document().undoStack().undo();
        QCOMPARE(map->doc().tileMap, before);
        const QImage undone = map->backBuffer()->image();
        map->redrawAll();
        QCOMPARE(map->backBuffer()->image(), undone);
    }

    void catalogueChangesAreKnownAndSaved_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("file");
        QTest::newRow("entie") << int(CatalogueKind::Entie)
                               << "Save changes to the entie set standart.gef?"
                               << "gameenties/standart.gef";
        QTest::newRow("tile") << int(CatalogueKind::Tile)
                              << "Save changes to the tile set standart.tsf?"
                              << "graph/tilesets/standart.tsf";
        QTest::newRow("sprite") << int(CatalogueKind::Sprite)
                                << "Save changes to the sprite set standart.ssf?"
                                << "graph/spritesets/standart.ssf";
        QTest::newRow("ino") << int(CatalogueKind::Ino)
                             << "Save changes to the ino set standart.ino?"
                             << "gameinos/standart.ino";
        QTest::newRow("prefab") << int(CatalogueKind::Prefab)
                                << "Save changes to the prefab set prefabs.dat?"
                                << "prefabs.dat";
    }

    // Each catalogue knows it changed after its load; Cancel and No keep
    // the file, Yes writes the change to the file the set came from.
    void catalogueChangesAreKnownAndSaved() {
        QFETCH(int, kind);
        QFETCH(QString, question);
        QFETCH(QString, file);
        const auto k = CatalogueKind(kind);
        Game g;
        QVERIFY(g.openMap("village.map"));
        for (CatalogueKind each : kCatalogueKinds)
            QVERIFY(!catalogueChanged(g.state, each));
        switch (k) {
        case CatalogueKind::Entie:
            g.state.entieLib.appendEntie();
            break;
        case CatalogueKind::Tile:
            g.state.tileLib.appendGroup("Added");
            break;
        case CatalogueKind::Sprite:
            g.state.spriteLib.spriteGroups.append("Added");
            break;
        case CatalogueKind::Ino:
            g.state.inoLib.addType("Added", {"a"});
            break;
        case CatalogueKind::Prefab:
            // The store is loaded from its file like the sets above.
            QVERIFY(PrefabFactory(g.state.prefabs(), g.dialogs).load());
            QVERIFY(g.dialogs.messages.isEmpty());
            g.state.prefabLib.make({MapObj{}});
            break;
        }
        QVERIFY(catalogueChanged(g.state, k));
        const QString path = g.dir.filePath(file);
        const QByteArray before = bytesOf(path);
        g.dialogs.answerMessage(MsgResult::Cancel);
        QVERIFY(!maybeSaveCatalogue(g.state, g.dialogs, k));
        g.dialogs.answerMessage(MsgResult::No);
        QVERIFY(maybeSaveCatalogue(g.state, g.dialogs, k));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(g.dialogs.messages.size(), 2);
        QCOMPARE(g.dialogs.messages[0].text, question);
        QCOMPARE(g.dialogs.messages[0].buttons, MsgButtons::YesNoCancel);
        g.dialogs.answerMessage(MsgResult::Yes);
        QVERIFY(maybeSaveCatalogue(g.state, g.dialogs, k));
        QCOMPARE(g.dialogs.messages.size(), 3);
        QVERIFY(bytesOf(path) != before);
        QVERIFY(!catalogueChanged(g.state, k));
        // Unchanged: nothing is asked.
        QVERIFY(maybeSaveCatalogue(g.state, g.dialogs, k));
        QCOMPARE(g.dialogs.messages.size(), 3);
    }

    // Prefabs made without loading the prefab file: Yes to saving the
    // changes still asks before the file's own prefabs are replaced, and No
    // keeps the file and stops the exit that asked.
    void prefabSaveAsksBeforeReplacingPrefabsNotLoaded() {
        Game g;
        QVERIFY(g.openMap("village.map"));
        const QString path = g.dir.filePath("prefabs.dat");
        const QByteArray before = bytesOf(path);
        QVERIFY(before.startsWith("2\r\n"));
        g.state.prefabLib.make({MapObj{}});
        g.dialogs.clearRecords();
        g.dialogs.answerMessage(MsgResult::Yes);
        g.dialogs.answerMessage(MsgResult::No);
        QVERIFY(!maybeSaveCatalogues(g.state, g.dialogs));
        QCOMPARE(g.dialogs.messageTexts(),
                 (QStringList{"Save changes to the prefab set prefabs.dat?",
                              "prefabs.dat holds 2 prefab(s) that were not loaded. Replace them "
                              "with the prefabs listed here?"}));
        QCOMPARE(bytesOf(path), before);
        QVERIFY(catalogueChanged(g.state, CatalogueKind::Prefab));
    }

    void openingAMapThatReplacesAChangedSet_data() {
        QTest::addColumn<MsgResult>("answer");
        QTest::newRow("cancel") << MsgResult::Cancel;
        QTest::newRow("no") << MsgResult::No;
        QTest::newRow("yes") << MsgResult::Yes;
    }

    // A map naming another entie set opens while the loaded one holds a
    // change: Cancel keeps both, No drops the change, Yes saves it first.
    void openingAMapThatReplacesAChangedSet() {
        QFETCH(MsgResult, answer);
        Game g;
        QVERIFY(g.openMap("village.map"));
        const QString standart = g.path(sub::enties, "standart.gef");
        QVERIFY(QFile::copy(standart, g.path(sub::enties, "other.gef")));
        QByteArray other = bytesOf(g.path(sub::maps, "village.map"));
        QVERIFY(other.startsWith("\"standart.gef\""));
        other.replace(0, 14, "\"other.gef\"");
        QVERIFY(writeBytes(g.path(sub::maps, "other.map"), other));
        Entie added;
        added.name = "added";
        g.state.entieLib.appendEntie(added);
        const int enties = g.state.entieLib.lastEntie();
        const QByteArray before = bytesOf(standart);

        g.dialogs.clearRecords();
        g.dialogs.answerFile(g.path(sub::maps, "other.map"));
        g.dialogs.answerMessage(answer);
        g.frame->openMap();
        QCOMPARE(g.dialogs.messageTexts().value(0),
                 QString("Save changes to the entie set standart.gef?"));
        if (answer == MsgResult::Cancel) {
            QCOMPARE(g.frame->mapWindows().size(), 1);
            QCOMPARE(g.state.entiesSet, QString("standart.gef"));
            QCOMPARE(int(g.state.entieLib.lastEntie()), enties);
            QCOMPARE(g.state.entieLib.entie(enties).name, QString("added"));
            QVERIFY(catalogueChanged(g.state, CatalogueKind::Entie));
        } else {
            QCOMPARE(g.frame->mapWindows().size(), 2);
            QCOMPARE(g.state.entiesSet, QString("other.gef"));
            QCOMPARE(int(g.state.entieLib.lastEntie()), enties - 1);
            QVERIFY(!catalogueChanged(g.state, CatalogueKind::Entie));
        }
        EntieSet saved;
        QVERIFY(readEntieSet(standart, saved).ok());
        QCOMPARE(int(saved.lastEntie()), answer == MsgResult::Yes ? enties : enties - 1);
        if (answer != MsgResult::Yes) QCOMPARE(bytesOf(standart), before);
    }

    // Exit and the editors' own File > Open ask about a changed set too.
    void exitAndOpenAskAboutChangedSets() {
        Game g;
        QVERIFY(g.openMap("village.map"));
        g.state.tileLib.appendGroup("Added");
        g.dialogs.clearRecords();
        g.dialogs.answerMessage(MsgResult::Cancel);
        QVERIFY(!g.frame->confirmExit());
        QCOMPARE(g.dialogs.messageTexts(),
                 QStringList{"Save changes to the tile set standart.tsf?"});
        g.dialogs.answerMessage(MsgResult::Cancel);
        g.frame->openTileSet(); // stopped before its dialog
        QVERIFY(g.dialogs.openDialogs.isEmpty());

        g.state.inoLib.addType("Added", {});
        g.dialogs.clearRecords();
        g.dialogs.answerMessage(MsgResult::Cancel);
        g.frame->frmInos()->openFile();
        QCOMPARE(g.dialogs.messageTexts(),
                 QStringList{"Save changes to the ino set standart.ino?"});
        QVERIFY(g.dialogs.openDialogs.isEmpty());
        g.state.entieLib.appendEntie();
        g.dialogs.clearRecords();
        g.dialogs.answerMessage(MsgResult::Cancel);
        g.frame->frmEntieEdit()->openFile();
        QCOMPARE(g.dialogs.messageTexts(),
                 QStringList{"Save changes to the entie set standart.gef?"});
        QVERIFY(g.dialogs.openDialogs.isEmpty());

        // Said No to each, the editor may end; the modified map is asked about last.
        g.dialogs.clearRecords();
        for (int i = 0; i < 3; ++i)
            g.dialogs.answerMessage(MsgResult::No);
        QVERIFY(g.frame->confirmExit());
        QCOMPARE(g.dialogs.messages.size(), 3);
    }

    // A map whose last object fails to read after its first values opens
    // (the quiet skip) and says so once, with the line, as the checker does.
    void problemsAreShownOnceAfterOpening() {
        Game g;
        QByteArray bytes = bytesOf(g.path(sub::maps, "village.map"));
        bytes.chop(2);
        bytes.truncate(bytes.lastIndexOf("\r\n") + 2);
        QVERIFY(writeBytes(g.path(sub::maps, "cut.map"), bytes));
        FrmMap* map = g.openMap("cut.map");
        QVERIFY(map);
        QCOMPARE(g.dialogs.messages.size(), 1);
        const QString text = g.dialogs.messages[0].text;
        QVERIFY2(text.startsWith("The map opened with 1 problem; check it before saving:\n" +
                                 g.path(sub::maps, "cut.map") + ":"),
                 qPrintable(text));
        QCOMPARE(g.dialogs.messages[0].icon, MsgIcon::Exclamation);
        // Still open, and never saved over its file without a question.
        QVERIFY(!map->parentWidget()->isHidden());
        QVERIFY(map->doc().filePath.isEmpty());
        // A map that reads whole says nothing.
        g.dialogs.clearRecords();
        QVERIFY(g.openMap("village.map"));
        QVERIFY(g.dialogs.messages.isEmpty());
    }

    void overwriteAnsweredNoWritesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("map") << "map";
        QTest::newRow("tile set") << "tile";
        QTest::newRow("sprite set") << "sprite";
        QTest::newRow("entie set") << "entie";
        QTest::newRow("ino set") << "ino";
    }

    void overwriteAnsweredNoWritesNothing() {
        QFETCH(QString, kind);
        Game g;
        FrmMap* map = g.openMap("village.map");
        QVERIFY(map);
        map->document().paintCell(0, 0, 3);
        map->document().endStroke();
        const QString target = g.path(sub::maps, "fortress.map");
        const QByteArray before = bytesOf(target);
        g.dialogs.clearRecords();
        for (int answer = 0; answer < 2; ++answer) {
            // No, then the dialog again: cancelled. Then Yes.
            g.dialogs.answerFile(target);
            g.dialogs.answerMessage(answer == 0 ? MsgResult::No : MsgResult::Yes);
            if (kind == "map")
                g.frame->saveMapAs();
            else if (kind == "tile")
                g.frame->saveTileSet();
            else if (kind == "sprite")
                g.frame->saveSpriteSet();
            else if (kind == "entie")
                g.frame->frmEntieEdit()->saveFileAs();
            else
                g.frame->frmInos()->saveFileAs();
            QCOMPARE(g.dialogs.messages.size(), answer + 1);
            QCOMPARE(g.dialogs.messages[answer].text,
                     QString("fortress.map already exists.\nDo you want to replace it?"));
            if (answer == 0) {
                QCOMPARE(g.dialogs.saveDialogs.size(), 2);
                QCOMPARE(bytesOf(target), before);
            }
        }
        QVERIFY(bytesOf(target) != before);
    }
};

VARNO_TEST_MAIN(TestNothingLost, QApplication)
#include "tst_nothinglost.moc"

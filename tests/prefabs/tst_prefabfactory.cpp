/*
 * Tests the prefab workflow around a MapDocument. Marked objects are copied to the map's
 * clipboard, makePrefab turns the clipboard into a prefab in a PrefabStore, and insertPrefab puts
 * it back under a suffix, offset by the camera. PrefabFactory lists, renames, removes, saves and
 * loads the same store against prefabs.dat in a temporary app directory. ScriptedDialogs answers
 * are queued before the call that asks, and the recorded messages and prompts are checked
 * afterward. Fixed entie and map builders keep every expected id, position and count traceable by
 * hand.
 */
#include "core/entie/entieset.h"
#include "editor/map/mapdocument.h"
#include "editor/objects/canvasobjects.h"
#include "editor/objects/clipboard.h"
#include "editor/prefabs/prefabfactory.h"
#include "editor/session/editorstate.h"
#include "editor/ui/scripteddialogs.h"

#include <QFile>
#include <QFont>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// Entie 0 "door" has every flag and one discription, entie 1 "rock" none.
EntieSet enties() {
    // appendEntie order sets the indices: door is 0 and rock is 1, and the tests refer to them by
    // those numbers (for example rock.entie = 1).
    EntieSet set;
    Entie door;
    door.name = "door";
    door.gotId = door.isLauncher = door.gotSprite = 1;
    door.discrNames = {"a"};
    door.discrEnums = {-1};
    Entie rock;
    rock.name = "rock";
    set.appendEntie(door);
    set.appendEntie(rock);
    return set;
}

// A map of five objects; 1..3 form the group "door" and are marked, 2 is selected.
void fill(MapDocument& document) {
    // Object i gets id oi, target ti, x = 100*i, y = 50 and the single value vi, so o3 sits at x
    // 300; the tests rebuild these strings to check renamed copies.
    std::vector<MapObj> objs(5);
    for (int i = 0; i < 5; ++i) {
        objs[i].id = QStringLiteral("o%1").arg(i);
        objs[i].target = QStringLiteral("t%1").arg(i);
        objs[i].x = int16_t(100 * i);
        objs[i].y = 50;
        objs[i].values = {QStringLiteral("v%1").arg(i)};
    }
    for (int i = 1; i <= 3; ++i) {
        objs[i].group = "door";
        objs[i].marked = true;
    }
    // The fill itself is cleared from the undo stack so tests can expect a count of exactly 1
    // after one insert and 0 after a refused one.
    document.appendObjects("fill", objs);
    document.undoStack().clear();
    // The view state is set directly instead of by clicking; copy_obj then takes the three marked
    // objects 1..3.
    document.viewState().OBJselected = 2;
    document.viewState().markedCount = 3; // as picking the group leaves it
}

// An unreadable or missing file gives an empty array, so comparing bytes before and after a
// refused save still works.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails on an open error or a short write; with an empty array it still creates an empty file,
// which the "empty file" row relies on.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The exact load error text, compared verbatim in loadFailuresKeepTheStore.
const QString kReadError = QStringLiteral(
    "File not found or entie file not loaded yet(or contains errors)! Try to load atteached entie "
    "file again!");

} // namespace

// Each slot builds its own document, store and dialogs, so no state carries from one test to the
// next.
class TestPrefabFactory : public QObject {
    Q_OBJECT
private slots:
    void makePrefabFromTheClipboard() {
        MapDocument document;
        fill(document);
        PrefabStore store;
        QCOMPARE(makePrefab(store, document.map()), -1); // never copied: nothing
        QCOMPARE(store.count(), 0);

        // copy_obj puts the three marked objects into objClipboard, and makePrefab returns the new
        // prefab's index, 0.
        copy_obj(document.map(), document.viewState());
        QCOMPARE(makePrefab(store, document.map()), 0);
        QCOMPARE(store.count(), 1);
        // A list line is the name followed by the object count in brackets; the name comes from
        // the copied objects' group "door".
        QCOMPARE(store.line(0), QString("door[3]"));
        // The store keeps an empty Prefab record after the last real prefab, so count() is one
        // less than prefabs.size().
        QVERIFY(store.prefabs.back() == Prefab());
        // Copied objects keep their marked flag inside the prefab.
        QVERIFY(store.prefabs[0].objs[0].marked);
        // The map and the clipboard stay as they were.
        QCOMPARE(document.map().objCount(), int16_t(5));
        QCOMPARE(int(document.map().objClipboard.size()), 3);

        // A copy with nothing marked: one all-zero object, no name.
        clearMarks(document.map(), document.viewState());
        copy_obj(document.map(), document.viewState());
        QCOMPARE(makePrefab(store, document.map()), 1);
        // No group gives an empty name, so the line is only the count, "[1]".
        QCOMPARE(store.line(1), QString("[1]"));
        QVERIFY(store.prefabs[1].objs[0] == MapObj());
    }

    void insertRenamesAndAsksOnceForAnExistingGroup() {
        MapDocument document;
        fill(document);
        copy_obj(document.map(), document.viewState());
        PrefabStore store;
        makePrefab(store, document.map());
        // The camera offset moves inserted objects by 100 per unit: object 1 goes from (100, 50)
        // to (100 + 300, 50 + 100) = (400, 150).
        document.viewState().camx = 3;
        document.viewState().camy = 1;

        ScriptedDialogs dialogs;
        // No group named door1 exists yet, so the insert asks nothing and returns true.
        QVERIFY(insertPrefab(document, store, 0, "1", dialogs));
        QVERIFY(dialogs.messages.isEmpty());
        const MapDoc& doc = document.map();
        // The three copies are appended after the five objects, at indices 5..7.
        QCOMPARE(doc.objCount(), int16_t(8));
        for (int k = 0; k < 3; ++k) {
            const MapObj& obj = doc.objs[5 + k];
            QCOMPARE(obj.group, QString("door1"));
            // id and target become group + "|" + old value + suffix, so o1 becomes "door|o1" +
            // "1"; the group itself becomes "door" + suffix.
            QCOMPARE(obj.id, QStringLiteral("door|o%1").arg(1 + k) + "1");
            QCOMPARE(obj.target, QStringLiteral("door|t%1").arg(1 + k) + "1");
            QCOMPARE(obj.x, int16_t(100 * (1 + k) + 300));
            QCOMPARE(obj.y, int16_t(150));
            QCOMPARE(obj.values, QStringList{QStringLiteral("v%1").arg(1 + k)});
            // Made since the last load: the objects come marked, as copied.
            QVERIFY(obj.marked);
        }
        // The insert leaves markedCount as the marking left it.
        QCOMPARE(doc.markedCount, int16_t(3));
        // One insert is exactly one undo step.
        QCOMPARE(document.undoStack().count(), 1);

        // Again with the same suffix: one question; No inserts nothing.
        dialogs.answerMessage(MsgResult::No);
        // Answering No makes insertPrefab return false with no object added and no undo step.
        QVERIFY(!insertPrefab(document, store, 0, "1", dialogs));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text,
                 QString("Group named: 'door1' already exsists, add prefab anyway?"));
        QCOMPARE(dialogs.messages[0].title, QString("Adding prefabs"));
        QCOMPARE(dialogs.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.messages[0].icon, MsgIcon::None);
        QCOMPARE(doc.objCount(), int16_t(8));
        QCOMPARE(document.undoStack().count(), 1);

        // Yes inserts a second set of door1.
        dialogs.answerMessage(MsgResult::Yes);
        // The question is asked again and Yes adds three more objects: 8 + 3 = 11.
        QVERIFY(insertPrefab(document, store, 0, "1", dialogs));
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(doc.objCount(), int16_t(11));
        // Another suffix asks nothing.
        QVERIFY(insertPrefab(document, store, 0, "2", dialogs));
        QCOMPARE(dialogs.messages.size(), 2);
        // The door2 copies take indices 11..13.
        QCOMPARE(doc.objs[13].group, QString("door2"));
        // Undo removes only the last insert, going back to 11 objects.
        document.undoStack().undo();
        QCOMPARE(doc.objCount(), int16_t(11));
    }

    void insertThatCannotBeDoneAddsNothing_data() {
        QTest::addColumn<int>("prefab");
        QTest::addColumn<int>("camx");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("messages");
        // -1 means no prefab is chosen, and index 1 is the empty record after the only prefab.
        QTest::newRow("nothing chosen") << -1 << 0 << "1" << 0;
        QTest::newRow("item with no prefab") << 1 << 0 << "1" << 0;
        // camx 327 shifts x by 32700, so object 3 would land at 300 + 32700 = 33000, beyond the
        // int16_t maximum of 32767.
        QTest::newRow("right of the 16-bit range") << 0 << 327 << "1" << 0;
        // A quote in the suffix is refused with one message.
        QTest::newRow("suffix with a quote") << 0 << 0 << "\"" << 1;
    }
    void insertThatCannotBeDoneAddsNothing() {
        QFETCH(int, prefab);
        QFETCH(int, camx);
        QFETCH(QString, suffix);
        QFETCH(int, messages);
        MapDocument document;
        fill(document);
        copy_obj(document.map(), document.viewState());
        PrefabStore store;
        makePrefab(store, document.map());
        document.viewState().camx = int16_t(camx);
        ScriptedDialogs dialogs;
        // Each row must fail with no object added, no undo step, and only that row's count of
        // messages.
        QVERIFY(!insertPrefab(document, store, prefab, suffix, dialogs));
        QCOMPARE(document.map().objCount(), int16_t(5));
        QCOMPARE(document.undoStack().count(), 0);
        QCOMPARE(dialogs.messages.size(), messages);
    }

    void prefabFromFileInsertsWithBareBar() {
        QTemporaryDir dir;
        const QString appDir = dir.path();
        const EntieSet set = enties();
        PrefabStore store;
        ScriptedDialogs dialogs;
        // The factory works on the store it is given, so prefabs made or inserted directly in the
        // store show in its lists.
        PrefabFactory factory({store, set, appDir}, dialogs);
        // A prefab made in a map, saved and loaded back: no group, no marks.
        Prefab made;
        made.name = "door";
        MapObj obj;
        obj.id = "gate";
        obj.target = "lamp";
        obj.group = "door";
        obj.marked = true;
        obj.values = {"x"};
        made.objs = {obj};
        // The prefab is put at the front so it is index 0, ahead of the empty record.
        store.prefabs.insert(store.prefabs.begin(), made);
        // Saving writes appDir/prefabs.dat; loading reads it back without the group and marked
        // fields.
        QVERIFY(factory.save());
        QVERIFY(factory.load());
        QCOMPARE(factory.prefabLines(), QStringList{"door[1]"});

        MapDocument document;
        QVERIFY(insertPrefab(document, store, 0, "7", dialogs));
        const MapObj& inserted = document.map().objs[0];
        // With no group, the group is the suffix alone and ids get a bare "|" prefix: "gate"
        // becomes "|gate7".
        QCOMPARE(inserted.group, QString("7"));
        QCOMPARE(inserted.id, QString("|gate7"));
        QCOMPARE(inserted.target, QString("|lamp7"));
        // Objects loaded from the file come in unmarked, unlike those of a prefab made since the
        // last load.
        QVERIFY(!inserted.marked);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void listsShowPrefabsAndObjects() {
        const EntieSet set = enties();
        PrefabStore store;
        ScriptedDialogs dialogs;
        // An empty app directory is enough here because nothing is saved or loaded.
        const QString appDir;
        PrefabFactory factory({store, set, appDir}, dialogs);
        QVERIFY(factory.prefabLines().isEmpty());
        MapObj a;
        a.entie = 0;
        a.id = "gate";
        a.state = -3;
        a.target = "lamp";
        a.action = 12;
        MapObj b;
        b.entie = 9; // not in the loaded set
        store.make({a, b});
        QCOMPARE(factory.prefabLines(), QStringList{"[2]"});
        // Each object line gives the entie name, then ID, State, Target and TargetVal taken from
        // action; an entie index outside the set is shown as "?" plus the index.
        QCOMPARE(factory.objectLines(0),
                 (QStringList{"door | ID:gate State:-3 Target:lamp TargetVal:12",
                              "?9 | ID: State:0 Target: TargetVal:0"}));
        // Index 1 is the empty record, so it has no object lines.
        QVERIFY(factory.objectLines(1).isEmpty());
    }

    void renameTakesTheAnswer_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("messages");
        QTest::newRow("renamed") << false << "gate"
                                 << "gate[1]" << 0;
        // Cancelling sets the empty name rather than keeping "door".
        QTest::newRow("cancelled gives the empty name") << true << ""
                                                        << "[1]" << 0;
        // A name with a quote is refused with one message and the old name stays.
        QTest::newRow("refused name") << false << "a\"b"
                                      << "door[1]" << 1;
    }
    void renameTakesTheAnswer() {
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        QFETCH(QString, line);
        QFETCH(int, messages);
        const EntieSet set = enties();
        PrefabStore store;
        MapObj obj;
        obj.group = "door";
        store.make({obj});
        ScriptedDialogs dialogs;
        // With no queued answer the input dialog counts as cancelled.
        if (!cancel) dialogs.answerInput(answer);
        const QString appDir;
        PrefabFactory factory({store, set, appDir}, dialogs);
        factory.rename(0);
        QCOMPARE(dialogs.inputPrompts, QStringList{"Enter prefab name:"});
        QCOMPARE(factory.prefabLines(), QStringList{line});
        QCOMPARE(dialogs.messages.size(), messages);
    }

    void deleteTheOnlyPrefabLeavesTheEmptyRecord() {
        const EntieSet set = enties();
        PrefabStore store;
        store.make({MapObj()});
        ScriptedDialogs dialogs;
        const QString appDir;
        PrefabFactory factory({store, set, appDir}, dialogs);
        // -1 means no choice, and remove returns false.
        QVERIFY(!factory.remove(-1));
        QVERIFY(factory.remove(0));
        QVERIFY(factory.prefabLines().isEmpty());
        // Removing the only prefab leaves a single record, equal to an empty Prefab.
        QCOMPARE(int(store.prefabs.size()), 1);
        QVERIFY(store.prefabs[0] == Prefab());
    }

    void loadFailuresKeepTheStore_data() {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::newRow("no file") << QByteArray();
        // The file fails at its first object, which stops the whole load rather than skipping.
        QTest::newRow("bad first object") << QByteArray("2\r\n\"a\"\r\n0\r\n44\r\n");
    }
    void loadFailuresKeepTheStore() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString appDir = dir.path();
        if (!file.isEmpty()) {
            QFile f(appDir + "/prefabs.dat");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        const EntieSet set = enties();
        PrefabStore store;
        MapObj obj;
        obj.group = "kept";
        store.make({obj});
        ScriptedDialogs dialogs;
        PrefabFactory factory({store, set, appDir}, dialogs);
        // The unsaved prefab is offered for saving first; not saved here.
        dialogs.answerMessage(MsgResult::No);
        // The save question is message 0 and the read error is message 1.
        QVERIFY(!factory.load());
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].text, kReadError);
        QCOMPARE(dialogs.messages[1].title, QString("Error"));
        QCOMPARE(dialogs.messages[1].icon, MsgIcon::Critical);
        // The failed load leaves the unsaved prefab in the store.
        QCOMPARE(factory.prefabLines(), QStringList{"kept[1]"});
    }

    void saveRefusalNamesThePrefabAndKeepsTheFile() {
        QTemporaryDir dir;
        const QString appDir = dir.path();
        const QString path = appDir + "/prefabs.dat";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A file whose count is 0 holds nothing that could be lost, so the save asks no
            // question first.
            f.write("0\r\n");
        }
        const EntieSet set = enties();
        PrefabStore store;
        MapObj good;
        MapObj stray;
        stray.entie = 5;
        store.make({good});
        // The second prefab, "tower", holds the stray object at index 1, whose entie 5 is not in
        // the two-entie set.
        store.make({good, stray});
        store.prefabs[1].name = "tower";
        ScriptedDialogs dialogs;
        PrefabFactory factory({store, set, appDir}, dialogs);
        // The write is refused with one message naming the object, the prefab and the entie, and
        // the file keeps its bytes.
        QVERIFY(!factory.save());
        QCOMPARE(dialogs.messages.size(), 1);
        const QString text = dialogs.messages[0].text;
        QVERIFY2(text.contains("object 1") && text.contains("tower") && text.contains("entie 5"),
                 qPrintable(text));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("0\r\n"));
    }

    // A prefab file that was never loaded is not replaced unasked, and a
    // load does not drop prefabs made since the last load or save.
    void neitherSaveNorLoadDropsPrefabsUnasked() {
        QTemporaryDir dir;
        const QString appDir = dir.path();
        const EntieSet set = enties();
        MapObj obj;
        obj.values = {"x"};
        {
            PrefabStore two;
            two.make({obj});
            two.make({obj, obj});
            ScriptedDialogs quiet;
            // A separate factory on its own store writes two prefabs, so the file's count is 2.
            QVERIFY(PrefabFactory({two, set, appDir}, quiet).save());
        }
        QFile file(appDir + "/prefabs.dat");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray held = file.readAll();
        file.close();

        PrefabStore store;
        store.make({obj});
        ScriptedDialogs dialogs;
        // This factory never loaded the file, so its one new prefab would replace the two held
        // there.
        PrefabFactory factory({store, set, appDir}, dialogs);
        dialogs.answerMessage(MsgResult::No);
        // No refuses the save and leaves the file's bytes as they were.
        QVERIFY(!factory.save());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].text.contains("2 prefab"),
                 qPrintable(dialogs.messages[0].text));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), held);
        file.close();

        // Load with the new prefab unsaved: Cancel keeps it, No drops it.
        dialogs.answerMessage(MsgResult::Cancel);
        // Cancel aborts the load and keeps the unsaved prefab.
        QVERIFY(!factory.load());
        QCOMPARE(dialogs.messages.last().text,
                 QString("Save changes to the prefab set prefabs.dat?"));
        QCOMPARE(store.count(), 1);
        dialogs.answerMessage(MsgResult::No);
        // No drops the unsaved prefab and loads the two from the file.
        QVERIFY(factory.load());
        QCOMPARE(store.count(), 2);
        // Loaded from the file, the store saves over it without a question.
        dialogs.clearRecords();
        QVERIFY(factory.save());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Whether the prefab file holds prefabs that were not loaded is told by
    // the count at its head, whatever entie set is loaded: with none, or
    // with one the prefabs cannot be read with, the save asks, and No
    // leaves the file's bytes.
    void saveAsksAboutPrefabsNotLoaded_data() {
        QTest::addColumn<QByteArray>("file"); // null: the sample game's prefabs.dat
        QTest::addColumn<bool>("withEnties");
        QTest::addColumn<QString>("question"); // its start; empty: none asked
        const QString twoHeld = "prefabs.dat holds 2 prefab(s) that were not loaded. Replace them "
                                "with the prefabs listed here?";
        QTest::newRow("sample, no entie set") << QByteArray() << false << twoHeld;
        QTest::newRow("sample, another entie set") << QByteArray() << true << twoHeld;
        // Even when the set can read the file, the question is asked and names the count from the
        // file's head.
        QTest::newRow("readable with the set")
            << QByteArray("2\r\n\"a\"\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                          "\"b\"\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n")
            << true << twoHeld;
        // A file cut short after its count still asks, naming that count, 3.
        QTest::newRow("cut short after its count")
            << QByteArray("3\r\n\"a\"\r\n") << true
            << "prefabs.dat holds 3 prefab(s) that were not loaded. Replace them with the prefabs "
               "listed here?";
        // A first line that is not a count gets a different question, saying the file cannot be
        // read.
        QTest::newRow("no prefab file")
            << QByteArray("hello\r\n") << true << "prefabs.dat cannot be read as a prefab file (";
        // An empty file and a count of 0 hold nothing to lose, so the save goes ahead unasked.
        QTest::newRow("empty file") << QByteArray("") << true << QString();
        QTest::newRow("no prefabs") << QByteArray("0\r\n") << true << QString();
    }
    void saveAsksAboutPrefabsNotLoaded() {
        QFETCH(QByteArray, file);
        QFETCH(bool, withEnties);
        QFETCH(QString, question);
        QTemporaryDir dir;
        const QString appDir = dir.path();
        const QString path = appDir + "/prefabs.dat";
        // isNull separates the sample rows, which use a default QByteArray, from the "empty file"
        // row: QByteArray("") is empty but not null.
        if (file.isNull())
            QVERIFY(QFile::copy(varno::test::sampleGame() + "/prefabs.dat", path));
        else
            QVERIFY(writeBytes(path, file));
        const QByteArray held = bytesOf(path);

        // A fresh store: a prefab made in a map, of entie 1 ("rock").
        const EntieSet set = withEnties ? enties() : EntieSet();
        PrefabStore store;
        MapObj rock;
        rock.entie = 1;
        rock.group = "rock";
        // A new store whose prefab was never saved, so saving it would replace the file's
        // contents.
        store.make({rock});
        ScriptedDialogs dialogs;
        PrefabFactory factory({store, set, appDir}, dialogs);
        if (question.isEmpty()) {
            QVERIFY(factory.save());
            QVERIFY(dialogs.messages.isEmpty());
            QVERIFY(bytesOf(path) != held);
            return;
        }
        dialogs.answerMessage(MsgResult::No);
        QVERIFY(!factory.save());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].text.startsWith(question),
                 qPrintable(dialogs.messages[0].text));
        QCOMPARE(dialogs.messages[0].title, QString("save prefabs"));
        QCOMPARE(dialogs.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(bytesOf(path), held);
        // After the refusal the store still counts as changed.
        QVERIFY(store.isChanged());

        // Yes replaces the file when the store can be written; without the
        // entie set of its objects it cannot, and the file stays.
        dialogs.clearRecords();
        dialogs.answerMessage(MsgResult::Yes);
        // With the set, the save succeeds and only the question is recorded; without it, the write
        // is refused and a second message follows.
        QCOMPARE(factory.save(), withEnties);
        QCOMPARE(dialogs.messages.size(), withEnties ? 1 : 2);
        if (withEnties) {
            PrefabStore back;
            QVERIFY(readPrefabs(path, set, back).fatal.ok());
            QCOMPARE(back.count(), 1);
            QCOMPARE(back.line(0), QString("rock[1]"));
        } else {
            QCOMPARE(bytesOf(path), held);
        }
    }

    void followKeepsTheChosenPrefab_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("after");
        using K = PrefabChange::Kind;
        // Columns are the change kind, its index, the chosen prefab before, and the chosen prefab
        // after follow().
        QTest::newRow("made") << int(K::Made) << 3 << 1 << 1;
        QTest::newRow("renamed") << int(K::Renamed) << 1 << 1 << 1;
        // Removing index 0 shifts the chosen prefab 2 down to 1; removing the chosen one gives -1;
        // removing a later one keeps 2.
        QTest::newRow("removed before") << int(K::Removed) << 0 << 2 << 1;
        QTest::newRow("removed the chosen") << int(K::Removed) << 2 << 2 << -1;
        QTest::newRow("removed after") << int(K::Removed) << 3 << 2 << 2;
        // Replaced, as after a load, always clears the choice.
        QTest::newRow("loaded") << int(K::Replaced) << -1 << 2 << -1;
        QTest::newRow("nothing chosen") << int(K::Removed) << 0 << -1 << -1;
    }
    void followKeepsTheChosenPrefab() {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(int, chosen);
        QFETCH(int, after);
        QCOMPARE((PrefabChange{PrefabChange::Kind(kind), index}.follow(chosen)), after);
    }

    // Every change the factory makes to the store is passed on; refused
    // changes are not.
    void factoryTellsEveryChange() {
        QTemporaryDir dir;
        const QString appDir = dir.path();
        const EntieSet set = enties();
        PrefabStore store;
        MapObj rock;
        rock.entie = 1;
        rock.group = "rock";
        store.make({rock});
        store.make({rock, rock});
        QList<QPair<int, int>> told;
        // The callback records each change as a (kind, index) pair.
        const std::function<void(const PrefabChange&)> changed = [&](const PrefabChange& c) {
            told.append({int(c.kind), c.index});
        };
        ScriptedDialogs dialogs;
        // The fourth field is a pointer to the change callback.
        PrefabFactory factory({store, set, appDir, &changed}, dialogs);
        // A save is not a store change, so nothing is passed on.
        QVERIFY(factory.save());
        dialogs.answerInput("stone");
        QVERIFY(factory.rename(1));
        // Removing an index out of range is refused and passed on to no one.
        QVERIFY(!factory.remove(5));
        QVERIFY(factory.remove(0));
        dialogs.answerMessage(MsgResult::No); // the changes are not saved
        // A load is passed on as Replaced with index -1.
        QVERIFY(factory.load());
        using K = PrefabChange::Kind;
        QCOMPARE(told, (QList<QPair<int, int>>{
                           {int(K::Renamed), 1}, {int(K::Removed), 0}, {int(K::Replaced), -1}}));
        // A load that fails changes nothing and tells nothing.
        QVERIFY(QFile::remove(appDir + "/prefabs.dat"));
        QVERIFY(!factory.load());
        QCOMPARE(told.size(), 3);
    }

    // After MakePrefab and Insert prefab the inserted objects come marked,
    // but a click on an ungrouped object and a drag move that object only;
    // a drag on one of a marked group still moves the whole group.
    void pickThenDragAfterInsertingAMadePrefab() {
        EditorState state;
        Entie coin;
        coin.name = "coin";
        // Both enties are 50 by 50; lamp is a copy of coin with another name.
        coin.width = coin.height = 50;
        Entie lamp = coin;
        lamp.name = "lamp";
        state.entieLib.appendEntie(coin);
        state.entieLib.appendEntie(lamp);
        MapDocument document;
        CanvasObjects canvas(document, state);
        canvas.setAlignToGrid(false);
        canvas.setFont(QFont());
        // mapForSetUp gives the document's MapDoc so fields can be set directly.
        MapDoc& doc = varno::test::mapForSetUp(document);
        doc.zoom = 50; // a pixel is two hundredths
        // Object 0: the lamp, ungrouped; 1..5: coins of the group "coins".
        std::vector<MapObj> objs(6);
        // The lamp is at (0, 2000); coin k is at (1000*k, 0); every object is 50 by 50 units.
        objs[0].entie = 1;
        objs[0].y = 2000;
        for (int k = 1; k <= 5; ++k) {
            objs[k].x = int16_t(1000 * k);
            objs[k].group = "coins";
        }
        for (MapObj& obj : objs)
            obj.w = obj.h = 50;
        document.appendObjects("fill", objs);
        // Sets the map's mouse position and sends a move with the given buttons.
        auto pointer = [&](int x, int y, int buttons = 0) {
            doc.mouseX = int16_t(x);
            doc.mouseY = int16_t(y);
            canvas.move(buttons, 0, x, y);
        };
        // A drag is a move, a press of button 1, two held moves half and all the way, and a
        // release.
        auto drag = [&](int x, int y, int dx, int dy) {
            pointer(x, y);
            canvas.press(1, 0, x, y);
            pointer(x + dx / 2, y + dy / 2, 1);
            pointer(x + dx, y + dy, 1);
            canvas.release(1, 0, x + dx, y + dy);
        };
        auto positions = [&] {
            QList<QPoint> list;
            for (int i = 0; i < doc.objCount(); ++i)
                list << QPoint(doc.objs[i].x, doc.objs[i].y);
            return list;
        };

        // Pick the coins, copy them, make a prefab; a click on empty canvas
        // clears the marks; insert the prefab 30 cells further down.
        pointer(502, 2);
        // Pixel (502, 2) is (1004, 4) in map units, which is inside coin 1, and picking a grouped
        // object marks all five coins.
        canvas.press(1, 0, 502, 2);
        canvas.release(1, 0, 502, 2);
        QCOMPARE(doc.markedCount, int16_t(5));
        copy_obj(doc);
        PrefabStore store;
        QCOMPARE(makePrefab(store, doc), 0);
        // Pixel (300, 300) is (600, 600), where no object lies, so the click clears the marks.
        pointer(300, 300);
        canvas.press(1, 0, 300, 300);
        canvas.release(1, 0, 300, 300);
        QCOMPARE(doc.markedCount, int16_t(0));
        // camy 30 shifts inserted objects by 30*100 = 3000 in y.
        doc.camy = 30;
        ScriptedDialogs dialogs;
        QVERIFY(insertPrefab(document, store, 0, "1", dialogs));
        doc.camy = 0;
        QCOMPARE(doc.objCount(), int16_t(11));
        for (int i = 6; i < 11; ++i) {
            QVERIFY(doc.objs[i].marked);
            QCOMPARE(doc.objs[i].y, int16_t(3000));
        }
        // The inserted objects are marked, but the insert leaves markedCount at 0.
        QCOMPARE(doc.markedCount, int16_t(0));

        // Click the lamp and drag it: the lamp goes under the pointer, no
        // coin moves.
        QList<QPoint> expected = positions();
        // Pixel (2, 1002) is (4, 2004), inside the lamp; the drag ends at pixel (52, 1052), which
        // is (104, 2104), where the lamp is placed.
        drag(2, 1002, 50, 50);
        QCOMPARE(doc.OBJselected, int16_t(0));
        expected[0] = QPoint(104, 2104);
        QCOMPARE(positions(), expected);

        // A drag on one inserted coin moves the five inserted coins.
        drag(1502, 1502, 10, 6);
        QCOMPARE(doc.markedCount, int16_t(5));
        for (int i = 6; i < 11; ++i)
            expected[i] += QPoint(20, 12);
        QCOMPARE(positions(), expected);

        // Undoing the insert takes the counted marks with the objects: the
        // lamp is dragged alone again.
        document.undoStack().undo();
        // The three undos reverse the coin drag, the lamp drag and the insert.
        document.undoStack().undo();
        document.undoStack().undo();
        QCOMPARE(doc.objCount(), int16_t(6));
        QCOMPARE(doc.markedCount, int16_t(0));
        expected = positions();
        drag(2, 1002, 30, 20);
        // The pointer ends at pixel (32, 1022), which is (64, 2044) in units.
        expected[0] = QPoint(64, 2044);
        QCOMPARE(positions(), expected);
    }
};

VARNO_TEST_MAIN(TestPrefabFactory, QGuiApplication)
#include "tst_prefabfactory.moc"

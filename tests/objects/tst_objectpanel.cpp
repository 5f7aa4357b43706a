/*
 * Exercises ObjectPanel, the logic behind the map editor's object form, with no widgets: it turns
 * box texts, discription choices and sprite picks into undoable edits of a MapDocument and refills
 * its boxes when an object is picked or the document changes. Panel builds an EditorState with one
 * enum and four enties covering the ID, launcher, sprite, no-sprite and sizable cases, at zoom 50.
 * Tests call the panel in the order the window would — chooseEntie, createObject, loadSelected,
 * setBoxText, followDocument — and check the object, the box texts and the undo stack's count.
 * ScriptedDialogs queues answers and collects messages so refusals can be counted.
 */
#include "editor/objects/objectpanel.h"
#include "editor/session/editorstate.h"
#include "editor/ui/scripteddialogs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// Indices of the enties in the order the constructor appends them.
enum { Enemy = 0, Trigger = 1, Torch = 2, Wall = 3 };

struct Panel {
    EditorState state;
    MapDocument document;
    ScriptedDialogs dialogs;
    ObjectPanel panel{document, state, dialogs};

    Panel() {
        EntieEnum kind;
        kind.name = "kind";
        kind.valueNames = {"one", "two", "deux"};
        // Two names share value 2, so a value of 2 lists both names on its line.
        kind.values = {1, 2, 2};
        state.entieLib.appendEnum(kind);

        Entie enemy;
        enemy.name = "enemy";
        enemy.width = 100;
        enemy.height = 90;
        enemy.gotId = 1;
        // A launcher: its target and action boxes are enabled and written.
        enemy.isLauncher = 1;
        enemy.gotSprite = 1;
        // "hp" names an enum the set does not have.
        enemy.discrNames = {"kind", "hp"};
        enemy.discrEnums = {0, 7};
        state.entieLib.appendEntie(enemy);

        Entie trigger;
        trigger.name = "trigger";
        // Sizes from 1000 up count as sizable, and the object takes the part above 1000: 1040 x
        // 1020 gives 40 x 20.
        trigger.width = 1040;
        trigger.height = 1020;
        state.entieLib.appendEntie(trigger);

        Entie torch;
        torch.name = "torch";
        torch.width = 50;
        torch.height = 50;
        torch.gotSprite = 1;
        torch.discrNames = {"lit"};
        torch.discrEnums = {0};
        state.entieLib.appendEntie(torch);

        Entie wall;
        wall.name = "wall";
        wall.width = 1000;
        wall.height = 1000;
        wall.gotId = 1;
        state.entieLib.appendEntie(wall);

        doc().zoom = 50;
        // The entie list is filled only now that the set holds the four enties.
        panel.refreshEntieList();
    }
    MapDoc& doc() { return varno::test::mapForSetUp(document); }
    const MapObj& obj(int i) { return doc().objs[i]; }
    // A new object becomes the selected one, so OBJselected gives its index; -1 when the panel
    // refuses.
    int create(int entie) {
        panel.chooseEntie(entie);
        if (!panel.createObject(QSize(352, 352))) return -1;
        return doc().OBJselected;
    }
    // An object placed by the map, then picked as the canvas does it.
    void pick(int index) {
        doc().OBJselected = int16_t(index);
        // Selection and control set as a canvas pick sets them, then the boxes are loaded from the
        // object.
        doc().OBJcontrol = MapDoc::kMoving;
        panel.loadSelected();
    }
    // A sprite of cols x rows frames with a sheet of the given size.
    int addSprite(int cols, int rows, QSize sheet) {
        const int s = state.spriteLib.appendSprite(0);
        state.spriteLib.sprites[s].cols = uint8_t(cols);
        state.spriteLib.sprites[s].rows = uint8_t(rows);
        QImage img(sheet, QImage::Format_RGB32);
        // Filled so the sheet's pixels are defined.
        img.fill(Qt::black);
        state.spriteLib.spritePics[s] = img;
        return s;
    }
};

} // namespace

class TestObjectPanel : public QObject {
    Q_OBJECT
private slots:
    void createWithDefaultBoxes();
    void createReplacesTypedIdAndTarget();
    void createWithoutIdOrLauncher();
    void createSizes_data();
    void createSizes();
    void createWithoutEnties();
    void createNeedsAnExistingEntie();
    void stateBox_data();
    void stateBox();
    void numbersOutside16Bits();
    void pickingIsNoEdit();
    void typingMergesAndUndoFollows();
    void refusedTexts_data();
    void refusedTexts();
    void discriptionLines();
    void enumChoice();
    void typedValue();
    void typedValueErrors();
    void customValue_data();
    void customValue();
    void assignSprite_data();
    void assignSprite();
    void previewSequence_data();
    void previewSequence();
    void previewDrawsFrame();
    void timerFollowsEntie();
    void otherEntieEndsSelection();
    void resetAfterRelease();
};

void TestObjectPanel::createWithDefaultBoxes() {
    Panel p;
    // Camera at cell 3, 1, i.e. 300 and 100 map units.
    p.doc().camx = 3;
    p.doc().camy = 1;
    QCOMPARE(p.create(Enemy), 0);
    const MapObj& o = p.obj(0);
    QCOMPARE(o.entie, int16_t(Enemy));
    QCOMPARE(o.id, QString("Obj:0"));
    QCOMPARE(o.target, QString("vakuum"));
    QCOMPARE(o.action, int16_t(5));
    // New objects take the defaults: target "vakuum", action 5, state 5, and "1" for each
    // discription.
    QCOMPARE(o.state, int16_t(5));
    QCOMPARE(o.values, QStringList({"1", "1"}));
    // 352 pixels at zoom 50 is 7.04 cells; the corner is half of it past
    // the camera.
    QCOMPARE(o.x, int16_t(300 + 352));
    QCOMPARE(o.y, int16_t(100 + 352));
    // The enemy is fixed-size, so the object takes the entie's 100 x 90.
    QCOMPARE(o.w, int16_t(100));
    QCOMPARE(o.h, int16_t(90));
    QCOMPARE(p.doc().OBJcontrol, MapDoc::kMoving);
    QCOMPARE(p.doc().OBJselected, int16_t(0));
    QCOMPARE(p.panel.boxText(ObjectPanel::ObjName), QString("Obj:0"));
    QCOMPARE(p.panel.boxText(ObjectPanel::Target), QString("vakuum"));
    QCOMPARE(p.panel.boxText(ObjectPanel::Action), QString("5"));
    QCOMPARE(p.panel.boxText(ObjectPanel::State), QString("5"));
    QVERIFY(p.panel.entieChoiceEnabled());
    // The hp line gets no names because its enum index 7 is not in the set.
    QCOMPARE(p.panel.discrLines(), QStringList({"kind = 1 | one", "hp = 1"}));
    // One step: undoing it takes the object away whole.
    QCOMPARE(p.document.undoStack().count(), 1);
    QVERIFY(p.document.isModified());
    p.document.undoStack().undo();
    QCOMPARE(p.doc().objCount(), int16_t(0));
}

void TestObjectPanel::createReplacesTypedIdAndTarget() {
    Panel p;
    p.create(Enemy);
    // Deselecting and resetting gives the form for a new object, into which custom texts are
    // typed.
    p.doc().OBJselected = -1;
    p.panel.resetForNewObject();
    QVERIFY(p.panel.setBoxText(ObjectPanel::ObjName, "boss"));
    QVERIFY(p.panel.setBoxText(ObjectPanel::Target, "gate"));
    QVERIFY(p.panel.setBoxText(ObjectPanel::State, "9"));
    QCOMPARE(p.create(Enemy), 1);
    // The creation overwrites the typed ID, target and state with the defaults, naming the object
    // by its index.
    QCOMPARE(p.obj(1).id, QString("Obj:1"));
    QCOMPARE(p.obj(1).target, QString("vakuum"));
    QCOMPARE(p.obj(1).state, int16_t(5));
    // The earlier object is left alone.
    QCOMPARE(p.obj(0).id, QString("Obj:0"));
    QCOMPARE(p.document.undoStack().count(), 2);
}

void TestObjectPanel::createWithoutIdOrLauncher() {
    Panel p;
    QCOMPARE(p.create(Torch), 0);
    // The map file stores neither ID nor target nor action for a torch.
    QCOMPARE(p.obj(0).id, QString("<No_ID_obj>"));
    QCOMPARE(p.obj(0).target, QString("<No_Target_obj>"));
    QCOMPARE(p.obj(0).action, int16_t(0));
    QCOMPARE(p.obj(0).state, int16_t(5));
    QCOMPARE(p.obj(0).values, QStringList({"1"}));
    // The box shows "Obj:0" even though the object stores the ID placeholder.
    QCOMPARE(p.panel.boxText(ObjectPanel::ObjName), QString("Obj:0"));
}

void TestObjectPanel::createSizes_data() {
    QTest::addColumn<int>("entie");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("sizable 1040 x 1020") << int(Trigger) << 40 << 20;
    QTest::newRow("fixed 50") << int(Torch) << 50 << 50;
    // Exactly 1000 is sizable with nothing above 1000, so the size is 0 x 0.
    QTest::newRow("exactly 1000 counts as sizable") << int(Wall) << 0 << 0;
}

void TestObjectPanel::createSizes() {
    QFETCH(int, entie);
    QFETCH(int, w);
    QFETCH(int, h);
    Panel p;
    QCOMPARE(p.create(entie), 0);
    QCOMPARE(p.obj(0).w, int16_t(w));
    QCOMPARE(p.obj(0).h, int16_t(h));
}

void TestObjectPanel::createWithoutEnties() {
    Panel p;
    p.state.entieLib.clear();
    p.panel.refreshEntieList();
    // No enties, no items to choose.
    QVERIFY(p.panel.entieItems().isEmpty());
    QVERIFY(!p.panel.createObject(QSize(352, 352)));
    QCOMPARE(p.dialogs.messages.size(), 1);
    const ShownMessage& m = p.dialogs.messages.front();
    QCOMPARE(m.text,
             QString("There are no enties! Open entieSet first or make it yourself using "
                     "<entieEditor>! You can run it from menubar -> enties -> entie editor"));
    QCOMPARE(m.title, QString("Please open entieSet!"));
    // Exactly one information message names the cause, and no object is made.
    QCOMPARE(m.icon, MsgIcon::Information);
    QCOMPARE(p.doc().objCount(), int16_t(0));
}

void TestObjectPanel::createNeedsAnExistingEntie() {
    Panel p;
    // Nothing chosen: nothing made, nothing said.
    QVERIFY(!p.panel.createObject(QSize(352, 352)));
    // The entie set shrank under the list (another set loaded elsewhere).
    p.panel.chooseEntie(Wall);
    EntieSet smaller;
    smaller.appendEntie(p.state.entieLib.entie(Enemy));
    // The set now has only the enemy while the wall, index 3, is still chosen; the creation is
    // refused silently.
    p.state.entieLib = smaller;
    QVERIFY(!p.panel.createObject(QSize(352, 352)));
    QCOMPARE(p.doc().objCount(), int16_t(0));
    QVERIFY(p.dialogs.messages.isEmpty());
    // Refilling the list drops the item the set no longer has.
    p.panel.refreshEntieList();
    QCOMPARE(p.panel.entieItems(), QStringList({"enemy"}));
    QCOMPARE(p.panel.chosenEntie(), -1);
}

void TestObjectPanel::stateBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("steps");
    QTest::newRow("number") << "7" << 7 << 1;
    QTest::newRow("fraction rounds half to even") << "6.5" << 6 << 1;
    QTest::newRow("not a number") << "x" << 5 << 0;
    QTest::newRow("empty") << "" << 5 << 0;
    // 32768 is one above the 16-bit maximum 32767, so nothing is written.
    QTest::newRow("above 16 bits") << "32768" << 5 << 0;
    // "5.0" equals the current 5, so no step is made.
    QTest::newRow("same value") << "5.0" << 5 << 0;
}

void TestObjectPanel::stateBox() {
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(int, steps);
    Panel p;
    p.create(Enemy);
    p.document.markSaved();
    QVERIFY(p.panel.setBoxText(ObjectPanel::State, text));
    QCOMPARE(p.obj(0).state, int16_t(state));
    // The box keeps the typed text even when nothing is written.
    QCOMPARE(p.panel.boxText(ObjectPanel::State), text);
    // Minus one for the creation step.
    QCOMPARE(p.document.undoStack().count() - 1, steps);
    // The document counts as modified only when a step was made.
    QCOMPARE(p.document.isModified(), steps > 0);
}

void TestObjectPanel::numbersOutside16Bits() {
    Panel p;
    p.panel.chooseEntie(Enemy);
    // Both texts are accepted into the boxes although neither gives a 16-bit number.
    QVERIFY(p.panel.setBoxText(ObjectPanel::Action, "-40000"));
    QVERIFY(p.panel.setBoxText(ObjectPanel::State, "abc"));
    // Step 3 leaves them 0, then the boxes for the next object write 5.
    QCOMPARE(p.create(Enemy), 0);
    QCOMPARE(p.obj(0).action, int16_t(5));
    // The 16-bit minimum is written as it is.
    QVERIFY(p.panel.setBoxText(ObjectPanel::Action, "-32768"));
    QCOMPARE(p.obj(0).action, int16_t(-32768));
    QVERIFY(p.panel.setBoxText(ObjectPanel::Action, "-32769"));
    // One below the minimum writes nothing; the action stays -32768.
    QCOMPARE(p.obj(0).action, int16_t(-32768));
}

void TestObjectPanel::pickingIsNoEdit() {
    Panel p;
    // Objects as a map file gives them: an enemy and a torch, whose entie
    // has no ID and no launcher, so its ID and target are empty.
    MapObj enemy;
    enemy.entie = Enemy;
    enemy.id = "guard";
    enemy.state = 3;
    enemy.target = "door";
    enemy.action = 2;
    enemy.values = {"2", "30"};
    MapObj torch;
    torch.entie = Torch;
    torch.values = {"1"};
    p.document.appendObjects("read", {enemy, torch});
    // After this the document takes the appended objects as its content: the test later expects no
    // undo step and no modification.
    p.document.contentReplaced();

    p.pick(1);
    QCOMPARE(p.panel.boxText(ObjectPanel::ObjName), QString("<No_ID_obj>"));
    QCOMPARE(p.panel.boxText(ObjectPanel::Target), QString("<No_Target_obj>"));
    // The box shows action 5 while the torch holds 0.
    QCOMPARE(p.panel.boxText(ObjectPanel::Action), QString("5"));
    QVERIFY(!p.panel.entieChoiceEnabled());
    QCOMPARE(p.panel.chosenEntie(), int(Torch));
    QVERIFY(!p.panel.idBoxesEnabled());
    QVERIFY(!p.panel.launcherBoxesEnabled());
    QVERIFY(p.panel.spriteShown());
    QCOMPARE(p.obj(1).id, QString());
    // Showing placeholders in the boxes writes nothing back to the torch.
    QCOMPARE(p.obj(1).action, int16_t(0));

    p.pick(0);
    QCOMPARE(p.panel.boxText(ObjectPanel::ObjName), QString("guard"));
    QCOMPARE(p.panel.boxText(ObjectPanel::State), QString("3"));
    QCOMPARE(p.panel.boxText(ObjectPanel::Target), QString("door"));
    QCOMPARE(p.panel.boxText(ObjectPanel::Action), QString("2"));
    // Value 2 lists both its enum names; "30" has no enum, so no names.
    QCOMPARE(p.panel.discrLines(), QStringList({"kind = 2 | two | deux", "hp = 30"}));
    QVERIFY(p.panel.idBoxesEnabled());
    QVERIFY(p.panel.launcherBoxesEnabled());

    p.pick(1);
    // The torch's entie has no ID: its state box keeps the enemy's state,
    // also when the document reports a change.
    p.panel.followDocument();
    QCOMPARE(p.panel.boxText(ObjectPanel::State), QString("3"));
    // Picking the enemy and torch in turn left the enemy exactly as read.
    QCOMPARE(p.obj(0), enemy);
    QCOMPARE(p.document.undoStack().count(), 0);
    QVERIFY(!p.document.isModified());
}

void TestObjectPanel::typingMergesAndUndoFollows() {
    Panel p;
    p.create(Enemy);
    for (const char* text : {"b", "bo", "bos", "boss"})
        QVERIFY(p.panel.setBoxText(ObjectPanel::ObjName, text));
    QCOMPARE(p.obj(0).id, QString("boss"));
    // The typing is one step after the creation.
    QCOMPARE(p.document.undoStack().count(), 2);
    p.panel.setBoxText(ObjectPanel::State, "12");
    QCOMPARE(p.document.undoStack().count(), 3);

    p.document.undoStack().undo();
    // After an undo the boxes change only once followDocument is called.
    p.panel.followDocument();
    QCOMPARE(p.panel.boxText(ObjectPanel::State), QString("5"));
    p.document.undoStack().undo();
    p.panel.followDocument();
    QCOMPARE(p.obj(0).id, QString("Obj:0"));
    QCOMPARE(p.panel.boxText(ObjectPanel::ObjName), QString("Obj:0"));

    // A text that writes nothing stays as typed.
    p.panel.setBoxText(ObjectPanel::State, "x");
    p.panel.followDocument();
    QCOMPARE(p.panel.boxText(ObjectPanel::State), QString("x"));
}

void TestObjectPanel::refusedTexts_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("ID with a quote") << int(ObjectPanel::ObjName) << "say \"hi\"";
    QTest::newRow("target outside the code page")
        << int(ObjectPanel::Target) << QString::fromUtf8("gate\u0416");
    QTest::newRow("state with a quote") << int(ObjectPanel::State) << "7\"";
}

void TestObjectPanel::refusedTexts() {
    QFETCH(int, box);
    QFETCH(QString, text);
    Panel p;
    p.create(Enemy);
    const MapObj before = p.obj(0);
    // The box's text before the refused one, to show that it is restored.
    const QString shown = p.panel.boxText(ObjectPanel::Box(box));
    QVERIFY(!p.panel.setBoxText(ObjectPanel::Box(box), text));
    QCOMPARE(p.panel.boxText(ObjectPanel::Box(box)), shown);
    QCOMPARE(p.obj(0), before);
    QCOMPARE(p.dialogs.messages.size(), 1);
    QCOMPARE(p.dialogs.messages.front().icon, MsgIcon::Exclamation);

    // The free value and the typed value refuse it too.
    p.panel.chooseDiscription(1);
    p.panel.setCustomText("a\"b");
    p.panel.customEnter();
    // An input answer with characters outside the code page, refused like the quote.
    p.dialogs.answerInput(QString::fromUtf8("\u20ac\u0416"));
    p.panel.typeValue();
    QCOMPARE(p.obj(0), before);
    // One message for the box, one for the custom value, one for the typed value.
    QCOMPARE(p.dialogs.messages.size(), 3);
    // Only the creation step remains; none of the refusals wrote anything.
    QCOMPARE(p.document.undoStack().count(), 1);
}

void TestObjectPanel::discriptionLines() {
    Panel p;
    p.panel.chooseEntie(Enemy);
    // Nothing selected: the names alone.
    QCOMPARE(p.panel.discrLines(), QStringList({"kind", "hp"}));
    MapObj o;
    o.entie = Enemy;
    o.values = {"2", "x"};
    MapObj shortOne = o;
    shortOne.values = {"1.0"};
    MapObj empty = o;
    empty.values = {"", "4"};
    p.document.appendObjects("read", {o, shortOne, empty});
    p.pick(0);
    // Every value numbered 2, in the enum's order; a value that is no number
    // gets no names.
    QCOMPARE(p.panel.discrLines(), QStringList({"kind = 2 | two | deux", "hp = x"}));
    p.pick(1);
    // "1.0" reads as number 1, so it gets the name "one"; the missing second value leaves "hp"
    // bare.
    QCOMPARE(p.panel.discrLines(), QStringList({"kind = 1.0 | one", "hp"}));
    p.pick(2);
    // An empty value shows nothing after "kind = " and gets no names.
    QCOMPARE(p.panel.discrLines(), QStringList({"kind = ", "hp = 4"}));
    // An entie without discriptions gives an empty list.
    p.doc().OBJselected = -1;
    p.panel.resetForNewObject();
    p.panel.chooseEntie(Trigger);
    // The trigger has no discriptions, so the list is empty.
    QVERIFY(p.panel.discrLines().isEmpty());
}

void TestObjectPanel::enumChoice() {
    Panel p;
    p.create(Enemy);
    p.panel.chooseDiscription(0);
    QCOMPARE(p.panel.enumItems(), QStringList({"one", "two", "deux"}));
    p.panel.chooseEnumValue(2);
    QCOMPARE(p.obj(0).values, QStringList({"2", "1"}));
    // After a choice the line shows only the chosen name, "deux", not both names of value 2.
    QCOMPARE(p.panel.discrLines().at(0), QString("kind = 2 | deux"));
    QCOMPARE(p.document.undoStack().count(), 2);
    // A discription whose enum does not exist lists nothing and sets nothing.
    p.panel.chooseDiscription(1);
    QVERIFY(p.panel.enumItems().isEmpty());
    p.panel.chooseEnumValue(0);
    QCOMPARE(p.obj(0).values, QStringList({"2", "1"}));
    // With nothing selected nothing is set.
    p.panel.chooseDiscription(0);
    p.doc().OBJselected = -1;
    p.panel.chooseEnumValue(0);
    QCOMPARE(p.obj(0).values, QStringList({"2", "1"}));
}

void TestObjectPanel::typedValue() {
    Panel p;
    p.create(Enemy);
    p.panel.chooseDiscription(1);
    p.dialogs.answerInput("45");
    p.panel.typeValue();
    // The prompt names the entie and the chosen discription.
    QCOMPARE(p.dialogs.inputPrompts, QStringList({"Please enter value for <enemy> _ hp"}));
    QCOMPARE(p.obj(0).values, QStringList({"1", "45"}));
    QCOMPARE(p.panel.discrLines().at(1), QString("hp = 45"));
    // A cancel changes nothing.
    p.panel.typeValue();
    // No answer queued: the input counts as cancelled.
    QCOMPARE(p.obj(0).values, QStringList({"1", "45"}));
    QVERIFY(p.dialogs.messages.isEmpty());
}

void TestObjectPanel::typedValueErrors() {
    Panel p;
    p.create(Enemy);
    // No line chosen.
    p.panel.typeValue();
    QCOMPARE(p.dialogs.messages.size(), 1);
    QCOMPARE(p.dialogs.messages[0].text, QString("Error in value or entie"));
    QCOMPARE(p.dialogs.messages[0].title, QString("Can't apply value"));
    QCOMPARE(p.dialogs.messages[0].icon, MsgIcon::Critical);
    QVERIFY(p.dialogs.inputPrompts.isEmpty());
    // The object has fewer values than its entie has discriptions.
    MapObj o = p.obj(0);
    o.values = {"1"};
    p.document.modifyObjects("cut values", {{0, o}});
    p.panel.chooseDiscription(1);
    p.dialogs.answerInput("3");
    p.panel.typeValue();
    QCOMPARE(p.dialogs.messages.size(), 2);
    // A discription beyond the object's values is refused with a message and writes nothing.
    QCOMPARE(p.obj(0).values, QStringList({"1"}));
    // Nothing selected: no question, no message.
    p.doc().OBJselected = -1;
    p.panel.typeValue();
    QCOMPARE(p.dialogs.messages.size(), 2);
    // Still only the first prompt and two messages: nothing selected asks nothing.
    QCOMPARE(p.dialogs.inputPrompts.size(), 1);
}

void TestObjectPanel::customValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::newRow("text") << "fast"
                          << "fast"
                          << "hp = fast";
    QTest::newRow("single space changes nothing") << " "
                                                  << "1"
                                                  << "hp = 1";
    QTest::newRow("empty stores empty") << ""
                                        << ""
                                        << "hp = ";
}

void TestObjectPanel::customValue() {
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, line);
    Panel p;
    p.create(Enemy);
    p.panel.chooseDiscription(1);
    p.panel.setCustomText(text);
    p.panel.customEnter();
    QCOMPARE(p.obj(0).values.at(1), value);
    QCOMPARE(p.panel.discrLines().at(1), line);
}

void TestObjectPanel::assignSprite_data() {
    QTest::addColumn<int>("entie");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("sheet");
    QTest::addColumn<int>("sprite");
    QTest::addColumn<QSize>("size");
    // 32 pixels x 2540 / 96 / 20 = 42.33; 48 pixels -> 63.5 -> 64 (even).
    QTest::newRow("fixed, 128 px of 4 columns")
        << int(Enemy) << 4 << 2 << QSize(128, 96) << 1 << QSize(42, 64);
    QTest::newRow("no columns: size kept")
        << int(Enemy) << 0 << 1 << QSize(128, 96) << 1 << QSize(100, 90);
    QTest::newRow("no rows: size kept")
        << int(Enemy) << 4 << 0 << QSize(128, 96) << 1 << QSize(100, 90);
}

void TestObjectPanel::assignSprite() {
    QFETCH(int, entie);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(QSize, sheet);
    QFETCH(int, sprite);
    QFETCH(QSize, size);
    Panel p;
    // A small sprite at index 0, so the sprite under test has index 1.
    p.addSprite(1, 1, QSize(8, 8));
    p.addSprite(cols, rows, sheet);
    p.create(entie);
    p.state.selSprite = int16_t(sprite);
    p.panel.assignSprite();
    QCOMPARE(p.obj(0).sprite, int16_t(sprite));
    QCOMPARE(QSize(p.obj(0).w, p.obj(0).h), size);
    QCOMPARE(p.panel.sheet().size(), sheet);
    // The sprite and its size change in one step after the creation.
    QCOMPARE(p.document.undoStack().count(), 2);
}

void TestObjectPanel::previewSequence_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("frames");
    // With four frames the counter runs 1, 2, 0 and repeats; a single frame or no columns keep it
    // at 0.
    QTest::newRow("4 x 1") << 4 << 1 << QList<int>{1, 2, 0, 1, 2, 0, 1};
    QTest::newRow("1 x 1") << 1 << 1 << QList<int>{0, 0, 0};
    QTest::newRow("2 x 2") << 2 << 2 << QList<int>{1, 2, 0, 1};
    QTest::newRow("0 columns") << 0 << 3 << QList<int>{0, 0};
}

void TestObjectPanel::previewSequence() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(QList<int>, frames);
    Panel p;
    const int s = p.addSprite(cols, rows, QSize(64, 16));
    p.create(Enemy);
    p.state.selSprite = int16_t(s);
    p.panel.assignSprite();
    QList<int> shown;
    for (int i = 0; i < frames.size(); ++i) {
        // Each tick reports a change while an object is selected.
        QVERIFY(p.panel.tick());
        shown << p.panel.animFrame();
    }
    QCOMPARE(shown, frames);
}

void TestObjectPanel::previewDrawsFrame() {
    Panel p;
    // Four frames side by side, each one colour.
    const int s = p.addSprite(4, 1, QSize(64, 16));
    QImage& sheet = p.state.spriteLib.spritePics[s];
    const QColor colors[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    {
        QPainter painter(&sheet);
        for (int f = 0; f < 4; ++f)
            painter.fillRect(f * 16, 0, 16, 16, colors[f]);
    }
    // A new object has sprite 0, this one: the preview shows it at once.
    p.create(Enemy);
    // The new object's sprite 0 is this sheet, shown before any assignment.
    QCOMPARE(p.panel.sheet().size(), QSize(64, 16));
    p.state.selSprite = int16_t(s);
    p.panel.assignSprite();
    QImage box(57, 57, QImage::Format_RGB32);
    box.fill(Qt::white);
    QVERIFY(p.panel.tick());
    QVERIFY(p.panel.drawPreview(box));
    // Frame 1 stretched to 67 pixels and cut at 57: the whole box is green.
    QCOMPARE(box.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(box.pixelColor(56, 56), QColor(Qt::green));

    // Nothing selected: the counter counts, nothing is drawn.
    p.doc().OBJselected = -1;
    box.fill(Qt::white);
    QVERIFY(!p.panel.tick());
    QVERIFY(!p.panel.tick());
    // The counter went from 1 to 3 over the two ticks while nothing was drawn.
    QCOMPARE(p.panel.animFrame(), 3);
    QVERIFY(!p.panel.drawPreview(box));
    QCOMPARE(box.pixelColor(10, 10), QColor(Qt::white));
    // Selected again, the counter beyond the sheet's last frame wraps.
    p.doc().OBJselected = 0;
    QVERIFY(p.panel.tick());
    // Counter 3 is past the frames the preview plays, so it wraps to 0, the red frame.
    QCOMPARE(p.panel.animFrame(), 0);
    QVERIFY(p.panel.drawPreview(box));
    QCOMPARE(box.pixelColor(10, 10), QColor(Qt::red));
}

void TestObjectPanel::timerFollowsEntie() {
    Panel p;
    QVERIFY(!p.panel.animating());
    p.panel.chooseEntie(Enemy);
    QVERIFY(p.panel.animating());
    QVERIFY(p.panel.spriteShown());
    p.panel.chooseEntie(Trigger);
    // The trigger has no sprite, so the timer stops and the preview hides.
    QVERIFY(!p.panel.animating());
    QVERIFY(!p.panel.spriteShown());
    QVERIFY(!p.panel.idBoxesEnabled());
    QVERIFY(!p.panel.launcherBoxesEnabled());
    // An object of a sprite entie picked after it starts it again.
    MapObj torch;
    torch.entie = Torch;
    torch.values = {"1"};
    p.document.appendObjects("read", {torch});
    p.pick(0);
    QVERIFY(p.panel.animating());
}

void TestObjectPanel::otherEntieEndsSelection() {
    Panel p;
    p.create(Enemy);
    QVERIFY(p.panel.entieChoiceEnabled());
    p.panel.chooseEntie(Torch);
    // The next object's form: the enemy is no longer edited.
    QCOMPARE(p.doc().OBJselected, int16_t(-1));
    QCOMPARE(p.panel.discrLines(), QStringList({"lit"}));
    p.panel.setBoxText(ObjectPanel::ObjName, "next");
    // Typing into the form of the next object leaves the earlier one alone.
    QCOMPARE(p.obj(0).id, QString("Obj:0"));
    // Choosing the same entie again keeps the selection.
    p.create(Torch);
    p.panel.chooseEntie(Torch);
    // Choosing the entie the selected object already has leaves it selected.
    QCOMPARE(p.doc().OBJselected, int16_t(1));
}

void TestObjectPanel::resetAfterRelease() {
    Panel p;
    MapObj enemy;
    enemy.entie = Enemy;
    enemy.id = "guard";
    enemy.values = {"1", "1"};
    p.document.appendObjects("read", {enemy});
    p.pick(0);
    QVERIFY(!p.panel.entieChoiceEnabled());
    p.panel.setCustomText("abc");
    p.doc().OBJselected = -1;
    p.panel.resetForNewObject();
    QCOMPARE(p.panel.boxText(ObjectPanel::ObjName), QString("unnamed"));
    QCOMPARE(p.panel.boxText(ObjectPanel::Target), QString("vakuum"));
    QCOMPARE(p.panel.boxText(ObjectPanel::State), QString("5"));
    QCOMPARE(p.panel.boxText(ObjectPanel::Action), QString("1"));
    // The custom box also goes back to "1".
    QCOMPARE(p.panel.customText(), QString("1"));
    QVERIFY(p.panel.entieChoiceEnabled());
    QCOMPARE(p.obj(0).id, QString("guard"));
    // Only the append made a step; resetting the form writes nothing to the object.
    QCOMPARE(p.document.undoStack().count(), 1);
}

// QGuiApplication is enough: previews are painted on QImage, with no widgets.
VARNO_TEST_MAIN(TestObjectPanel, QGuiApplication)
#include "tst_objectpanel.moc"

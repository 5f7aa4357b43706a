/*
 * Drives the entie editor window through its own controls, one Qt Test slot per behaviour, with
 * each test building an Editor fixture that holds an AppState, scripted dialogs and a window bound
 * to that state's enties. Controls are found by object name and clicked, typed into or chosen as a
 * user would, and every dialog the window opens takes the answer the test set in ScriptedDialogs
 * beforehand, which also records each prompt, message and file-dialog setup for later checks.
 * Results are checked on two sides: what the window's combos and lists show, and the EntieSet in
 * state.entieLib, sometimes after writing and reading it in a temporary directory. The last tests
 * reach the map window and the map-edit frame, which work on the same kind of state.
 */
#include "app/entie/frmentieedit.h"
#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "core/draw/colors.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "varnotest.h"

using namespace varno;

namespace {

// One editor window on its own state and scripted dialogs.
struct Editor {
    // Declared before the window, so it is destroyed after the window that was built from
    // state.enties(); tests also change entieLib directly to stand for a set loaded elsewhere.
    AppState state;
    // Holds the answers for input, message, colour and file dialogs and records what the window
    // showed; an answer must be set before the action that opens its dialog.
    ScriptedDialogs dialogs;
    // Declared last so it is destroyed first, before the state and dialogs it was handed.
    std::unique_ptr<FrmEntieEdit> window;

    // Starts from an empty set, so the entie and both enum combos begin empty, as
    // emptySetAddsEntieZeroUnselected checks.
    Editor() { window = std::make_unique<FrmEntieEdit>(state.enties(), dialogs); }
    // The set is copied into state before the window is built, so the window lists it even when it
    // is never shown.
    explicit Editor(const EntieSet& set) {
        state.entieLib = set;
        window = std::make_unique<FrmEntieEdit>(state.enties(), dialogs);
    }

    // Finds a descendant by object name and ends the whole run with qFatal when none matches, so a
    // renamed control fails at once instead of being dereferenced as null.
    template <typename W> W* find(const char* name) const {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
    QLineEdit* text(const char* name) const { return find<QLineEdit>(name); }
    QListWidget* list(const char* name) const { return find<QListWidget>(name); }
    // Check boxes are named Chk0 to Chk3; by their captions 0 is sizable, 1 got its ID, 2 launcher
    // by targets and 3 got its sprite.
    QCheckBox* check(int i) const {
        return find<QCheckBox>(QStringLiteral("Chk%1").arg(i).toLatin1().constData());
    }

    void click(const char* name) const {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
    }
    // The user's choice in a combo, also of the entry already chosen.
    void choose(const char* name, int index) const {
        QComboBox* c = combo(name);
        c->setCurrentIndex(index);
        // setCurrentIndex never emits activated, and changes nothing when the index is already
        // current, so the signal is emitted by hand to reach the window as a real choice would.
        emit c->activated(index);
    }
    void doubleClickRow(const char* name, int row) const {
        QListWidget* l = list(name);
        // A double-click is a press and release, then the double press.
        const QPoint at = l->visualItemRect(l->item(row)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    // Row texts in order; the window writes name(enum) for discriptions and name<number> for
    // values.
    QStringList labels(const char* name) const {
        QStringList out;
        QListWidget* l = list(name);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    QStringList items(const char* name) const {
        QStringList out;
        QComboBox* c = combo(name);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // The colour a box shows is read from pixel (0, 0) of its image.
    QColor boxColor(int i) const {
        return find<PictureBox>(QStringLiteral("PBcolor%1").arg(i).toLatin1().constData())
            ->image()
            .pixelColor(0, 0);
    }
    // Adds an entie named `name` with the window's other fields as they are.
    void addEntie(const QString& name) const {
        text("TxTname")->setText(name);
        // For a name already in the set, cmdAdd asks whether to overwrite, so the message answer
        // set beforehand decides what happens.
        click("cmdAdd");
    }
    // Builds an enum from scratch: the value list still holds whatever was shown last, so it is
    // emptied first; each value is then added by answering the name prompt, selected as the last
    // row, given its number through txtValue and cmdApply, and the enum is stored with cmdAddE.
    void addEnum(const QString& name, const QList<QPair<QString, QString>>& values = {}) {
        text("TxTenum")->setText(name);
        // Row 0 is selected each pass because cmdDelValue removes only the selected row.
        while (list("lstEnums")->count() > 0) {
            list("lstEnums")->setCurrentRow(0);
            click("cmdDelValue");
        }
        for (const auto& [valueName, number] : values) {
            dialogs.answerInput(valueName);
            click("cmdAddValue");
            // The new value lands in the last row and must be selected before cmdApply can set its
            // number.
            list("lstEnums")->setCurrentRow(list("lstEnums")->count() - 1);
            text("txtValue")->setText(number);
            click("cmdApply");
        }
        // A taken enum name brings the overwrite question here, answered by the reply the test set
        // beforehand.
        click("cmdAddE");
    }
};

// Plain enties of 50 by 50 and enums with empty value lists, in the order given.
EntieSet setWith(const QStringList& enties, const QStringList& enums) {
    EntieSet set;
    for (const QString& n : enties) {
        Entie e;
        e.name = n;
        e.width = 50;
        e.height = 50;
        set.appendEntie(e);
    }
    for (const QString& n : enums)
        set.appendEnum(EntieEnum{n, {}, {}});
    return set;
}

} // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestFrmEntieEdit : public QObject {
    Q_OBJECT

private slots:
    void controlsStartAsDescribed_data();
    void controlsStartAsDescribed();
    void emptySetAddsEntieZeroUnselected();
    void sizableRoundTrip_data();
    void sizableRoundTrip();
    void sizableWithoutASizeIsRefused();
    void sizeThatCannotBeStoredAddsNothing();
    void discriptionsAndTheirEnums();
    void discriptionRefusalsShowTheirMessage();
    void valueNumbersTypedIntoTheValueBox();
    void overwriteAndRenameQuestions();
    void colourBoxes();
    void openReplacesTheCombos();
    void openFailureNamesFileAndLine();
    void saveCommands();
    void setTheseEntiesAsDefault();
    void exitKeepsStateCloseBoxStartsAfresh();
    void builtSetSurvivesSaveAndOpen();
    void mapWindowsListExactlyTheEnties();
    void objectsMenuShowsTheEditor();
    void menuEntriesRunTheirCommands();
};

// Captions, initial texts and tooltips, by control name.
void TestFrmEntieEdit::controlsStartAsDescribed_data() {
    // One row per control: the object name, the expected caption, and the tooltip, empty unless
    // given.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    // The row tag is the control name, so a failure reports which control differed.
    const auto row = [](const char* name, const char* text, const char* tip = "") {
        QTest::newRow(name) << QString(name) << QString(text) << QString(tip);
    };
    row("Frame4", "Enties");
    row("Frame2", "Options");
    row("LBLsimple0", "Name:");
    row("TxTname", "SimpleObject");
    row("LBLsimple1", "Width:");
    row("TxTwidth", "50");
    row("LBLsimple2", "Height:");
    row("TxTheight", "50");
    row("Chk0", "Sizable objects ( w | h )",
        "Object is sizable in map editor(for trigers, fields)");
    row("Chk1", "Got its ID", "Entie have got its own unique Identification code");
    row("Chk2", "Obj.launcher by targets ID", "Entie can launch another object/s(entie/s)");
    row("Chk3", "Got its sprite");
    row("Label1", "Frame Color:");
    row("PBcolor0", "", "frame color for this entie");
    row("Label2", "Text Color:");
    row("PBcolor1", "", "text color for this entie");
    row("Frame1", "Discriptions");
    row("cmdNew", "Add new discription");
    row("cmdDel", "Delete discription");
    row("cmdAdd", "Add new entie");
    row("cmdRename", "Rename entie");
    row("Frame5", "Enumeration");
    row("Label3", "Name:");
    row("TxTenum", "SimpleEnum");
    row("Frame3", "Names");
    row("txtValue", "0");
    row("cmdApply", "<-");
    row("cmdAddValue", "Add value");
    row("cmdDelValue", "Delete value");
    row("cmdAddE", "Add new enum ");
    row("cmdRenameE", "Rename enum");
    row("m0", "File");
    row("openFile", "Open");
    row("saveFileAs", "Save as...");
    row("saveFile", "Save");
    row("exitWindow", "Exit");
    row("m1", "Settings");
    row("setAsDefault", "Set thease enties as default");
}

// Runs once per row; the window-wide checks and the starting colours are repeated on each row.
void TestFrmEntieEdit::controlsStartAsDescribed() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    Editor ed;
    QCOMPARE(ed.window->objectName(), QString("FrmEntieEdit"));
    QCOMPARE(ed.window->windowTitle(), QString("Game entie editor"));
    // The window offers neither minimise nor maximise buttons.
    QVERIFY(!(ed.window->windowFlags() & Qt::WindowMinMaxButtonsHint));

    QObject* o = ed.window->findChild<QObject*>(name);
    QVERIFY2(o, qPrintable(name));
    QString shown;
    // Group boxes and menus show a title, the other kinds text; an object of none of these kinds,
    // such as a colour box, leaves shown empty, which matches its empty expected caption.
    if (auto* w = qobject_cast<QLineEdit*>(o))
        shown = w->text();
    else if (auto* w = qobject_cast<QAbstractButton*>(o))
        shown = w->text();
    else if (auto* w = qobject_cast<QLabel*>(o))
        shown = w->text();
    else if (auto* w = qobject_cast<QGroupBox*>(o))
        shown = w->title();
    else if (auto* w = qobject_cast<QMenu*>(o))
        shown = w->title();
    else if (auto* w = qobject_cast<QAction*>(o))
        shown = w->text();
    QCOMPARE(shown, text);
    // QMenu is a widget, so menu rows have their tooltip checked too; QAction is not, so action
    // rows skip it.
    if (auto* w = qobject_cast<QWidget*>(o)) QCOMPARE(w->toolTip(), toolTip);
    if (auto* c = qobject_cast<QCheckBox*>(o)) QVERIFY(!c->isChecked());

    // Box 0 starts blue and box 1 white; stored as red + green * 256 + blue * 65536, these are 255
    // * 65536 = 16711680 and 16777215.
    QCOMPARE(ed.boxColor(0), QColor(0, 0, 255));
    QCOMPARE(ed.boxColor(1), QColor(255, 255, 255));
}

void TestFrmEntieEdit::emptySetAddsEntieZeroUnselected() {
    Editor ed;
    ed.window->show();
    for (const char* c : {"CBenties", "CBenum", "CBaEnum"})
        QCOMPARE(ed.combo(c)->count(), 0);

    // With an empty set, cmdAdd stores the starting fields as entie 0, which lastEntie then
    // reports.
    ed.click("cmdAdd");
    QCOMPARE(ed.state.entieLib.lastEntie(), int16_t(0));
    const Entie& e = ed.state.entieLib.entie(0);
    QCOMPARE(e.name, QString("SimpleObject"));
    QCOMPARE(e.width, int16_t(50));
    // 16711680 is 255 * 65536, the blue the frame box starts with; 16777215 is white.
    QCOMPARE(e.frameColor, 16711680);
    QCOMPARE(e.textColor, 16777215);
    QVERIFY(e.discrNames.isEmpty());
    QCOMPARE(ed.items("CBenties"), QStringList{"SimpleObject"});
    // The new entie is listed but not chosen, so the fields stay as they were typed.
    QCOMPARE(ed.combo("CBenties")->currentIndex(), -1);
    // Nothing is selected, so there is nothing to rename.
    ed.text("TxTname")->setText("Other");
    ed.click("cmdRename");
    QCOMPARE(ed.state.entieLib.entie(0).name, QString("SimpleObject"));

    // cmdAddE fills both the enum combo and the discription enum combo CBaEnum, again choosing
    // nothing.
    ed.click("cmdAddE");
    QCOMPARE(ed.items("CBenum"), QStringList{"SimpleEnum"});
    QCOMPARE(ed.items("CBaEnum"), QStringList{"SimpleEnum"});
    QCOMPARE(ed.combo("CBenum")->currentIndex(), -1);
    // No refusal or question was shown along the way.
    QVERIFY(ed.dialogs.messages.isEmpty());
}

void TestFrmEntieEdit::sizableRoundTrip_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("sizable");
    QTest::addColumn<int>("storedW");
    QTest::addColumn<int>("storedH");
    QTest::addColumn<QString>("shownW");
    QTest::addColumn<bool>("shownSizable");

    // Sizable sizes are stored with 1000 added, so 50 becomes 1050, and shown again without it;
    // plain sizes are stored whole, 2.5 as 2 and 3.5 as 4.
    QTest::newRow("50 x 30 sizable") << "50"
                                     << "30" << true << 1050 << 1030 << "50" << true;
    QTest::newRow("2.5 plain") << "2.5"
                               << "3.5" << false << 2 << 4 << "2" << false;
}

// Stored as 1000, a width of 0 would read back as a plain entie whose
// objects lose their size on save: the window refuses it.
void TestFrmEntieEdit::sizableWithoutASizeIsRefused() {
    Editor ed;
    ed.text("TxTwidth")->setText("0");
    ed.text("TxTheight")->setText("0");
    ed.check(0)->setChecked(true);
    ed.addEntie("Box");
    // One message, and index 0 still holds no entie.
    QCOMPARE(ed.dialogs.messages.size(), 1);
    QVERIFY(ed.dialogs.messages[0].text.startsWith("A sizable entie needs a default width"));
    QVERIFY(!ed.state.entieLib.hasEntie(0));
}

void TestFrmEntieEdit::sizableRoundTrip() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, sizable);
    QFETCH(int, storedW);
    QFETCH(int, storedH);
    QFETCH(QString, shownW);
    QFETCH(bool, shownSizable);

    Editor ed;
    ed.text("TxTwidth")->setText(width);
    ed.text("TxTheight")->setText(height);
    ed.check(0)->setChecked(sizable);
    // Check boxes 1 and 3 are set while 2 stays clear, showing that each flag is stored on its own
    // as 1 or 0.
    ed.check(1)->setChecked(true);
    ed.check(3)->setChecked(true);
    ed.addEntie("Box");
    const Entie& e = ed.state.entieLib.entie(0);
    // Stored sizes are int16_t, so they are widened to match the int columns.
    QCOMPARE(int(e.width), storedW);
    QCOMPARE(int(e.height), storedH);
    QCOMPARE(e.gotId, uint8_t(1));
    QCOMPARE(e.isLauncher, uint8_t(0));
    QCOMPARE(e.gotSprite, uint8_t(1));

    // Another entie shown in between, then the first one chosen again.
    ed.text("TxTwidth")->setText("7");
    // Each shown field is set against what was stored, so the checks after choosing prove the
    // window reloaded every one.
    ed.check(0)->setChecked(!shownSizable);
    ed.check(1)->setChecked(false);
    ed.choose("CBenties", 0);
    QCOMPARE(ed.text("TxTname")->text(), QString("Box"));
    QCOMPARE(ed.text("TxTwidth")->text(), shownW);
    QCOMPARE(ed.check(0)->isChecked(), shownSizable);
    QVERIFY(ed.check(1)->isChecked());
    QVERIFY(!ed.check(2)->isChecked());
    QVERIFY(ed.check(3)->isChecked());
}

void TestFrmEntieEdit::sizeThatCannotBeStoredAddsNothing() {
    Editor ed(setWith({"Kept"}, {}));
    // Text that is not a number refuses the add before anything is appended.
    ed.text("TxTwidth")->setText("wide");
    ed.addEntie("New");
    QCOMPARE(ed.state.entieLib.lastEntie(), int16_t(0));
    QCOMPARE(ed.items("CBenties"), QStringList{"Kept"});
    QCOMPARE(ed.dialogs.messages.size(), 1);
    QCOMPARE(ed.dialogs.messages[0].text, QString("Please enter number for width"));
    QCOMPARE(ed.dialogs.messages[0].title, QString("Can't apply entie"));
    QCOMPARE(ed.dialogs.messages[0].icon, MsgIcon::Exclamation);

    // Renaming with a size out of range changes neither the set nor the combo.
    ed.choose("CBenties", 0);
    ed.check(0)->setChecked(true);
    // Sizable adds 1000, so 32000 would be stored as 33000, past 32767; the bounds in the message
    // are -32768 and 32767 each less 1000.
    ed.text("TxTheight")->setText("32000");
    ed.text("TxTname")->setText("Renamed");
    ed.click("cmdRename");
    QCOMPARE(ed.dialogs.messages.last().text, QString("Height must be from -33768 to 31767"));
    QCOMPARE(ed.state.entieLib.entie(0).name, QString("Kept"));
    QCOMPARE(ed.items("CBenties"), QStringList{"Kept"});
}

void TestFrmEntieEdit::discriptionsAndTheirEnums() {
    // Without enums a new discription is "(custom)" with enum 0.
    Editor fresh;
    // The answer is set first because cmdNew opens the input prompt straight away.
    fresh.dialogs.answerInput("kind");
    fresh.click("cmdNew");
    QCOMPARE(fresh.dialogs.inputPrompts, QStringList{"Enter discription:"});
    QCOMPARE(fresh.labels("lstDiscrip"), QStringList{"kind(custom)"});
    fresh.addEntie("Plain");
    QCOMPARE(fresh.state.entieLib.entie(0).discrNames, QStringList{"kind"});
    // With no enums to choose from, the entry's enum is stored as 0.
    QCOMPARE(fresh.state.entieLib.entie(0).discrEnums, QList<int16_t>{0});

    EntieSet set = setWith({"Door"}, {"Colors", "Sides"});
    set.entie(0).discrNames = {"color", "side", "(odd)"};
    set.entie(0).discrEnums = {0, 1, 0};
    Editor ed(set);
    ed.window->show();
    // Choosing the entie fills the list from its discrNames and discrEnums; in this set an entry
    // with enum 0 is labelled (custom) until it is selected.
    ed.choose("CBenties", 0);
    QCOMPARE(ed.labels("lstDiscrip"),
             (QStringList{"color(custom)", "side(Sides)", "(odd)(custom)"}));

    // Selecting an entry chooses its enum, which relabels it.
    ed.list("lstDiscrip")->setCurrentRow(0);
    QCOMPARE(ed.combo("CBaEnum")->currentIndex(), 0);
    QCOMPARE(ed.labels("lstDiscrip")[0], QString("color(Colors)"));
    // Choosing another enum gives it to the selected entry.
    ed.choose("CBaEnum", 1);
    QCOMPARE(ed.labels("lstDiscrip")[0], QString("color(Sides)"));

    // Double-click gives the selected entry a new name, keeping its enum.
    ed.dialogs.answerInput("hue");
    ed.doubleClickRow("lstDiscrip", 0);
    QCOMPARE(ed.labels("lstDiscrip")[0], QString("hue(Sides)"));
    // Delete removes the selected entry and leaves nothing selected.
    ed.list("lstDiscrip")->setCurrentRow(2);
    ed.click("cmdDel");
    QCOMPARE(ed.labels("lstDiscrip"), (QStringList{"hue(Sides)", "side(Sides)"}));
    // The first delete left nothing selected, so a second delete removes nothing.
    ed.click("cmdDel");
    QCOMPARE(ed.list("lstDiscrip")->count(), 2);

    // Stored through an overwrite: names exactly as entered, with their enums.
    ed.addEntie("Door");
    // No reply was set for this question, yet the checks below find the window's list stored under
    // Door.
    QCOMPARE(ed.dialogs.messages.last().buttons, MsgButtons::YesNo);
    QCOMPARE(ed.state.entieLib.entie(0).discrNames, (QStringList{"hue", "side"}));
    QCOMPARE(ed.state.entieLib.entie(0).discrEnums, (QList<int16_t>{1, 1}));

    // A new entie copies the discriptions shown; with none shown, an
    // overwrite keeps the entie's own.
    ed.addEntie("Window");
    QCOMPARE(ed.state.entieLib.entie(1).discrNames, (QStringList{"hue", "side"}));
    while (ed.list("lstDiscrip")->count()) {
        ed.list("lstDiscrip")->setCurrentRow(0);
        ed.click("cmdDel");
    }
    ed.addEntie("Door");
    QCOMPARE(ed.state.entieLib.entie(0).discrNames, (QStringList{"hue", "side"}));
    // Empty is a new name, so it takes the empty list now shown.
    ed.addEntie("Empty");
    QVERIFY(ed.state.entieLib.entie(2).discrNames.isEmpty());
}

void TestFrmEntieEdit::discriptionRefusalsShowTheirMessage() {
    Editor ed;
    ed.dialogs.answerInput("a b");
    ed.click("cmdNew");
    ed.click("cmdAddValue"); // cancelled: empty answer
    // Both prompts were shown, so each refusal follows the user's answer rather than replacing the
    // prompt.
    QCOMPARE(ed.dialogs.inputPrompts,
             (QStringList{"Enter discription:", "Enter discription for value:"}));
    QCOMPARE(ed.dialogs.messages.size(), 2);
    QCOMPARE(ed.dialogs.messages[0].text,
             QString("Huh... please write discriptions without <spaces>"));
    QCOMPARE(ed.dialogs.messages[1].text, QString("Damn... you entered nothing!"));
    // Both refusals share one title and icon, although one came from a discription and one from a
    // value.
    for (const ShownMessage& m : ed.dialogs.messages) {
        QCOMPARE(m.title, QString("Can't add discription"));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
    }
    // Neither refused name reached its list.
    QCOMPARE(ed.list("lstDiscrip")->count(), 0);
    QCOMPARE(ed.list("lstEnums")->count(), 0);

    // Double-click with no entry selected asks nothing.
    ed.dialogs.answerInput("x");
    ed.click("cmdNew");
    ed.list("lstDiscrip")->setCurrentRow(-1);
    // The signal is sent by hand because a real double-click would select the row; three prompts,
    // the two before plus the one for x, show no rename was asked.
    emit ed.list("lstDiscrip")->itemDoubleClicked(ed.list("lstDiscrip")->item(0));
    QCOMPARE(ed.dialogs.inputPrompts.size(), 3);
}

void TestFrmEntieEdit::valueNumbersTypedIntoTheValueBox() {
    Editor ed;
    ed.window->show();
    // Each value starts with the number 0.
    for (const char* n : {"half", "up", "neg"}) {
        ed.dialogs.answerInput(n);
        ed.click("cmdAddValue");
    }
    QCOMPARE(ed.labels("lstEnums"), (QStringList{"half<0>", "up<0>", "neg<0>"}));
    const QStringList typed{"2.5", "3.5", "-3"};
    // The label shows the number as typed, while the number kept for the row is whole: selecting
    // row 0 again shows 2 for 2.5.
    for (int i = 0; i < 3; ++i) {
        ed.list("lstEnums")->setCurrentRow(i);
        ed.text("txtValue")->setText(typed[i]);
        ed.click("cmdApply");
    }
    QCOMPARE(ed.labels("lstEnums"), (QStringList{"half<2.5>", "up<3.5>", "neg<-3>"}));
    ed.list("lstEnums")->setCurrentRow(0);
    QCOMPARE(ed.text("txtValue")->text(), QString("2"));

    // Refusals: nothing typed, not a number, beyond 16 bits.
    for (const char* t : {"", "abc", "40000"}) {
        ed.text("txtValue")->setText(t);
        ed.click("cmdApply");
    }
    // Each refusal shows its own message in order; 40000 lies past 32767, the top of int16_t.
    QCOMPARE(ed.dialogs.messageTexts(),
             (QStringList{"Damn... you entered nothing!", "Please enter number",
                          "Please enter number from -32768 to 32767"}));
    for (const ShownMessage& m : ed.dialogs.messages) {
        QCOMPARE(m.title, QString("Can't apply value"));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
    }

    // Double-click renames the selected value, keeping its number.
    ed.dialogs.answerInput("minus");
    // Row 2 is neg; its number -3 stays with the new name.
    ed.doubleClickRow("lstEnums", 2);
    ed.text("TxTenum")->setText("Numbers");
    ed.click("cmdAddE");
    // Stored numbers are whole: 2.5 gives 2 and 3.5 gives 4, though the labels before storing
    // showed the typed text.
    const EntieEnum& e = ed.state.entieLib.enumAt(0);
    QCOMPARE(e.valueNames, (QStringList{"half", "up", "minus"}));
    QCOMPARE(e.values, (QList<int16_t>{2, 4, -3}));

    // Chosen again, the labels show the stored numbers.
    ed.choose("CBenum", 0);
    QCOMPARE(ed.labels("lstEnums"), (QStringList{"half<2>", "up<4>", "minus<-3>"}));
    ed.list("lstEnums")->setCurrentRow(1);
    // Only the selected row, up, is removed.
    ed.click("cmdDelValue");
    QCOMPARE(ed.labels("lstEnums"), (QStringList{"half<2>", "minus<-3>"}));
}

void TestFrmEntieEdit::overwriteAndRenameQuestions() {
    EntieSet set = setWith({"Door", "Wall"}, {"Colors", "Sides"});
    Editor ed(set);
    ed.window->show();

    // Overwrite answered No changes nothing; Yes stores the window's entie.
    ed.text("TxTwidth")->setText("77");
    // Set before the add, since cmdAdd asks as soon as it finds the name taken.
    ed.dialogs.answerMessage(MsgResult::No);
    ed.addEntie("Wall");
    QCOMPARE(ed.dialogs.messages.last().text,
             QString("Entie named Wall already exsist! Do you want to overwrite it?"));
    QCOMPARE(ed.dialogs.messages.last().title, QString("Entie already exsist!"));
    QCOMPARE(ed.dialogs.messages.last().buttons, MsgButtons::YesNo);
    // The whole set still equals the one passed in, so No leaves every field untouched.
    QCOMPARE(ed.state.entieLib, set);
    QCOMPARE(ed.combo("CBenties")->count(), 2);
    ed.dialogs.answerMessage(MsgResult::Yes);
    ed.addEntie("Wall");
    // Wall keeps index 1 and nothing is appended, so lastEntie stays 1.
    QCOMPARE(ed.state.entieLib.entie(1).width, int16_t(77));
    QCOMPARE(ed.state.entieLib.lastEntie(), int16_t(1));
    // Names are compared exactly: another case is a new entie.
    ed.addEntie("wall");
    QCOMPARE(ed.state.entieLib.lastEntie(), int16_t(2));

    // Renaming to a taken name, the selected entie's own included, is refused.
    ed.choose("CBenties", 0);
    // A copy to prove that the refused renames below change nothing.
    const EntieSet before = ed.state.entieLib;
    // Door is the selected entie's own name; both names are refused with an Ok-only message, where
    // the add would ask.
    for (const char* name : {"Door", "Wall"}) {
        ed.text("TxTname")->setText(name);
        ed.click("cmdRename");
        QCOMPARE(ed.dialogs.messages.last().text,
                 QString("Entie named %1 already exsist!").arg(name));
        QCOMPARE(ed.dialogs.messages.last().title, QString("Entie already exsist!"));
        QCOMPARE(ed.dialogs.messages.last().buttons, MsgButtons::Ok);
    }
    QCOMPARE(ed.state.entieLib, before);
    ed.text("TxTname")->setText("Gate");
    ed.click("cmdRename");
    QCOMPARE(ed.state.entieLib.entie(0).name, QString("Gate"));
    // The renamed entie keeps its place in the combo.
    QCOMPARE(ed.items("CBenties"), (QStringList{"Gate", "Wall", "wall"}));

    // The enum side asks and refuses alike.
    ed.dialogs.answerMessage(MsgResult::No);
    // No answers the overwrite question, so Sides keeps its empty value list.
    ed.addEnum("Sides", {{"left", "1"}});
    QCOMPARE(ed.dialogs.messages.last().text,
             QString("Enum named Sides already exsist! Do you want to overwrite it?"));
    QCOMPARE(ed.dialogs.messages.last().title, QString("Enum already exsist!"));
    QVERIFY(ed.state.entieLib.enumAt(1).valueNames.isEmpty());
    ed.dialogs.answerMessage(MsgResult::Yes);
    // With Yes set, clicking cmdAddE again stores the value list addEnum left in the window.
    ed.click("cmdAddE");
    QCOMPARE(ed.state.entieLib.enumAt(1).valueNames, QStringList{"left"});

    // Index 1 makes Sides the enum to rename; Colors, the other enum's name, is refused.
    ed.choose("CBenum", 1);
    ed.text("TxTenum")->setText("Colors");
    ed.click("cmdRenameE");
    QCOMPARE(ed.dialogs.messages.last().text, QString("Enum named Colors already exsist!"));
    QCOMPARE(ed.dialogs.messages.last().title, QString("Enum already exsist!"));
    ed.text("TxTenum")->setText("Edges");
    ed.click("cmdRenameE");
    // Both enum combos show the new name.
    QCOMPARE(ed.items("CBenum"), (QStringList{"Colors", "Edges"}));
    QCOMPARE(ed.items("CBaEnum"), (QStringList{"Colors", "Edges"}));
    QCOMPARE(ed.state.entieLib.enumAt(1).name, QString("Edges"));
}

void TestFrmEntieEdit::colourBoxes() {
    Editor ed;
    ed.window->show();
    // A double-click anywhere inside a colour box opens the colour dialog.
    auto* box = ed.find<PictureBox>("PBcolor1");
    ed.dialogs.answerColor(QColor(10, 20, 30));
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(ed.dialogs.colorDialogs, 1);
    QCOMPARE(ed.boxColor(1), QColor(10, 20, 30));

    // A cancelled dialog leaves the colour as it was.
    ed.dialogs.answerColor(std::nullopt);
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(ed.dialogs.colorDialogs, 2);
    QCOMPARE(ed.boxColor(1), QColor(10, 20, 30));

    ed.dialogs.answerColor(QColor(255, 0, 0));
    QTest::mouseDClick(ed.find<PictureBox>("PBcolor0"), Qt::LeftButton, {}, QPoint(3, 3));
    // Box 0 gives the frame colour and box 1 the text colour: red is stored as 255, and (10, 20,
    // 30) as 10 + 20 * 256 + 30 * 65536 = 1971210.
    ed.addEntie("Tinted");
    QCOMPARE(ed.state.entieLib.entie(0).frameColor, 255);
    QCOMPARE(ed.state.entieLib.entie(0).textColor, 10 + 20 * 256 + 30 * 65536);

    // Choosing an entie shows its colours.
    ed.state.entieLib.entie(0).textColor = storedFromColor(QColor(1, 2, 3));
    // The stored colour was changed behind the window, so showing (1, 2, 3) proves choosing reads
    // the set, not the last dialog answer.
    ed.choose("CBenties", 0);
    QCOMPARE(ed.boxColor(1), QColor(1, 2, 3));
}

void TestFrmEntieEdit::openReplacesTheCombos() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("gameenties"));
    const QString small = dir.filePath("gameenties/small.gef");
    QVERIFY(writeEntieSet(setWith({"One"}, {"OnlyEnum"}), small).ok());

    Editor ed(setWith({"A", "B"}, {"E1", "E2", "E3"}));
    ed.state.appDir = dir.path();
    ed.window->show();
    ed.text("TxTname")->setText("Working");
    // A working name and discription are set to show that opening a file keeps them.
    ed.dialogs.answerInput("kept");
    ed.click("cmdNew");

    // A cancelled open leaves all three combos as they were.
    ed.dialogs.cancelFile();
    ed.window->openFile();
    QCOMPARE(ed.items("CBenum"), (QStringList{"E1", "E2", "E3"}));

    ed.dialogs.answerFile(small);
    ed.window->openFile();
    // The cancelled call opened a dialog too; the first records the filter, default file name and
    // the gameenties folder under appDir as its start.
    QCOMPARE(ed.dialogs.openDialogs.size(), 2);
    const FileDialogSetup& setup = ed.dialogs.openDialogs[0];
    QCOMPARE(setup.filter, QString("Entie Files (*.gef)|*.gef"));
    QCOMPARE(setup.fileName, QString("Velmir_Engine"));
    QCOMPARE(QDir(setup.initialDir).absolutePath(),
             QDir(dir.filePath("gameenties")).absolutePath());

    QCOMPARE(ed.items("CBenties"), QStringList{"One"});
    QCOMPARE(ed.items("CBenum"), QStringList{"OnlyEnum"});
    QCOMPARE(ed.items("CBaEnum"), QStringList{"OnlyEnum"});
    // Only the file name, without its folder, is kept as the set's name.
    QCOMPARE(ed.state.entiesSet, QString("small.gef"));
    // The working entie stays as it was.
    QCOMPARE(ed.text("TxTname")->text(), QString("Working"));
    // The entry was labelled with the old first enum E1 and keeps that label after the new enums
    // arrive.
    QCOMPARE(ed.labels("lstDiscrip"), QStringList{"kept(E1)"});
    QVERIFY(ed.dialogs.messages.isEmpty());
}

void TestFrmEntieEdit::openFailureNamesFileAndLine() {
    QTemporaryDir dir;
    const QString cut = dir.filePath("cut.gef");
    QFile f(cut);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only three short lines are written, so the read stops partway through the file.
    f.write("1\r\n\"A\"\r\n50\r\n");
    f.close();

    Editor ed(setWith({"Old"}, {"OldEnum"}));
    ed.state.entiesSet = "old.gef";
    ed.dialogs.answerFile(cut);
    ed.window->openFile();
    QCOMPARE(ed.dialogs.messages.size(), 1);
    const ShownMessage& m = ed.dialogs.messages[0];
    QCOMPARE(m.title, QString("Can't open entie set"));
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    // The message names the file and the line where reading stopped.
    QVERIFY2(m.text.contains("cut.gef") && m.text.contains("line "), qPrintable(m.text));
    // A failed open changes neither the set's name, the set, nor the combo.
    QCOMPARE(ed.state.entiesSet, QString("old.gef"));
    QCOMPARE(ed.state.entieLib, setWith({"Old"}, {"OldEnum"}));
    QCOMPARE(ed.items("CBenties"), QStringList{"Old"});
}

void TestFrmEntieEdit::saveCommands() {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.gef");
    Editor ed(setWith({"A"}, {}));
    ed.state.entiesSet = "loaded.gef";

    // Save with no file yet asks like Save as...; cancelling writes nothing.
    ed.dialogs.cancelFile();
    ed.window->saveFile();
    QCOMPARE(ed.dialogs.saveDialogs.size(), 1);
    QCOMPARE(ed.dialogs.saveDialogs[0].filter, QString("Entie Files (*.gef)|*.gef"));
    QCOMPARE(ed.dialogs.saveDialogs[0].fileName, QString("Velmir_Engine"));
    // currentFile stays empty, so the next Save asks again.
    QVERIFY(ed.window->currentFile().isEmpty());

    // A name typed without an extension is saved as an entie set file.
    ed.dialogs.answerFile(dir.filePath("typed"));
    // A bare name gets the .gef extension, and the extended name becomes currentFile.
    ed.window->saveFileAs();
    QVERIFY(QFile::exists(dir.filePath("typed.gef")));
    QCOMPARE(ed.window->currentFile(), dir.filePath("typed.gef"));

    ed.dialogs.answerFile(first);
    ed.window->saveFileAs();
    QVERIFY(QFile::exists(first));
    QCOMPARE(ed.window->currentFile(), first);
    // Saving leaves state.entiesSet as it was; only setAsDefault changes it below.
    QCOMPARE(ed.state.entiesSet, QString("loaded.gef"));

    // Save then writes to that file without asking.
    ed.addEntie("B");
    ed.window->saveFile();
    // Still three from the earlier calls: this Save opened no dialog.
    QCOMPARE(ed.dialogs.saveDialogs.size(), 3);
    EntieSet back;
    QVERIFY(readEntieSet(first, back).ok());
    QCOMPARE(entieNames(back), (QStringList{"A", "B"}));

    // A failed save tells the user and leaves the file as it was.
    ed.addEntie("say\"hi\"");
    ed.window->saveFile();
    QCOMPARE(ed.dialogs.messages.size(), 1);
    QCOMPARE(ed.dialogs.messages[0].title, QString("Can't save entie set"));
    QVERIFY(ed.dialogs.messages[0].text.contains("double quote"));
    QVERIFY(readEntieSet(first, back).ok());
    QCOMPARE(entieNames(back), (QStringList{"A", "B"}));
}

void TestFrmEntieEdit::setTheseEntiesAsDefault() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("gameenties"));
    Editor ed(setWith({"A"}, {}));
    ed.state.appDir = dir.path();
    ed.state.entiesSet = "loaded.gef";

    // Not saved in the game's entie folder: refused, nothing changes.
    ed.window->setAsDefault();
    ed.dialogs.answerFile(dir.filePath("outside.gef"));
    ed.window->saveFileAs();
    ed.window->setAsDefault();
    QCOMPARE(ed.dialogs.messages.size(), 2);
    QCOMPARE(ed.dialogs.messages[1].title, QString("Can't set default enties"));
    QCOMPARE(ed.state.entiesSet, QString("loaded.gef"));

    const QString inFolder = dir.filePath("gameenties/mine.gef");
    ed.dialogs.answerFile(inFolder);
    ed.window->saveFileAs();
    // B is added after the save, yet the file read back matches the set, so setAsDefault writes it
    // again.
    ed.addEntie("B");
    ed.window->setAsDefault();
    // Only the file name is kept, as after Open.
    QCOMPARE(ed.state.entiesSet, QString("mine.gef"));
    EntieSet back;
    QVERIFY(readEntieSet(inFolder, back).ok());
    QCOMPARE(back, ed.state.entieLib);
}

void TestFrmEntieEdit::exitKeepsStateCloseBoxStartsAfresh() {
    Editor ed(setWith({"A"}, {}));
    ed.window->show();
    ed.text("TxTname")->setText("Edited");
    ed.dialogs.answerInput("d");
    ed.click("cmdNew");
    // Exit only hides the window, so the fields typed before survive.
    ed.window->exitWindow();
    QVERIFY(!ed.window->isVisible());
    Entie meanwhile;
    meanwhile.name = "LoadedMeanwhile";
    // The set grows while the window is hidden; the next show refills the entie combo.
    ed.state.entieLib.appendEntie(meanwhile);
    ed.window->show();
    QCOMPARE(ed.text("TxTname")->text(), QString("Edited"));
    QCOMPARE(ed.labels("lstDiscrip"), QStringList{"d(custom)"});
    // A set loaded while the window was away is offered at once.
    QCOMPARE(ed.items("CBenties"), (QStringList{"A", "LoadedMeanwhile"}));

    // Closing resets the fields to their starting values, while the entie combo still lists the
    // current set.
    ed.window->close();
    QVERIFY(!ed.window->isVisible());
    ed.window->show();
    QCOMPARE(ed.text("TxTname")->text(), QString("SimpleObject"));
    QCOMPARE(ed.text("txtValue")->text(), QString("0"));
    QCOMPARE(ed.list("lstDiscrip")->count(), 0);
    QCOMPARE(ed.items("CBenties"), (QStringList{"A", "LoadedMeanwhile"}));
}

// A user builds a set from nothing, saves it, and finds every field again
// after opening it in a fresh editor.
void TestFrmEntieEdit::builtSetSurvivesSaveAndOpen() {
    QTemporaryDir dir;
    const QString path = dir.filePath("built.gef");
    {
        Editor ed;
        ed.window->show();
        // Colors gets two values numbered 1 and -2, Sides one numbered 0.
        ed.addEnum("Colors", {{"red", "1"}, {"green", "-2"}});
        ed.addEnum("Sides", {{"left", "0"}});
        ed.text("TxTwidth")->setText("40");
        ed.text("TxTheight")->setText("20");
        // Sizable and launcher are set, got-ID left clear; 40 by 20 is stored as 1040 by 1020 and
        // must read back as 40 and 20.
        ed.check(0)->setChecked(true);
        ed.check(2)->setChecked(true);
        ed.dialogs.answerColor(QColor(0, 128, 0));
        QTest::mouseDClick(ed.find<PictureBox>("PBcolor0"), Qt::LeftButton, {}, QPoint(2, 2));
        ed.dialogs.answerInput("tint");
        ed.click("cmdNew");
        ed.dialogs.answerInput("side");
        ed.click("cmdNew");
        // Row 1 is side; choosing enum 1, Sides, gives it that enum, while tint stays (custom).
        ed.list("lstDiscrip")->setCurrentRow(1);
        ed.choose("CBaEnum", 1);
        ed.addEntie("Trigger");
        ed.dialogs.answerFile(path);
        ed.window->saveFileAs();
        // No message means nothing was refused and the save went through.
        QVERIFY(ed.dialogs.messages.isEmpty());
    }
    // A second fixture on an empty set, so everything it shows must come from the file.
    Editor ed;
    ed.window->show();
    ed.dialogs.answerFile(path);
    ed.window->openFile();
    ed.choose("CBenties", 0);
    QCOMPARE(ed.text("TxTname")->text(), QString("Trigger"));
    QCOMPARE(ed.text("TxTwidth")->text(), QString("40"));
    QCOMPARE(ed.text("TxTheight")->text(), QString("20"));
    QVERIFY(ed.check(0)->isChecked());
    QVERIFY(!ed.check(1)->isChecked());
    QVERIFY(ed.check(2)->isChecked());
    QCOMPARE(ed.boxColor(0), QColor(0, 128, 0));
    // The text colour was never changed, so it reads back white.
    QCOMPARE(ed.boxColor(1), QColor(255, 255, 255));
    QCOMPARE(ed.labels("lstDiscrip"), (QStringList{"tint(custom)", "side(Sides)"}));
    ed.choose("CBenum", 0);
    QCOMPARE(ed.text("TxTenum")->text(), QString("Colors"));
    QCOMPARE(ed.labels("lstEnums"), (QStringList{"red<1>", "green<-2>"}));
    ed.choose("CBenum", 1);
    QCOMPARE(ed.labels("lstEnums"), QStringList{"left<0>"});
}

void TestFrmEntieEdit::mapWindowsListExactlyTheEnties() {
    AppState state;
    ScriptedDialogs dialogs;
    state.entieLib = setWith({"A", "B", "C"}, {});
    FrmMap map(state, dialogs);
    // The map window's CBobj combo lists the entie names in the set's order.
    auto* cb = map.findChild<QComboBox*>("CBobj");
    QVERIFY(cb);
    QCOMPARE(cb->count(), 3);
    QCOMPARE(cb->itemText(2), QString("C"));
    // Filling chooses nothing and is no choice event.
    QCOMPARE(cb->currentIndex(), -1);

    // Here index 1 is still chosen after the refill with two names.
    cb->setCurrentIndex(1);
    state.entieLib = setWith({"X", "Y"}, {});
    map.refreshEntieList();
    QCOMPARE(cb->count(), 2);
    QCOMPARE(cb->itemText(0), QString("X"));
    QCOMPARE(cb->itemText(1), QString("Y"));
    QCOMPARE(cb->currentIndex(), 1);

    // An empty set empties the combo.
    state.entieLib = EntieSet();
    map.refreshEntieList();
    QCOMPARE(cb->count(), 0);
}

void TestFrmEntieEdit::objectsMenuShowsTheEditor() {
    AppState state;
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    // The frame makes the editor a top-level window of its own.
    frame.showEntieEditor();
    FrmEntieEdit* editor = frame.frmEntieEdit();
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isWindow());
    editor->exitWindow();
    QVERIFY(!editor->isVisible());
    // Showing again after Exit reuses the same editor object.
    frame.showEntieEditor();
    QVERIFY(editor->isVisible());
    QCOMPARE(frame.frmEntieEdit(), editor);
}

// The menus in order, each entry's action named after its command; chosen
// by caption, each entry runs that command.
void TestFrmEntieEdit::menuEntriesRunTheirCommands() {
    Editor ed;
    ed.window->show();
    // Each action of the menu bar carries one menu, read out as menu/caption=objectName for every
    // entry.
    const QList<QAction*> menus = ed.find<QMenuBar>("menuBar")->actions();
    QStringList entries;
    for (QAction* menu : menus)
        for (QAction* entry : menu->menu()->actions())
            entries << menu->text() + '/' + entry->text() + '=' + entry->objectName();
    QCOMPARE(entries, (QStringList{"File/Open=openFile", "File/Save as...=saveFileAs",
                                   "File/Save=saveFile", "File/Exit=exitWindow",
                                   "Settings/Set thease enties as default=setAsDefault"}));
    // Triggering the entry's action runs its command without opening the menu.
    const auto choose = [&](int menu, int entry) {
        menus[menu]->menu()->actions()[entry]->trigger();
    };

    // Each file dialog gets a cancel, so nothing is opened or written.
    ed.dialogs.cancelFile();
    choose(0, 0); // Open
    QCOMPARE(ed.dialogs.openDialogs.size(), 1);
    ed.dialogs.cancelFile();
    choose(0, 1); // Save as...
    QCOMPARE(ed.dialogs.saveDialogs.size(), 1);
    ed.dialogs.cancelFile();
    choose(0, 2); // Save, with no file yet: asks like Save as...
    QCOMPARE(ed.dialogs.saveDialogs.size(), 2);
    choose(1, 0); // Set thease enties as default, with no file: refused
    QCOMPARE(ed.dialogs.messages.size(), 1);
    QCOMPARE(ed.dialogs.messages[0].title, QString("Can't set default enties"));
    choose(0, 3); // Exit
    // Exit hides the window, as exitWindow does.
    QVERIFY(!ed.window->isVisible());
}

VARNO_TEST_MAIN(TestFrmEntieEdit, QApplication)
#include "tst_frmentieedit.moc"

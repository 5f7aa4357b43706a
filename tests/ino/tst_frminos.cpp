/*
 * Tests the ino editor window by driving its widgets the way a user would. Each test builds a
 * Fixture: a fresh AppState whose game folder is a temporary directory, a ScriptedDialogs that
 * records every dialog and answers file prompts, and a shown window on state.inos(). Tests click
 * list rows, press Enter in line edits, then check both the list widgets and state.inoLib and
 * state.inoSet. A file prompt's answer must be scripted with cancelFile or answerFile before the
 * command that shows the dialog. Some tests load sets with openInos directly, to check that the
 * window follows loads it did not start.
 */
#include "app/ino/frminos.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "core/ino/inoset.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Gives the item texts in row order, so a whole list can be compared with a single QStringList.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Gives an empty array when the file cannot be opened, so a file that was never written just fails
// the comparison against the expected bytes.
QByteArray readGameFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written; callers wrap it in QVERIFY.
bool writeGameFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One editor window on its own state, shown headless, with a game folder.
struct Fixture {
    // Deleted together with the fixture. It serves as the game folder, and its gameinos subfolder
    // is where the open and save dialogs are expected to start.
    QTemporaryDir dir;
    AppState state;
    // Records each message, open dialog and save dialog, and answers file prompts as scripted, so
    // no real dialog ever blocks a test.
    ScriptedDialogs dialogs;
    // Replaced by makeWindow; reassigning the pointer destroys the previous window, while the ino
    // set stays in state.
    std::unique_ptr<FrmInos> win;

    // The gameinos folder is created and appDir is set before the window is built, so the window
    // starts out knowing the game folder.
    Fixture() {
        QDir(dir.path()).mkpath("gameinos");
        state.appDir = dir.path();
        makeWindow();
    }
    // Builds a new window on the same state.inos() and dialogs; tests call it again to check that
    // a new window lists a set that is already loaded.
    void makeWindow() {
        win = std::make_unique<FrmInos>(state.inos(), dialogs);
        win->show();
    }
    QString inoPath(const QString& name) const { return dir.path() + "/gameinos/" + name; }

    // Finds a child by object name and logs a warning naming the control when none matches, so a
    // renamed control shows up in the test output.
    template <typename T = QWidget> T* get(const char* name) const {
        T* w = win->findChild<T*>(QString::fromLatin1(name));
        if (!w) qWarning("no control %s", name);
        return w;
    }
    QListWidget* list(const char* name) const { return get<QListWidget>(name); }
    QLineEdit* box(const char* name) const { return get<QLineEdit>(name); }

    // Clicks the centre of the row inside the viewport, so the choice goes through the list's own
    // mouse handling and signals. The row must exist, because item(row) is dereferenced.
    void click(const char* listName, int row) const {
        QListWidget* l = list(listName);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualItemRect(l->item(row)).center());
    }
    // Return is what commits an entry: setText alone stores nothing, and renamed-type tests depend
    // on a box holding typed text that was never entered.
    void enter(const char* boxName, const QString& text) const {
        QLineEdit* b = box(boxName);
        b->setText(text);
        QTest::keyClick(b, Qt::Key_Return);
    }
};

} // namespace

// Each slot builds its own fixture, so no window, dialog script or ino set carries over from one
// test to the next.
class TestFrmInos : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void menuItems();
    void definesTypesWithDiscriptions();
    void renameThenCreate();
    void deleteKeyRemovesDiscription();
    void entersInosAndValues();
    void reenteredInoFollowsItsType();
    void openFillsTypeLists();
    void nothingChosenAtOpenOrOnFocus();
    void openFailureTellsFileAndLine();
    void saveAsAndSave();
    void failedSaveTellsUser();
    void savedSetOpensInNextSession();
    void newWindowShowsLoadedSet();
    void exitHidesWindow();
    void objectsMenuShowsOneEditor();
};

// Every control with the text it starts with.
void TestFrmInos::controls_data() {
    // Every row gives a control's object name and its starting text; for list widgets the text is
    // empty and only an empty list is checked.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Frame1") << "Frame1"
                            << "Edit inos";
    QTest::newRow("Label1") << "Label1"
                            << "Inos:";
    QTest::newRow("Label3") << "Label3"
                            << "Ino name:";
    QTest::newRow("txtName") << "txtName"
                             << "UnNamed";
    QTest::newRow("Label2") << "Label2"
                            << "Discriptions:";
    QTest::newRow("txtDiscr") << "txtDiscr"
                              << "NoDiscr";
    QTest::newRow("Frame2") << "Frame2"
                            << "Inos";
    QTest::newRow("Label4") << "Label4"
                            << "Ino type:";
    QTest::newRow("Label5") << "Label5"
                            << "Inos:";
    QTest::newRow("txtino") << "txtino"
                            << "";
    QTest::newRow("Label6") << "Label6"
                            << "Values:";
    QTest::newRow("txtvalue") << "txtvalue"
                              << "";
    for (const char* name : {"lstInos", "lstDiscr", "lstType", "lstTinos", "lstvalues"})
        QTest::newRow(name) << name << "";
}

// Chooses the check by widget kind: a group box's title, a label's text, a line edit's text, or a
// list that has no rows. Any other kind fails the row.
void TestFrmInos::controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    Fixture fx;
    QCOMPARE(fx.win->objectName(), QString("frmInos"));
    QCOMPARE(fx.win->windowTitle(), QString("VRN ino editor"));
    QWidget* w = fx.win->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QVERIFY(w->isVisible());
    if (auto* g = qobject_cast<QGroupBox*>(w))
        QCOMPARE(g->title(), text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        QCOMPARE(l->text(), text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        QCOMPARE(e->text(), text);
    else if (auto* lst = qobject_cast<QListWidget*>(w))
        QCOMPARE(lst->count(), 0);
    else
        QFAIL("unexpected kind of control");
}

// The actions are triggered by index, so this test also fixes their order: Open, Save As, Save,
// Exit.
void TestFrmInos::menuItems() {
    Fixture fx;
    auto* m = fx.get<QMenu>("m0");
    QVERIFY(m);
    QCOMPARE(m->title(), QString("File"));
    QStringList captions, names;
    for (QAction* a : m->actions()) {
        captions << a->text();
        names << a->objectName();
    }
    QCOMPARE(captions, (QStringList{"Open", "Save As...", "Save", "Exit"}));
    // Each entry's action is named after the command it runs.
    QCOMPARE(names, (QStringList{"openFile", "saveFileAs", "saveFile", "exitWindow"}));
    // Each file prompt is cancelled, so nothing is opened or saved and the test only counts the
    // dialogs.
    fx.dialogs.cancelFile();
    m->actions()[0]->trigger();
    QCOMPARE(fx.dialogs.openDialogs.size(), 1);
    fx.dialogs.cancelFile();
    m->actions()[1]->trigger();
    QCOMPARE(fx.dialogs.saveDialogs.size(), 1);
    QCOMPARE(fx.dialogs.saveDialogs[0].fileName, QString());
    // With a loaded set and no file of the window's own, Save asks where to save and offers the
    // set's name.
    fx.state.inoSet = "loaded.ino";
    fx.dialogs.cancelFile();
    m->actions()[2]->trigger();
    QCOMPARE(fx.dialogs.saveDialogs.size(), 2);
    QCOMPARE(fx.dialogs.saveDialogs[1].fileName, QString("loaded.ino"));
    m->actions()[3]->trigger();
    QVERIFY(!fx.win->isVisible());
}

// Entering a discription already in the working list, including the empty one, adds nothing and
// shows an Ok message titled with the application name.
void TestFrmInos::definesTypesWithDiscriptions() {
    Fixture fx;
    fx.enter("txtDiscr", "key");
    fx.enter("txtDiscr", "opens");
    fx.enter("txtDiscr", "key");
    fx.enter("txtDiscr", "");
    QCOMPARE(fx.dialogs.messageTexts(), (QStringList{"Discription named 'key' already exsist",
                                                     "Discription named '' already exsist"}));
    QCOMPARE(fx.dialogs.messages[0].title, QString("Varno Map Editor"));
    QCOMPARE(fx.dialogs.messages[0].buttons, MsgButtons::Ok);
    QCOMPARE(entries(fx.list("lstDiscr")), (QStringList{"key", "opens"}));

    // Choosing an entry puts it into the box; Enter replaces it there.
    fx.click("lstDiscr", 0);
    QCOMPARE(fx.box("txtDiscr")->text(), QString("key"));
    fx.enter("txtDiscr", "lock");
    QCOMPARE(entries(fx.list("lstDiscr")), (QStringList{"lock", "opens"}));
    // A replacement clears the choice, so the next Enter appends instead of replacing again.
    QVERIFY(fx.list("lstDiscr")->selectedItems().isEmpty());

    fx.enter("txtName", "Door");
    QCOMPARE(entries(fx.list("lstInos")), QStringList{"Door"});
    QCOMPARE(entries(fx.list("lstType")), QStringList{"Door"});
    // The new type takes the working list as its discriptions: here "lock" and "opens", in list
    // order.
    QCOMPARE(fx.state.inoLib.types, (QList<InoType>{{"Door", {"lock", "opens"}}}));

    // An empty name defines nothing.
    fx.enter("txtName", "");
    QCOMPARE(fx.state.inoLib.typeCount(), 1);

    // A type without discriptions: choosing it empties the working list and
    // leaves the name box alone.
    fx.click("lstDiscr", 0);
    // Row 0 is deleted twice, first "lock" and then "opens", leaving an empty working list for the
    // type defined next.
    QTest::keyClick(fx.list("lstDiscr"), Qt::Key_Delete);
    fx.click("lstDiscr", 0);
    QTest::keyClick(fx.list("lstDiscr"), Qt::Key_Delete);
    fx.enter("txtName", "Marker");
    fx.box("txtName")->setText("typed");
    // Row 1 is Marker, which has no discriptions; the name box keeps the text that was typed but
    // never entered.
    fx.click("lstInos", 1);
    QVERIFY(entries(fx.list("lstDiscr")).isEmpty());
    QCOMPARE(fx.box("txtName")->text(), QString("typed"));
    fx.click("lstInos", 0);
    QCOMPARE(entries(fx.list("lstDiscr")), (QStringList{"lock", "opens"}));
    QCOMPARE(fx.box("txtName")->text(), QString("Door"));
}

// Entering a name while a type is chosen renames that type and clears the choice, so the next name
// creates a third type. inoLib.inos gets one list per type.
void TestFrmInos::renameThenCreate() {
    Fixture fx;
    fx.enter("txtDiscr", "a");
    fx.enter("txtName", "First");
    fx.enter("txtName", "Second");
    fx.click("lstInos", 0);
    QCOMPARE(fx.list("lstInos")->currentRow(), 0);
    fx.enter("txtName", "Renamed");
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"Renamed", "Second"}));
    QCOMPARE(entries(fx.list("lstType")), (QStringList{"Renamed", "Second"}));
    QVERIFY(fx.list("lstInos")->selectedItems().isEmpty());
    fx.enter("txtName", "Third");
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"Renamed", "Second", "Third"}));
    QCOMPARE(fx.state.inoLib.inos.size(), 3);
}

// Delete with nothing chosen does nothing; after a deletion the choice is gone, so "d" is
// appended.
void TestFrmInos::deleteKeyRemovesDiscription() {
    Fixture fx;
    for (const char* d : {"a", "b", "c"})
        fx.enter("txtDiscr", d);
    QTest::keyClick(fx.list("lstDiscr"), Qt::Key_Delete);
    QCOMPARE(entries(fx.list("lstDiscr")), (QStringList{"a", "b", "c"}));
    fx.click("lstDiscr", 1);
    QTest::keyClick(fx.list("lstDiscr"), Qt::Key_Delete);
    QCOMPARE(entries(fx.list("lstDiscr")), (QStringList{"a", "c"}));
    fx.enter("txtDiscr", "d");
    QCOMPARE(entries(fx.list("lstDiscr")), (QStringList{"a", "c", "d"}));
}

// inoLib.inos[t] holds the inos of type t, and each ino holds one value per discription of its
// type, in the same order.
void TestFrmInos::entersInosAndValues() {
    Fixture fx;
    fx.enter("txtDiscr", "key");
    fx.enter("txtDiscr", "opens");
    fx.enter("txtName", "Door");

    // Without a type chosen on the ino side nothing is added.
    fx.enter("txtino", "Lost");
    QVERIFY(fx.state.inoLib.inos[0].isEmpty());

    fx.click("lstType", 0);
    fx.enter("txtino", "Red");
    fx.enter("txtino", "Blue");
    // Inos are listed as "[index]name" and values as "discription=(value)", with an unset value
    // shown as empty parentheses.
    QCOMPARE(entries(fx.list("lstTinos")), (QStringList{"[0]Red", "[1]Blue"}));
    fx.click("lstTinos", 0);
    QCOMPARE(entries(fx.list("lstvalues")), (QStringList{"key=()", "opens=()"}));

    fx.click("lstvalues", 1);
    fx.enter("txtvalue", "up");
    QCOMPARE(entries(fx.list("lstvalues")), (QStringList{"key=()", "opens=(up)"}));
    QCOMPARE(fx.state.inoLib.inos[0][0], (Ino{"Red", {"", "up"}}));

    // Renaming the chosen ino keeps its values and the choice.
    fx.enter("txtino", "Crimson");
    QCOMPARE(entries(fx.list("lstTinos")), (QStringList{"[0]Crimson", "[1]Blue"}));
    QCOMPARE(fx.list("lstTinos")->currentRow(), 0);

    // The value box shows value k of whichever ino is chosen: Blue's second value is empty, while
    // Red's is "up".
    fx.click("lstTinos", 1);
    fx.click("lstvalues", 1);
    QCOMPARE(fx.box("txtvalue")->text(), QString(""));
    fx.click("lstTinos", 0);
    fx.click("lstvalues", 1);
    QCOMPARE(fx.box("txtvalue")->text(), QString("up"));
}

// The set is written straight into state, so refreshLists is needed before the window shows it.
void TestFrmInos::reenteredInoFollowsItsType() {
    Fixture fx;
    fx.state.inoLib.types = {{"Shop", {"owner", "gold"}}};
    fx.state.inoLib.inos = {{{"Inn", {"Ann", "40"}}}};
    fx.win->refreshLists();
    fx.click("lstInos", 0);
    fx.click("lstDiscr", 1);
    QTest::keyClick(fx.list("lstDiscr"), Qt::Key_Delete);
    // Re-entering "Shop" with "gold" deleted gives the type one discription; Inn keeps both values
    // until it is entered again as an ino, which cuts it to one.
    fx.enter("txtName", "Shop");
    fx.click("lstType", 0);
    fx.click("lstTinos", 0);
    fx.enter("txtino", "Inn");
    QCOMPARE(fx.state.inoLib.inos[0][0].values, QStringList{"Ann"});
    fx.click("lstTinos", 0);
    QCOMPARE(entries(fx.list("lstvalues")), QStringList{"owner=(Ann)"});
}

// Three types and an ino already exist, so the test can see that opening a file replaces them.
void TestFrmInos::openFillsTypeLists() {
    Fixture fx;
    fx.enter("txtDiscr", "keep");
    for (const char* n : {"A", "B", "C"})
        fx.enter("txtName", n);
    fx.click("lstType", 0);
    fx.enter("txtino", "a0");
    const QString path = fx.inoPath("one.ino");
    QVERIFY(writeGameFile(path, "1\r\n\"Only\"\r\n0\r\n-1\r\n"));

    // A cancelled open leaves the lists exactly as they were.
    fx.dialogs.cancelFile();
    fx.win->openFile();
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"A", "B", "C"}));

    fx.dialogs.answerFile(path);
    fx.win->openFile();
    QCOMPARE(fx.dialogs.openDialogs.size(), 2);
    const FileDialogSetup& setup = fx.dialogs.openDialogs.last();
    QCOMPARE(setup.filter, QString("Ino Files (*.ino)|*.ino"));
    QCOMPARE(setup.filterIndex, 1);
    QCOMPARE(QDir::cleanPath(setup.initialDir), QDir::cleanPath(fx.dir.path() + "/gameinos"));
    // After the open both type lists show the file's single type and the ino side is empty, but
    // the working discription list keeps "keep". inoSet holds the file name only, not the path.
    QCOMPARE(entries(fx.list("lstInos")), QStringList{"Only"});
    QCOMPARE(entries(fx.list("lstType")), QStringList{"Only"});
    QVERIFY(entries(fx.list("lstTinos")).isEmpty());
    QCOMPARE(entries(fx.list("lstDiscr")), QStringList{"keep"});
    QCOMPARE(fx.state.inoSet, QString("one.ino"));
    QVERIFY(fx.dialogs.messages.isEmpty());

    // A load from elsewhere (a map naming its set) refills the lists too.
    QVERIFY(writeGameFile(fx.inoPath("two.ino"), "2\r\n\"X\"\r\n0\r\n\"Y\"\r\n0\r\n-1\r\n-1\r\n"));
    // The load goes through state.inos() and not through the window, and the window's lists still
    // follow it.
    QVERIFY(openInos(fx.state.inos(), fx.inoPath("two.ino")).ok());
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"X", "Y"}));
}

// A window opened on a set chooses no type, and a list that gets the focus
// by Tab chooses nothing: Enter with a new name adds a type.
void TestFrmInos::nothingChosenAtOpenOrOnFocus() {
    Fixture fx;
    QVERIFY(writeGameFile(fx.inoPath("two.ino"),
                          "2\r\n\"weapon\"\r\n0\r\n\"armor\"\r\n0\r\n-1\r\n-1\r\n"));
    QVERIFY(openInos(fx.state.inos(), fx.inoPath("two.ino")).ok());
    // The window is built after the load, so it opens on a set that already has types.
    fx.makeWindow();
    fx.win->activateWindow();
    // The window must be active before focus and Tab key events reach its controls.
    QVERIFY(QTest::qWaitForWindowActive(fx.win.get()));
    QCOMPARE(fx.box("txtName")->text(), QString("UnNamed"));
    for (const char* name : {"lstInos", "lstDiscr", "lstType", "lstTinos", "lstvalues"}) {
        QListWidget* l = fx.list(name);
        QVERIFY2(l->selectedItems().isEmpty(), name);
    }
    // Tab from the name box into the discriptions list, then back.
    fx.list("lstInos")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fx.list("lstInos"), Qt::Key_Tab);
    QVERIFY(fx.list("lstInos")->selectedItems().isEmpty());
    QCOMPARE(fx.box("txtName")->text(), QString("UnNamed"));
    fx.enter("txtName", "shield");
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"weapon", "armor", "shield"}));
    // An arrow key in a list still chooses: Enter then renames the type.
    QListWidget* types = fx.list("lstInos");
    types->setFocus(Qt::TabFocusReason);
    // Down from a list with nothing chosen picks row 1, "armor", so the following Enter replaces
    // it with "helmet".
    QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->selectedItems().size(), 1);
    fx.enter("txtName", "helmet");
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"weapon", "helmet", "shield"}));
}

void TestFrmInos::openFailureTellsFileAndLine() {
    Fixture fx;
    const QString path = fx.inoPath("cut.ino");
    QVERIFY(writeGameFile(path, "2\r\n\"Door\"\r\n0\r\n\"Lamp\"\r\n0\r\n0\r\n"));
    // inoSet is preset so the test can show that a failed open leaves it unchanged.
    fx.state.inoSet = "before.ino";
    fx.dialogs.answerFile(path);
    fx.win->openFile();
    QCOMPARE(fx.dialogs.messages.size(), 1);
    const ShownMessage& m = fx.dialogs.messages[0];
    QVERIFY2(m.text.contains(path + ", line 6: "), qPrintable(m.text));
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    // Nothing of the cut file is taken: the lists stay as they were.
    QCOMPARE(entries(fx.list("lstInos")), QStringList{});
    QCOMPARE(fx.state.inoSet, QString("before.ino"));

    // A file that does not exist is also reported, and the message names it.
    fx.dialogs.answerFile(fx.inoPath("missing.ino"));
    fx.win->openFile();
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QVERIFY(fx.dialogs.messages[1].text.contains("missing.ino"));
    QCOMPARE(entries(fx.list("lstInos")), QStringList{});
}

void TestFrmInos::saveAsAndSave() {
    Fixture fx;
    fx.enter("txtDiscr", "key");
    fx.enter("txtName", "Door");

    // Save without a file asks where, offering the loaded set's name.
    fx.state.inoSet = "world.ino";
    // A cancelled Save writes no file.
    fx.dialogs.cancelFile();
    fx.win->saveFile();
    QCOMPARE(fx.dialogs.saveDialogs.size(), 1);
    QCOMPARE(fx.dialogs.saveDialogs[0].fileName, QString("world.ino"));
    QCOMPARE(fx.dialogs.saveDialogs[0].filter, QString("Ino Files (*.ino)|*.ino"));
    QCOMPARE(fx.dialogs.saveDialogs[0].defaultSuffix, QString("ino"));
    QVERIFY(!QFile::exists(fx.inoPath("world.ino")));

    const QString path = fx.inoPath("doors.ino");
    fx.dialogs.answerFile(path);
    fx.win->saveFileAs();
    // Expected bytes of a one-type set with one discription and no inos, each line ending in CR
    // LF.
    QCOMPARE(readGameFile(path), QByteArray("1\r\n\"Door\"\r\n1\r\n\"key\"\r\n-1\r\n"));
    QCOMPARE(fx.dialogs.saveDialogs[1].fileName, QString());
    QCOMPARE(QDir::cleanPath(fx.dialogs.saveDialogs[1].initialDir),
             QDir::cleanPath(fx.dir.path() + "/gameinos"));
    // Save As changes the file the window saves to, but inoSet keeps the name it already had.
    QCOMPARE(fx.state.inoSet, QString("world.ino"));

    // Save writes back to that file without asking.
    fx.click("lstType", 0);
    fx.enter("txtino", "Red");
    // Save now writes to doors.ino with no dialog, since the dialog count stays at two, and the
    // ino with its empty value appears in the file.
    fx.win->saveFile();
    QCOMPARE(fx.dialogs.saveDialogs.size(), 2);
    QCOMPARE(readGameFile(path),
             QByteArray("1\r\n\"Door\"\r\n1\r\n\"key\"\r\n0\r\n\"Red\"\r\n\"\"\r\n"));

    // After the set came from elsewhere, Save asks again.
    QVERIFY(writeGameFile(fx.inoPath("other.ino"), "0\r\n"));
    // Loading the set from outside the window makes the window drop its file, so Save asks again
    // and offers the new set's name.
    QVERIFY(openInos(fx.state.inos(), fx.inoPath("other.ino")).ok());
    fx.dialogs.cancelFile();
    fx.win->saveFile();
    QCOMPARE(fx.dialogs.saveDialogs.size(), 3);
    QCOMPARE(fx.dialogs.saveDialogs[2].fileName, QString("other.ino"));
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestFrmInos::failedSaveTellsUser() {
    Fixture fx;
    // The discription holds quote characters, and saving it must fail, with a message naming the
    // discription's index and its type.
    fx.enter("txtDiscr", "say \"hi\"");
    fx.enter("txtName", "Talk");
    const QString path = fx.inoPath("talk.ino");
    QVERIFY(writeGameFile(path, "0\r\n"));
    fx.dialogs.answerFile(path);
    fx.win->saveFileAs();
    // Replacing talk.ino is asked first (Yes), then the failure is told.
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QCOMPARE(fx.dialogs.messages[0].text, replaceQuestion("talk.ino"));
    QVERIFY2(fx.dialogs.messages[1].text.contains("discription 0 of ino type 'Talk'"),
             qPrintable(fx.dialogs.messages[1].text));
    // After the failed save the existing file still holds its earlier bytes.
    QCOMPARE(readGameFile(path), QByteArray("0\r\n"));
}

// Types, inos and values entered by hand, saved, and opened by a fresh
// editor come back the same.
void TestFrmInos::savedSetOpensInNextSession() {
    // The file is kept outside both fixtures' folders, so it outlives the first fixture and the
    // second one reads it.
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath("round.ino");
    InoSet saved;
    {
        Fixture fx;
        fx.enter("txtDiscr", "owner");
        fx.enter("txtDiscr", "gold");
        fx.enter("txtName", "Shop");
        fx.enter("txtName", "Marker");
        fx.click("lstType", 0);
        fx.enter("txtino", "Inn");
        fx.click("lstTinos", 0);
        fx.click("lstvalues", 1);
        fx.enter("txtvalue", "40");
        fx.dialogs.answerFile(path);
        fx.win->saveFileAs();
        QVERIFY(fx.dialogs.messages.isEmpty());
        // The set is copied while the first fixture still exists.
        saved = fx.state.inoLib;
    }
    // Marker gets the same discriptions as Shop because the working list is not emptied after a
    // type is entered.
    QCOMPARE(saved.types,
             (QList<InoType>{{"Shop", {"owner", "gold"}}, {"Marker", {"owner", "gold"}}}));

    Fixture next;
    next.dialogs.answerFile(path);
    next.win->openFile();
    // The freshly opened set must compare equal to the saved set through sameContents.
    QVERIFY(next.state.inoLib.sameContents(saved));
    QCOMPARE(entries(next.list("lstInos")), (QStringList{"Shop", "Marker"}));
    next.click("lstType", 0);
    next.click("lstTinos", 0);
    QCOMPARE(entries(next.list("lstvalues")), (QStringList{"owner=()", "gold=(40)"}));
}

// A window made again while a set is loaded lists its types, and a new type
// goes after them.
void TestFrmInos::newWindowShowsLoadedSet() {
    Fixture fx;
    fx.enter("txtName", "A");
    fx.enter("txtName", "B");
    fx.makeWindow();
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"A", "B"}));
    QCOMPARE(entries(fx.list("lstType")), (QStringList{"A", "B"}));
    fx.enter("txtName", "C");
    QCOMPARE(entries(fx.list("lstInos")), (QStringList{"A", "B", "C"}));
    // The new type is stored after the two that were already in the set.
    QCOMPARE(fx.state.inoLib.types[2].name, QString("C"));
}

// The editor is built with a parent, yet it is still its own top-level window.
void TestFrmInos::exitHidesWindow() {
    AppState state;
    ScriptedDialogs dialogs;
    QWidget owner;
    auto* win = new FrmInos(state.inos(), dialogs, &owner);
    QVERIFY(win->isWindow());
    win->show();
    QVERIFY(win->isVisible());
    // Exit only hides the window: it stays a child of its owner, which deletes it along with
    // itself.
    win->exitWindow();
    QVERIFY(!win->isVisible());
    QCOMPARE(owner.findChild<FrmInos*>(), win);
}

// Objects > Ino editor shows the one editor; closing it only hides it, and
// the set stays loaded.
void TestFrmInos::objectsMenuShowsOneEditor() {
    AppState state;
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    // Objects > Ino editor; frmInos gives the editor the frame keeps.
    frame.showInoEditor();
    FrmInos* win = frame.frmInos();
    QVERIFY(win->isVisible());
    // A window of its own, not one of the frame's children among the maps.
    QVERIFY(win->isWindow());
    QVERIFY(frame.mdiArea()->subWindowList().isEmpty());

    win->findChild<QLineEdit*>("txtName")->setText("Kept");
    QTest::keyClick(win->findChild<QLineEdit*>("txtName"), Qt::Key_Return);
    // Posted deferred deletes are run right after close, so if closing had scheduled the window
    // for deletion it would be gone before the checks below.
    win->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!win->isVisible());
    frame.showInoEditor();
    // Showing the editor again gives the same window, still listing the type entered before it was
    // closed.
    QCOMPARE(frame.frmInos(), win);
    QVERIFY(win->isVisible());
    QCOMPARE(entries(win->findChild<QListWidget*>("lstInos")), QStringList{"Kept"});
    QCOMPARE(state.inoLib.typeCount(), 1);
}

// Uses QApplication because these tests build and show widgets.
VARNO_TEST_MAIN(TestFrmInos, QApplication)
#include "tst_frminos.moc"

/*
 * Drives the sprite features end to end through the main frame FrmMapEdit with scripted dialogs.
 * It covers the sprite window in the MDI area, the add-group and add-sprite actions, and saving
 * and opening a set through the file dialogs. Answers are queued on ScriptedDialogs before each
 * frame call. The tests then check both the recorded dialog setups and the resulting AppState.
 */
#include "spritefixture.h"

#include "app/shell/frmmapedit.h"
#include "app/sprites/frmsprites.h"
#include "app/state/appstate.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "varnotest.h"

using namespace varno;

// The Sprites menu of the main frame, end to end: groups and sprites made
// from the menu, the set saved and opened through the file dialogs.
class TestSpriteMenu : public QObject {
    Q_OBJECT
private slots:
    void windowShowsAndHides();
    void addSaveAndOpen();
    void cancelledDialogsDoNothing();
};

void TestSpriteMenu::windowShowsAndHides() {
    AppState state;
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The sprite window lives in a QMdiSubWindow, and showing it makes that sub-window the active
    // one.
    frame.showSpriteWindow();
    FrmSprites* win = frame.frmSprites();
    auto* sub = qobject_cast<QMdiSubWindow*>(win->parentWidget());
    QVERIFY(sub);
    QVERIFY(sub->isVisible());
    QCOMPARE(frame.mdiArea()->activeSubWindow(), sub);
    // Closing the sub-window only hides it, and showing it again reuses the same FrmSprites.
    sub->close();
    QVERIFY(sub->isHidden());
    frame.showSpriteWindow();
    QCOMPARE(frame.frmSprites(), win);
    QVERIFY(sub->isVisible());
}

void TestSpriteMenu::addSaveAndOpen() {
    GameDir game;
    game.writeSheet("s.bmp", 2, 2);
    AppState state;
    state.appDir = game.appDir();
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);

    frame.addSprite(); // no group yet
    QCOMPARE(dialogs.messageTexts(), QStringList{"Create sprite group first"});
    dialogs.answerInput("General");
    frame.addSpriteGroup();
    dialogs.answerInput("men");
    frame.addSpriteGroup();
    QCOMPARE(state.spriteLib.spriteGroups, QStringList({"General", "men"}));
    // With no group selected in the window, the new sprite gets group -1.
    frame.addSprite();
    QCOMPARE(state.spriteLib.sprites.size(), 1);
    QCOMPARE(state.spriteLib.sprites[0].group, int16_t(-1));
    state.spriteLib.sprites[0].file = "s.bmp";

    // This answer chooses the target file; the dialog still starts in the game's graph/spritesets
    // folder with standart.ssf offered and the ssf filter selected.
    dialogs.answerFile(game.setPath("mine.ssf"));
    frame.saveSpriteSet();
    QCOMPARE(dialogs.saveDialogs.size(), 1);
    const FileDialogSetup& save = dialogs.saveDialogs[0];
    QCOMPARE(save.filter, QString("sprite set files (*.ssf)|*.ssf"));
    QCOMPARE(save.filterIndex, 1);
    QCOMPARE(save.initialDir, game.appDir() + "/graph/spritesets/");
    QCOMPARE(save.fileName, QString("standart.ssf"));
    QVERIFY(!game.readSet("mine.ssf").isEmpty());

    state.spriteLib.spriteGroups = {"changed"};
    // The changed set is offered for saving first; No drops the change.
    dialogs.answerMessage(MsgResult::No);
    dialogs.answerFile(game.setPath("mine.ssf"));
    // Opening records only the file name, not the full path, and refills the group list in the
    // sprite window.
    frame.openSpriteSet();
    QCOMPARE(dialogs.openDialogs.size(), 1);
    const FileDialogSetup& open = dialogs.openDialogs[0];
    QCOMPARE(open.filter, save.filter);
    QCOMPARE(open.filterIndex, 1);
    QCOMPARE(open.initialDir, save.initialDir);
    QCOMPARE(open.fileName, QString("standart.ssf"));
    QCOMPARE(state.spriteSet, QString("mine.ssf"));
    QCOMPARE(state.spriteLib.spriteGroups, QStringList({"General", "men"}));
    auto* groups = frame.frmSprites()->findChild<QListWidget*>("LstGroup");
    QCOMPARE(groups->count(), 2);
    // The save prompt names mine.ssf, so the frame's own save recorded the set it wrote.
    QCOMPARE(dialogs.messageTexts(), (QStringList{"Create sprite group first",
                                                  "Save changes to the sprite set mine.ssf?"}));
}

// A cancelled file dialog ends the command: no file is written, the current set name stays, and no
// message is shown.
void TestSpriteMenu::cancelledDialogsDoNothing() {
    GameDir game;
    game.writeSet("standart.ssf", "kept");
    AppState state;
    state.appDir = game.appDir();
    state.spriteSet = "before.ssf";
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    dialogs.cancelFile();
    frame.saveSpriteSet();
    dialogs.cancelFile();
    frame.openSpriteSet();
    QCOMPARE(game.readSet("standart.ssf"), QByteArray("kept"));
    QCOMPARE(state.spriteSet, QString("before.ssf"));
    QVERIFY(dialogs.messages.isEmpty());
}

// Widgets are built here, so the runner gets a full QApplication.
VARNO_TEST_MAIN(TestSpriteMenu, QApplication)
#include "tst_spritemenu.moc"

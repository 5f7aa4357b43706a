/*
 * Drives a real FrmMap window through its child widgets, found by object name, to check the object
 * panel end to end: creating an object, typing into its boxes, choosing discription values,
 * assigning and animating a sprite, then saving and reopening the map. Harness builds an AppState
 * with one enum, two enties and a four-frame sprite, opens the window on it, and offers helpers
 * that type, click and read objects back. Each slot builds its own Harness, so nothing carries
 * over between tests. ScriptedDialogs records messages in place of showing them, so a test counts
 * them to see whether a refusal was reported.
 */
#include "app/map/frmmap.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "editor/ui/scripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "varnotest.h"

using namespace varno;

namespace {

// Members are built in declaration order, so the state and dialogs exist before the window
// constructed from them, and the window, declared last, is destroyed first.
struct Harness {
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMap> win;

    Harness() {
        // Both discriptions of the enemy use this enum (index 0), so choosing its second item
        // writes "2" and the line reads "kind = 2 | archer".
        EntieEnum kind;
        kind.name = "enemy_kind";
        kind.valueNames = {"guard", "archer"};
        kind.values = {1, 2};
        state.entieLib.appendEnum(kind);
        Entie enemy;
        enemy.name = "enemy";
        // Sizes of 100 keep the enemy fixed-size, while the wall's 1200 x 1100 makes it sizable,
        // the case the pick test needs.
        enemy.width = 100;
        enemy.height = 100;
        enemy.gotId = 1;
        enemy.gotSprite = 1;
        enemy.discrNames = {"kind", "hp"};
        enemy.discrEnums = {0, 0};
        state.entieLib.appendEntie(enemy);
        Entie wall;
        wall.name = "wall";
        wall.width = 1200;
        wall.height = 1100;
        state.entieLib.appendEntie(wall);
        state.entiesSet = "test.gef";

        // Four frames of 16 x 16, red, green, blue, yellow.
        const int s = state.spriteLib.appendSprite(0);
        // One row of four columns splits the 64 x 16 sheet into four 16 x 16 frames, one colour
        // each, so a sampled preview pixel tells which frame is shown.
        state.spriteLib.sprites[s].cols = 4;
        state.spriteLib.sprites[s].rows = 1;
        QImage sheet(64, 16, QImage::Format_RGB32);
        QPainter painter(&sheet);
        const QColor colors[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int f = 0; f < 4; ++f)
            painter.fillRect(f * 16, 0, 16, 16, colors[f]);
        painter.end();
        state.spriteLib.spritePics[s] = sheet;
        state.spriteSet = "test.ssf";
        // This first sprite has index 0; the double-click on the preview assigns it, and the test
        // reads back sprite 0.
        state.selSprite = int16_t(s);

        win = open();
    }
    // Builds a further window on the same state and dialogs; returns nullptr when the window is
    // never exposed, which the QVERIFY on win catches.
    std::unique_ptr<FrmMap> open() {
        auto w = std::make_unique<FrmMap>(state, dialogs);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
        return w;
    }
    // Searches the harness's first window only, never a window returned by a later open().
    template <typename T> T* get(const char* name) const { return win->findChild<T*>(name); }
    QLineEdit* edit(const char* name) const { return get<QLineEdit>(name); }
    void choose(int entie) const { get<QComboBox>("CBobj")->setCurrentIndex(entie); }
    // Select-all plus Delete empties the box, then keyClicks sends one key at a time, so the panel
    // sees each partial text as it would from a user.
    void type(const char* box, const QString& text) const {
        QLineEdit* e = edit(box);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // A click on the canvas as the window system sends it: the pointer
    // moves there first.
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton) const {
        PictureBox* cad = win->canvas();
        QMouseEvent move(QEvent::MouseMove, p, cad->mapToGlobal(p), Qt::NoButton, {}, {});
        QApplication::sendEvent(cad, &move);
        // Press and release at the same point; after a right click the panel resets its boxes on
        // the release.
        QTest::mousePress(cad, button, {}, p);
        QTest::mouseRelease(cad, button, {}, p);
    }
    // A reference into the document's object vector; read it again after any edit rather than
    // holding it across one.
    const MapObj& obj(int i) const { return win->document().map().objs[i]; }
};

} // namespace

class TestFrmMapPanel : public QObject {
    Q_OBJECT
private slots:
    void createEditAnimateSaveReopen();
    void refusedTextKeepsTheBox();
    void pickAndReleaseAreNoEdits();
    void noEntiesMessage();
    void groupLineAfterUndo();
    void longValuesShowTheirStart();
};

void TestFrmMapPanel::createEditAnimateSaveReopen() {
    Harness h;
    QVERIFY(h.win);
    // Choosing the enemy, a sprite entie, shows the preview and starts its timer.
    h.choose(0);
    QVERIFY(h.get<QWidget>("PBsprite")->isVisible());
    QVERIFY(h.win->findChild<QTimer*>("tmrAnimate")->isActive());
    QTest::mouseClick(h.get<QPushButton>("cmdCRobj"), Qt::LeftButton);
    QCOMPARE(h.win->document().map().objCount(), int16_t(1));
    const QSize canvas = h.win->canvasSize();
    // The new object lands at the view's centre: canvas pixels over zoom 50 give cells, half of
    // that is the centre, times 100 map units a cell; a 700-pixel canvas gives 700 / 50 / 2 × 100
    // = 700.
    QCOMPARE(h.obj(0).x, int16_t(qRound(canvas.width() / 50.0 / 2 * 100)));
    QCOMPARE(h.edit("TxTobjname")->text(), QString("Obj:0"));

    // Each typed text is written to the selected object at once, with no commit key.
    h.type("TxTobjname", "boss");
    h.type("TxTstate", "7");
    QCOMPARE(h.obj(0).id, QString("boss"));
    QCOMPARE(h.obj(0).state, int16_t(7));

    auto* list = h.get<QListWidget>("LSTdiscr");
    list->setCurrentRow(0);
    auto* values = h.get<QComboBox>("cbEnumVal");
    QCOMPARE(values->count(), 2);
    // activated is emitted by hand because setCurrentIndex does not emit it, and the panel reacts
    // to the user's choice only.
    emit values->activated(1);
    QCOMPARE(h.obj(0).values.at(0), QString("2"));
    QCOMPARE(list->item(0)->text(), QString("kind = 2 | archer"));

    h.get<QLineEdit>("TxTcustom")->setFocus();
    list->setCurrentRow(1);
    h.type("TxTcustom", "40");
    // Return commits the custom box's text to the chosen discription, here hp.
    QTest::keyClick(h.edit("TxTcustom"), Qt::Key_Return);
    QCOMPARE(h.obj(0).values.at(1), QString("40"));

    auto* preview = h.get<PictureBox>("PBsprite");
    emit preview->doubleClicked();
    QCOMPARE(h.obj(0).sprite, int16_t(0));
    // 16 pixels a frame: 16 x 2540 / 96 / 20 = 21.17.
    QCOMPARE(h.obj(0).w, int16_t(21));

    // The preview plays the frames: red never shows after the first tick
    // until the counter wraps, and two looks apart see different frames.
    QSet<QRgb> seen;
    // Twelve samples 20 ms apart at a pixel inside the first frame's area; at least two colours
    // show the timer moves the frames.
    for (int i = 0; i < 12; ++i) {
        QTest::qWait(20);
        seen.insert(preview->image().pixel(20, 20));
    }
    QVERIFY2(seen.size() >= 2, "the preview does not animate");

    QTemporaryDir dir;
    const QString path = dir.filePath("panel.map");
    QVERIFY(h.win->savemap(path));
    // Copied, because h.obj returns a reference into the first window's document.
    const MapObj saved = h.obj(0);
    // A second window on the same state, so the values it reads can only come from the saved file.
    std::unique_ptr<FrmMap> again = h.open();
    again->openmap(path);
    QCOMPARE(again->document().map().objCount(), int16_t(1));
    const MapObj& read = again->document().map().objs[0];
    QCOMPARE(read.id, saved.id);
    QCOMPARE(read.state, int16_t(7));
    QCOMPARE(read.values, QStringList({"2", "40"}));
    QCOMPARE(read.sprite, saved.sprite);
    QCOMPARE(QPoint(read.x, read.y), QPoint(saved.x, saved.y));
    QCOMPARE(QSize(read.w, read.h), QSize(saved.w, saved.h));
    // The whole flow, including the save and reopen, raised no message.
    QVERIFY(h.dialogs.messages.isEmpty());
}

void TestFrmMapPanel::refusedTextKeepsTheBox() {
    Harness h;
    h.choose(0);
    QTest::mouseClick(h.get<QPushButton>("cmdCRobj"), Qt::LeftButton);
    QLineEdit* id = h.edit("TxTobjname");
    id->setFocus();
    // Moves the cursor to the end without selecting, so the quote is appended to "Obj:0" rather
    // than replacing it.
    id->end(false);
    QTest::keyClick(id, '"');
    QCOMPARE(id->text(), QString("Obj:0"));
    QCOMPARE(h.obj(0).id, QString("Obj:0"));
    // The refused key leaves both the box and the object as they were and is reported with exactly
    // one message.
    QCOMPARE(h.dialogs.messages.size(), 1);
}

void TestFrmMapPanel::pickAndReleaseAreNoEdits() {
    Harness h;
    h.choose(0);
    QTest::mouseClick(h.get<QPushButton>("cmdCRobj"), Qt::LeftButton);
    h.choose(1);
    QTest::mouseClick(h.get<QPushButton>("cmdCRobj"), Qt::LeftButton);
    // Marks the two creations as saved so the later isModified checks show that picking and
    // releasing write nothing.
    h.win->document().markSaved();
    // Both corners lie at the view's centre; the wall, created last and
    // sizable, is beaten by the fixed-size enemy.
    const MapDoc& map = h.win->document().map();
    // Map units to pixels at zoom 50: x × 50 / 100, plus 2 pixels to land just inside the corner.
    const QPoint at(map.objs[0].x * 50 / 100 + 2, map.objs[0].y * 50 / 100 + 2);
    h.click(at);
    QCOMPARE(map.OBJselected, int16_t(0));
    auto* combo = h.get<QComboBox>("CBobj");
    // While an object is selected the entie choice is locked; the combo shows the selected
    // object's entie.
    QVERIFY(!combo->isEnabled());
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(h.edit("TxTobjname")->text(), QString("Obj:0"));
    // The enemy is no launcher, so its target box shows the placeholder and stays disabled.
    QCOMPARE(h.edit("TxTtarget")->text(), QString("<No_Target_obj>"));
    QVERIFY(!h.edit("TxTtarget")->isEnabled());
    QCOMPARE(h.get<QListWidget>("LSTdiscr")->item(0)->text(), QString("kind = 1 | guard"));
    QVERIFY(!h.win->document().isModified());

    // A right press on empty canvas ends the selection; the release resets
    // the boxes for a new object.
    h.click(QPoint(5, 300), Qt::RightButton);
    QCOMPARE(map.OBJselected, int16_t(-1));
    QVERIFY(combo->isEnabled());
    // Released boxes go back to the defaults for a new object.
    QCOMPARE(h.edit("TxTobjname")->text(), QString("unnamed"));
    QCOMPARE(h.edit("TxTaction")->text(), QString("1"));
    QVERIFY(!h.win->document().isModified());
}

void TestFrmMapPanel::noEntiesMessage() {
    Harness h;
    // Clearing the set does not refresh the panel by itself; refreshEntieList empties the combo.
    h.state.entieLib.clear();
    h.win->refreshEntieList();
    QCOMPARE(h.get<QComboBox>("CBobj")->count(), 0);
    QTest::mouseClick(h.get<QPushButton>("cmdCRobj"), Qt::LeftButton);
    QCOMPARE(h.dialogs.messages.size(), 1);
    QCOMPARE(h.dialogs.messages[0].title, QString("Please open entieSet!"));
    // The refused creation adds no object.
    QCOMPARE(h.win->document().map().objCount(), int16_t(0));
}

void TestFrmMapPanel::groupLineAfterUndo() {
    Harness h;
    auto* line = h.get<QLabel>("lblGroup");
    // With nothing selected the line shows the bare label.
    QCOMPARE(line->text(), QString("Group:"));
    std::vector<MapObj> posts;
    for (int i = 0; i < 3; ++i) {
        MapObj post;
        // Posts at x = 100, 400 and 700 units, 100 wide: at zoom 50 the first covers pixels 50 to
        // 100, which the click at (52, 52) hits.
        post.x = int16_t(100 + 300 * i);
        post.y = 100;
        post.w = post.h = 100;
        post.group = "gatepost";
        post.id = QStringLiteral("gate%1").arg(i);
        post.values = {"1", "1"};
        // As the panel writes them for an entie that is no launcher.
        post.target = "<No_Target_obj>";
        post.action = 5;
        posts.push_back(post);
    }
    // All three posts go in as one undo step; picking one adds none, so the count stays 1.
    h.win->document().appendObjects("create objects", posts);
    QUndoStack& undo = h.win->document().undoStack();
    h.click(QPoint(52, 52));
    QCOMPARE(h.win->document().map().OBJselected, int16_t(0));
    QCOMPARE(line->text(), QString("Group: gatepost | objects: 3"));
    QCOMPARE(undo.count(), 1);

    // The paste lands on the originals; the line counts the copies, and no
    // more once the paste is undone.
    h.win->copy_obj();
    // With the camera unmoved the paste lands on the same place, and the copies keep the group, so
    // the count becomes six.
    h.win->paste_obj();
    QCOMPARE(line->text(), QString("Group: gatepost | objects: 6"));
    undo.undo();
    QCOMPARE(line->text(), QString("Group: gatepost | objects: 3"));
    // The tooltip repeats the line so a long group name can be read whole.
    QCOMPARE(line->toolTip(), line->text());

    // A pasted copy picked, then taken away by undo.
    undo.redo();
    // The click picks index 3, the first copy, lying over the original post.
    h.click(QPoint(52, 52));
    QCOMPARE(h.win->document().map().OBJselected, int16_t(3));
    QCOMPARE(line->text(), QString("Group: gatepost | objects: 6"));
    // Undoing the paste removes the selected copy, so the line falls back to the bare label.
    undo.undo();
    QCOMPARE(line->text(), QString("Group:"));

    // A new object is the selected one; undoing its creation takes it away.
    h.click(QPoint(5, 300), Qt::RightButton);
    h.choose(0);
    QTest::mouseClick(h.get<QPushButton>("cmdCRobj"), Qt::LeftButton);
    QCOMPARE(h.win->document().map().OBJselected, int16_t(3));
    // An object made from the panel has no group, shown as "No group".
    QCOMPARE(line->text(), QString("No group"));
    undo.undo();
    // Only the three posts stay: the pasted copies were already undone.
    QCOMPARE(h.win->document().map().objCount(), int16_t(3));
    QCOMPARE(line->text(), QString("Group:"));
}

void TestFrmMapPanel::longValuesShowTheirStart() {
    Harness h;
    MapObj gate;
    gate.x = gate.y = 100;
    gate.w = gate.h = 100;
    gate.id = "north_castle_gatepost|gate1";
    gate.values = {"1", "sounds/gates/heavy_iron_portcullis_closing.wav"};
    h.win->document().appendObjects("create object", {gate});
    h.click(QPoint(52, 52));
    QLineEdit* id = h.edit("TxTobjname");
    QCOMPARE(id->text(), gate.id);
    // The box starts with the value's start; the tooltip holds all of it.
    QCOMPARE(id->cursorPosition(), 0);
    QCOMPARE(id->toolTip(), gate.id);
    auto* lines = h.get<QListWidget>("LSTdiscr");
    // A discription line's tooltip carries the full "name = value" text.
    QCOMPARE(lines->item(1)->toolTip(), QString("hp = ") + gate.values[1]);

    // Typed values: the tooltip follows; leaving the box shows the start.
    h.win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.win.get()));
    h.type("TxTobjname", "south_castle_gatepost|gate2");
    QCOMPARE(id->toolTip(), QString("south_castle_gatepost|gate2"));
    QCOMPARE(h.obj(0).id, QString("south_castle_gatepost|gate2"));
    // While typing, the cursor stays at the end of the text.
    QCOMPARE(id->cursorPosition(), int(id->text().size()));
    h.edit("TxTstate")->setFocus(Qt::TabFocusReason);
    QCOMPARE(id->cursorPosition(), 0);
}

// QApplication rather than QGuiApplication, because the test builds widgets.
VARNO_TEST_MAIN(TestFrmMapPanel, QApplication)
#include "tst_frmmappanel.moc"

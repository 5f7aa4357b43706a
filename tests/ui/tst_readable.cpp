/*
 * Checks that text in the editor's windows can be read whole. clippedTexts walks a widget tree and
 * reports each control whose text, or whose widest value declared through holdsValues, needs more
 * pixels than it has. The first tests pin down that check and the helpers that make long values
 * readable: showValue, showLinesWhole and the recovery dialog's own sizing. A data-driven test
 * then builds each window from a MakeWindow factory against the sample game with ScriptedDialogs,
 * shows it, and requires that nothing is reported.
 */
#include "app/entie/frmentieedit.h"
#include "app/ino/frminos.h"
#include "app/map/frmmap.h"
#include "app/map/frmmapsettings.h"
#include "app/prefabs/frmprefabs.h"
#include "app/shell/frmloading.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/frmsplash.h"
#include "app/shell/gridoptions.h"
#include "app/sprites/frmsprites.h"
#include "app/state/appstate.h"
#include "app/tiles/frmtiles.h"
#include "app/ui/picturebox.h"
#include "app/ui/qtdialogs.h"
#include "app/ui/textfit.h"
#include "editor/ui/scripteddialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "varnotest.h"

using namespace varno;

// QFETCH can only carry the factory type through a data column once it is registered as a
// metatype.
Q_DECLARE_METATYPE(std::function<QWidget*(AppState&, Dialogs&)>)

namespace {

using MakeWindow = std::function<QWidget*(AppState&, Dialogs&)>;

// Gives one line per report with control name, text, and needed and available widths, so a failing
// QVERIFY2 says exactly what was cut off.
QString describe(const QList<ClippedText>& clipped) {
    QStringList lines;
    for (const ClippedText& c : clipped)
        lines << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                     .arg(c.control, c.text)
                     .arg(c.needed)
                     .arg(c.available);
    return lines.join(u'\n');
}

// Long values as a level designer names things.
const QString kLongId = QStringLiteral("north_castle_gatepost|gate1");
const QString kLongPath =
    QStringLiteral("/home/designer/games/varno/maps/chapter_three/north_castle_courtyard.map");

// A map window with a picked object whose ID, target and discription values
// are longer than the creation panel's boxes and list.
QWidget* mapWithLongValues(AppState& s, Dialogs& d) {
    // The library gets a long enum value name and an entie with long discr names before the map
    // window is built, so the creation panel has long values to show.
    EntieEnum sounds;
    sounds.name = "gate_sound";
    sounds.valueNames = {"heavy_iron_portcullis_closing_slowly"};
    sounds.values = {1};
    s.entieLib.appendEnum(sounds);
    Entie gate;
    gate.name = "gatepost";
    gate.width = gate.height = 100;
    gate.gotId = gate.isLauncher = 1;
    gate.discrNames = {"closing_sound", "opening_sound_effect_file"};
    gate.discrEnums = {0, 0};
    s.entieLib.appendEntie(gate);
    auto* map = new FrmMap(s, d);
    MapObj obj;
    obj.x = obj.y = 100;
    obj.w = obj.h = 100;
    obj.id = kLongId;
    obj.target = QStringLiteral("north_castle_portcullis_chain_winch");
    obj.action = 12345;
    obj.values = {QStringLiteral("1"), QStringLiteral("sounds/gates/heavy_iron_portcullis.wav")};
    map->document().appendObjects(QStringLiteral("create object"), {obj});
    // A pick, as the canvas reports it, loads it into the panel.
    PictureBox* cad = map->canvas();
    // A move, press and release at one point are emitted in that order so the canvas handlers see
    // a click. The long values only reach the panel if this pick lands on the object.
    emit cad->moved(Qt::NoButton, {}, 52, 52);
    emit cad->pressed(Qt::LeftButton, {}, 52, 52);
    emit cad->released(Qt::LeftButton, {}, 52, 52);
    auto* lines = map->findChild<QListWidget*>(QStringLiteral("LSTdiscr"));
    // Row 1 is made current, the line for the second value, which holds the long .wav path.
    lines->setCurrentRow(1);
    return map;
}

} // namespace

class TestReadable : public QObject {
    Q_OBJECT
private slots:
    // The check itself: a label too narrow for its caption is found, one
    // wide enough is not, and a text box is measured by its widest value.
    void theCheckFindsClippedTexts() {
        QWidget window;
        auto* narrow = new QLabel(QStringLiteral("Bullet explosion place"), &window);
        narrow->setObjectName("narrow");
        // At 30 px the caption cannot fit, so narrow is reported; wide, at 200 px for "Row", is
        // not.
        narrow->setGeometry(0, 0, 30, 20);
        auto* wide = new QLabel(QStringLiteral("Row"), &window);
        wide->setObjectName("wide");
        wide->setGeometry(0, 30, 200, 20);
        auto* box = new QLineEdit(QStringLiteral("0"), &window);
        box->setObjectName("box");
        box->setGeometry(0, 60, 25, 20);
        // The box currently shows "0", but it is declared to hold values up to "-32768". That text
        // does not fit in 25 px, so the box is reported with the widest value rather than its
        // current one.
        holdsValues(box, QStringLiteral("-32768"));
        const QList<ClippedText> clipped = clippedTexts(&window);
        // The test expects the reports in the order the controls were created.
        QCOMPARE(clipped.size(), 2);
        QCOMPARE(clipped[0].control, QString("narrow"));
        QCOMPARE(clipped[1].control, QString("box"));
        QCOMPARE(clipped[1].text, QString("-32768"));
    }

    // Values longer than their box or list: a box shows the start of its
    // value and the whole value in its tooltip; a list line wider than the
    // list is read whole in its tooltip.
    void longValuesAreReadWhole() {
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setObjectName("box");
        box->setGeometry(0, 0, 60, 20);
        auto* list = new QListWidget(&window);
        list->setObjectName("list");
        list->setGeometry(0, 30, 80, 60);
        list->addItems({QStringLiteral("Row"), kLongPath});
        window.show();
        // Measuring waits for exposure so that widths and scroll positions come from a real
        // layout.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Set as a program sets it: the end shows, and no tooltip.
        box->setText(kLongId);
        QList<ClippedText> clipped = clippedTexts(&window);
        // Both the box and the list line that is wider than 80 px count as clipped.
        QCOMPARE(clipped.size(), 2);
        QCOMPARE(clipped[0].control, QString("box"));
        QCOMPARE(clipped[1].control, QString("list"));
        QCOMPARE(clipped[1].text, kLongPath);
        // A tooltip alone does not bring the start into view.
        box->setToolTip(kLongId);
        QCOMPARE(clippedTexts(&window).size(), 2);

        // Shown by the program while the user is elsewhere.
        list->setFocus();
        // showValue moves the cursor to 0 so the start is visible and puts the whole value in the
        // tooltip; focus sits on the list so the box is not being edited.
        showValue(box, kLongId);
        QCOMPARE(box->cursorPosition(), 0);
        QCOMPARE(box->toolTip(), kLongId);
        // Only the line that is too wide is expected to get the full text as its tooltip.
        showLinesWhole(list);
        QCOMPARE(list->item(1)->toolTip(), kLongPath);
        clipped = clippedTexts(&window);
        QVERIFY2(clipped.isEmpty(), qPrintable(describe(clipped)));
    }

    // The recovery list opens wide enough for its lines when the screen
    // has room; a line longer than the screen is read in its tooltip.
    void recoveryListOpensWideEnough() {
        const QString line = QStringLiteral("Map north_castle (%1)").arg(kLongPath);
        ChooseItemsDialog dialog(QStringLiteral("Tick what to recover."),
                                 QStringLiteral("Recover work"), {QStringLiteral("Map x"), line});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstItems"));
        QCOMPARE(list->item(1)->toolTip(), line);
        // The dialog already set tooltips, so they are cleared here; the check then passes only if
        // the list is really wide enough, not because a tooltip covers the line.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setToolTip(QString());
        const QList<ClippedText> clipped = clippedTexts(&dialog);
        QVERIFY2(clipped.isEmpty(), qPrintable(describe(clipped)));

        // Eight copies of the line are meant to outgrow the screen. The dialog must stay within
        // the available width and leave the line readable through its tooltip.
        const QString endless = line.repeated(8);
        ChooseItemsDialog wide(QStringLiteral("Tick what to recover."),
                               QStringLiteral("Recover work"), {endless});
        QVERIFY(wide.width() <= wide.screen()->availableGeometry().width());
        QCOMPARE(wide.findChild<QListWidget*>(QStringLiteral("lstItems"))->item(0)->toolTip(),
                 endless);
    }

    // Each row builds one window. Rows that need content seed the libraries in AppState before
    // constructing it, since the factory gets the state first.
    void everyWindowReadsWhole_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::newRow("frmMapEdit")
            << MakeWindow([](AppState& s, Dialogs& d) -> QWidget* { return new FrmMapEdit(s, d); });
        QTest::newRow("frmTiles") << MakeWindow(
            [](AppState& s, Dialogs& d) -> QWidget* { return new FrmTiles(s.tiles(), d); });
        QTest::newRow("frmSprites") << MakeWindow(
            [](AppState& s, Dialogs& d) -> QWidget* { return new FrmSprites(s.sprites(), d); });
        QTest::newRow("FrmEntieEdit") << MakeWindow(
            [](AppState& s, Dialogs& d) -> QWidget* { return new FrmEntieEdit(s.enties(), d); });
        QTest::newRow("frmInos") << MakeWindow(
            [](AppState& s, Dialogs& d) -> QWidget* { return new FrmInos(s.inos(), d); });
        QTest::newRow("frmPrefabs") << MakeWindow([](AppState& s, Dialogs& d) -> QWidget* {
            MapObj obj;
            obj.group = QStringLiteral("west_patrol");
            obj.id = QStringLiteral("guard_north_gate");
            obj.target = QStringLiteral("alarm_bell");
            // The prefab library is filled before FrmPrefabs is made, so its lists open with
            // content to measure.
            s.prefabLib.make({obj, obj, obj});
            return new FrmPrefabs(s.prefabs(), d);
        });
        QTest::newRow("frmPrefabs, long object lines")
            << MakeWindow([](AppState& s, Dialogs& d) -> QWidget* {
                   MapObj obj;
                   obj.group = QStringLiteral("north_castle_gate_guards");
                   obj.id = kLongId;
                   obj.target = QStringLiteral("north_castle_portcullis_chain_winch");
                   s.prefabLib.make({obj, obj});
                   auto* w = new FrmPrefabs(s.prefabs(), d);
                   // Selecting the first prefab brings its object lines, with the long group, ID
                   // and target, into the window for the check.
                   w->findChild<QListWidget*>(QStringLiteral("lstPrefabs"))->setCurrentRow(0);
                   return w;
               });
        QTest::newRow("frmMap") << MakeWindow(
            [](AppState& s, Dialogs& d) -> QWidget* { return new FrmMap(s, d); });
        QTest::newRow("frmMap, long values") << MakeWindow(mapWithLongValues);
        QTest::newRow("recovery list") << MakeWindow([](AppState&, Dialogs&) -> QWidget* {
            QStringList lines;
            for (const QString& name : {QStringLiteral("courtyard"), QStringLiteral("keep")})
                lines << QStringLiteral("Map %1 (%2)").arg(name, QString(kLongPath).repeated(3));
            lines << QStringLiteral("The entie set castle_enemies_and_gates_final.gef");
            return new ChooseItemsDialog(QStringLiteral("The editor did not end properly last "
                                                        "time. Tick what to recover."),
                                         QStringLiteral("Recover work"), lines);
        });
        QTest::newRow("frmMapSettings") << MakeWindow(
            [](AppState& s, Dialogs& d) -> QWidget* { return new FrmMapSettings(s, d); });
        QTest::newRow("GridOptions") << MakeWindow(
            [](AppState& s, Dialogs& d) -> QWidget* { return new GridOptions(s, d); });
        QTest::newRow("frmSplash")
            << MakeWindow([](AppState&, Dialogs&) -> QWidget* { return new FrmSplash; });
        QTest::newRow("frmLoading")
            << MakeWindow([](AppState&, Dialogs&) -> QWidget* { return new FrmLoading; });
    }

    void everyWindowReadsWhole() {
        QFETCH(MakeWindow, make);
        AppState state;
        // Points appDir at the sample game so windows that load game files find them.
        state.appDir = varno::test::sampleGame();
        ScriptedDialogs dialogs;
        // Locals are destroyed in reverse order, so the window is deleted before the dialogs and
        // state it was given.
        std::unique_ptr<QWidget> window(make(state, dialogs));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<ClippedText> clipped = clippedTexts(window.get());
        // Any report fails the row, and describe lists each clipped control.
        QVERIFY2(clipped.isEmpty(), qPrintable(describe(clipped)));
    }
};

// QApplication is used here, not QCoreApplication as in the other tests, because these tests
// create and show widgets.
VARNO_TEST_MAIN(TestReadable, QApplication)
#include "tst_readable.moc"

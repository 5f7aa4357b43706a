#include "entie/frmentieedit.h"
#include "ino/frminos.h"
#include "map/frmmap.h"
#include "map/frmmapsettings.h"
#include "prefabs/frmprefabs.h"
#include "shell/editorstate.h"
#include "shell/frmloading.h"
#include "shell/frmmapedit.h"
#include "shell/frmsplash.h"
#include "shell/gridoptions.h"
#include "sprites/frmsprites.h"
#include "tiles/frmtiles.h"
#include "ui/scripteddialogs.h"
#include "ui/textfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "varnotest.h"

using namespace varno;

Q_DECLARE_METATYPE(std::function<QWidget*(EditorState&, Dialogs&)>)

namespace {

using MakeWindow = std::function<QWidget*(EditorState&, Dialogs&)>;

QString describe(const QList<ClippedText>& clipped) {
    QStringList lines;
    for (const ClippedText& c : clipped)
        lines << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                     .arg(c.control, c.text)
                     .arg(c.needed)
                     .arg(c.available);
    return lines.join(u'\n');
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
        narrow->setGeometry(0, 0, 30, 20);
        auto* wide = new QLabel(QStringLiteral("Row"), &window);
        wide->setObjectName("wide");
        wide->setGeometry(0, 30, 200, 20);
        auto* box = new QLineEdit(QStringLiteral("0"), &window);
        box->setObjectName("box");
        box->setGeometry(0, 60, 25, 20);
        holdsValues(box, QStringLiteral("-32768"));
        const QList<ClippedText> clipped = clippedTexts(&window);
        QCOMPARE(clipped.size(), 2);
        QCOMPARE(clipped[0].control, QString("narrow"));
        QCOMPARE(clipped[1].control, QString("box"));
        QCOMPARE(clipped[1].text, QString("-32768"));
    }

    void everyWindowReadsWhole_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::newRow("frmMapEdit") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new FrmMapEdit(s, d); });
        QTest::newRow("frmTiles") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new FrmTiles(s.tiles(), d); });
        QTest::newRow("frmSprites") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new FrmSprites(s.sprites(), d); });
        QTest::newRow("FrmEntieEdit") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new FrmEntieEdit(s.enties(), d); });
        QTest::newRow("frmInos") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new FrmInos(s.inos(), d); });
        QTest::newRow("frmPrefabs") << MakeWindow([](EditorState& s, Dialogs& d) -> QWidget* {
            MapObj obj;
            obj.group = QStringLiteral("west_patrol");
            obj.id = QStringLiteral("guard_north_gate");
            obj.target = QStringLiteral("alarm_bell");
            s.prefabLib.make({obj, obj, obj});
            return new FrmPrefabs(s.prefabs(), d);
        });
        QTest::newRow("frmMap") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new FrmMap(s, d); });
        QTest::newRow("frmMapSettings") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new FrmMapSettings(s, d); });
        QTest::newRow("GridOptions") << MakeWindow(
            [](EditorState& s, Dialogs& d) -> QWidget* { return new GridOptions(s, d); });
        QTest::newRow("frmSplash")
            << MakeWindow([](EditorState&, Dialogs&) -> QWidget* { return new FrmSplash; });
        QTest::newRow("frmLoading")
            << MakeWindow([](EditorState&, Dialogs&) -> QWidget* { return new FrmLoading; });
    }

    void everyWindowReadsWhole() {
        QFETCH(MakeWindow, make);
        EditorState state;
        state.appDir = varno::test::sampleGame();
        ScriptedDialogs dialogs;
        std::unique_ptr<QWidget> window(make(state, dialogs));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<ClippedText> clipped = clippedTexts(window.get());
        QVERIFY2(clipped.isEmpty(), qPrintable(describe(clipped)));
    }
};

VARNO_TEST_MAIN(TestReadable, QApplication)
#include "tst_readable.moc"

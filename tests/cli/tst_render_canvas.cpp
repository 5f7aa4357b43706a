#include "app/map/frmmap.h"
#include "app/shell/appstate.h"
#include "app/ui/picturebox.h"
#include "cli/maprender.h"
#include "editor/ui/scripteddialogs.h"

#include "mapsetup.h"
#include "varnotest.h"
#include <QLineEdit>
#include <QTest>

using namespace varno;

// The PNG export and the map canvas share their drawing code: a part of a
// whole-map picture equals the canvas showing the same map there, objects
// at the view's edges included.
class TestRenderCanvas : public QObject {
    Q_OBJECT
private slots:
    void renderMatchesCanvas() {
        AppState state;
        state.appDir = varno::test::sampleGame();
        ScriptedDialogs dialogs;
        FrmMap map(state, dialogs);
        map.openmap(state.appDir + "/maps/village.map");
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(map.doc().objCount() > 0);
        // At 16 pixels a cell the canvas shows most of the map; the camera
        // goes to where the map's last column is wholly shown.
        map.findChild<QLineEdit*>("txtzoom")->setText("16");
        QCOMPARE(int(map.doc().zoom), 16);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(map.canvas(), Qt::Key_Right);
        const QSize size = map.canvas()->size();
        const int camx = map.doc().camx;
        QCOMPARE(camx, (map.doc().mapW + 1) - size.width() / 16);
        QVERIFY(camx > 4);
        // An object whose corner lies a cell and a half left of the view,
        // its label reaching in.
        MapObj edge;
        edge.entie = 0;
        edge.x = int16_t(camx * 100 - 150);
        edge.y = 300;
        edge.w = edge.h = 50;
        varno::test::mapForSetUp(map.document()).objs.push_back(edge);
        map.drawObjects();
        const QImage canvas = map.canvas()->image();

        QImage whole;
        QVERIFY(renderMap(map.doc(), state, map.doc().zoom, map.canvas()->font(), whole).ok());
        // The map is 20 rows high: below them the canvas shows the grid's
        // red last line and the background, which a whole-map picture has not.
        const QRect inside(0, 0, size.width() - size.width() % 16, 20 * 16);
        QCOMPARE(whole.copy(inside.translated(camx * 16, 0)).convertToFormat(canvas.format()),
                 canvas.copy(inside));
        // The edge object's marks show at the canvas's left edge.
        const QRect label(0, 48, 30, 16);
        QVERIFY(canvas.copy(label) != map.backBuffer()->image().copy(label));
    }
};

VARNO_TEST_MAIN(TestRenderCanvas, QApplication)
#include "tst_render_canvas.moc"

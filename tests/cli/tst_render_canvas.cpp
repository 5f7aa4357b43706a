#include "cli/maprender.h"
#include "map/frmmap.h"
#include "shell/editorstate.h"
#include "ui/picturebox.h"
#include "ui/scripteddialogs.h"

#include <QLineEdit>
#include <QTest>

using namespace varno;

// The PNG export and the map canvas share their drawing code: the corner of
// a whole-map picture equals the canvas showing the same map at camera 0, 0.
class TestRenderCanvas : public QObject {
    Q_OBJECT
private slots:
    void renderMatchesCanvas()
    {
        EditorState state;
        state.appDir = QStringLiteral(VARNO_SAMPLE_GAME);
        ScriptedDialogs dialogs;
        FrmMap map(state, dialogs);
        map.openmap(state.appDir + "/maps/village.map");
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(map.doc().objCount > 0);
        // At 16 pixels a cell the canvas shows 22 x 22 cells, most objects among them.
        map.findChild<QLineEdit*>("txtzoom")->setText("16");
        QCOMPARE(int(map.doc().zoom), 16);
        map.drawObjects();
        const QImage canvas = map.canvas()->image();
        QCOMPARE(canvas.size(), QSize(352, 352));

        QImage whole;
        QVERIFY(renderMap(map.doc(), state, map.doc().zoom, map.canvas()->font(), whole).ok());
        // The map is 20 rows high: below them the canvas shows the grid's
        // red last line and the background, which a whole-map picture has not.
        const QRect inside(0, 0, 352, 20 * 16);
        QCOMPARE(whole.copy(inside).convertToFormat(canvas.format()), canvas.copy(inside));
    }
};

QTEST_MAIN(TestRenderCanvas)
#include "tst_render_canvas.moc"

#include "map/frmmap.h"
#include "shell/editorstate.h"
#include "ui/picturebox.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace varno;

namespace {

struct Harness {
    EditorState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMap> win;

    Harness() {
        state.tileLib.tilePics.resize(3);
        QImage green(16, 16, QImage::Format_RGB32);
        green.fill(Qt::green);
        QImage blue(16, 16, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        state.tileLib.tilePics[1] = green;
        state.tileLib.tilePics[2] = blue;
        state.tileLib.tiles.resize(3);
        state.selTile = 1;
        win = std::make_unique<FrmMap>(state, dialogs);
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }
    PictureBox* cad() const { return win->canvas(); }
    QLineEdit* edit(const char* name) const { return win->findChild<QLineEdit*>(name); }
    // A pointer move as the window system sends it, with the buttons held.
    void move(QPoint p, Qt::MouseButtons buttons) const {
        QMouseEvent e(QEvent::MouseMove, p, cad()->mapToGlobal(p), Qt::NoButton, buttons, {});
        QApplication::sendEvent(cad(), &e);
    }
    QColor shown(QPoint p) const { return cad()->image().pixelColor(p); }
};

} // namespace

class TestFrmMapView : public QObject {
    Q_OBJECT
private slots:
    void pressPaintsCellUnderPointerAndTakesFocus();
    void dragPaintsCellsUnderMoves();
    void arrowKeysMoveCameraAndStatus();
    void zoomAndAlignmentBoxes();
    void refreshShowsObjectCount();
};

void TestFrmMapView::pressPaintsCellUnderPointerAndTakesFocus() {
    Harness h;
    QCOMPARE(h.win->objectName(), QString("frmMap"));
    QVERIFY(!h.cad()->hasFocus());
    h.move({120, 70}, Qt::NoButton);
    QTest::mousePress(h.cad(), Qt::LeftButton, {}, {120, 70});
    QVERIFY(h.cad()->hasFocus());
    QCOMPARE(h.win->doc().tileMap.at(1, 2), uint8_t(1));
    QCOMPARE(h.shown({110, 60}), QColor(Qt::green));
    QCOMPARE(h.win->backBuffer()->image().pixelColor(110, 60), QColor(Qt::green));
    QTest::mouseRelease(h.cad(), Qt::LeftButton, {}, {120, 70});
    // A right press paints nothing.
    h.move({10, 10}, Qt::NoButton);
    QTest::mousePress(h.cad(), Qt::RightButton, {}, {10, 10});
    QCOMPARE(h.win->doc().tileMap.at(0, 0), uint8_t(0));
}

void TestFrmMapView::dragPaintsCellsUnderMoves() {
    Harness h;
    h.state.selTile = 2;
    h.move({5, 5}, Qt::NoButton);
    QTest::mousePress(h.cad(), Qt::LeftButton, {}, {5, 5});
    for (QPoint p : {QPoint(60, 5), QPoint(160, 5), QPoint(160, 110)})
        h.move(p, Qt::LeftButton);
    const MapDoc& doc = h.win->doc();
    QCOMPARE(doc.tileMap.at(0, 0), uint8_t(2));
    QCOMPARE(doc.tileMap.at(0, 1), uint8_t(2));
    QCOMPARE(doc.tileMap.at(0, 2), uint8_t(0)); // crossed between two moves
    QCOMPARE(doc.tileMap.at(0, 3), uint8_t(2));
    QCOMPARE(doc.tileMap.at(2, 3), uint8_t(2));
    QCOMPARE(h.shown({170, 120}), QColor(Qt::blue));
    QCOMPARE(doc.lastX, 160.0);
    QCOMPARE(doc.lastY, 110.0);
}

void TestFrmMapView::arrowKeysMoveCameraAndStatus() {
    Harness h;
    h.state.setStatusText(4, "untouched");
    QTest::mousePress(h.cad(), Qt::RightButton, {}, {5, 5});
    QTest::keyClick(h.cad(), Qt::Key_Left);
    QTest::keyClick(h.cad(), Qt::Key_Up);
    QCOMPARE(h.state.statusText(4), QString("untouched"));
    QTest::keyClick(h.cad(), Qt::Key_Right);
    QTest::keyClick(h.cad(), Qt::Key_Down);
    QCOMPARE(h.state.statusText(4), QString("Cam.Pos: 1 | 1"));
    const MapDoc& doc = h.win->doc();
    QCOMPARE(QList<int>({doc.camx, doc.camy, doc.lcamx, doc.lcamy}), QList<int>({1, 1, 1, 0}));
}

void TestFrmMapView::zoomAndAlignmentBoxes() {
    Harness h;
    QLineEdit* zoom = h.edit("txtzoom");
    QLineEdit* align = h.edit("txtAlign");
    QTest::keyClick(h.cad(), Qt::Key_Right);
    h.state.setStatusText(4, "kept");
    zoom->setText("1");
    zoom->setText("101");
    QCOMPARE(int(h.win->doc().zoom), 50);
    QCOMPARE(align->text(), QString("25"));
    zoom->setText("100");
    QCOMPARE(int(h.win->doc().zoom), 100);
    QCOMPARE(align->text(), QString("200"));
    QCOMPARE(h.win->doc().camx, int16_t(0));
    QCOMPARE(h.state.statusText(4), QString("kept"));
    zoom->setText("2.4");
    QCOMPARE(int(h.win->doc().zoom), 2);
    // 46 x 46 cells of 2 pixels: the red border at 92, background beyond.
    QCOMPARE(h.shown({92, 40}), QColor(255, 0, 0));
    QCOMPARE(h.shown({95, 40}), QColor(Qt::black));

    QCOMPARE(h.state.toolbarState(12), 1);
    align->setText("12");
    QCOMPARE(h.state.toolbarState(12), 1);
    align->setText("");
    QCOMPARE(h.state.toolbarState(12), 0);
    zoom->setText("5");
    QCOMPARE(int(h.win->doc().zoom), 5);
    QCOMPARE(align->text(), QString());
}

void TestFrmMapView::refreshShowsObjectCount() {
    Harness h;
    MapDoc& doc = h.win->doc();
    doc.objs.resize(3);
    doc.objCount = 3;
    QTest::mouseClick(h.win->findChild<QPushButton*>("cmdRefresh"), Qt::LeftButton);
    QCOMPARE(h.win->windowTitle(), QString("3"));
}

QTEST_MAIN(TestFrmMapView)
#include "tst_frmmapview.moc"

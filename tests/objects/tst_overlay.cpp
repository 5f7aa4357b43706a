#include "core/draw/colors.h"
#include "core/entie/entieset.h"
#include "core/objects/overlay.h"

#include <QGuiApplication>
#include <QHash>
#include <QTest>

#include "varnotest.h"

using namespace varno;

class TestOverlay : public QObject {
    Q_OBJECT
private slots:
    void labelShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString full(kLabelChars, u'a');
        QTest::newRow("short") << "door"
                               << "door";
        QTest::newRow("exactly the limit") << full << full;
        QTest::newRow("far longer") << QString(200000, u'b') << QString(kLabelChars, u'b');
        // A pair of surrogates straddling the cut is left out whole.
        const QString pair = QString::fromUtf16(u"\U0001F600");
        QTest::newRow("pair at the cut")
            << QString(kLabelChars - 1, u'c') + pair + "tail" << QString(kLabelChars - 1, u'c');
    }

    void labelShown() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(varno::labelShown(text), shown);
    }

    // A 200,000-character entie name draws exactly as its first characters,
    // filled box included (it is sized by the label), with and without IDs.
    void hugeNameDrawsAsItsStart() {
        for (const bool drawId : {false, true}) {
            MapDoc doc;
            doc.objs.resize(1);
            doc.objs[0].entie = 0;
            doc.objs[0].x = 100;
            doc.objs[0].y = 100;
            doc.objs[0].w = 200;
            doc.objs[0].h = 200;
            doc.objs[0].id = QString(300, u'i');
            OverlayToggles toggles;
            toggles.drawId = drawId;
            auto draw = [&](const QString& name) {
                EntieSet set;
                Entie e;
                e.name = name;
                set.appendEntie(e);
                QImage canvas(4000, 200, QImage::Format_RGB32);
                canvas.fill(Qt::white);
                drawObjects(canvas, doc, set, toggles, QGuiApplication::font());
                return canvas;
            };
            const QImage huge = draw(QString(200000, u'W'));
            QCOMPARE(huge, draw(QString(kLabelChars, u'W')));
            QVERIFY(huge != draw(QString(kLabelChars - 1, u'W')));
        }
    }

    // Boxes, outlines and label anchors at zoom 4, drawn by hand: '.' the
    // canvas, 'B' the filled box, 'r' and 'g' the outlines of a fixed-size
    // object (red) and of a sizable one (green), whose box is half a cell,
    // 'w' the point that starts each (empty) label, 5 pixels in. Outlines
    // cover the object's left..right-1, boxes likewise; the outline goes
    // over the box. Of an object above and left of the view only its label
    // reaches in.
    void boxesAndOutlinesMatchHandDrawnImage() {
        const QStringList expected{
            "........................", ".w......................", "........................",
            "........................", "....rrrrrrrr....gggg....", "....rBBBBBBr....gB.g....",
            "....rBBBBBBr....g..g....", "....rBBBBBBr....gggg....", "....rBBBBBBr............",
            "....rBBBBwBr.........w..", "....rBBBBBBr............", "....rrrrrrrr............",
            "........................", "........................",
        };
        EntieSet set;
        Entie fixed;
        fixed.width = 100;
        fixed.frameColor = 255; // red
        fixed.textColor = 0xFFFFFF;
        set.appendEntie(fixed);
        Entie sizable;
        sizable.width = 1100;
        sizable.frameColor = 255 * 256; // green
        sizable.textColor = 0xFFFFFF;
        set.appendEntie(sizable);
        MapDoc doc;
        doc.zoom = 4;
        doc.camx = doc.camy = 1;
        auto object = [](int entie, int x, int y, int w, int h) {
            MapObj o;
            o.entie = int16_t(entie);
            o.x = int16_t(x);
            o.y = int16_t(y);
            o.w = int16_t(w);
            o.h = int16_t(h);
            return o;
        };
        doc.objs = {object(0, 200, 200, 200, 200), object(1, 500, 200, 100, 100),
                    object(0, 0, 0, 50, 50)};
        OverlayToggles toggles;
        toggles.drawName = toggles.drawFrame = toggles.fillRect = toggles.sameSize = true;
        QImage canvas(24, 14, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        drawObjects(canvas, doc, set, toggles, QGuiApplication::font());
        const QHash<QChar, QColor> colors{{'.', Qt::black},
                                          {'B', kTitleBarColor},
                                          {'r', QColor(255, 0, 0)},
                                          {'g', QColor(0, 255, 0)},
                                          {'w', QColor(255, 255, 255)}};
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                QVERIFY2(canvas.pixelColor(x, y) == colors.value(expected[y][x]),
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
    }
};

VARNO_TEST_MAIN(TestOverlay, QGuiApplication)
#include "tst_overlay.moc"

#include "entie/entieset.h"
#include "objects/overlay.h"

#include <QGuiApplication>
#include <QTest>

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
            doc.objCount = 1;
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
};

QTEST_MAIN(TestOverlay)
#include "tst_overlay.moc"

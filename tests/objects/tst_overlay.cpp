#include "core/draw/colors.h"
#include "core/entie/entieset.h"
#include "core/objects/objectsprites.h"
#include "core/objects/overlay.h"
#include "core/sprites/spriteset.h"

#include <QGuiApplication>
#include <QHash>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// An entie with a sprite (0) and one without (1), both fixed-size, red
// outlines and white (empty) labels; one sheet of two frames of 2 x 2
// pixels: 'A' 'B' over 'C' 'D', then frame 1 in grey.
struct SpriteScene {
    EntieSet enties;
    SpriteLibrary sprites;
    MapDoc doc;

    SpriteScene() {
        Entie withSprite;
        withSprite.width = 100;
        withSprite.frameColor = 255;
        withSprite.textColor = 0xFFFFFF;
        withSprite.gotSprite = 1;
        enties.appendEntie(withSprite);
        Entie plain = withSprite;
        plain.gotSprite = 0;
        enties.appendEntie(plain);
        const int s = sprites.appendSprite(0);
        sprites.sprites[s].cols = 2;
        sprites.sprites[s].rows = 1;
        QImage sheet(4, 2, QImage::Format_RGB32);
        sheet.fill(Qt::gray);
        sheet.setPixelColor(0, 0, Qt::yellow);
        sheet.setPixelColor(1, 0, Qt::cyan);
        sheet.setPixelColor(0, 1, Qt::magenta);
        sheet.setPixelColor(1, 1, Qt::blue);
        sprites.spritePics[s] = sheet;
        doc.zoom = 4;
        MapObj o;
        o.entie = 0;
        o.sprite = 0;
        o.x = o.y = 100;
        o.w = o.h = 150; // 6 x 6 pixels at zoom 4
        doc.objs = {o};
    }
    QImage draw(const OverlayToggles& toggles, const SpriteLibrary* lib) const {
        QImage canvas(12, 12, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        if (lib)
            drawObjects(canvas, doc, doc, doc.OBJselected, enties, *lib, toggles,
                        QGuiApplication::font());
        else
            drawObjects(canvas, doc, doc, doc.OBJselected, enties, toggles,
                        QGuiApplication::font());
        return canvas;
    }
};

} // namespace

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
                drawObjects(canvas, doc, doc, doc.OBJselected, set, toggles,
                            QGuiApplication::font());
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
        drawObjects(canvas, doc, doc, doc.OBJselected, set, toggles, QGuiApplication::font());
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

    // With sprites drawn, the first frame is stretched over the object's
    // own pixels in place of the filled box; the outline and the label's
    // anchor point go over it. Drawn by hand: 'A'..'D' the frame's pixels
    // each stretched to 2 x 2 (the frame's 2 pixels to 6, less the outline),
    // 'r' the outline, 'w' the label's point.
    void spriteDrawnUnderOutlineAndLabel() {
        const QStringList expected{
            "............", "............", "............", "............",
            "....rrrrrr..", "....rAABBr..", "....rAABBr..", "....rCCDDr..",
            "....rCCDDr..", "....rrrrrw..", "............", "............",
        };
        const SpriteScene scene;
        OverlayToggles toggles; // as the editor starts: box, outline, label, sprites
        const QImage canvas = scene.draw(toggles, &scene.sprites);
        const QHash<QChar, QColor> colors{{'.', Qt::black},
                                          {'A', Qt::yellow},
                                          {'B', Qt::cyan},
                                          {'C', Qt::magenta},
                                          {'D', Qt::blue},
                                          {'r', QColor(255, 0, 0)},
                                          {'w', QColor(255, 255, 255)}};
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                QVERIFY2(canvas.pixelColor(x, y) == colors.value(expected[y][x]),
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        QCOMPARE(objectPixels(scene.doc.objs[0], scene.doc), QRect(4, 4, 6, 6));
    }

    // A sprite too large to keep scaled is painted straight into the canvas.
    void hugeSpriteIsPaintedToo() {
        SpriteScene scene;
        scene.sprites.spritePics[0].fill(Qt::green); // both frames green
        scene.doc.zoom = 100;
        scene.doc.objs[0].x = scene.doc.objs[0].y = -100;
        scene.doc.objs[0].w = scene.doc.objs[0].h = 3000; // 3000 x 3000 pixels
        QVERIFY(qint64(3000) * 3000 > ScaledFrames::kMaxPixels);
        OverlayToggles toggles;
        toggles.drawName = toggles.drawFrame = false;
        const QImage canvas = scene.draw(toggles, &scene.sprites);
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                QCOMPARE(canvas.pixelColor(x, y), QColor(Qt::green));
    }

    // Where there is no first frame to show, or sprites are not drawn, the
    // object is drawn exactly as without sprites: filled box and all.
    void noPictureDrawsAsWithoutSprites_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("sprites not drawn") << 0;
        QTest::newRow("entie without sprite") << 1;
        QTest::newRow("sprite beyond the set") << 2;
        QTest::newRow("sheet not loaded") << 3;
        QTest::newRow("no columns") << 4;
        QTest::newRow("entie beyond the set") << 5;
    }

    void noPictureDrawsAsWithoutSprites() {
        QFETCH(int, change);
        SpriteScene scene;
        OverlayToggles toggles;
        toggles.drawSprites = change != 0;
        if (change == 1) scene.doc.objs[0].entie = 1;
        if (change == 2) scene.doc.objs[0].sprite = 1;
        if (change == 3) scene.sprites.spritePics[0] = QImage();
        if (change == 4) scene.sprites.sprites[0].cols = 0;
        if (change == 5) scene.doc.objs[0].entie = 2;
        const QImage drawn = scene.draw(toggles, &scene.sprites);
        QCOMPARE(drawn, scene.draw(toggles, nullptr));
        // The filled box (the label's width plus 10) is there.
        QCOMPARE(drawn.pixelColor(6, 6), kTitleBarColor);
    }
};

VARNO_TEST_MAIN(TestOverlay, QGuiApplication)
#include "tst_overlay.moc"

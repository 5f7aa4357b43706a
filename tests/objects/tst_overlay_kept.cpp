// The overlay drawn from what it keeps (sorted corners, label pixels, boxes
// written straight into the canvas, objects under later boxes left out)
// against the overlay painted object by object, and the index of corners
// against a plain search.

#include "core/draw/colors.h"
#include "core/entie/entieset.h"
#include "core/io/textconv.h"
#include "core/objects/objectindex.h"
#include "core/objects/overlay.h"
#include "core/sprites/spriteframes.h"
#include "core/sprites/spriteset.h"
#include "editor/objects/canvasobjects.h"
#include "editor/session/editorstate.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QStaticText>
#include <QTest>
#include <functional>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// The overlay as a painter draws it, object by object in list order, with
// no object left out before it is tried: the picture the kept overlay must
// give. A sprite's first frame is stretched by drawFrame to the size of the
// pixels inside the object's outline and that picture copied there.
void paintedOverlay(QImage& canvas, const MapDoc& doc, const EntieSet& enties,
                    const OverlayToggles& toggles, const QFont& font,
                    const SpriteLibrary& sprites = SpriteLibrary()) {
    // A zoom of 0 is treated as 1, so the view's extent below never divides by zero.
    const double zoom = doc.zoom > 0 ? doc.zoom : 1;
    // The camera is kept in cells and objects in hundredths of a cell: camx 101 puts the view's
    // left edge at map x 10100.
    const int camX = doc.camx * 100, camY = doc.camy * 100;
    QPainter p(&canvas);
    p.setFont(font);
    const QFontMetrics metrics(font);
    // The four comparisons that leave out an object right of or below the
    // view whatever its size.
    const double viewRight = (doc.camx + canvas.width() / zoom) * 100;
    // With zoom 26 on a 200 by 150 canvas and the camera at 101, the view reaches map x (101 + 200
    // / 26) * 100, about 10869, and map y (101 + 150 / 26) * 100, about 10677.
    const double viewBottom = (doc.camy + canvas.height() / zoom) * 100;
    // Only the first objCount objects are drawn, and never more than the vector holds, so entries
    // past the count are ignored.
    for (int i = 0; i < std::min<int>(doc.objCount(), int(doc.objs.size())); ++i) {
        const MapObj& obj = doc.objs[size_t(i)];
        // Only objects right of or below the view are skipped, and the test is made in float.
        // Objects left of or above it are still drawn, because a large or negative size can reach
        // into the view; the painter clips whatever falls outside.
        if (float(viewRight) < obj.x || float(viewBottom) < obj.y) continue;
        Entie fallback;
        fallback.name = QStringLiteral("#%1").arg(obj.entie);
        const Entie& e = enties.hasEntie(obj.entie) ? enties.entie(obj.entie) : fallback;
        // The screen position is the offset from the camera in cells times the zoom: obj.x 10350
        // with the camera at 10100 and zoom 26 gives 2.5 * 26 = 65.
        const double px = (obj.x - camX) / 100.0 * zoom, py = (obj.y - camY) / 100.0 * zoom;
        // With IDs on, the name and the ID each pass through labelShown, are joined by " | ", and
        // the whole joined string passes through labelShown again.
        const QString label = labelShown(
            toggles.drawId ? labelShown(e.name) + QStringLiteral(" | ") + labelShown(obj.id)
                           : e.name);
        // The label's width in pixels sizes the box when boxes are not sized by the object.
        const int advance = metrics.horizontalAdvance(label);
        // Every corner is rounded with roundHalfEven before it becomes a pixel edge.
        auto rounded = [](double v) { return int(roundHalfEven(v)); };
        // A picture is drawn only when sprites are on, the entie is known and has gotSprite 1, and
        // the sprite index is in range. Its sheet must also be loaded and have at least one column
        // and one row. In makeSprites, sprites 2 and 3 fail these checks and 4 and 5 are out of
        // range, so those objects fall back to a box.
        const bool hasPicture =
            toggles.drawSprites && enties.hasEntie(obj.entie) && e.gotSprite == 1 &&
            obj.sprite >= 0 && obj.sprite < sprites.sprites.size() &&
            !sprites.spritePics[obj.sprite].isNull() && sprites.sprites[obj.sprite].cols > 0 &&
            sprites.sprites[obj.sprite].rows > 0;
        if (hasPicture) {
            // The rect is built from its two rounded corners, normalized so that negative sizes
            // flip. It is then cut by one pixel at the right and bottom, because QRect counts both
            // corners. For example, corners 65 and 91 give a width of 26, not 27.
            const QRect r =
                QRect(QPoint(rounded(px), rounded(py)), QPoint(rounded(px + obj.w / 100.0 * zoom),
                                                               rounded(py + obj.h / 100.0 * zoom)))
                    .normalized()
                    .adjusted(0, 0, -1, -1);
            // An object of size 0, or one so small that both corners round alike, draws no
            // picture. Because of the else-if, it draws no box either.
            if (!r.isEmpty()) {
                const SpriteRec& rec = sprites.sprites[obj.sprite];
                // The frame is drawn into its own black image of exactly the target size and then
                // copied. This way drawFrame's output cannot spill past r, and any pixels it
                // leaves out show black.
                QImage frame(r.size(), QImage::Format_RGB32);
                frame.fill(Qt::black);
                QPainter fp(&frame);
                // Frame 0 is drawn, cut from a sheet split into the sprite's cols by rows.
                drawFrame(fp, QRectF(0, 0, r.width(), r.height()), sprites.spritePics[obj.sprite],
                          rec.cols, rec.rows, 0);
                fp.end();
                p.drawImage(r.topLeft(), frame);
            }
        } else if (toggles.fillRect) {
            const int left = rounded(px), top = rounded(py);
            int right = 0, bottom = 0;
            // When boxes take the object's size, an entie narrower than 1001 uses the object's
            // width and height. Wider enties, such as those makeEnties gives width 1100, get a box
            // of half a cell: at zoom 26 from left 65 that is round(78) = 78.
            if (toggles.sameSize && e.width < 1001) {
                right = rounded(left + obj.w / 100.0 * zoom);
                bottom = rounded(top + obj.h / 100.0 * zoom);
            } else if (toggles.sameSize) {
                right = rounded(left + 0.5 * zoom);
                bottom = rounded(top + 0.5 * zoom);
            } else {
                // Otherwise the box fits the label with 10 pixels to spare each way.
                right = rounded(left + advance + 10);
                bottom = rounded(top + metrics.height() + 10);
            }
            // The box spans from left to right - 1 and from top to bottom - 1, the same pixels as
            // the picture rect. Normalizing keeps a reversed box drawable.
            p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized(),
                       kTitleBarColor);
        }
        if (toggles.drawFrame) {
            // A pen of width 0 is a one-pixel cosmetic pen. The selected object's outline is
            // dotted and all others are solid.
            QPen pen(colorFromStored(e.frameColor), 0);
            pen.setStyle(i == doc.OBJselected ? Qt::DotLine : Qt::SolidLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // A stroked QRect covers one pixel more than its size, so cutting 2 makes the outline
            // run over the same columns as the box. With corners 65 and 91, the outline covers
            // columns 65 to 90. Rects one pixel wide or high get no outline.
            const QRect r =
                QRect(QPoint(rounded(px), rounded(py)), QPoint(rounded(px + obj.w / 100.0 * zoom),
                                                               rounded(py + obj.h / 100.0 * zoom)))
                    .normalized();
            if (r.width() > 1 && r.height() > 1) p.drawRect(r.adjusted(0, 0, -2, -2));
        }
        if (toggles.drawName) {
            // The text is anchored 5 pixels right of and below the object's corner.
            const QPointF at(px + 5, py + 5);
            // Marked objects are labelled in red; all others use the entie's text colour.
            p.setPen(obj.marked ? QColor(255, 0, 0) : colorFromStored(e.textColor));
            // One pixel in the text colour is set at the anchor, truncated toward zero.
            p.drawPoint(QPoint(int(at.x()), int(at.y())));
            // Labels holding a line break, carriage return or tab are laid out by drawText in a
            // 4096-pixel box that does not clip. All other labels are drawn as plain static text
            // prepared with the font.
            if (label.contains(u'\n') || label.contains(u'\r') || label.contains(u'\t')) {
                p.drawText(QRectF(at, QSizeF(4096, 4096)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label);
            } else {
                QStaticText text(label);
                text.setTextFormat(Qt::PlainText);
                text.prepare(QTransform(), font);
                p.drawStaticText(at, text);
            }
        }
    }
}

// The largest difference of one colour channel between two pictures, and
// where it is.
struct Difference {
    // Identical pictures leave most at 0 and where at (0, 0).
    int most = 0;
    QPoint where;
};
// Only the red, green and blue channels are compared, so alpha is ignored. b must be at least as
// large as a.
Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            // The comparison is strictly greater, so among equal differences the first pixel found
            // in row order is kept.
            if (most > d.most) d = {most, QPoint(x, y)};
        }
    return d;
}

// The names cover an empty one, a line break, a tab and non-ASCII letters. Enties 2, 5 and 8 are
// 1100 wide, odd ones have white text, and enties 0, 1, 4, 5, 8 and 9 have sprites.
EntieSet makeEnties() {
    EntieSet set;
    const QStringList names{"guard", "coin_gold",  "trigger",   "Wall W", "AVA To",
                            "",      "two\nlines", "tab\there", "ÄÖ ßjg", "x"};
    for (int k = 0; k < names.size(); ++k) {
        Entie e;
        e.name = names[k];
        e.width = int16_t(k % 3 == 2 ? 1100 : 100);
        e.height = 100;
        e.frameColor = 0x102030 * (k + 1) & 0xFFFFFF;
        e.textColor = k % 2 ? 0xFFFFFF : 0x00FFFF * (k + 1) & 0xFFFFFF;
        e.gotSprite = k % 4 < 2 ? 1 : 0;
        set.appendEntie(e);
    }
    return set;
}

// `count` objects spread over `cells` x `cells` cells from the camera less
// `before` cells: fixed and sizable, some of negative or huge size, some
// marked, some with IDs long and short, a few of enties the set lacks.
void placeObjects(MapDoc& doc, int count, int cells, int before, quint32 seed) {
    // A fixed seed makes each layout repeat from run to run.
    QRandomGenerator rng(seed);
    doc.objs.resize(size_t(count));
    for (MapObj& o : doc.objs) {
        // The result runs from 0 to 11, while makeEnties holds ten enties.
        o.entie = int16_t(rng.bounded(12)); // 10 and 11 are unknown
        // x runs from the camera less before cells up to cells cells on. With the camera at 101,
        // before 10 and cells 40, that is 9100 to 13099.
        o.x = int16_t(doc.camx * 100 - before * 100 + rng.bounded(cells * 100));
        o.y = int16_t(doc.camy * 100 - before * 100 + rng.bounded(cells * 100));
        const int kind = rng.bounded(10);
        // One object in ten has a negative or zero width and a height up to 799. One in ten has a
        // width up to 5999 and a negative or zero height. The rest are 100 square, except kind 2
        // below.
        o.w = int16_t(kind == 0 ? -rng.bounded(800) : kind == 1 ? rng.bounded(6000) : 100);
        o.h = int16_t(kind == 0 ? rng.bounded(800) : kind == 1 ? -rng.bounded(300) : 100);
        // Kind 2 objects are tiny squares of 0 to 5.
        if (kind == 2) o.w = o.h = int16_t(rng.bounded(6));
        o.marked = rng.bounded(5) == 0;
        o.id =
            rng.bounded(20) == 0 ? QString(70, u'i') : QStringLiteral("o%1").arg(rng.bounded(99));
    }
    doc.OBJselected = int16_t(rng.bounded(count));
}

// Sheets as sprite sets hold them: an 8-bit bitmap of 4 x 2 frames, a
// 24-bit one whose width the columns do not divide, one not loaded and one
// without columns. Objects use sprites 0 to 5 in turn (4 and 5 the set
// lacks).
SpriteLibrary makeSprites() {
    SpriteLibrary lib;
    // Each sheet is built as an RGB32 gradient and then converted. The 8-bit one is
    // threshold-dithered into its palette.
    auto sheet = [](int width, int height, QImage::Format format, int seed) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb((x * 29 + seed) & 255, (y * 41) & 255, (x * y) & 255));
        return format == QImage::Format_Indexed8
                   ? image.convertToFormat(format, Qt::ThresholdDither)
                   : image.convertToFormat(format);
    };
    const struct {
        int cols, rows;
        QImage sheet;
    } made[] = {{4, 2, sheet(64, 32, QImage::Format_Indexed8, 0)},
                {3, 1, sheet(50, 13, QImage::Format_RGB888, 90)},
                {1, 1, QImage()},
                {0, 1, sheet(16, 16, QImage::Format_RGB32, 7)}};
    for (const auto& m : made) {
        // appendSprite returns the new sprite's index, so sprites 0 to 3 follow the order of made.
        const int s = lib.appendSprite(0);
        lib.sprites[s].cols = uint8_t(m.cols);
        lib.sprites[s].rows = uint8_t(m.rows);
        lib.spritePics[s] = m.sheet;
    }
    return lib;
}

void giveSprites(MapDoc& doc) {
    // Sprites cycle 0 to 5 through the list, so every sixth object shares a case.
    for (size_t i = 0; i < doc.objs.size(); ++i)
        doc.objs[i].sprite = int16_t(i % 6);
}

QImage ground(int width, int height) {
    // A patterned ground rather than one colour makes any pixel drawn in the wrong place, or left
    // out, differ between the two pictures.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, ((x ^ y) * 5) & 255));
    return image;
}

// Bits: 1 names, 2 outlines, 4 boxes, 8 boxes sized by the object, 16 IDs, 32 sprites. For
// example, 39 is 32 + 4 + 2 + 1 and 23 is 16 + 4 + 2 + 1.
OverlayToggles togglesOf(int bits) {
    OverlayToggles t;
    t.drawName = bits & 1;
    t.drawFrame = bits & 2;
    t.fillRect = bits & 4;
    t.sameSize = bits & 8;
    t.drawId = bits & 16;
    t.drawSprites = bits & 32;
    return t;
}

} // namespace

class TestOverlayKept : public QObject {
    Q_OBJECT
private slots:
    // The kept overlay gives the painter's picture: the same boxes, outlines
    // and anchor points to the pixel, the same text except where two glyphs'
    // edges overlap, which one blend rounds at most 2 away from two.
    void drawsAsThePainter_data() {
        // Each row gives the font, the zoom, the toggle bits, how many objects are spread over how
        // many cells, and the canvas size.
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QSize>("canvas");
        // Names, outlines and boxes sized by labels; a few objects per view.
        QTest::newRow("sans 8, zoom 26")
            << "Sans" << 8 << false << 26 << 7 << 300 << 40 << QSize(200, 150);
        QTest::newRow("sans 8, zoom 50, ids")
            << "Sans" << 8 << false << 50 << 23 << 200 << 12 << QSize(220, 160);
        QTest::newRow("serif 9, zoom 25")
            << "Serif" << 9 << false << 25 << 7 << 200 << 12 << QSize(160, 120);
        QTest::newRow("italic 12, zoom 33")
            << "Sans" << 12 << true << 33 << 7 << 150 << 10 << QSize(180, 140);
        QTest::newRow("mono 10, zoom 7, sized by object")
            << "Monospace" << 10 << false << 7 << 15 << 400 << 40 << QSize(150, 150);
        QTest::newRow("sans 30, zoom 100")
            << "Sans" << 30 << false << 100 << 7 << 60 << 6 << QSize(240, 200);
        QTest::newRow("no boxes, zoom 13")
            << "Sans" << 8 << false << 13 << 3 << 300 << 20 << QSize(150, 150);
        QTest::newRow("boxes only")
            << "Sans" << 8 << false << 10 << 4 << 300 << 20 << QSize(150, 150);
        QTest::newRow("labels only, ids")
            << "Serif" << 8 << false << 40 << 17 << 150 << 8 << QSize(160, 100);
        // Crowded: most objects lie under boxes drawn after them.
        QTest::newRow("crowded, zoom 2")
            << "Sans" << 8 << false << 2 << 7 << 3000 << 60 << QSize(120, 120);
        QTest::newRow("crowded, zoom 1, ids")
            << "Sans" << 8 << false << 1 << 23 << 3000 << 120 << QSize(120, 120);
        // Objects with sprites show their first frame instead of a box.
        QTest::newRow("sprites, zoom 26")
            << "Sans" << 8 << false << 26 << 39 << 300 << 40 << QSize(200, 150);
        QTest::newRow("sprites, no boxes, zoom 50, ids")
            << "Sans" << 8 << false << 50 << 51 << 200 << 12 << QSize(220, 160);
        QTest::newRow("sprites, sized by object, zoom 7")
            << "Monospace" << 10 << false << 7 << 47 << 400 << 40 << QSize(150, 150);
        QTest::newRow("sprites only, zoom 33")
            << "Sans" << 8 << false << 33 << 32 << 300 << 20 << QSize(150, 150);
        QTest::newRow("sprites, crowded, zoom 2")
            << "Sans" << 8 << false << 2 << 39 << 3000 << 60 << QSize(120, 120);
    }

    void drawsAsThePainter() {
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(bool, italic);
        QFETCH(int, zoom);
        QFETCH(int, toggles);
        QFETCH(int, count);
        QFETCH(int, cells);
        QFETCH(QSize, canvas);
        QFont font(family, points);
        font.setItalic(italic);
        const EntieSet enties = makeEnties();
        const SpriteLibrary sprites = makeSprites();
        ObjectOverlay kept;
        // Four layouts, each with the camera one cell further on. One overlay object is reused
        // across all of them.
        for (quint32 seed = 1; seed <= 4; ++seed) {
            MapDoc doc;
            doc.resize(400, 400);
            doc.zoom = uint8_t(zoom);
            doc.camx = doc.camy = int16_t(100 + seed);
            // Objects start a quarter of the spread before the camera, so some reach into the view
            // from its left and top.
            placeObjects(doc, count, cells, cells / 4, seed);
            giveSprites(doc);
            // The reused overlay is told its objects were replaced before it draws the new layout.
            kept.objectsChanged();
            // Twice: the second drawing is made from the kept label pixels.
            for (int pass = 0; pass < 2; ++pass) {
                // Both pictures start from the same ground, so only the drawing can make them
                // differ.
                QImage drawn = ground(canvas.width(), canvas.height());
                QImage painted = drawn;
                kept.draw(drawn, doc, doc, doc.OBJselected, enties, sprites, togglesOf(toggles),
                          font);
                paintedOverlay(painted, doc, enties, togglesOf(toggles), font, sprites);
                const Difference d = compare(drawn, painted);
                // A difference of up to 2 in one channel is allowed. The message names the seed,
                // the pass, the difference and the pixel.
                QVERIFY2(d.most <= 2, qPrintable(QStringLiteral("seed %1 pass %2: %3 at %4, %5")
                                                     .arg(seed)
                                                     .arg(pass)
                                                     .arg(d.most)
                                                     .arg(d.where.x())
                                                     .arg(d.where.y())));
            }
        }
    }

    // A canvas of another pixel format is drawn by the painter alone.
    void otherFormatsDrawAsThePainter() {
        const EntieSet enties = makeEnties();
        MapDoc doc;
        doc.resize(400, 400);
        doc.zoom = 20;
        doc.camx = doc.camy = 100;
        placeObjects(doc, 200, 15, 3, 9);
        giveSprites(doc);
        const SpriteLibrary sprites = makeSprites();
        // ARGB32 and RGB888 are each drawn with boxes and then with sprites, and here they must
        // match exactly.
        for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB888}) {
            for (const int toggles : {7, 39}) {
                QImage drawn = ground(160, 120).convertToFormat(format);
                QImage painted = drawn;
                drawObjects(drawn, doc, doc, doc.OBJselected, enties, sprites, togglesOf(toggles),
                            QGuiApplication::font());
                paintedOverlay(painted, doc, enties, togglesOf(toggles), QGuiApplication::font(),
                               sprites);
                QCOMPARE(compare(drawn, painted).most, 0);
            }
        }
    }

    // The overlay a map window keeps follows every change of the objects
    // and of the view: after each step it draws what a fresh one draws.
    void keptOverlayFollowsTheDocument() {
        EditorState state;
        state.entieLib = makeEnties();
        MapDocument document;
        CanvasObjects objects(document, state);
        // Setup writes to the map directly and then calls contentReplaced once, before the first
        // drawing.
        MapDoc& doc = varno::test::mapForSetUp(document);
        doc.resize(400, 400);
        doc.zoom = 20;
        doc.camx = doc.camy = 50;
        // 400 objects spread from x and y 4500 to 7499. At zoom 20 a 240 by 180 canvas shows 5000
        // to 6200 across and 5000 to 5900 down, so the new positions below lie in view.
        placeObjects(doc, 400, 30, 5, 3);
        giveSprites(doc);
        document.contentReplaced();
        QFont font(QStringLiteral("Sans"), 8);
        OverlayToggles toggles = togglesOf(39);
        // Each added object is a 100 square of entie 1, which has a sprite, with the ID "new".
        auto object = [](int x, int y) {
            MapObj o;
            o.entie = 1;
            o.x = int16_t(x);
            o.y = int16_t(y);
            o.w = o.h = 100;
            o.id = QStringLiteral("new");
            return o;
        };
        const std::vector<std::pair<QString, std::function<void()>>> steps{
            {"first drawing", [] {}},
            {"far object moved into view",
             [&] {
                 MapObj o = doc.objs[0];
                 o.x = 5200;
                 o.y = 5300;
                 o.marked = false;
                 document.modifyObjects("move", {{0, o}});
             }},
            {"drag step",
             [&] {
                 document.dragObjects("move", {{1, object(5400, 5400)}});
             }},
            {"drag step again",
             [&] {
                 document.dragObjects("move", {{1, object(5450, 5420)}});
             }},
            {"drag ends", [&] { document.endDrag(); }},
            {"objects appended",
             [&] {
                 document.appendObjects("paste", {object(5100, 5100), object(5600, 5200)});
             }},
            {"objects removed",
             [&] {
                 document.removeObjects("delete", {2, 5, 399});
             }},
            {"undo", [&] { document.undoStack().undo(); }},
            {"undo again", [&] { document.undoStack().undo(); }},
            {"redo", [&] { document.undoStack().redo(); }},
            {"camera step", [&] { doc.camx += 3; }},
            {"zoom", [&] { doc.zoom = 37; }},
            {"marks", [&] { doc.objs[7].marked = !doc.objs[7].marked; }},
            {"sprite set loaded", [&] { state.spriteLib = makeSprites(); }},
            {"sheet replaced",
             [&] {
                 state.spriteLib.spritePics[0] =
                     state.spriteLib.spritePics[1].convertToFormat(QImage::Format_RGB32);
             }},
            {"sheet painted over", [&] { state.spriteLib.spritePics[0].fill(Qt::red); }},
            {"frame grid changed", [&] { state.spriteLib.sprites[0].cols = 1; }},
            {"sprites not drawn", [&] { toggles.drawSprites = false; }},
            {"toggles", [&] { toggles = togglesOf(31); }},
            {"font", [&] { font = QFont(QStringLiteral("Serif"), 11); }},
            {"entie renamed",
             [&] { state.entieLib.entie(0).name = QStringLiteral("a much longer name"); }},
        };
        // Each step builds on the ones before it, and after each the window's overlay must equal a
        // fresh drawing pixel for pixel.
        for (const auto& [name, step] : steps) {
            step();
            QImage kept = ground(240, 180);
            QImage fresh = kept;
            objects.drawOverlay(kept, state.entieLib, toggles, font);
            drawObjects(fresh, doc, doc, doc.OBJselected, state.entieLib, state.spriteLib, toggles,
                        font);
            QVERIFY2(kept == fresh, qPrintable(name));
        }
    }

    // The index gives, in list order, exactly the objects whose corner lies
    // in the window, and every object kept apart.
    void indexFindsTheWindow_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QRect>("window");
        QTest::newRow("small window") << 3000 << QRect(1000, 1200, 1500, 900);
        QTest::newRow("window on bucket edges") << 3000 << QRect(-512, 0, 1024, 512);
        QTest::newRow("window of one point") << 3000 << QRect(2048, 2048, 1, 1);
        QTest::newRow("most of the map") << 30000 << QRect(-20000, -20000, 40000, 40000);
        QTest::newRow("beyond the 16-bit range") << 500 << QRect(-40000, -40000, 80000, 80000);
        QTest::newRow("nothing there") << 500 << QRect(-32768, 31000, 100, 100);
        QTest::newRow("no objects") << 0 << QRect(0, 0, 1000, 1000);
    }

    void indexFindsTheWindow() {
        QFETCH(int, count);
        QFETCH(QRect, window);
        QRandomGenerator rng(11);
        std::vector<MapObj> objs(size_t(count) + 5);
        for (MapObj& o : objs) {
            // Corners spread over the whole 16-bit range.
            o.x = int16_t(rng.bounded(65536) - 32768);
            o.y = int16_t(rng.bounded(65536) - 32768);
            if (rng.bounded(3) == 0) { // many near the window's corner
                // A third of the objects sit within 1000 before and 2000 after the window's
                // corner, clamped to 16 bits.
                o.x = int16_t(std::clamp(window.x() + rng.bounded(3000) - 1000, -32768, 32767));
                o.y = int16_t(std::clamp(window.y() + rng.bounded(3000) - 1000, -32768, 32767));
            }
            const int kind = rng.bounded(20);
            // Kind 0 has a negative width and kind 1 a width one past kLargest. Kind 2 has a
            // negative height, and kind 3 an ID one past kLongestId. All others have a width of
            // exactly kLargest.
            o.w = int16_t(kind == 0   ? -5
                          : kind == 1 ? ObjectIndex::kLargest + 1
                                      : ObjectIndex::kLargest);
            o.h = int16_t(kind == 2 ? -1 : 100);
            o.id = QString(kind == 3 ? ObjectIndex::kLongestId + 1 : 3, u'i');
        }
        ObjectIndex index;
        index.build(objs, count); // the 5 beyond the count are not objects
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) {
            const MapObj& o = objs[size_t(i)];
            // An object is kept apart when its size is negative or over kLargest, or when its ID
            // is longer than kLongestId.
            const bool apart = o.w < 0 || o.h < 0 || o.w > ObjectIndex::kLargest ||
                               o.h > ObjectIndex::kLargest || o.id.size() > ObjectIndex::kLongestId;
            // QRect's right and bottom are inclusive: QRect(1000, 1200, 1500, 900) takes x 1000 to
            // 2499 and y 1200 to 2099.
            if (apart || (o.x >= window.left() && o.x <= window.right() && o.y >= window.top() &&
                          o.y <= window.bottom()))
                expected.push_back(i);
        }
        // The vector starts with -1 in it, so the comparison also shows that query replaces what
        // it held.
        std::vector<int> found{-1};
        index.query(window.left(), window.top(), window.right(), window.bottom(), found);
        QCOMPARE(found, expected);
    }
};

VARNO_TEST_MAIN(TestOverlayKept, QGuiApplication)
#include "tst_overlay_kept.moc"

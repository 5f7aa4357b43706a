// Times the map view on a 1001 x 1001 map and prints each figure beside the
// time of one full copy of the back buffer to the canvas (the floor).

#include "benchutil.h"
#include "core/entie/entieset.h"
#include "core/map/mapview.h"
#include "core/objects/overlay.h"
#include "core/sprites/spriteset.h"
#include "editor/map/mapcamera.h"
#include "editor/map/tilepaint.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

namespace varno::bench {
namespace mapview {
namespace {

// The processor time this thread has used, in nanoseconds: other work on
// a shared machine takes turns with it, and that time is not counted.
qint64 cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Nanoseconds per call in one batch of about 20 ms.
double batch(const std::function<void()>& op) {
    const qint64 start = cpuNow();
    qint64 calls = 0, spent = 0;
    while ((spent = cpuNow() - start) < 20'000'000) {
        op();
        ++calls;
    }
    return double(spent) / double(calls);
}

// Nanoseconds per call: the best of several batches, so that other work on
// the machine disturbs the figure less.
double timePerCall(const std::function<void()>& op) {
    op(); // warm up
    double best = 1e18;
    for (int round = 0; round < 15; ++round)
        best = std::min(best, batch(op));
    return best;
}

// The same for a figure and its floor, their batches taken in turn, so
// that both see the same load of a shared machine.
std::pair<double, double> timeInTurn(const std::function<void()>& op,
                                     const std::function<void()>& floorOp) {
    op();
    floorOp();
    double best = 1e18, bestFloor = 1e18;
    for (int round = 0; round < 15; ++round) {
        best = std::min(best, batch(op));
        bestFloor = std::min(bestFloor, batch(floorOp));
    }
    return {best, bestFloor};
}

std::vector<QImage> tilePictures(int count) {
    QRandomGenerator rng(1);
    std::vector<QImage> pics;
    pics.resize(size_t(count));
    for (int t = 0; t < count; ++t) {
        QImage img(32, 32, QImage::Format_RGB888); // as loaded from a 24-bit bitmap
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                img.setPixel(x, y, qRgb(rng.bounded(256), rng.bounded(256), t * 15));
        pics[size_t(t)] = img;
    }
    return pics;
}

// A map of patches of one tile each, as levels are painted.
void fillPatches(MapDoc& doc, int tiles) {
    QRandomGenerator rng(2);
    for (int r = 0; r <= doc.maph; ++r)
        for (int c = 0; c <= doc.mapW; ++c)
            doc.tileMap.set(r, c, uint8_t((r / 9 * 7 + c / 13 * 3) % tiles));
    for (int i = 0; i < 20000; ++i) // scattered details
        doc.tileMap.set(rng.bounded(doc.maph + 1), rng.bounded(doc.mapW + 1),
                        uint8_t(rng.bounded(tiles)));
}

void fillRandom(MapDoc& doc, int tiles) {
    QRandomGenerator rng(3);
    for (int r = 0; r <= doc.maph; ++r)
        for (int c = 0; c <= doc.mapW; ++c)
            doc.tileMap.set(r, c, uint8_t(rng.bounded(tiles)));
}

void report(const char* what, double ns, double floor) {
    std::printf("%-46s %10.1f us  %6.2f x floor\n", what, ns / 1000.0, ns / floor);
}

void reportMs(const char* what, double ns, double goalMs) {
    std::printf("%-46s %10.3f ms  (goal under %.0f ms)\n", what, ns / 1e6, goalMs);
}

// A maximised map window: a canvas of 1600 x 1000 pixels on the random map.
void maximised(const std::vector<QImage>& pics) {
    QImage back(1600, 1000, QImage::Format_RGB32);
    QImage canvas(1600, 1000, QImage::Format_RGB32);
    back.fill(Qt::black);
    auto show = [&] {
        QPainter p(&canvas);
        p.drawImage(0, 0, back);
    };
    std::printf("\nmaximised canvas 1600 x 1000, random map 1001 x 1001\n");
    const double floor = timePerCall(show);
    std::printf("%-46s %10.3f ms\n", "floor: one copy of the back buffer", floor / 1e6);
    MapDoc doc;
    doc.resize(1000, 1000);
    fillRandom(doc, 16);
    MapView view;
    view.setColors(Qt::black, Qt::black);

    // Everything drawn anew, as after a zoom change or another tile set.
    doc.zoom = 2;
    doc.camx = doc.camy = 100;
    const double full = timePerCall([&] {
        view.redraw(back, doc, doc, pics);
        show();
    });
    reportMs("full redraw, zoom 2, shown", full, 8);

    // A notch of the wheel: three cells down, then back up.
    doc.lcamx = doc.camx;
    doc.lcamy = doc.camy;
    view.drawmap(back, doc, doc, pics);
    for (int zoom : {2, 16}) {
        doc.zoom = uint8_t(zoom);
        int k = 0;
        const double wheel = timePerCall([&] {
            moveCamera(doc, doc.camx, doc.camy + (k++ % 2 ? -3 : 3), back.size());
            view.drawmap(back, doc, doc, pics);
            show();
        });
        char label[80];
        std::snprintf(label, sizeof label, "wheel scroll of three cells, zoom %d, shown", zoom);
        reportMs(label, wheel, 8);
    }

    // One move of a stroke across 100 cells, painted and shown.
    doc.zoom = 16;
    doc.camx = doc.camy = 0;
    MapView::drawgrid(back, doc, doc, Qt::black, Qt::black);
    view.drawmap(back, doc, doc, pics);
    int n = 0;
    const double stroke = timePerCall([&] {
        const uint8_t tile = uint8_t(1 + (n++ & 1));
        for (const QPoint& cell :
             strokeCells(doc, QPointF(8, 500), QPointF(1592, 510), back.size())) {
            doc.tileMap.set(cell.y(), cell.x(), tile);
            view.drawTile(back, (cell.x() - doc.camx) * doc.zoom, (cell.y() - doc.camy) * doc.zoom,
                          doc.zoom, pics, tile);
        }
        show();
    });
    std::printf("%-46s %zu cells\n", "stroke across the canvas, zoom 16",
                strokeCells(doc, QPointF(8, 500), QPointF(1592, 510), back.size()).size());
    reportMs("stroke of those cells, painted and shown", stroke, 2);
}

// The object overlay, drawn on every pointer move: the canvas takes the
// back buffer, then the labels, outlines and boxes go on top.
void overlay() {
    QImage back(352, 352, QImage::Format_RGB32);
    QImage canvas(352, 352, QImage::Format_RGB32);
    back.fill(Qt::darkGreen);
    auto show = [&] {
        QPainter p(&canvas);
        p.drawImage(0, 0, back);
    };
    std::printf("\nobject overlay, 30000 objects, map 1001 x 1001, canvas 352 x 352\n");
    const double floor = timePerCall(show);
    std::printf("%-46s %10.1f us\n", "floor: one copy of the back buffer", floor / 1000.0);

    EntieSet enties;
    for (int k = 0; k < 12; ++k) {
        Entie e;
        e.name = QStringLiteral("entie_%1").arg(k);
        e.width = int16_t(k % 3 == 0 ? 1100 : 100);
        e.height = 100;
        e.frameColor = 255 * (k + 1);
        e.textColor = 0xFFFFFF;
        e.gotId = 1;
        e.gotSprite = k % 3 == 0 ? 0 : 1; // the sizable ones have no sprite
        enties.appendEntie(e);
    }
    // Four sheets of 32 x 32 frames, as 8-bit bitmaps load; the objects of
    // sprite enties use them in turn.
    SpriteLibrary sprites;
    for (int k = 0; k < 4; ++k) {
        SpriteRec rec;
        rec.file = QStringLiteral("sheet%1.bmp").arg(k);
        rec.cols = uint8_t(k + 1);
        rec.rows = 2;
        QImage sheet(32 * rec.cols, 64, QImage::Format_Indexed8);
        sheet.setColorCount(256);
        for (int c = 0; c < 256; ++c)
            sheet.setColor(c, qRgb(c, 255 - c, (c * 7) & 255));
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                sheet.setPixel(x, y, uint((x * 5 + y * 3 + k * 40) & 255));
        sprites.sprites.append(rec);
        sprites.spritePics.append(sheet);
    }
    OverlayToggles toggles;
    toggles.drawName = toggles.drawFrame = toggles.fillRect = true;
    const QFont font(QStringLiteral("Sans"), 8);

    // Objects spread over `cells` x `cells` cells from the map's corner.
    auto place = [&](MapDoc& doc, int cells) {
        QRandomGenerator rng(5);
        doc.objs.resize(30000);
        for (MapObj& o : doc.objs) {
            o.entie = int16_t(rng.bounded(12));
            o.x = int16_t(rng.bounded(cells * 100));
            o.y = int16_t(rng.bounded(cells * 100));
            o.w = o.h = 100;
            o.id = QStringLiteral("obj");
            o.sprite = int16_t(o.entie % 4);
        }
    };
    auto visible = [&](const MapDoc& doc) {
        int n = 0;
        for (const MapObj& o : doc.objs)
            n += o.x >= doc.camx * 100 && o.y >= doc.camy * 100 &&
                 o.x < (doc.camx + 352.0 / doc.zoom) * 100 &&
                 o.y < (doc.camy + 352.0 / doc.zoom) * 100;
        return n;
    };
    // The window keeps one overlay per map: what it sorted and rasterised
    // serves every pointer move until objects change.
    auto move = [&](const MapDoc& doc, ObjectOverlay& kept) {
        return [&] {
            show();
            kept.draw(canvas, doc, doc, doc.OBJselected, enties, toggles, font);
        };
    };
    // The same with the objects' sprites drawn (the editor's default).
    auto moveWithSprites = [&](const MapDoc& doc, ObjectOverlay& kept) {
        return [&] {
            show();
            kept.draw(canvas, doc, doc, doc.OBJselected, enties, sprites, toggles, font);
        };
    };
    // After objects changed (a drag step): the corners are sorted again.
    auto changed = [&](const MapDoc& doc, ObjectOverlay& kept) {
        return [&] {
            show();
            kept.objectsChanged();
            kept.draw(canvas, doc, doc, doc.OBJselected, enties, toggles, font);
        };
    };
    // A drawing with nothing kept (the first one, or a picture of the map).
    auto fresh = [&](const MapDoc& doc) {
        return [&] {
            show();
            drawObjects(canvas, doc, doc, doc.OBJselected, enties, toggles, font);
        };
    };

    MapDoc spread;
    spread.resize(1000, 1000);
    // Positions are 16-bit hundredths: objects live in the first 327 cells.
    place(spread, 327);
    spread.zoom = 26;
    spread.camx = spread.camy = 150;
    ObjectOverlay spreadOverlay;
    const double few = timePerCall(move(spread, spreadOverlay));
    char label[80];
    std::snprintf(label, sizeof label, "pointer move, %d objects visible", visible(spread));
    report(label, few, floor);
    report("  the same after objects changed", timePerCall(changed(spread, spreadOverlay)), floor);
    report("  the same with nothing kept", timePerCall(fresh(spread)), floor);
    ObjectOverlay spreadSprites;
    const double fewSprites = timePerCall(moveWithSprites(spread, spreadSprites));
    report("  the same with sprites drawn", fewSprites, floor);
    // The same view with only the objects that draw something in it: what
    // the objects off the view add is the difference.
    MapDoc alone = spread;
    alone.objs.clear();
    {
        QImage probe(352, 352, QImage::Format_RGB32);
        MapDoc one = alone;
        for (const MapObj& o : spread.objs) {
            // Far objects draw nothing there; near ones are tried.
            if (o.x < (spread.camx - 20) * 100 || o.y < (spread.camy - 20) * 100 ||
                o.x > (spread.camx + 20) * 100 || o.y > (spread.camy + 20) * 100)
                continue;
            one.objs = {o};
            probe.fill(Qt::black);
            drawObjects(probe, one, one, one.OBJselected, enties, toggles, font);
            bool drew = false;
            for (int y = 0; y < probe.height() && !drew; ++y)
                for (int x = 0; x < probe.width() && !drew; ++x)
                    drew = probe.pixel(x, y) != qRgb(0, 0, 0);
            if (drew) alone.objs.push_back(o);
        }
    }
    ObjectOverlay aloneOverlay;
    const double onlyThose = timePerCall(move(alone, aloneOverlay));
    std::snprintf(label, sizeof label, "  the same, only the %d objects drawn", alone.objCount());
    report(label, onlyThose, floor);

    MapDoc crowded;
    crowded.resize(1000, 1000);
    place(crowded, 176);
    crowded.zoom = 2;
    ObjectOverlay crowdedOverlay;
    const double all = timePerCall(move(crowded, crowdedOverlay));
    std::snprintf(label, sizeof label, "pointer move, %d objects visible", visible(crowded));
    report(label, all, floor);
    report("  the same after objects changed", timePerCall(changed(crowded, crowdedOverlay)),
           floor);
    report("  the same with nothing kept", timePerCall(fresh(crowded)), floor);
    ObjectOverlay crowdedSprites;
    const double allSprites = timePerCall(moveWithSprites(crowded, crowdedSprites));
    report("  the same with sprites drawn", allSprites, floor);
    // Close up: every object in the view shows a sprite of hundreds of
    // pixels.
    MapDoc close = spread;
    close.zoom = 100;
    ObjectOverlay closeSprites;
    const double near = timePerCall(moveWithSprites(close, closeSprites));
    std::snprintf(label, sizeof label, "pointer move, zoom 100, %d visible, sprites",
                  visible(close));
    report(label, near, floor);
    std::printf("goals: ~50 visible within 3 x floor; all visible under 16 ms (%.2f ms; with "
                "sprites %.2f ms)\n",
                all / 1e6, allSprites / 1e6);
}

} // namespace
} // namespace mapview

int benchMapview(int argc, char** argv) {
    using namespace mapview;
    // Drawing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<QImage> pics = tilePictures(16);
    QImage back(352, 352, QImage::Format_RGB32);
    QImage canvas(352, 352, QImage::Format_RGB32);
    back.fill(Qt::black);

    // The floor: the canvas takes the back buffer's whole picture.
    const double floor = timePerCall([&] {
        QPainter p(&canvas);
        p.drawImage(0, 0, back);
    });
    std::printf("map 1001 x 1001, canvas 352 x 352\n");
    std::printf("%-46s %10.1f us\n", "floor: one copy of the back buffer", floor / 1000.0);
    auto show = [&] {
        QPainter p(&canvas);
        p.drawImage(0, 0, back);
    };

    for (bool random : {false, true}) {
        std::printf("\n%s map\n", random ? "random" : "patchy");
        MapDoc doc;
        doc.resize(1000, 1000);
        random ? fillRandom(doc, 16) : fillPatches(doc, 16);
        MapView view;
        for (int zoom : {2, 50}) {
            doc.zoom = uint8_t(zoom);
            doc.camx = doc.camy = doc.lcamx = doc.lcamy = 0;
            MapView::drawgrid(back, doc, doc, Qt::black, Qt::black);
            const double full = timePerCall([&] { view.drawmap(back, doc, doc, pics); });
            char label[80];
            std::snprintf(label, sizeof label, "full drawmap, zoom %d", zoom);
            report(label, full, floor);
            // The first call after a zoom change also scales the tiles: the
            // best of a few fresh views.
            double first = 1e18;
            for (int run = 0; run < 10; ++run) {
                MapView cold;
                const qint64 start = cpuNow();
                cold.drawmap(back, doc, doc, pics);
                first = std::min(first, double(cpuNow() - start));
            }
            std::snprintf(label, sizeof label, "full drawmap, zoom %d, first call", zoom);
            report(label, first, floor);
        }

        doc.zoom = 2;
        doc.camx = doc.camy = 100;
        doc.lcamx = doc.lcamy = 100;
        view.drawmap(back, doc, doc, pics);
        const int keys[] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
        int k = 0;
        // Steps and their floor are timed in turn.
        const auto [step, stepFloor] = timeInTurn(
            [&] {
                stepCamera(doc, keys[k++ % 4], back.size());
                view.drawmap(back, doc, doc, pics);
            },
            show);
        report("camera step, zoom 2", step, stepFloor);
        report("camera step, zoom 2, shown on the canvas", step + stepFloor, stepFloor);
        std::printf("%-46s %10.1f us\n", "  the floor, timed in turn with the steps",
                    stepFloor / 1000.0);

        doc.zoom = 50;
        doc.camx = doc.camy = 0;
        // Painting goes through a map document, which draws the changed
        // cell as the window does; each cell is its own step.
        MapDocument document;
        document.replaceMap([&](MapDoc& d) { d = doc; });
        QObject::connect(&document, &MapDocument::cellsChanged, [&](const QRect& cells) {
            view.drawCells(back, document.map(), document.map(), pics, cells);
        });
        int n = 0;
        // The history is dropped now and then, so the figure is the paint,
        // not a history of millions of steps.
        auto paintStep = [&] {
            paintTileAt(document, 1 + (n++ & 1), 120, 120);
            document.endStroke();
            if (document.undoStack().count() >= 10000) document.undoStack().clear();
        };
        const double paint = timePerCall(paintStep);
        report("paint one cell, zoom 50", paint, floor);
        const double paintShown = timePerCall([&] {
            paintStep();
            show();
        });
        report("paint one cell, zoom 50, shown on the canvas", paintShown, floor);
    }
    std::printf(
        "\ngoals: camera step and paint within 3 x floor, full redraw at zoom 2 within 20 x\n");

    maximised(pics);
    overlay();
    return 0;
}

} // namespace varno::bench

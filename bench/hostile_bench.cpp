// Figures of files built to be slow, each beside its plain counterpart
// (goal: at most 2 x):
// - openmap of two maps whose values leave the fast path and that end in a
//   long blank tail, beside openmap reading every value the generic way:
//   100 x 100 cells of " 1" followed by 1 MB of CR LF, and 1001 x 1001
//   cells with CR-only line ends followed by 1,000 CRs;
// - saving a tile set and a sprite set whose 100 entries name one
//   5000 x 5000 PNG, as loaded, beside writing the same bytes safely
//   (reading the set is printed too: it decodes the picture once);
// - the inputs built to break the readers' bounds, each with its own goal
//   (hostile_*.cpp).

#include "benchutil.h"
#include "core/io/atomicwrite.h"
#include "core/io/paths.h"
#include "core/sprites/spriteset.h"
#include "core/tiles/tileset.h"
#include "editor/map/mapdoc.h"
#include "editor/session/editorstate.h"
#include "editor/session/mapopen.h"
#include "editor/ui/scripteddialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace varno::bench {
namespace hostile {
namespace {

void row(const char* what, double ms, double floorMs) {
    std::printf("  %-46s %9.2f ms  %6.2f x  (goal 2)\n", what, ms, ms / floorMs);
}
void floorRow(const char* what, double ms) {
    std::printf("  %-46s %9.2f ms  (counterpart)\n", what, ms);
}

// A map without set names or objects: `columns` x `rows` cells, each
// written as `cell(i)`, every value ended by `end`, then `tail`.
QByteArray hostileMap(int columns, int rows, const std::function<QByteArray(int)>& cell,
                      const QByteArray& end, const QByteArray& tail) {
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += "\"\"" + end;
    out += "\"Hostile\"" + end + "\"\"" + end;
    out += QByteArray::number(columns - 1) + end + QByteArray::number(rows - 1) + end;
    out.reserve(out.size() + qsizetype(columns) * rows * 6 + tail.size() + 8);
    for (int i = 0; i < columns * rows; ++i)
        out += cell(i) + end;
    return out + "0" + end + tail;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int maps(const QString& dir) {
    struct Case {
        const char* fast;
        const char* generic;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"100 x 100 of \" 1\", 1 MB of CR LF: openmap", "  the same, every value generic",
         hostileMap(
             100, 100, [](int) { return QByteArray(" 1"); }, "\r\n",
             QByteArray(1 << 20, '\n').replace("\n", "\r\n").left(1 << 20))},
        {"1001 x 1001, CR line ends, 1,000 CRs: openmap", "  the same, every value generic",
         hostileMap(
             1001, 1001, [](int i) { return QByteArray::number((i * 37 + i / 7) % 256); }, "\r",
             QByteArray(1000, '\r'))},
    };
    std::printf("maps whose values leave the fast path, median of 5 runs:\n");
    for (const Case& c : cases) {
        const QString path = QDir(dir).filePath(QStringLiteral("hostile.map"));
        if (!writeFile(path, c.bytes)) return 1;
        bool complete[2] = {true, true};
        auto open = [&](MapReading how, bool& ok) {
            return [&, how] {
                EditorState state;
                state.appDir = dir;
                ScriptedDialogs dialogs;
                MapDoc doc;
                ok = ok && openmap(doc, state, dialogs, path, how).complete;
            };
        };
        const std::vector<double> ms = mediansMs(
            5, {open(MapReading::Generic, complete[1]), open(MapReading::Fast, complete[0])});
        if (!complete[0] || !complete[1]) {
            std::fprintf(stderr, "a hostile map did not read whole\n");
            return 1;
        }
        floorRow(c.generic, ms[0]);
        row(c.fast, ms[1], ms[0]);
    }
    return 0;
}

int sets(const QString& dir) {
    const QString tiles = dataPath(dir, sub::tiles), sheets = dataPath(dir, sub::sprites);
    if (!QDir().mkpath(tiles) || !QDir().mkpath(sheets)) return 1;
    QImage big(5000, 5000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x)
            line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    if (!big.save(QDir(tiles).filePath(QStringLiteral("big.png")), "PNG") ||
        !big.save(QDir(sheets).filePath(QStringLiteral("big.png")), "PNG"))
        return 1;
    big = QImage();

    TileLibrary tileLib;
    tileLib.tiles.assign(100, TileRec{});
    tileLib.tilePics.assign(100, QImage{});
    for (TileRec& t : tileLib.tiles)
        t.file = QStringLiteral("big.png");
    tileLib.appendGroup(QStringLiteral("All"));
    const QString tileSet = QDir(dir).filePath(QStringLiteral("big.tsf"));
    SpriteLibrary spriteLib;
    spriteLib.spriteGroups << QStringLiteral("All");
    for (int s = 0; s < 100; ++s)
        spriteLib.sprites.append(SpriteRec{QStringLiteral("big.png"), 0, 1, 1});
    spriteLib.spritePics = QList<QImage>(100);
    const QString spriteSet = QDir(dir).filePath(QStringLiteral("big.ssf"));
    // Written once with the pictures unloaded, then read as the editor reads them.
    if (!tileLib.write(tileSet, tiles).ok() || !tileLib.read(tileSet, tiles).ok() ||
        !writeSpriteSet(spriteLib, spriteSet, sheets).ok() ||
        !readSpriteSet(spriteLib, spriteSet, sheets).ok()) {
        std::fprintf(stderr, "the sets did not write and read back\n");
        return 1;
    }
    const QByteArray tileBytes = readFile(tileSet), spriteBytes = readFile(spriteSet);
    const QString tileCopy = tileSet + QStringLiteral(".copy"),
                  spriteCopy = spriteSet + QStringLiteral(".copy");
    bool ok = true;
    const std::vector<double> ms =
        mediansMs(5, {[&] { ok = ok && writeFileAtomically(tileCopy, tileBytes).ok(); },
                      [&] { ok = ok && tileLib.write(tileCopy, tiles).ok(); },
                      [&] { ok = ok && writeFileAtomically(spriteCopy, spriteBytes).ok(); },
                      [&] { ok = ok && writeSpriteSet(spriteLib, spriteCopy, sheets).ok(); }});
    const std::vector<double> reads =
        mediansMs(3, {[&] {
                          TileLibrary lib;
                          ok = ok && lib.read(tileSet, tiles).ok();
                      },
                      [&] {
                          SpriteLibrary lib;
                          ok = ok && readSpriteSet(lib, spriteSet, sheets).ok();
                      }});
    if (!ok || readFile(tileCopy) != tileBytes || readFile(spriteCopy) != spriteBytes) {
        std::fprintf(stderr, "a set did not save its own bytes\n");
        return 1;
    }
    std::printf("sets of 100 entries naming one 5000 x 5000 PNG, loaded, median of 5 runs:\n");
    floorRow("write the tile set's bytes safely", ms[0]);
    row("save the tile set", ms[1], ms[0]);
    floorRow("write the sprite set's bytes safely", ms[2]);
    row("save the sprite set", ms[3], ms[2]);
    std::printf("  %-46s %9.2f ms  (decodes the picture once)\n", "read the tile set", reads[0]);
    std::printf("  %-46s %9.2f ms  (decodes the picture once)\n", "read the sprite set", reads[1]);
    return 0;
}

} // namespace
} // namespace hostile

int hostileConflicts(const QString& dir); // hostile_conflicts.cpp
int hostileJson(const QString& dir);      // hostile_json.cpp
int hostileTiled(const QString& dir);     // hostile_tiled.cpp

int benchHostile(int argc, char** argv) {
    using namespace hostile;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    if (const int failed = maps(dir.path())) return failed;
    if (const int failed = hostileJson(dir.path())) return failed;
    if (const int failed = hostileTiled(dir.path())) return failed;
    if (const int failed = sets(dir.path())) return failed;
    return hostileConflicts(dir.path());
}

} // namespace varno::bench

/*
 * Builds the bundled sample game from code alone. Tile and sprite pictures are drawn into 96-dpi
 * images, either from seeded Dice or from fixed shapes, saved as BMP files and registered in a
 * TileLibrary and a SpriteLibrary, which are then written as sets. An entie set and an ino set are
 * built in memory and written. Two maps and a prefab store are then put together with object(),
 * fill, meadow and walls, which refer to tiles, sprites and enties through the enums here.
 * writeSampleGame sets the order: folders, tiles, sprites, enties, inos, maps, prefabs, and it
 * stops at the first failing status.
 */
#include "core/samplegame.h"

#include "core/draw/colors.h"
#include "core/entie/entieset.h"
#include "core/ino/inoset.h"
#include "core/io/imageload.h"
#include "core/io/paths.h"
#include "core/map/mapcontent.h"
#include "core/map/mapfile.h"
#include "core/prefabs/prefabstore.h"
#include "core/sprites/spriteset.h"
#include "core/tiles/tileset.h"
#include "core/workspace.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace varno {

namespace {

// A small fixed pseudo-random sequence, so that every run draws the same.
class Dice {
public:
    // The sequence depends only on the seed, so two Dice with the same seed roll the same numbers;
    // the tiles use different seeds so that they look different.
    explicit Dice(uint32_t seed) : m_state(seed) {}
    int roll(int n) {
        // Linear congruential step; it relies on uint32_t arithmetic wrapping modulo 2^32.
        m_state = m_state * 1103515245u + 12345u;
        // The high bits are taken and reduced to 0..n-1; n must be positive, because a zero n
        // divides by zero.
        return int((m_state >> 16) % uint32_t(n));
    }

private:
    uint32_t m_state;
};

constexpr int kTile = 32;

// A picture at 96 dots per inch. Frame sizes of objects derive from a
// sheet's resolution, so the sample must not take it from the screen of
// whatever process makes it (a process without a screen uses another).
QImage blank(int width, int height) {
    QImage img(width, height, QImage::Format_RGB888);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
}

// Fills a tile with `base` and sets `specks` random pixels to `speck`; the same pixel can be hit
// twice, so fewer pixels may change.
QImage speckled(QColor base, QColor speck, int specks, uint32_t seed) {
    QImage img = blank(kTile, kTile);
    img.fill(base);
    Dice dice(seed);
    for (int i = 0; i < specks; ++i)
        img.setPixelColor(dice.roll(kTile), dice.roll(kTile), speck);
    return img;
}

QImage water(int phase) {
    QImage img = blank(kTile, kTile);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // sin and cos each lie in -1..1, so shade lies in 90..210; each phase step moves the
            // pattern 8 pixels along x and 4 along y, so water(0), water(1) and water(2) differ
            // and can be cycled.
            const double wave = std::sin((x + phase * 8) * 0.4) + std::cos((y + phase * 4) * 0.3);
            const int shade = int(150 + 30 * wave);
            img.setPixelColor(x, y,
                              QColor(30, 70 + shade / 4, shade + 40 > 255 ? 255 : shade + 40));
        }
    return img;
}

// Stone wall tiles: bricks in rows, with the series number showing as cracks.
QImage wall(int variant) {
    QImage img = blank(kTile, kTile);
    img.fill(QColor(70, 60, 55));
    QPainter p(&img);
    for (int row = 0; row < 4; ++row) {
        // Odd rows shift by 8 pixels so the bricks stagger; starting at col -1 covers the left
        // edge of the shifted rows, e.g. row 1 gets a brick from x -7 to 7, clipped.
        const int offset = (row % 2) * 8;
        for (int col = -1; col < 3; ++col) {
            const int x = col * 16 + offset + 1;
            // Adding variant changes which brick gets which of the four shades, so the six wall
            // tiles also differ in pattern.
            const int shade = 120 + ((row * 3 + col + variant) % 4) * 12;
            p.fillRect(x, row * 8 + 1, 14, 6, QColor(shade, shade - 20, shade - 35));
        }
    }
    p.setPen(QColor(40, 35, 30));
    // Draws `variant` lines, each 5 pixels right of and 3 down from the last: wall0 gets none,
    // wall5 gets five.
    for (int i = 0; i < variant; ++i)
        p.drawLine(4 + i * 5, 2 + i * 3, 8 + i * 5, 9 + i * 3);
    return img;
}

QImage path(bool horizontal) {
    QImage img = speckled(QColor(70, 150, 60), QColor(50, 120, 40), 60, 7);
    QPainter p(&img);
    // A 16-pixel band centred in the 32-pixel tile, so neighbouring path tiles join at their
    // edges.
    const QRect band = horizontal ? QRect(0, 8, kTile, 16) : QRect(8, 0, 16, kTile);
    p.fillRect(band, QColor(190, 160, 110));
    return img;
}

QImage flowers() {
    QImage img = speckled(QColor(70, 150, 60), QColor(50, 120, 40), 60, 11);
    Dice dice(5);
    const QColor colours[3] = {QColor(250, 240, 80), QColor(240, 80, 90), QColor(250, 250, 250)};
    for (int i = 0; i < 9; ++i) {
        // x and y lie in 2..28, so the 2 x 2 dot reaching x+1, y+1 stays inside the tile.
        const int x = 2 + dice.roll(27), y = 2 + dice.roll(27);
        const QColor c = colours[i % 3];
        img.setPixelColor(x, y, c);
        img.setPixelColor(x + 1, y, c);
        img.setPixelColor(x, y + 1, c);
        img.setPixelColor(x + 1, y + 1, c);
    }
    return img;
}

// A sheet of `frames` cells of 32 x 32 in `cols` columns, each drawn by `draw`.
template <typename Draw> QImage sheet(int cols, int rows, Draw draw) {
    QImage img = blank(cols * kTile, rows * kTile);
    // Any pixels that a cell's drawing leaves untouched keep this colour.
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Translating for each cell lets draw use cell coordinates 0..31; save and restore
            // also drop the pen and brush that draw sets, so they do not carry into the next cell.
            p.save();
            p.translate(c * kTile, r * kTile);
            // Frames are numbered row by row: in a 4 x 2 sheet the second row holds frames 4..7.
            draw(p, r * cols + c);
            p.restore();
        }
    return img;
}

void drawWalker(QPainter& p, int frame) {
    // frame % 4 gives a step of -1..2 and the two legs move in opposite directions, so four frames
    // make a walk cycle.
    const int step = (frame % 4) - 1;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(12, 3, 8, 8);
    // Frames 0..3 get a blue body and 4..7 a red one; the guard sheet passes f + 4 to get the red
    // ones.
    p.setBrush(frame < 4 ? QColor(40, 90, 200) : QColor(200, 60, 50));
    p.drawRect(11, 11, 10, 10);
    p.setBrush(QColor(60, 50, 40));
    p.drawRect(12 + step, 21, 3, 9);
    p.drawRect(17 - step, 21, 3, 9);
}

void drawTorch(QPainter& p, int frame) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 30));
    p.drawRect(14, 14, 4, 16);
    // Flame heights are 8, 10 and 12 for frames 0..2, with green at 140, 160 and 180, so the flame
    // grows and lightens over the torch's three frames.
    const int h = 8 + (frame % 3) * 2;
    p.setBrush(QColor(250, 140 + frame * 20, 20));
    p.drawEllipse(11, 14 - h, 10, h + 2);
    p.setBrush(QColor(255, 240, 120));
    p.drawEllipse(14, 16 - h / 2, 4, h / 2);
}

void drawCoin(QPainter& p, int frame) {
    // The width shrinks to 2 and grows back, so the six frames show the coin turning; the ellipse
    // stays centred on x 16.
    const int widths[6] = {16, 12, 6, 2, 6, 12};
    const int w = widths[frame % 6];
    p.setPen(QColor(150, 110, 0));
    p.setBrush(QColor(250, 205, 40));
    p.drawEllipse(16 - w / 2, 8, w, 16);
}

Status saveImage(const QImage& image, const QString& path) {
    return writeImageAtomically(image, path, "BMP");
}

// Tile indices of the sample set, by name.
enum TileIndex {
    // These are the tile numbers that maps store and the positions of defs in writeTiles, so this
    // order and the defs order must agree.
    Grass = 0,
    Grass2,
    Sand,
    Dirt,
    Flowers,
    PathH,
    PathV,
    Water0,
    Water1,
    Water2,
    Shore,
    Wall0,
    Wall1,
    Wall2,
    Wall3,
    Wall4,
    Wall5,
    TileCount
};

Status writeTiles(const QString& dir, TileLibrary& lib) {
    struct Def {
        const char* file;
        int group;
        uint8_t walkable, shootable;
        int16_t value;
        QImage image;
    };
    // Entry i is tile i, in TileIndex order; group 0 is Ground, 1 is Water and 2 is Walls, as
    // appended below.
    const Def defs[TileCount] = {
        {"grass.bmp", 0, 1, 1, 0, speckled(QColor(70, 150, 60), QColor(50, 120, 40), 60, 1)},
        {"grass2.bmp", 0, 1, 1, 0, speckled(QColor(80, 160, 65), QColor(110, 180, 70), 80, 2)},
        {"sand.bmp", 0, 1, 1, 1, speckled(QColor(220, 200, 140), QColor(190, 170, 110), 90, 3)},
        {"dirt.bmp", 0, 1, 1, 2, speckled(QColor(130, 95, 60), QColor(100, 70, 45), 90, 4)},
        {"flowers.bmp", 0, 1, 1, 0, flowers()},
        {"path_h.bmp", 0, 1, 1, 3, path(true)},
        {"path_v.bmp", 0, 1, 1, 3, path(false)},
        {"water0.bmp", 1, 0, 1, 10, water(0)},
        {"water1.bmp", 1, 0, 1, 10, water(1)},
        {"water2.bmp", 1, 0, 1, 10, water(2)},
        {"shore.bmp", 1, 1, 1, 11, speckled(QColor(150, 170, 150), QColor(60, 110, 170), 120, 9)},
        {"wall0.bmp", 2, 0, 0, 20, wall(0)},
        {"wall1.bmp", 2, 0, 0, 21, wall(1)},
        {"wall2.bmp", 2, 0, 0, 22, wall(2)},
        {"wall3.bmp", 2, 0, 0, 23, wall(3)},
        {"wall4.bmp", 2, 0, 1, 24, wall(4)},
        {"wall5.bmp", 2, 0, 1, 25, wall(5)},
    };
    // Starts from an empty library on each call; the three names are appended in the order that
    // the group numbers in defs use.
    lib = TileLibrary();
    lib.appendGroup(QStringLiteral("Ground"));
    lib.appendGroup(QStringLiteral("Water"));
    lib.appendGroup(QStringLiteral("Walls"));
    for (int i = 0; i < TileCount; ++i) {
        const Def& d = defs[i];
        // Tile 0 is treated as already present in a fresh library, so only the later tiles are
        // appended before their record is filled.
        if (i > 0) lib.appendTile(int16_t(d.group));
        TileRec& t = lib.tiles[size_t(i)];
        t.file = QString::fromLatin1(d.file);
        t.group = int16_t(d.group);
        t.walkable = d.walkable;
        t.shootable = d.shootable;
        t.value = d.value;
        // Only the three water frames animate; Shore is in group 1 but comes after Water2, so it
        // gets 0.
        t.animStyle = (d.group == 1 && i <= Water2) ? 1 : 0;
        // Places the tiles in a grid four wide: Wall5 (16) gets col 0, row 4.
        t.col = uint8_t(i % 4);
        t.row = uint8_t(i / 4);
        t.bulletExplosion = d.shootable ? 999 : 3;
        t.spriteOnWalk = d.group == 1 ? 4 : 999;
        t.spriteQuantity = 255;
        t.spriteUnderObj = 999;
        t.walkRoad = d.walkable ? 1 : 0;
        lib.tilePics[size_t(i)] = d.image;
        // Each bitmap is saved before the set is written; the first failing save returns at once,
        // and the files already saved stay in place.
        if (Status st = saveImage(d.image, dataPath(dir, sub::tiles, t.file)); !st) return st;
    }
    return lib.write(dataPath(dir, sub::tileSets, QStringLiteral("standart.tsf")),
                     dataPath(dir, sub::tiles));
}

// Sprite numbers given to objects; they follow the order in which writeSprites appends defs.
enum SpriteIndex { Walker = 0, Torch, Coin, Guard };

Status writeSprites(const QString& dir, SpriteLibrary& lib) {
    lib = SpriteLibrary();
    // Group 0 holds no sprite here; defs put characters in group 1 and items in group 2.
    lib.spriteGroups = {QStringLiteral("All sprites"), QStringLiteral("Characters"),
                        QStringLiteral("Items")};
    struct Def {
        const char* file;
        int group, cols, rows;
        QImage image;
    };
    // cols and rows repeat the arguments given to sheet(), so the set cuts each sheet into 32 x 32
    // frames; the guard reuses the walker's red frames.
    const Def defs[] = {
        {"walker.bmp", 1, 4, 2, sheet(4, 2, drawWalker)},
        {"torch.bmp", 2, 3, 1, sheet(3, 1, drawTorch)},
        {"coin.bmp", 2, 6, 1, sheet(6, 1, drawCoin)},
        {"guard.bmp", 1, 4, 1, sheet(4, 1, [](QPainter& p, int f) { drawWalker(p, f + 4); })},
    };
    for (const Def& d : defs) {
        // The index that appendSprite returns, not the loop position, addresses the record and the
        // picture.
        const int i = lib.appendSprite(int16_t(d.group));
        SpriteRec& s = lib.sprites[i];
        s.file = QString::fromLatin1(d.file);
        s.cols = uint8_t(d.cols);
        s.rows = uint8_t(d.rows);
        s.rop = 0;
        lib.spritePics[i] = d.image;
        if (Status st = saveImage(d.image, dataPath(dir, sub::sprites, s.file)); !st) return st;
    }
    return writeSpriteSet(lib, dataPath(dir, sub::spriteSets, QStringLiteral("standart.ssf")),
                          dataPath(dir, sub::sprites));
}

// Entie numbers follow the append order in sampleEnties; TorchE and CoinE carry a suffix because
// Torch and Coin already name sprites in this namespace.
enum EntieIndex { PlayerStart = 0, Door, Trigger, Enemy, TorchE, CoinE, Lamp, Chest };

EntieSet sampleEnties() {
    EntieSet set;
    auto enumOf = [](const char* name, QStringList names, QList<int16_t> values) {
        EntieEnum e;
        e.name = QString::fromLatin1(name);
        e.valueNames = names;
        e.values = values;
        return e;
    };
    // Enums are appended before the enties, so the enties below can refer to them by position.
    set.appendEnum(enumOf("custom", {}, {}));
    set.appendEnum(enumOf("door_state", {"closed", "open", "locked"}, {0, 1, 2}));
    set.appendEnum(enumOf("enemy_kind", {"guard", "archer", "brute"}, {1, 2, 3}));
    set.appendEnum(enumOf("yes_no", {"no", "yes"}, {0, 1}));

    auto entie = [](const char* name, int w, int h, QColor frame, QColor text, int launcher, int id,
                    int sprite, QStringList discrs, QList<int16_t> enums) {
        Entie e;
        e.name = QString::fromLatin1(name);
        e.width = int16_t(w);
        e.height = int16_t(h);
        e.frameColor = storedFromColor(frame);
        e.textColor = storedFromColor(text);
        e.isLauncher = uint8_t(launcher);
        e.gotId = uint8_t(id);
        e.gotSprite = uint8_t(sprite);
        e.discrNames = discrs;
        e.discrEnums = enums;
        return e;
    };
    // The last two lists are discription names and an enum number for each, counted in the order
    // appended above: door's state uses 1 (door_state), its key 0 (custom), trigger's once 3
    // (yes_no).
    set.appendEntie(
        entie("player_start", 100, 100, Qt::green, Qt::white, 0, 1, 0, {"facing"}, {0}));
    set.appendEntie(entie("door", 100, 100, QColor(160, 100, 40), Qt::yellow, 0, 1, 0,
                          {"state", "key"}, {1, 0}));
    // Trigger and chest are launchers (launcher argument 1), so object() gives them a target and
    // an action; their sizes above 1000 are reduced there.
    set.appendEntie(entie("trigger", 1200, 1100, Qt::magenta, Qt::magenta, 1, 1, 0, {"once"}, {3}));
    set.appendEntie(entie("enemy", 100, 100, Qt::red, Qt::white, 0, 1, 1, {"kind", "hp"}, {2, 0}));
    set.appendEntie(
        entie("torch", 50, 50, QColor(255, 160, 0), QColor(255, 200, 0), 0, 0, 1, {}, {}));
    set.appendEntie(entie("coin", 50, 50, Qt::yellow, Qt::yellow, 0, 0, 1, {"value"}, {0}));
    set.appendEntie(entie("lamp", 50, 50, Qt::cyan, Qt::cyan, 0, 1, 0, {"color", "lit"}, {0, 3}));
    set.appendEntie(
        entie("chest", 1100, 1080, QColor(120, 70, 20), Qt::white, 1, 1, 0, {"content"}, {0}));
    return set;
}

InoSet sampleInos() {
    InoSet set;
    set.addType(QStringLiteral("weapon"), {QStringLiteral("damage"), QStringLiteral("range")});
    set.addType(QStringLiteral("potion"), {QStringLiteral("heal"), QStringLiteral("price")});
    set.inos[0] = {Ino{QStringLiteral("sword"), {QStringLiteral("12"), QStringLiteral("1")}},
                   Ino{QStringLiteral("bow"), {QStringLiteral("7"), QStringLiteral("8")}},
                   Ino{QStringLiteral("spear"), {QStringLiteral("9"), QStringLiteral("2")}}};
    set.inos[1] = {Ino{QStringLiteral("small potion"), {QStringLiteral("20"), QStringLiteral("5")}},
                   Ino{QStringLiteral("big potion"), {QStringLiteral("60"), QStringLiteral("12")}}};
    return set;
}

// One object of the sample, its values filled for its entie.
MapObj object(const EntieSet& set, int entie, int cellX, int cellY, const QString& id,
              QStringList values = {}, const QString& group = QString()) {
    const Entie& e = set.entie(entie);
    MapObj o;
    o.entie = int16_t(entie);
    // Cell coordinates become 100 units per cell: cell (5, 13) becomes x 500, y 1300.
    o.x = int16_t(cellX * 100);
    o.y = int16_t(cellY * 100);
    // An entie size above 1000 loses 1000: the trigger's 1200 x 1100 gives 200 x 100, while the
    // door's 100 x 100 stays as it is.
    o.w = int16_t(e.width > 1000 ? e.width - 1000 : e.width);
    o.h = int16_t(e.height > 1000 ? e.height - 1000 : e.height);
    // An id is kept only for enties with gotId 1; torches and coins get none, whatever is passed.
    if (e.gotId == 1) o.id = id;
    o.state = 5;
    if (e.isLauncher == 1) {
        // A default target and action for launchers; callers overwrite the target where the object
        // aims at something else.
        o.target = QStringLiteral("vakuum");
        o.action = 1;
    }
    // Values are padded with "1" up to the entie's discription count and then cut to it: an enemy
    // given {} gets {"1", "1"}, and a torch, which has no discriptions, gets none.
    while (values.size() < e.discrCount())
        values << QStringLiteral("1");
    o.values = values.mid(0, e.discrCount());
    o.group = group;
    return o;
}

void addObject(MapContent& doc, const MapObj& obj) {
    doc.objs.push_back(obj);
}

void fill(MapContent& doc, int x0, int y0, int x1, int y1, uint8_t tile) {
    // Bounds are inclusive and clamped to 0..maph rows and 0..mapW columns, so a range past the
    // map edge is cut off rather than written outside; set takes the row first.
    for (int r = std::max(0, y0); r <= std::min<int>(y1, doc.maph); ++r)
        for (int c = std::max(0, x0); c <= std::min<int>(x1, doc.mapW); ++c)
            doc.tileMap.set(r, c, tile);
}

// Grass with a speckle of variants, seeded.
void meadow(MapContent& doc, uint32_t seed) {
    Dice dice(seed);
    // Sets every cell, rows 0..maph and columns 0..mapW: a roll of 0 (1 in 20) gives flowers, 1..3
    // the second grass, and anything else plain grass.
    for (int r = 0; r <= doc.maph; ++r)
        for (int c = 0; c <= doc.mapW; ++c) {
            const int roll = dice.roll(20);
            doc.tileMap.set(r, c, roll == 0 ? Flowers : roll < 4 ? Grass2 : Grass);
        }
}

void walls(MapContent& doc, int x0, int y0, int x1, int y1) {
    // Not clamped, so the rectangle must lie inside the map; the top row cycles Wall0..Wall3 by
    // column and the bottom row runs one step ahead.
    for (int c = x0; c <= x1; ++c) {
        doc.tileMap.set(y0, c, uint8_t(Wall0 + (c % 4)));
        doc.tileMap.set(y1, c, uint8_t(Wall0 + ((c + 1) % 4)));
    }
    // The sides are drawn last, so the four corners end up as Wall4 on the left and Wall5 on the
    // right.
    for (int r = y0; r <= y1; ++r) {
        doc.tileMap.set(r, x0, Wall4);
        doc.tileMap.set(r, x1, Wall5);
    }
}

MapContent villageMap(const EntieSet& set) {
    MapContent doc;
    doc.resize(29, 19);
    doc.mapName = QStringLiteral("Village");
    doc.mapDiscription =
        QStringLiteral("A small village by a pond.\r\nFind the coins and open the chest.");
    // Each layer overwrites the ones before it in call order (meadow, water, shore, roads, dirt,
    // walls), so reordering these calls changes which tile wins where layers meet.
    meadow(doc, 42);
    fill(doc, 18, 3, 25, 8, Water1);
    fill(doc, 17, 2, 26, 2, Shore);
    fill(doc, 17, 9, 26, 9, Shore);
    fill(doc, 0, 12, 29, 12, PathH);
    fill(doc, 10, 0, 10, 19, PathV);
    fill(doc, 3, 14, 8, 18, Dirt);
    walls(doc, 2, 13, 9, 19);
    // Set after walls() so the top wall of the house opens where the door object at cell (5, 13)
    // stands.
    doc.tileMap.set(13, 5, Dirt); // the gap for the door

    addObject(doc,
              object(set, PlayerStart, 1, 11, QStringLiteral("start"), {QStringLiteral("east")}));
    addObject(doc, object(set, Door, 5, 13, QStringLiteral("house_door"),
                          {QStringLiteral("2"), QStringLiteral("silver_key")}));
    MapObj trigger =
        object(set, Trigger, 4, 11, QStringLiteral("door_bell"), {QStringLiteral("0")});
    // Overwrites the default target from object() so the trigger aims at the door's id.
    trigger.target = QStringLiteral("house_door");
    trigger.action = 1;
    addObject(doc, trigger);
    addObject(doc, object(set, Chest, 6, 16, QStringLiteral("house_chest"),
                          {QStringLiteral("big potion")}));
    for (int i = 0; i < 5; ++i) {
        // Coins sit at x 12, 14, ..., 20 with values 10..50, all in group coins; coin enties have
        // gotId 0, so they would drop an id anyway.
        MapObj coin = object(set, CoinE, 12 + i * 2, 14, QString(), {QString::number(10 * (i + 1))},
                             QStringLiteral("coins"));
        coin.sprite = Coin;
        addObject(doc, coin);
    }
    for (int i = 0; i < 3; ++i) {
        MapObj t = object(set, TorchE, 3 + i * 3, 12, QString());
        t.sprite = Torch;
        addObject(doc, t);
    }
    MapObj guard = object(set, Enemy, 14, 6, QStringLiteral("pond_guard"),
                          {QStringLiteral("1"), QStringLiteral("30")});
    guard.sprite = Guard;
    addObject(doc, guard);
    addObject(doc, object(set, Lamp, 11, 11, QStringLiteral("square_lamp"),
                          {QStringLiteral("yellow"), QStringLiteral("1")}));
    return doc;
}

MapContent fortressMap(const EntieSet& set) {
    MapContent doc;
    doc.resize(129, 89);
    doc.mapName = QStringLiteral("Fortress");
    doc.mapDiscription = QStringLiteral(
        "The old fortress beyond the river.\r\nGuards patrol the yards; torches mark the gates.");
    meadow(doc, 7);
    // A river across the map, three cells wide, winding.
    for (int c = 0; c <= doc.mapW; ++c) {
        // 6 * sin(c / 9.0) truncates to -6..6, so the river's middle row wanders between rows 14
        // and 26.
        const int mid = 20 + int(6 * std::sin(c / 9.0));
        for (int r = mid - 2; r <= mid + 2; ++r) {
            // Five rows in all: shore at both edges and three water rows whose frame cycles with c
            // + r, so neighbouring cells differ.
            const uint8_t tile =
                (r == mid - 2 || r == mid + 2) ? uint8_t(Shore) : uint8_t(Water0 + (c + r) % 3);
            doc.tileMap.set(r, c, tile);
        }
    }
    // Drawn after the river, so the two road columns replace its cells there.
    fill(doc, 60, 0, 61, 89, PathV); // the road north to south, over a ford
    fill(doc, 0, 60, 129, 60, PathH);
    fill(doc, 30, 35, 100, 80, Dirt); // the fortress yard
    // The yard's dirt has already covered the east-west road inside it; the walls then rim the
    // yard and the keep.
    walls(doc, 30, 35, 100, 80);
    walls(doc, 55, 45, 75, 58);     // the keep
    // Set after walls() to reopen the outer wall where the road enters; the two door objects at
    // columns 60 and 61, row 35, stand in this gap.
    doc.tileMap.set(35, 60, PathV); // north gate
    doc.tileMap.set(35, 61, PathV);
    doc.tileMap.set(80, 60, PathV); // south gate
    doc.tileMap.set(80, 61, PathV);
    fill(doc, 105, 65, 125, 85, Sand);

    addObject(doc,
              object(set, PlayerStart, 60, 2, QStringLiteral("start"), {QStringLiteral("south")}));
    addObject(doc, object(set, Door, 60, 35, QStringLiteral("north_gate"),
                          {QStringLiteral("0"), QString()}, QStringLiteral("north_gate")));
    addObject(doc, object(set, Door, 61, 35, QStringLiteral("north_gate2"),
                          {QStringLiteral("0"), QString()}, QStringLiteral("north_gate")));
    MapObj lever = object(set, Trigger, 58, 33, QStringLiteral("gate_lever"), {QStringLiteral("1")},
                          QStringLiteral("north_gate"));
    lever.target = QStringLiteral("north_gate");
    lever.action = 1;
    addObject(doc, lever);
    for (int i = 0; i < 4; ++i) {
        // x is 58 or 63 and y is 34 or 80, which puts two torches by the north gate and two by the
        // south gate.
        MapObj t = object(set, TorchE, 58 + (i % 2) * 5, 34 + (i / 2) * 46, QString(), {},
                          QStringLiteral("gate_torches"));
        t.sprite = Torch;
        addObject(doc, t);
    }
    const QString kinds[3] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    for (int i = 0; i < 8; ++i) {
        // Guards sit at x 35, 43, ..., 91 and y 40, 52 or 64 by i % 3; their kind cycles 1..3,
        // their hp rises from 20 to 55, and the first four patrol west.
        MapObj g =
            object(set, Enemy, 35 + i * 8, 40 + (i % 3) * 12, QStringLiteral("guard%1").arg(i),
                   {kinds[i % 3], QString::number(20 + i * 5)},
                   i < 4 ? QStringLiteral("west_patrol") : QStringLiteral("east_patrol"));
        // Odd-numbered guards use the red guard sheet and even-numbered ones the walker sheet.
        g.sprite = i % 2 ? Guard : Walker;
        addObject(doc, g);
    }
    addObject(doc, object(set, Door, 65, 45, QStringLiteral("keep_door"),
                          {QStringLiteral("2"), QStringLiteral("gold_key")}));
    addObject(doc,
              object(set, Chest, 64, 50, QStringLiteral("keep_chest"), {QStringLiteral("sword")}));
    for (int i = 0; i < 6; ++i) {
        MapObj coin = object(set, CoinE, 108 + i * 3, 70 + (i % 2) * 4, QString(),
                             {QStringLiteral("25")}, QStringLiteral("treasure"));
        coin.sprite = Coin;
        addObject(doc, coin);
    }
    MapObj alarm = object(set, Trigger, 59, 79, QStringLiteral("alarm"), {QStringLiteral("0")});
    alarm.target = QStringLiteral("keep_lamp");
    alarm.action = 2;
    // Set after object(), replacing the 200 x 100 that the trigger entie's size gives.
    alarm.w = 400;
    alarm.h = 200;
    addObject(doc, alarm);
    addObject(doc, object(set, Lamp, 66, 52, QStringLiteral("keep_lamp"),
                          {QStringLiteral("red"), QStringLiteral("0")}));
    return doc;
}

PrefabStore samplePrefabs(const EntieSet& set) {
    PrefabStore store;
    // Cell positions are small because prefab objects are placed relative to a corner.
    MapObj guard = object(set, Enemy, 1, 1, QStringLiteral("guard"),
                          {QStringLiteral("1"), QStringLiteral("30")}, QStringLiteral("guardpost"));
    guard.sprite = Guard;
    MapObj torch = object(set, TorchE, 2, 1, QString(), {}, QStringLiteral("guardpost"));
    torch.sprite = Torch;
    MapObj bell = object(set, Trigger, 0, 2, QStringLiteral("bell"), {QStringLiteral("1")},
                         QStringLiteral("guardpost"));
    bell.target = QStringLiteral("guard");
    // make names this prefab after its first object's group, guardpost, and the next one becomes
    // coin_row; both hold objects, which writePrefabs requires.
    store.make({guard, torch, bell});
    std::vector<MapObj> coins;
    for (int i = 0; i < 3; ++i) {
        coins.push_back(object(set, CoinE, i, 0, QString(), {QStringLiteral("10")},
                               QStringLiteral("coin_row")));
        coins.back().sprite = Coin;
    }
    store.make(coins);
    return store;
}

} // namespace

Status writeSampleGame(const QString& dir) {
    // mkpath also succeeds when the folder already exists, so a second run into the same dir
    // carries on.
    for (const char* folder : {sub::maps, sub::enties, sub::inos, sub::tiles, sub::sprites,
                               sub::tileSets, sub::spriteSets})
        if (!QDir().mkpath(dataPath(dir, folder)))
            return Status::failure(ErrorKind::WriteFailed, dataPath(dir, folder), 0,
                                   QStringLiteral("cannot create the folder"));
    Workspace state;
    state.appDir = dir;
    Status st;
    // Each step returns the first failing status; files written before that step stay.
    if (!(st = writeTiles(dir, state.tileLib))) return st;
    if (!(st = writeSprites(dir, state.spriteLib))) return st;
    state.entieLib = sampleEnties();
    if (!(st = writeEntieSet(state.entieLib,
                             dataPath(dir, sub::enties, QStringLiteral("standart.gef")))))
        return st;
    state.inoLib = sampleInos();
    if (!(st = saveInos(state.inoLib, dataPath(dir, sub::inos, QStringLiteral("standart.ino")))))
        return st;
    // savemap receives state with these set names and the libraries already filled in, matching
    // the files just written.
    state.entiesSet = QStringLiteral("standart.gef");
    state.tileSet = QStringLiteral("standart.tsf");
    state.spriteSet = QStringLiteral("standart.ssf");
    state.inoSet = QStringLiteral("standart.ino");
    if (!(st = savemap(villageMap(state.entieLib), state,
                       dataPath(dir, sub::maps, QStringLiteral("village.map")))))
        return st;
    if (!(st = savemap(fortressMap(state.entieLib), state,
                       dataPath(dir, sub::maps, QStringLiteral("fortress.map")))))
        return st;
    // The maps and the prefabs take their enties from the same entieLib that was written, so
    // writePrefabs finds the entie of each object.
    return writePrefabs(samplePrefabs(state.entieLib), state.entieLib,
                        dataPath(dir, sub::prefabFile));
}

} // namespace varno

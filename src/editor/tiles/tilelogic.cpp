/*
 * Rules behind the tile window, kept apart from the widgets: turning the nine option boxes into
 * TileRec fields and back, checking group names, building tile captions, and giving tiles bitmaps
 * singly or as a numbered series. kOptionFields maps each box number to its label and to either a
 * byte or a 16-bit member of TileRec, and it drives the default, read and write functions alike.
 * Problems are returned as Refusal values for the caller to show. giveTileSeries appends tiles
 * through addTile, so a refused option set still leaves the new tile in place.
 */
#include "editor/tiles/tilelogic.h"

#include "core/io/imageload.h"
#include "core/io/textconv.h"

#include <QDir>

namespace varno {

namespace {

// Used as the title of every option-box refusal.
const QString kCantAddTile = QStringLiteral("Can't add tile");

// Where each option box writes: a byte field or a 16-bit field of TileRec.
struct OptionField {
    // Exactly one of the two member pointers below is set in each entry; it decides the box's
    // range and its conversion.
    const char* label;
    uint8_t TileRec::*byteField;
    int16_t TileRec::*wordField;
};

// The order here must match the box numbers in TileOptionTexts, because every loop indexes both by
// the same i.
const std::array<OptionField, kTileOptionBoxes> kOptionFields{{
    {"Row:", &TileRec::row, nullptr},
    {"Col:", &TileRec::col, nullptr},
    {"Anim style:", &TileRec::animStyle, nullptr},
    {"Value:", nullptr, &TileRec::value},
    {"Bullet explosion place:", nullptr, &TileRec::bulletExplosion},
    {"Sprite on walk:", nullptr, &TileRec::spriteOnWalk},
    {"Sprite quantity:", &TileRec::spriteQuantity, nullptr},
    {"Sprite under obj:", nullptr, &TileRec::spriteUnderObj},
    {"Walk road:", nullptr, &TileRec::walkRoad},
}};

} // namespace

TileOptionTexts defaultTileOptions() {
    TileOptionTexts t;
    // The boxes start at "999", then boxes 0 to 3 are set to "0" and box 6 to "255". Every default
    // fits its field: 255 is a byte, and 999 only lands in the 16-bit boxes 4, 5, 7 and 8.
    for (int i = 0; i < kTileOptionBoxes; ++i)
        t.op[i] = QStringLiteral("999");
    for (int i : {0, 1, 2, 3})
        t.op[i] = QStringLiteral("0");
    t.op[6] = QStringLiteral("255");
    return t;
}

TileOptionTexts optionTextsOf(const TileRec& rec) {
    TileOptionTexts t;
    for (int i = 0; i < kTileOptionBoxes; ++i) {
        const OptionField& f = kOptionFields[i];
        // Byte values are widened to int before formatting, so they print as numbers rather than
        // as characters.
        t.op[i] = f.byteField ? textOf(int(rec.*f.byteField)) : textOf(int(rec.*f.wordField));
    }
    t.walkable = rec.walkable != 0;
    t.shootable = rec.shootable != 0;
    return t;
}

QString tileOptionLabel(int box) {
    if (box < 0 || box >= kTileOptionBoxes) return QString();
    return QString::fromLatin1(kOptionFields[box].label);
}

std::optional<Refusal> applyTileOptions(TileRec& rec, const TileOptionTexts& texts) {
    // Values are written to a copy and copied back only after every box has passed, so a refusal
    // at box 5 leaves boxes 0 to 4 unchanged in rec.
    TileRec next = rec;
    for (int i = 0; i < kTileOptionBoxes; ++i) {
        const QString& text = texts.op[i];
        if (text.isEmpty())
            return Refusal{QStringLiteral("You entered nothing!"), kCantAddTile,
                           MsgIcon::Information};
        if (!isNumeric(text))
            return Refusal{QStringLiteral("Please enter number!"), kCantAddTile,
                           MsgIcon::Information};
        const OptionField& f = kOptionFields[i];
        bool fits = false;
        if (f.byteField) {
            const Conv<uint8_t> c = toByte(text);
            // For example, "300" in the Row box fails toByte, and the refusal names the range "0
            // to 255" and the label "Row:".
            if ((fits = c.ok())) next.*f.byteField = c.value;
        } else {
            const Conv<int16_t> c = to16(text);
            if ((fits = c.ok())) next.*f.wordField = c.value;
        }
        if (!fits) {
            const QString range =
                f.byteField ? QStringLiteral("0 to 255") : QStringLiteral("-32768 to 32767");
            return Refusal{QStringLiteral("Please enter a number from %1 in \"%2\"!")
                               .arg(range, QLatin1String(f.label)),
                           kCantAddTile, MsgIcon::Information};
        }
    }
    // The check boxes are stored as 1 or 0.
    next.walkable = texts.walkable ? 1 : 0;
    next.shootable = texts.shootable ? 1 : 0;
    rec = next;
    return std::nullopt;
}

int addTile(TileLibrary& lib, int16_t group, const TileOptionTexts& texts,
            std::optional<Refusal>& refusal) {
    // The tile is appended before the options are checked, so the returned index is always a real
    // tile even when a refusal comes back.
    const int index = lib.appendTile(group);
    refusal = applyTileOptions(lib.tiles[size_t(index)], texts);
    return index;
}

// The checks and messages match those in addSpriteGroup, with "tile" in place of "sprite" in the
// texts.
std::optional<Refusal> checkGroupName(const QString& name, const QStringList& listed) {
    if (name.size() > 8)
        return Refusal{QStringLiteral("Please enter string to 8 charters long"),
                       QStringLiteral("Can't create tile group"), MsgIcon::Information};
    if (name.isEmpty())
        return Refusal{QStringLiteral("Damn... you entered nothing!"),
                       QStringLiteral("Can't add tilegroup"), MsgIcon::Exclamation};
    if (name.contains(u' '))
        return Refusal{QStringLiteral("Huh... please write tilegroup without <spaces>"),
                       QStringLiteral("Can't add tilegroup"), MsgIcon::Exclamation};
    if (listed.contains(name, Qt::CaseSensitive))
        return Refusal{QStringLiteral("Such group already exsist"),
                       QStringLiteral("Can't add tileGroup"), MsgIcon::Exclamation};
    return std::nullopt;
}

QString tileCaption(const TileLibrary& lib, int t, int box) {
    // QList::value gives an empty name when rec.group is not a valid index, for example a tile of
    // no group.
    if (t < 0 || t > lib.highestTile()) return QString();
    const TileRec& rec = lib.tiles[size_t(t)];
    return QStringLiteral("[%1] | %2 [%3] | file name %4")
        .arg(t)
        .arg(lib.tileGroups.value(rec.group))
        .arg(box)
        .arg(rec.file);
}

BitmapKind bitmapKindOf(const QString& name) {
    if (name.size() <= 4) return BitmapKind::NoChange;
    // This is the character before a four-character extension. In "grass3.bmp" (10 characters) it
    // is index 5, '3', so the name means a series; in "grass.bmp" it is 's', so the name means a
    // single bitmap.
    const QChar c = name.at(name.size() - 5);
    return (c >= u'0' && c <= u'9') ? BitmapKind::Series : BitmapKind::Single;
}

bool startsSeries(const QString& name) {
    return bitmapKindOf(name) == BitmapKind::Series && name.at(name.size() - 5) == u'0';
}

// The image and the name change together, and only after the load has succeeded.
bool giveTileBitmap(TileLibrary& lib, int t, const QString& fullPath, const QString& name) {
    if (t < 0 || t > lib.highestTile()) return false;
    QImage image;
    if (!loadImageFile(fullPath, image)) return false;
    lib.tilePics[size_t(t)] = image;
    lib.tiles[size_t(t)].file = name;
    return true;
}

SeriesResult giveTileSeries(TileLibrary& lib, const QString& bitmapDir, int t, const QString& name,
                            int16_t group, const TileOptionTexts& texts) {
    SeriesResult result;
    if (t < 0 || t > lib.highestTile() || !startsSeries(name)) return result;
    // Dropping the last five characters removes the digit and the extension: "grass0.bmp" gives
    // "grass", then grass1.bmp, grass2.bmp and so on up to grass99.bmp.
    const QString base = name.left(name.size() - 5);
    const QDir dir(bitmapDir);
    // Numbers are not zero-padded, so a set named grass01.bmp would not be found; the loop stops
    // at the first file that is missing or does not load.
    for (int v = 0; v <= 99; ++v) {
        const QString file = base + QString::number(v) + QStringLiteral(".bmp");
        QImage image;
        if (!loadImageFile(dir.filePath(file), image)) break;
        int target = t;
        // The first file, number 0, fills tile t itself, and each later one gets a freshly
        // appended tile.
        if (v > 0) {
            std::optional<Refusal> refusal;
            target = addTile(lib, group, texts, refusal);
            if (refusal) result.refusals.append(*refusal);
        }
        // The picture and file name are set even when that tile's options were refused.
        lib.tilePics[size_t(target)] = image;
        lib.tiles[size_t(target)].file = file;
        ++result.loaded;
    }
    return result;
}

} // namespace varno

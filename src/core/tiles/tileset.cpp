#include "core/tiles/tileset.h"

#include "core/io/imageload.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/io/valuelinefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <limits>

namespace varno {

namespace {

// Values in one tile block of the file.
constexpr qint64 kValuesPerTile = 13;

Status readTile(ValueLineReader& in, TileRec& t, QImage& pic, const QString& bitmapDir,
                PictureCache& pictures) {
    Status st = in.readString(t.file);
    if (!st) return st;
    if (!isBareName(t.file))
        return in.fail(ErrorKind::Format,
                       t.file.isEmpty()
                           ? QStringLiteral("tile has no bitmap file name")
                           : QStringLiteral("\"%1\" is not a bare file name").arg(t.file.left(80)));
    QString why;
    QImage image;
    if (!pictures.load(bitmapDir, t.file, image, &why))
        return in.fail(ErrorKind::Format,
                       QStringLiteral("bitmap %1 could not be loaded: %2").arg(t.file, why));
    pic = image;
    if (!(st = in.read16(t.value))) return st;
    if (!(st = in.read16(t.group))) return st;
    if (!(st = in.readByte(t.col))) return st;
    if (!(st = in.readByte(t.row))) return st;
    if (!(st = in.readByte(t.animStyle))) return st;
    if (!(st = in.readByte(t.walkable))) return st;
    if (!(st = in.readByte(t.shootable))) return st;
    if (!(st = in.read16(t.bulletExplosion))) return st;
    if (!(st = in.read16(t.spriteOnWalk))) return st;
    if (!(st = in.readByte(t.spriteQuantity))) return st;
    if (!(st = in.read16(t.spriteUnderObj))) return st;
    return in.read16(t.walkRoad);
}

} // namespace

TileLibrary::TileLibrary() : tiles(1), tilePics(1), tileGroups{QStringLiteral("General")} {}

std::vector<int> TileLibrary::tilesOfGroup(int group) const {
    std::vector<int> out;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].group == group) out.push_back(int(i));
    return out;
}

int TileLibrary::appendTile(int16_t group) {
    TileRec rec;
    rec.group = group;
    tiles.push_back(rec);
    tilePics.emplace_back();
    return highestTile();
}

void TileLibrary::appendGroup(const QString& name) {
    if (groupCount < tileGroups.size())
        tileGroups[groupCount] = name;
    else
        tileGroups.append(name);
    ++groupCount;
}

bool TileLibrary::renameGroup(int index, const QString& name) {
    if (index < 0 || index >= groupCount) return false;
    tileGroups[index] = name;
    return true;
}

Status TileLibrary::read(const QString& path, const QString& bitmapDir) {
    ValueLineReader in;
    Status st = in.open(path);
    if (!st) return st;

    // A count is accepted only when its tile blocks and the group count can
    // still be in the file; nothing is sized before that.
    qint64 last = 0;
    CountRule tileRule;
    tileRule.max = std::numeric_limits<int32_t>::max() - 1;
    tileRule.lastIndex = true;
    tileRule.valuesEach = kValuesPerTile;
    tileRule.valuesAfter = 1;
    tileRule.roundFractions = true;
    st = in.readCount(QStringLiteral("tile count"), tileRule, last);
    if (!st) return st;

    tiles.assign(size_t(last + 1), TileRec{});
    tilePics.assign(size_t(last + 1), QImage{});
    // A bitmap named by several tiles is decoded once and shared.
    PictureCache pictures;
    for (qint64 i = 0; i <= last; ++i) {
        st = readTile(in, tiles[size_t(i)], tilePics[size_t(i)], bitmapDir, pictures);
        if (!st) {
            if (replaced) replaced(false);
            return st;
        }
    }

    // The group count is written as a 16-bit value, so a larger one could
    // not be saved again.
    qint64 lastGroup = 0;
    // A set without groups (-1) cannot be shown and fails like a bad count.
    CountRule groupRule;
    groupRule.max = std::numeric_limits<int16_t>::max() - 1;
    groupRule.lastIndex = true;
    groupRule.roundFractions = true;
    st = in.readCount(QStringLiteral("group count"), groupRule, lastGroup);
    if (!st) {
        if (replaced) replaced(false);
        return st;
    }
    // Names that cannot be read because the file ends early stay empty.
    QStringList names;
    names.reserve(lastGroup + 1);
    for (qint64 g = 0; g <= lastGroup; ++g) {
        QString name;
        if (!in.atEnd()) in.readString(name);
        names.append(name);
    }
    tileGroups = names;
    groupCount = int(names.size());
    if (replaced) replaced(true);
    return Status::success();
}

Status TileLibrary::write(const QString& path, const QString& bitmapDir) const {
    if (groupCount - 1 > std::numeric_limits<int16_t>::max())
        return Status::failure(ErrorKind::Overflow, path, 0,
                               QStringLiteral("too many tile groups to store"));
    // What is saved must open again: a set with a group, every tile naming a
    // bitmap that the reader finds in the tile folder and can load.
    if (groupCount < 1)
        return Status::failure(ErrorKind::Format, path, 0,
                               QStringLiteral("the tile set has no group yet; add one in the "
                                              "tile window"));
    // A bitmap the set holds was decoded when it was loaded: it is not
    // decoded again, and a bitmap named by many tiles is looked at once.
    SavedPictures pictures;
    // The names found to load again: a name that many tiles give is looked
    // up in the folder once.
    QSet<QString> loads;
    const QImage none;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const QString& file = tiles[i].file;
        if (loads.contains(file)) continue;
        const QImage& held = i < tilePics.size() ? tilePics[i] : none;
        QString why;
        if (file.isEmpty()) {
            why =
                QStringLiteral("tile %1 has no bitmap yet; give it one in the tile window").arg(i);
        } else if (!isBareName(file)) {
            why = QStringLiteral("tile %1 names \"%2\", which is not a bare file name")
                      .arg(i)
                      .arg(file.left(80));
        } else {
            const QString at = pathInFolder(bitmapDir, file);
            if (!QFileInfo::exists(at))
                why = QStringLiteral("the bitmap %2 of tile %1 is not in the tile folder %3")
                          .arg(i)
                          .arg(file, QDir::toNativeSeparators(QDir::cleanPath(bitmapDir)));
            else if (QString reason; !pictures.loadsAgain(at, held, &reason))
                why = QStringLiteral("the bitmap %2 of tile %1 could not be loaded: %3")
                          .arg(i)
                          .arg(file, reason);
        }
        if (!why.isEmpty()) return Status::failure(ErrorKind::Format, path, 0, why);
        loads.insert(file);
    }
    ValueLineWriter out(path);
    out.write32(highestTile());
    for (size_t i = 0; i < tiles.size(); ++i) {
        const TileRec& t = tiles[i];
        out.writeString(t.file, "the file name of tile %1", qint64(i));
        out.write16(t.value);
        out.write16(t.group);
        out.writeByte(t.col);
        out.writeByte(t.row);
        out.writeByte(t.animStyle);
        out.writeByte(t.walkable);
        out.writeByte(t.shootable);
        out.write16(t.bulletExplosion);
        out.write16(t.spriteOnWalk);
        out.writeByte(t.spriteQuantity);
        out.write16(t.spriteUnderObj);
        out.write16(t.walkRoad);
    }
    out.write16(int16_t(groupCount - 1));
    for (int g = 0; g < groupCount; ++g)
        out.writeString(tileGroups.value(g), "the name of tile group %1", g);
    return out.commit();
}

Status replaceTileSet(TileLibrary& lib, QString& name, const QString& path,
                      const QString& bitmapDir) {
    TileLibrary fresh;
    const Status st = fresh.read(path, bitmapDir);
    if (!st) return st;
    lib.tiles = std::move(fresh.tiles);
    lib.tilePics = std::move(fresh.tilePics);
    lib.tileGroups = std::move(fresh.tileGroups);
    lib.groupCount = fresh.groupCount;
    name = fileNamePart(path);
    lib.markSaved(path);
    if (lib.replaced) lib.replaced(true);
    return st;
}

} // namespace varno

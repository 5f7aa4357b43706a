/*
 * Turns the gids of a Tiled map's cells into the game's tile numbers 0 to 255. TiledTileFinder
 * sorts the map's tile sets by firstgid and locates each gid's picture: either a rectangle of a
 * set's shared image or a file of its own. mapTiledTiles takes the distinct gids and, by mode,
 * does one of three things. Export checks that they already are the game set's tiles in order.
 * Match finds a game tile with the same pixels. NewSet cuts each into a new TileLibrary under new
 * bitmap names.
 */
#include "cli/tiledtiles.h"

#include "core/io/cp1252.h"
#include "core/io/imageload.h"
#include "core/io/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace varno {

// Texts from the map go into statuses as they are: problemLine escapes the
// whole message.
QString TiledTileSource::describe(uint32_t gid) const {
    // right(120) keeps the last 120 characters, the end of a long path where the file name is.
    QString text = QStringLiteral("gid %1 (%2").arg(gid).arg(file.right(120));
    if (!rect.isNull()) text += QStringLiteral(" at %1, %2").arg(rect.x()).arg(rect.y());
    return text + u')';
}

TiledTileFinder::TiledTileFinder(const TiledMapIn& in) {
    for (const TiledMapIn::TileSet& s : in.tileSets) {
        m_sets.push_back(&s);
        // Sets cut from one image need no table, since their ids map to rectangles by arithmetic;
        // only sets of separate pictures index tile id to position in s.tiles.
        if (!s.image.isEmpty()) continue;
        QHash<qint64, size_t>& tiles = m_tiles[&s];
        for (size_t i = 0; i < s.tiles.size(); ++i)
            tiles.insert(s.tiles[i].id, i);
    }
    // Of two with one firstgid, the later in the map, as Tiled takes it.
    std::stable_sort(m_sets.begin(), m_sets.end(),
                     [](const auto* a, const auto* b) { return a->firstGid < b->firstGid; });
}

QString TiledTileFinder::find(uint32_t gid, TiledTileSource& out) const {
    // upper_bound finds the first set whose firstGid is past gid, so the one before it is the last
    // set starting at or below gid: with sets at 1 and 65, gid 70 falls in the second as id 5.
    const auto after = std::upper_bound(m_sets.begin(), m_sets.end(), qint64(gid),
                                        [](qint64 g, const auto* s) { return g < s->firstGid; });
    if (after == m_sets.begin())
        return QStringLiteral("gid %1 belongs to no tile set of the map").arg(gid);
    const TiledMapIn::TileSet* set = *(after - 1);
    const qint64 id = qint64(gid) - set->firstGid;
    // Reset before filling, so a failure past this point leaves only this call's set and id, never
    // an earlier tile's file or rectangle.
    out = TiledTileSource();
    out.set = set;
    out.id = id;
    const QDir folder(set->folder);
    const QString setName = u'"' + set->name.left(80) + u'"';
    if (!set->image.isEmpty()) {
        const qint64 stepX = qint64(set->tileWidth) + set->spacing;
        const qint64 stepY = qint64(set->tileHeight) + set->spacing;
        qint64 columns = set->columns;
        // Without a column count, it comes from the image width: 256 pixels, margin 0, spacing 0
        // and 32-pixel tiles give (256 - 0 + 0) / 32 = 8 columns, and never fewer than 1.
        if (columns <= 0)
            columns = std::max<qint64>(
                1, (qint64(set->imageWidth) - 2 * set->margin + set->spacing) / stepX);
        // A tileCount of 0 or less means the count is unknown, and any id is allowed.
        if (set->tileCount > 0 && id >= set->tileCount)
            return QStringLiteral("gid %1 is past the %2 tiles of the tile set %3")
                .arg(gid)
                .arg(set->tileCount)
                .arg(setName);
        // With 8 columns, 32-pixel tiles, margin 2 and spacing 1, id 10 sits in column 2, row 1: x
        // = 2 + 2 * 33 = 68, y = 2 + 1 * 33 = 35.
        const qint64 x = set->margin + (id % columns) * stepX;
        const qint64 y = set->margin + (id / columns) * stepY;
        // Coordinates past 1 << 24 are refused before they are narrowed to int for the QRect.
        if (x > (1 << 24) || y > (1 << 24))
            return QStringLiteral("gid %1 lies past the picture of the tile set %2")
                .arg(gid)
                .arg(setName);
        out.file = QDir::cleanPath(folder.absoluteFilePath(set->image));
        out.rect = QRect(int(x), int(y), set->tileWidth, set->tileHeight);
        return {};
    }
    // Sets of separate pictures look the id up in the table the constructor built.
    const QHash<qint64, size_t> tiles = m_tiles.value(set);
    if (const auto it = tiles.constFind(id); it != tiles.constEnd()) {
        out.file = QDir::cleanPath(folder.absoluteFilePath(set->tiles[*it].image));
        return {};
    }
    return QStringLiteral("gid %1: the tile set %2 has no tile %3").arg(gid).arg(setName).arg(id);
}

namespace {

Status refuse(const TiledMapIn& in, const QString& why) {
    return Status::failure(ErrorKind::Format, in.file, 0, why);
}

// The distinct gids of the cells, ascending, empty cells left out.
std::vector<uint32_t> distinctGids(const std::vector<uint32_t>& gids) {
    // When the highest gid is below 1 << 24, a vector of seen flags gives the sorted distinct list
    // in one pass. The scan starts at 1, so empty cells (gid 0) drop out. Larger gids fall back to
    // sort and unique.
    uint32_t highest = 0;
    for (const uint32_t g : gids)
        highest = std::max(highest, g);
    std::vector<uint32_t> out;
    if (highest < (1u << 24)) {
        std::vector<bool> seen(size_t(highest) + 1);
        for (const uint32_t g : gids)
            seen[g] = true;
        for (uint32_t g = 1; g <= highest; ++g)
            if (seen[g]) out.push_back(g);
        return out;
    }
    out = gids;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // After sorting, gid 0 can only be first.
    if (!out.empty() && out.front() == 0) out.erase(out.begin());
    return out;
}

// A list of at most ten entries for a message, and how many more.
QString listed(const QStringList& entries) {
    // With 13 entries, the first ten are joined and " and 3 more" follows.
    QString text = entries.mid(0, 10).join(QStringLiteral(", "));
    if (entries.size() > 10) text += QStringLiteral(" and %1 more").arg(entries.size() - 10);
    return text;
}

// Cuts the tile's picture out of its file, as 32-bit ARGB.
Status cutTile(const TiledMapIn& in, const TiledTileSource& src, uint32_t gid,
               PictureCache& pictures, QImage& out) {
    QImage picture;
    QString why;
    if (!pictures.load(src.file, picture, &why))
        return Status::failure(ErrorKind::FileNotFound, src.file, 0,
                               QStringLiteral("%1 (the picture of %2 in %3)")
                                   .arg(why, src.describe(gid), in.file.right(120)));
    // A null rectangle means the tile is a whole picture file of its own.
    if (src.rect.isNull()) {
        out = picture.convertToFormat(QImage::Format_ARGB32);
    } else {
        // A rectangle reaching past the picture is refused, naming the tile and both sizes.
        if (!picture.rect().contains(src.rect))
            return refuse(in, QStringLiteral("%1: the tile's %2 x %3 pixels lie outside its "
                                             "picture of %4 x %5")
                                  .arg(src.describe(gid))
                                  .arg(src.rect.width())
                                  .arg(src.rect.height())
                                  .arg(picture.width())
                                  .arg(picture.height()));
        out = picture.copy(src.rect).convertToFormat(QImage::Format_ARGB32);
    }
    // A conversion that yields a null image also fails, as "no picture".
    if (out.isNull()) return refuse(in, src.describe(gid) + QStringLiteral(": no picture"));
    return Status::success();
}

// Any pixel that is not fully opaque counts. Each scan line is read as QRgb, so this expects the
// ARGB32 images that cutTile makes.
bool hasTransparency(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255) return true;
    }
    return false;
}

// A file name of the tile folder for tile `id` of the set `setName`: its
// letters and digits, never a name a file of the folder has (in any
// letter case) or one given before.
QString newPictureName(const QString& setName, qint64 id, QSet<QString>& taken) {
    QString base;
    for (const QChar c : setName)
        base += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' ? c : QChar(u'_');
    if (base.isEmpty()) base = QStringLiteral("tiled");
    base = base.left(60) + u'_' + QString::number(id);
    QString name = base + QStringLiteral(".bmp");
    // Names are compared lowercased, so a name differing only in letter case from a taken one is
    // passed over: if grass_1_7.bmp is taken, Grass_1_7_2.bmp is tried next.
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = base + u'_' + QString::number(n) + QStringLiteral(".bmp");
    taken.insert(name.toLower());
    return name;
}

} // namespace

Status mapTiledTiles(const TiledMapIn& in, const std::vector<uint32_t>& gids, TiledTileMode mode,
                     const TileLibrary& lib, const QString& setName, const QString& bitmapDir,
                     QHash<uint32_t, uint8_t>& tileOf, TiledNewTiles& newTiles,
                     TiledTilesReport& report) {
    // Distinct, ascending and without 0, so used.back() is the highest gid the map uses.
    const std::vector<uint32_t> used = distinctGids(gids);
    report.used = int(used.size());
    tileOf.clear();
    // A cell holds tile 0 to 255: gid - 1 past that, or more tiles than a
    // tile set for the map holds, are refused before anything is looked up.
    if (mode == TiledTileMode::Export && !used.empty() && used.back() > 256)
        return refuse(in, QStringLiteral("gid %1 is past 256: a cell holds tile 0 to 255 (gid 1 to "
                                         "256); give --match-tiles or --new-tile-set NAME.tsf")
                              .arg(used.back()));
    if (mode == TiledTileMode::NewSet && used.size() > 256)
        return refuse(in, QStringLiteral("the map uses %1 different tiles: a cell holds tile 0 to "
                                         "255, so a tile set for it has at most 256")
                              .arg(used.size()));
    const TiledTileFinder finder(in);
    std::vector<TiledTileSource> sources(used.size());
    QStringList missing;
    // Every gid is looked up before any picture is read, so one message lists up to ten gids that
    // have no source.
    for (size_t i = 0; i < used.size(); ++i)
        if (const QString why = finder.find(used[i], sources[i]); !why.isEmpty()) missing << why;
    if (!missing.isEmpty())
        return refuse(in, QStringLiteral("%1 tile%2 without a picture: %3")
                              .arg(missing.size())
                              .arg(missing.size() == 1 ? "" : "s")
                              .arg(listed(missing)));
    const QString options = QStringLiteral("give --match-tiles to take the tiles of %1 with the "
                                           "same pixels, or --new-tile-set NAME.tsf to cut them "
                                           "into a new tile set")
                                .arg(setName.isEmpty() ? QStringLiteral("the tile set")
                                                       : u'"' + setName.left(80) + u'"');
    if (mode == TiledTileMode::Export) {
        // The shape export writes: each tile a picture of the game's tile
        // folder, tile id i the picture of tile i.
        QStringList wrong;
        for (size_t i = 0; i < used.size(); ++i) {
            const TiledTileSource& s = sources[i];
            // Gid g has to be game tile g - 1. That needs a whole-picture source whose Tiled id
            // equals that index, and a game tile with a file at it.
            const qint64 index = qint64(used[i]) - 1;
            bool same = s.rect.isNull() && index < qint64(lib.tiles.size()) && index <= 255 &&
                        s.id == index && !lib.tiles[size_t(index)].file.isEmpty();
            if (same) {
                // Both files must also exist and resolve to one canonical path, so a copy with
                // equal pixels kept elsewhere does not count.
                const QFileInfo ours(pathInFolder(bitmapDir, lib.tiles[size_t(index)].file));
                const QFileInfo theirs(s.file);
                same = ours.exists() && theirs.exists() &&
                       ours.canonicalFilePath() == theirs.canonicalFilePath();
            }
            if (!same)
                wrong << sources[i].describe(used[i]);
            else
                tileOf.insert(used[i], uint8_t(index));
        }
        if (!wrong.isEmpty())
            return refuse(in, QStringLiteral("the map's tiles are not the pictures of %1 in its "
                                             "order, the shape export writes (%2 of %3 tiles "
                                             "differ: %4): %5")
                                  .arg(setName.isEmpty() ? QStringLiteral("the game's tile set")
                                                         : u'"' + setName.left(80) + u'"')
                                  .arg(wrong.size())
                                  .arg(used.size())
                                  .arg(listed(wrong), options));
        return Status::success();
    }
    // Shared by the tile cuts of Match and NewSet below.
    PictureCache pictures;
    if (mode == TiledTileMode::Match) {
        // The set's tiles by their pixels: a hash of each picture, then the
        // pictures themselves compared.
        QMultiHash<size_t, int> byPixels;
        std::vector<QImage> ours(lib.tilePics.size());
        // Only the first 256 game tiles are candidates, since a cell holds 0 to 255. They are
        // converted to ARGB32 like the cut tiles, so equal pixels give equal bytes.
        for (size_t t = 0; t < lib.tilePics.size() && t < 256; ++t) {
            if (lib.tilePics[t].isNull()) continue;
            ours[t] = lib.tilePics[t].convertToFormat(QImage::Format_ARGB32);
            // The width is mixed into the hash of the bytes, so pictures of one byte count but
            // different shapes get different keys; a key match is then confirmed by comparing the
            // images themselves.
            byPixels.insert(qHashBits(ours[t].constBits(), size_t(ours[t].sizeInBytes())) ^
                                size_t(ours[t].width()),
                            int(t));
        }
        QStringList unmatched;
        for (size_t i = 0; i < used.size(); ++i) {
            QImage tile;
            if (Status st = cutTile(in, sources[i], used[i], pictures, tile); !st) return st;
            const size_t key =
                qHashBits(tile.constBits(), size_t(tile.sizeInBytes())) ^ size_t(tile.width());
            int found = -1;
            // Among game tiles with the same pixels, the lowest index wins, in whatever order the
            // hash yields them.
            for (auto it = byPixels.constFind(key); it != byPixels.constEnd() && it.key() == key;
                 ++it)
                if (ours[size_t(it.value())] == tile && (found < 0 || it.value() < found))
                    found = it.value();
            if (found < 0)
                unmatched << sources[i].describe(used[i]);
            else
                tileOf.insert(used[i], uint8_t(found));
        }
        if (!unmatched.isEmpty())
            return refuse(in, QStringLiteral("%1 of the map's %2 tiles have no tile of the same "
                                             "pixels in %3: %4")
                                  .arg(unmatched.size())
                                  .arg(used.size())
                                  .arg(setName.isEmpty() ? QStringLiteral("the tile set")
                                                         : u'"' + setName.left(80) + u'"',
                                       listed(unmatched)));
        return Status::success();
    }
    // A new tile set: a group a Tiled tile set, in the map's order.
    QSet<QString> taken;
    // Every file already in the tile folder is taken, lowercased, so a new name never matches one
    // of them.
    for (const QString& f : QDir(bitmapDir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        taken.insert(f.toLower());
    TileLibrary& out = newTiles.lib;
    // The library is reset and its tiles and pictures emptied, so the new set holds only the map's
    // tiles.
    out = TileLibrary();
    out.tiles.clear();
    out.tilePics.clear();
    newTiles.files.clear();
    newTiles.transparent = 0;
    QHash<const TiledMapIn::TileSet*, int> groupOf;
    // Groups are made in the map's tile-set order, and only for a set that at least one used gid
    // comes from.
    for (const TiledMapIn::TileSet& s : in.tileSets)
        for (size_t i = 0; i < used.size(); ++i)
            if (sources[i].set == &s && !groupOf.contains(&s)) {
                groupOf.insert(&s, out.groupCount);
                // A name the tile set file cannot hold takes a number.
                out.appendGroup(s.name.isEmpty() || !fileTextProblem(s.name).isEmpty()
                                    ? QStringLiteral("Tiled %1").arg(out.groupCount + 1)
                                    : s.name);
            }
    // Tiles are appended set by set in map order and, within a set, by ascending gid, so tile
    // numbers follow that order.
    for (const TiledMapIn::TileSet& s : in.tileSets)
        for (size_t i = 0; i < used.size(); ++i) {
            if (sources[i].set != &s) continue;
            QImage tile;
            if (Status st = cutTile(in, sources[i], used[i], pictures, tile); !st) return st;
            if (hasTransparency(tile)) ++newTiles.transparent;
            const int index = out.appendTile(int16_t(groupOf.value(&s)));
            const QString name = newPictureName(s.name, sources[i].id, taken);
            out.tiles[size_t(index)].file = name;
            // The game's tile pictures are 24-bit bitmaps.
            out.tilePics[size_t(index)] = tile.convertToFormat(QImage::Format_RGB888);
            newTiles.files.push_back(name);
            // The index stays below 256, since more than 256 used gids were refused at the start.
            tileOf.insert(used[i], uint8_t(index));
        }
    return Status::success();
}

} // namespace varno

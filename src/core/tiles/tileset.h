#pragma once

#include "core/io/savedmark.h"
#include "core/io/status.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace varno {

// One tile: its bitmap file and the game options the editor only stores.
struct TileRec {
    QString file;
    uint8_t col = 0;
    uint8_t row = 0;
    uint8_t animStyle = 0;
    int16_t value = 0;
    int16_t group = 0;
    uint8_t walkable = 0;
    uint8_t shootable = 0;
    int16_t bulletExplosion = 0;
    int16_t spriteOnWalk = 0;
    uint8_t spriteQuantity = 0;
    int16_t walkRoad = 0;
    int16_t spriteUnderObj = 0;

    bool operator==(const TileRec&) const = default;
};

// The loaded tile set. Tiles and groups are only appended or renamed, never
// removed, so the indices stored in maps stay valid.
//
// The group list of the tile window shows tileGroups entry for entry; the
// number of groups is `groupCount`, the number of list entries. At start the
// list is empty while tileGroups holds the placeholder "General", which the
// first added group replaces.
class TileLibrary {
public:
    // One blank tile (index 0, group 0, no image) and the "General" placeholder.
    TileLibrary();

    std::vector<TileRec> tiles;
    std::vector<QImage> tilePics;
    QStringList tileGroups;
    int groupCount = 0;

    // The highest tile index.
    int highestTile() const { return int(tiles.size()) - 1; }
    // The names shown in the group list, in index order.
    QStringList listedGroups() const { return tileGroups.mid(0, groupCount); }
    // The indices of the tiles of a group, ascending.
    std::vector<int> tilesOfGroup(int group) const;

    // Appends a blank tile of the group with no image; returns its index.
    int appendTile(int16_t group);
    // Appends a group after the listed ones, replacing the placeholder at start.
    void appendGroup(const QString& name);
    // Renames a listed group; false (nothing changed) for an unlisted index.
    bool renameGroup(int index, const QString& name);

    // Replaces the set by the .tsf file at `path`, loading each bitmap from
    // `bitmapDir`. On failure the tiles read so far stay, the rest are blank,
    // and the groups are left as they were; a failure before the tile count
    // has been accepted changes nothing.
    Status read(const QString& path, const QString& bitmapDir);
    // Writes the set atomically; the old file stays as it was on failure.
    // Refuses, naming the tile, a set that `read` would not take back from
    // `bitmapDir`: a tile without a bitmap, or one whose bitmap is not in
    // that folder or does not load. A bitmap the set holds in tilePics is
    // not decoded again (SavedPictures): saving costs no more than the file.
    Status write(const QString& path, const QString& bitmapDir) const;

    // Called after `read` changed the tables, so that the tile window can
    // refill itself: `complete` is true when the whole set was read (the
    // groups are new), false when a failure left the tiles read so far.
    std::function<void(bool complete)> replaced;

    // Whether the set differs from what was last loaded or saved, and the
    // file that was; the set's loaders and savers keep it.
    bool isChanged() const { return m_saved.differs(savedContents()); }
    void markSaved(const QString& path) { m_saved.set(savedContents(), path); }
    // Changes that no file holds yet, belonging to `path` (a recovered copy).
    void markUnsaved(const QString& path) { m_saved.setUnsaved(path); }
    const QString& savedPath() const { return m_saved.path(); }

private:
    // What a file of the set stores: the tiles and the listed groups.
    struct Contents {
        std::vector<TileRec> tiles;
        QStringList groups;
        bool operator==(const Contents&) const = default;
    };
    Contents savedContents() const { return {tiles, listedGroups()}; }
    SavedMark<Contents> m_saved{savedContents()};
};

// Replaces `lib` by the set in the file at `path` (bitmaps from `bitmapDir`)
// only when the whole file read, as a half-read set would be saved over a
// good file later; then names it `name` after the file, marks it saved and
// calls lib.replaced. On failure `lib` and `name` stay as they were.
Status replaceTileSet(TileLibrary& lib, QString& name, const QString& path,
                      const QString& bitmapDir);

} // namespace varno

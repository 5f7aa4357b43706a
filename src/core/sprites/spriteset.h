#pragma once

#include "core/io/savedmark.h"
#include "core/io/status.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace varno {

// One sprite: a sheet of frames in a grid, and the values the game reads.
struct SpriteRec {
    // Bare file name of the sheet in the sprite sheet folder; empty until one is given.
    QString file;
    // Index into spriteGroups; -1 when the sprite was added with no group selected.
    int16_t group = 0;
    uint8_t cols = 0;
    uint8_t rows = 0;
    // Position in the raster operation list; stored and shown, never used for drawing.
    uint8_t rop = 0;
    // Carried unchanged from the file read to the file written.
    uint8_t spare1 = 0;
    uint8_t spare2 = 0;
    int16_t spare3 = 0;

    bool operator==(const SpriteRec&) const = default;
};

// The raster operations a sprite can name, in the order of their stored values.
inline constexpr std::array<const char*, 7> kRopNames = {
    "SrcCopy", "SrcAnd", "SrcInvert", "SrcPaint", "DstInvert", "NotSrcCopy", "NotSrcErase"};

// The names of kRopNames as texts, for lists.
QStringList ropNames();

// The one sprite set of the editor. The tables do not exist (are empty) until
// the first sprite or group is added or a set is read; sprites and groups are
// only appended or renamed, so their indices stay stable.
class SpriteLibrary {
public:
    QList<SpriteRec> sprites;
    // One loaded sheet per sprite, same bounds as sprites; null until loaded.
    QList<QImage> spritePics;
    QStringList spriteGroups;

    // The highest sprite index, -1 when there is no sprite.
    int highestSprite() const { return int(sprites.size()) - 1; }
    bool hasSprite(int index) const { return index >= 0 && index < sprites.size(); }

    // Appends a blank sprite of the given group with no sheet; returns its index.
    int appendSprite(int16_t group);

    // The sprites listed under a group, ascending: group 0 lists every sprite,
    // any other group only its own, -1 (no group selected) none.
    QList<int> spritesOfGroup(int group) const;
    // The list text of a sprite: its file and its index, "man.bmp(12)".
    QString listText(int index) const;

    // Called after a read changed the tables: `groupsReplaced` is true after a
    // successful read (groups and list replaced, nothing selected), false
    // after a failed one that replaced the sprite tables but kept the groups.
    std::function<void(bool groupsReplaced)> setChanged;

    // Whether the set differs from what was last loaded or saved, and the
    // file that was; the set's loaders and savers keep it.
    bool isChanged() const { return m_saved.differs(savedContents()); }
    void markSaved(const QString& path) { m_saved.set(savedContents(), path); }
    // Changes that no file holds yet, belonging to `path` (a recovered copy).
    void markUnsaved(const QString& path) { m_saved.setUnsaved(path); }
    const QString& savedPath() const { return m_saved.path(); }

private:
    struct Contents {
        QList<SpriteRec> sprites;
        QStringList groups;
        bool operator==(const Contents&) const = default;
    };
    Contents savedContents() const { return {sprites, spriteGroups}; }
    SavedMark<Contents> m_saved{savedContents()};
};

// The highest sprite index a set may hold: map objects and the selected
// sprite store sprite indices in 16 bits.
inline constexpr int kMaxSpriteIndex = 32767;

// Reads a sprite set file into lib, loading each sheet from sheetDir. On
// success the three tables are replaced. On failure the sprite records read
// before the failing value stay (later ones blank) once the sprite tables were
// recreated, and the groups stay as they were; `spriteTablesReplaced` tells
// whether the sprite tables were recreated. Shows nothing.
Status readSpriteSet(SpriteLibrary& lib, const QString& path, const QString& sheetDir,
                     bool* spriteTablesReplaced = nullptr);

// Writes the set to path atomically: the old file stays on any failure.
// Refuses (Format) a set that its own reader would not take back from
// `sheetDir`: no sprite, no group, a sprite without a sheet, or a sheet that
// is not in that folder or does not load; the message names the sprite. A
// sheet the set holds in spritePics is not decoded again (SavedPictures).
Status writeSpriteSet(const SpriteLibrary& lib, const QString& path, const QString& sheetDir);

// Replaces `lib` by the set in the file at `path` (sheets from `sheetDir`)
// only when the whole file read; then names it `name` after the file, marks
// it saved and calls lib.setChanged. On failure both stay as they were.
Status replaceSpriteSet(SpriteLibrary& lib, QString& name, const QString& path,
                        const QString& sheetDir);

} // namespace varno

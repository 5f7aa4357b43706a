/*
 * Reads and writes the sprite set file, and keeps the editor's sprite tables. The file holds the
 * highest sprite index, then for each sprite a bare sheet name and seven values, then the highest
 * group index and one name per group. readSpriteSet recreates the sprite tables as soon as the
 * count is accepted and fills them record by record, so a failure leaves the records read before
 * it. writeSpriteSet checks every sprite's sheet against the folder before anything is written.
 * replaceSpriteSet reads into a fresh library and moves its tables in only on success.
 */
#include "core/sprites/spriteset.h"

#include "core/io/imageload.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/io/valuelinefile.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace varno {

// One text per kRopNames entry, in the same order, so a list row equals the stored rop value.
QStringList ropNames() {
    QStringList names;
    for (const char* name : kRopNames)
        names << QString::fromLatin1(name);
    return names;
}

// spritePics grows with sprites so both keep the same bounds; with 5 sprites before, the new one
// is index 5.
int SpriteLibrary::appendSprite(int16_t group) {
    SpriteRec rec;
    rec.group = group;
    sprites.append(rec);
    spritePics.append(QImage());
    return int(sprites.size()) - 1;
}

// Group 0 matches every sprite whatever its group; a negative group returns before the loop.
QList<int> SpriteLibrary::spritesOfGroup(int group) const {
    QList<int> listed;
    if (group < 0) return listed;
    for (int i = 0; i < sprites.size(); ++i)
        if (group == 0 || sprites[i].group == group) listed.append(i);
    return listed;
}

// An index outside the table gives an empty text.
QString SpriteLibrary::listText(int index) const {
    if (!hasSprite(index)) return QString();
    return sprites[index].file + u'(' + QString::number(index) + u')';
}

namespace {

// Reads one sprite block after its file name, straight into the record, so
// that the values read before a failure stay.
Status readSpriteValues(ValueLineReader& in, SpriteRec& rec) {
    Status st;
    // The read order matches the write order in writeSpriteSet.
    if (!(st = in.read16(rec.group))) return st;
    if (!(st = in.readByte(rec.cols))) return st;
    if (!(st = in.readByte(rec.rows))) return st;
    if (!(st = in.readByte(rec.rop))) return st;
    // spare2 comes before spare1 in the file.
    if (!(st = in.readByte(rec.spare2))) return st;
    if (!(st = in.readByte(rec.spare1))) return st;
    return in.read16(rec.spare3);
}

} // namespace

Status readSpriteSet(SpriteLibrary& lib, const QString& path, const QString& sheetDir,
                     bool* spriteTablesReplaced) {
    // Cleared first, so a failure to open or to read the count reports that nothing was replaced.
    if (spriteTablesReplaced) *spriteTablesReplaced = false;
    ValueLineReader in;
    Status st = in.open(path);
    if (!st) return st;

    // Counts are taken rounded, quoted or not.
    CountRule rule;
    // The count is the highest index: 3 means sprites 0 to 3.
    rule.lastIndex = true;
    rule.roundFractions = true;
    rule.quotedNumbers = true;
    // Every sprite takes 8 values.
    rule.max = kMaxSpriteIndex;
    rule.valuesEach = 8;
    qint64 highest = 0;
    if (!(st = in.readCount(QStringLiteral("the highest sprite index"), rule, highest))) return st;

    // From here on the tables are recreated. A later failure leaves blank records after the last
    // one read.
    lib.sprites = QList<SpriteRec>(highest + 1);
    lib.spritePics = QList<QImage>(highest + 1);
    if (spriteTablesReplaced) *spriteTablesReplaced = true;

    // A sheet named by several sprites is decoded once and shared.
    PictureCache pictures;
    for (int i = 0; i <= highest; ++i) {
        SpriteRec& rec = lib.sprites[i];
        QString file;
        // Taken before the name is read, so that an error points at the line where this sprite's
        // block starts.
        const int line = in.line();
        if (!(st = in.readString(file))) return st;
        if (!isBareName(file))
            return Status::failure(ErrorKind::Format, path, line,
                                   file.isEmpty()
                                       ? QStringLiteral("sprite %1 names no sheet").arg(i)
                                       : QStringLiteral("sprite %1 names \"%2\", which is not a "
                                                        "bare file name")
                                             .arg(i)
                                             .arg(file.left(80)));
        rec.file = file;
        QString why;
        // The decoded sheet goes straight into spritePics[i]. A name seen before reuses the cached
        // image.
        if (!pictures.load(sheetDir, file, lib.spritePics[i], &why))
            return Status::failure(ErrorKind::FileNotFound, path, line,
                                   QStringLiteral("sheet of sprite %1: %2").arg(i).arg(why));
        if (!(st = readSpriteValues(in, rec))) return st;
    }

    // The writer stores the highest group index in 16 bits, so more than 32767 would not save
    // again.
    rule.max = 32767;
    rule.valuesEach = 1;
    qint64 lastGroup = 0;
    if (!(st = in.readCount(QStringLiteral("the highest group index"), rule, lastGroup))) return st;

    // A name that cannot be read stays empty and is still a group.
    QStringList groups;
    groups.reserve(lastGroup + 1);
    for (int g = 0; g <= lastGroup; ++g) {
        QString name;
        if (!in.readString(name)) name.clear();
        groups.append(name);
    }
    // Groups change only here, after every sprite has read. Any earlier failure keeps the old
    // groups.
    lib.spriteGroups = groups;
    return Status::success();
}

Status writeSpriteSet(const SpriteLibrary& lib, const QString& path, const QString& sheetDir) {
    // All checks come before the writer is created, so a refused save leaves the old file
    // untouched.
    if (lib.sprites.isEmpty())
        return Status::failure(ErrorKind::Format, path, 0,
                               QStringLiteral("there is no sprite to save"));
    if (lib.spriteGroups.isEmpty())
        return Status::failure(ErrorKind::Format, path, 0,
                               QStringLiteral("there is no sprite group to save"));
    if (lib.spriteGroups.size() > 32768)
        return Status::failure(ErrorKind::Format, path, 0,
                               QStringLiteral("there are more groups than the file can count"));
    // A sheet the set holds was decoded when it was loaded: it is not decoded
    // again, and a sheet named by many sprites is looked at once.
    SavedPictures sheets;
    const QImage none;
    for (int i = 0; i < lib.sprites.size(); ++i) {
        const QString& file = lib.sprites[i].file;
        // A sprite without a matching spritePics entry is checked with a null image.
        const QImage& held = i < lib.spritePics.size() ? lib.spritePics[i] : none;
        QString why;
        if (!isBareName(file))
            why = QStringLiteral("sprite %1 has no sheet yet; give it one in the sprite window")
                      .arg(i);
        else if (!QFileInfo::exists(pathInFolder(sheetDir, file)))
            why = QStringLiteral("the sheet %2 of sprite %1 is not in the sprite folder %3")
                      .arg(i)
                      .arg(file, QDir::toNativeSeparators(QDir::cleanPath(sheetDir)));
        else if (QString reason; !sheets.loadsAgain(pathInFolder(sheetDir, file), held, &reason))
            why = QStringLiteral("the sheet %2 of sprite %1 could not be loaded: %3")
                      .arg(i)
                      .arg(file, reason);
        // The first failing sprite stops the save, and its message names it.
        if (!why.isEmpty()) return Status::failure(ErrorKind::Format, path, 0, why);
    }

    ValueLineWriter out(path);
    // The highest index is written, not the count: 4 sprites write 3.
    out.write32(int32_t(lib.sprites.size() - 1));
    for (int i = 0; i < lib.sprites.size(); ++i) {
        const SpriteRec& rec = lib.sprites[i];
        out.writeString(rec.file, QStringLiteral("the sheet name of sprite %1").arg(i));
        out.write16(rec.group);
        out.writeByte(rec.cols);
        out.writeByte(rec.rows);
        out.writeByte(rec.rop);
        out.writeByte(rec.spare2);
        out.writeByte(rec.spare1);
        out.write16(rec.spare3);
    }
    // 32768 groups write 32767, the largest 16-bit value. The size check above refuses more.
    out.write16(int16_t(lib.spriteGroups.size() - 1));
    for (int g = 0; g < lib.spriteGroups.size(); ++g)
        out.writeString(lib.spriteGroups[g], QStringLiteral("the name of sprite group %1").arg(g));
    return out.commit();
}

Status replaceSpriteSet(SpriteLibrary& lib, QString& name, const QString& path,
                        const QString& sheetDir) {
    // Reading into a fresh library keeps lib untouched if any part of the file fails.
    SpriteLibrary fresh;
    const Status st = readSpriteSet(fresh, path, sheetDir);
    if (!st) return st;
    lib.sprites = std::move(fresh.sprites);
    lib.spritePics = std::move(fresh.spritePics);
    lib.spriteGroups = std::move(fresh.spriteGroups);
    name = fileNamePart(path);
    lib.markSaved(path);
    // True because the groups were replaced along with the sprites.
    if (lib.setChanged) lib.setChanged(true);
    return st;
}

} // namespace varno

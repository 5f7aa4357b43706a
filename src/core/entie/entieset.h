#pragma once

#include "core/io/savedmark.h"
#include "core/io/status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace varno {

// An entie adds this to its stored width and height when its objects can be
// resized on the map.
inline constexpr int16_t kSizableAdd = 1000;
// The mark that stands for "no discriptions" or "no values" in a set file.
inline constexpr int16_t kNoEntriesMark = -11;

// One object kind. Flags are 0 or 1 and readers test them for exactly 1.
struct Entie {
    QString name;
    // Default size of a new object in hundredths of a cell, 1000 more when
    // the entie is sizable.
    int16_t width = 0;
    int16_t height = 0;
    // Colours stored as red + 256 * green + 65536 * blue.
    int32_t frameColor = 0;
    int32_t textColor = 0;
    uint8_t isLauncher = 0;
    uint8_t gotId = 0;
    uint8_t gotSprite = 0;
    // The discriptions: a name and the index of its enum, at the same index.
    // Both lists always have the same length; empty means the entie has none.
    QStringList discrNames;
    QList<int16_t> discrEnums;

    qsizetype discrCount() const { return discrNames.size(); }

    bool operator==(const Entie&) const = default;
};

// A named list of values, each a name and a number.
struct EntieEnum {
    QString name;
    // Both lists always have the same length; empty means no values.
    QStringList valueNames;
    QList<int16_t> values;

    qsizetype valueCount() const { return valueNames.size(); }

    bool operator==(const EntieEnum&) const = default;
};

// The catalogue of object kinds and enums. Tables are counted by the index
// of their last record (-1 when empty); the index and the table cannot
// disagree because the index is derived from the table, and tables only grow
// through append, which refuses to go past the 16-bit index range.
class EntieSet {
public:
    static constexpr qsizetype kMaxRecords = 32768;

    int16_t lastEntie() const { return int16_t(m_enties.size() - 1); }
    int16_t lastEnum() const { return int16_t(m_enums.size() - 1); }

    const QList<Entie>& enties() const { return m_enties; }
    const QList<EntieEnum>& enums() const { return m_enums; }

    bool hasEntie(qsizetype i) const { return i >= 0 && i < m_enties.size(); }
    bool hasEnum(qsizetype i) const { return i >= 0 && i < m_enums.size(); }
    // Record i; i must exist (hasEntie / hasEnum).
    const Entie& entie(qsizetype i) const { return m_enties[i]; }
    Entie& entie(qsizetype i) { return m_enties[i]; }
    const EntieEnum& enumAt(qsizetype i) const { return m_enums[i]; }
    EntieEnum& enumAt(qsizetype i) { return m_enums[i]; }

    // Appends a record and returns its index; -1 when the table is full.
    int appendEntie(const Entie& entie = Entie());
    int appendEnum(const EntieEnum& e = EntieEnum());

    void clear();

    // Two sets are equal when they hold the same enties and enums.
    bool operator==(const EntieSet& other) const {
        return m_enties == other.m_enties && m_enums == other.m_enums;
    }

    // Whether the set differs from what was last loaded or saved, and the
    // file that was; the set's loaders and savers keep it.
    bool isChanged() const { return m_saved.differs(savedContents()); }
    void markSaved(const QString& path) { m_saved.set(savedContents(), path); }
    // Changes that no file holds yet, belonging to `path` (a recovered copy).
    void markUnsaved(const QString& path) { m_saved.setUnsaved(path); }
    const QString& savedPath() const { return m_saved.path(); }

private:
    struct Contents {
        QList<Entie> enties;
        QList<EntieEnum> enums;
        bool operator==(const Contents&) const = default;
    };
    Contents savedContents() const { return {m_enties, m_enums}; }

    QList<Entie> m_enties;
    QList<EntieEnum> m_enums;
    SavedMark<Contents> m_saved{Contents{}};
};

// The names of the enties in index order (entry i is entie i), the list that
// every entie combo of the editor shows.
QStringList entieNames(const EntieSet& set);
// The names of the enums in index order.
QStringList enumNames(const EntieSet& set);

// True when the entie's objects can be resized, by the entie editor's rule:
// a stored width above 1000.
bool isSizable(const Entie& entie);

// Reads a set file into `out`. On failure `out` is left as it was and the
// status names the file and the line. The entie part is strict; the enum
// part is lenient (see entieset.cpp) and never fails the read.
Status readEntieSet(const QString& path, EntieSet& out);
// The same from bytes in memory; `name` stands for the file in errors.
Status readEntieSetBytes(const QByteArray& bytes, const QString& name, EntieSet& out);

// Writes a set file atomically: on failure the old file stays as it was.
Status writeEntieSet(const EntieSet& set, const QString& path);

// The entie set as the editor holds it: the set, the bare name of the file it
// came from, the game folder, and whom to tell when a load replaced the set.
// Made by their owner (the editor-wide state), which outlives every user.
struct EntieCatalogue {
    EntieSet& entieLib;
    QString& entiesSet;
    const QString& appDir;
    const std::function<void()>& entieSetChanged;
};

// Replaces cat.entieLib with the set in the file at path and sets
// cat.entiesSet to the file name part of path, then calls entieSetChanged.
// On failure nothing changes and the status says what failed where.
Status openEntieSet(EntieCatalogue cat, const QString& path);

} // namespace varno

#pragma once

#include "core/io/savedmark.h"
#include "core/io/status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace varno {

// A named kind of ino: its name and the names of its fields (discriptions).
struct InoType {
    QString name;
    QStringList discrs;
    bool operator==(const InoType&) const = default;
};

// A named record of one ino type: one text value per discription of its type.
struct Ino {
    QString name;
    QStringList values;
    bool operator==(const Ino&) const = default;
};

// The editor-wide ino set: the ino types and, at the same index, the inos of
// each type. `types` and `inos` always have the same number of entries.
class InoSet {
public:
    // The most types the file's 16-bit count can carry.
    static constexpr int maxTypes = 32767;

    InoSet() = default;
    // Copies carry the types and inos only: `reloaded` belongs to the object
    // it was set on, so assigning a whole set leaves the editor's hook there.
    InoSet(const InoSet& other) : types(other.types), inos(other.inos) {}
    InoSet& operator=(const InoSet& other) {
        types = other.types;
        inos = other.inos;
        return *this;
    }

    QList<InoType> types;
    // inos[t] are the inos of types[t]; an empty list when the type has none.
    QList<QList<Ino>> inos;

    int typeCount() const { return int(types.size()); }

    // Appends a type without inos; returns its index, or -1 when the set is full.
    int addType(const QString& name, const QStringList& discrs);
    // Empties the set (no types).
    void clear();
    // True when both sets hold the same types and inos.
    bool sameContents(const InoSet& other) const {
        return types == other.types && inos == other.inos;
    }

    // Called after openInos replaced the set, also by a load that failed half
    // way, so that the ino editor can refill its lists of type names.
    std::function<void()> reloaded;

    // Whether the set differs from what was last loaded or saved, and the
    // file that was; copies of a set leave both where they were.
    bool isChanged() const { return m_saved.differs(savedContents()); }
    void markSaved(const QString& path) { m_saved.set(savedContents(), path); }
    // Changes that no file holds yet, belonging to `path` (a recovered copy).
    void markUnsaved(const QString& path) { m_saved.setUnsaved(path); }
    const QString& savedPath() const { return m_saved.path(); }

private:
    struct Contents {
        QList<InoType> types;
        QList<QList<Ino>> inos;
        bool operator==(const Contents&) const = default;
    };
    Contents savedContents() const { return {types, inos}; }
    SavedMark<Contents> m_saved{Contents{}};
};

// `values` fitted to n discriptions: the first values stay at their indices,
// missing ones are empty texts, values beyond n are dropped.
QStringList fittedValues(const QStringList& values, int n);

// The ino set as the editor holds it: the set, the bare name of the file it
// came from and the game folder. Made by their owner (the editor-wide state),
// which outlives every window given one.
struct InoCatalogue {
    InoSet& inoLib;
    QString& inoSet;
    const QString& appDir;
    // Called after a set was loaded; may be null or empty.
    const std::function<void()>* inoSetChanged = nullptr;
};

// Replaces `set` by the set in the file at path.
// A failure before the type count was read, or a type count the file cannot
// hold, leaves the set as it was. A later failure leaves the types and inos
// read so far (the failing entry partly read, the rest empty) and returns the
// error; `reloaded` is called in both of these later cases.
Status readInoSet(InoSet& set, const QString& path);

// Replaces cat.inoLib by the set in the file at path, sets cat.inoSet to the
// file name part of path and calls `reloaded`. A failure changes nothing:
// the loaded set, its name and the editor's lists stay as they were.
Status openInos(InoCatalogue cat, const QString& path);

// Writes the set to path atomically: the old file stays as it was on failure.
// A type without inos is written with the last index -1 and no inos. Each ino
// is written with exactly one value per discription of its type: the first
// values it holds, then empty texts for the missing ones.
Status saveInos(const InoSet& set, const QString& path);

} // namespace varno

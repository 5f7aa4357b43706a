#pragma once

#include "core/io/savedmark.h"
#include "core/io/status.h"
#include "core/map/mapcontent.h"

#include <QList>
#include <vector>

namespace varno {

class EntieSet;

// A named set of objects that can be inserted into any map. Positions are
// relative to the corner of the view the objects were copied from.
struct Prefab {
    QString name;
    std::vector<MapObj> objs;

    bool operator==(const Prefab&) const = default;
};

// A change of the store, for the lists that show it: a prefab made,
// renamed or removed (at `index`), or the whole store replaced (a load).
struct PrefabChange {
    enum class Kind { Made, Renamed, Removed, Replaced };
    Kind kind = Kind::Replaced;
    int index = -1;

    // Where a list's chosen line `chosen` is after the change: on the same
    // prefab, or -1 when that prefab is gone.
    int follow(int chosen) const;
};

// The editor-wide prefab store. `prefabs` always ends with one empty record
// that no list shows and no file holds, so it holds count() + 1 records.
class PrefabStore {
public:
    PrefabStore() : prefabs(1) {}

    std::vector<Prefab> prefabs;

    // The number of prefabs, the empty last record not counted.
    int count() const { return int(prefabs.size()) - 1; }
    // The line shown for prefab i in the lists: name + "[" + object count + "]".
    QString line(int i) const;
    // Turns the empty last record into a prefab made of `objs` named after
    // the group of the first object, and appends a new empty record.
    // Returns the new prefab's index.
    int make(const std::vector<MapObj>& objs);
    // Removes prefab d, moving the later records down; false for no such prefab.
    bool remove(int d);

    // Whether the store differs from what was last loaded or saved, and the
    // file that was; its loader and saver keep it.
    bool isChanged() const { return m_saved.differs(savedContents()); }
    void markSaved(const QString& path) { m_saved.set(savedContents(), path); }
    // Changes that no file holds yet, belonging to `path` (a recovered copy).
    void markUnsaved(const QString& path) { m_saved.setUnsaved(path); }
    const QString& savedPath() const { return m_saved.path(); }

private:
    std::vector<Prefab> savedContents() const { return prefabs; }
    SavedMark<std::vector<Prefab>> m_saved{savedContents()};
};

// What reading the prefab file gave: `fatal` is a failure up to the size of
// the first object, which stops the reader; `skipped` lists the failures
// after it, each of which ended one object or one prefab.
struct PrefabReadResult {
    Status fatal;
    QList<Status> skipped;
};

// The message shown when the prefab file cannot be read.
QString prefabReadErrorText();

// What the head of a prefab file says, read without an entie set: the
// number of prefabs it holds. `status` fails when the file cannot be read or
// does not start with a count; `empty` is true when it holds no value at all.
struct PrefabFileHead {
    Status status;
    bool empty = false;
    qint64 count = 0;
};
PrefabFileHead readPrefabFileHead(const QString& path);

// Replaces the store with the file at `path`. Optional fields of each object
// and its number of values come from its entie in `enties`. A fatal failure
// before the prefab count leaves the store unchanged; after it the store
// holds count + 1 records, those not read yet empty.
PrefabReadResult readPrefabs(const QString& path, const EntieSet& enties, PrefabStore& store);
PrefabReadResult readPrefabsBytes(const QByteArray& bytes, const QString& name,
                                  const EntieSet& enties, PrefabStore& store);

// Writes the store atomically. Every prefab must have objects and every
// object's entie must exist in `enties` (else nothing is written and the
// status names the prefab and the object);
// an object with fewer values than its entie has discriptions gets empty ones.
Status writePrefabs(const PrefabStore& store, const EntieSet& enties, const QString& path);

} // namespace varno

/*
 * Keeps prefabs, which are named lists of map objects, and reads and writes them in the value-line
 * file format. readFrom and writePrefabs walk the same layout: a prefab count, then for each
 * prefab its name, its last object index and its objects. Each object's optional ID, launcher and
 * sprite fields and its trailing values depend on the flags of its entie in the EntieSet, so
 * reading needs the same entie set as writing. readFrom allocates count + 1 prefab slots, and make
 * fills the slot before the one it appends. PrefabChange::follow carries a chosen prefab index
 * across an edit.
 */
#include "core/prefabs/prefabstore.h"

#include "core/entie/entieset.h"
#include "core/io/valuelinefile.h"

namespace varno {

// Text for a list entry: the name, then its object count in brackets, so a prefab "door" with 3
// objects gives "door[3]". An index out of range gives an empty string.
QString PrefabStore::line(int i) const {
    if (i < 0 || i >= int(prefabs.size())) return QString();
    return prefabs[i].name + QLatin1Char('[') + QString::number(prefabs[i].objs.size()) +
           QLatin1Char(']');
}

int PrefabStore::make(const std::vector<MapObj>& objs) {
    prefabs.emplace_back();
    // After the append, size - 2 is the slot that was last before it. With 4 slots the vector
    // grows to 5, the objects go into slot 3, and the new blank slot stays at the end. The name is
    // taken from the first object's group.
    const int index = int(prefabs.size()) - 2;
    Prefab& prefab = prefabs[index];
    prefab.name = objs.empty() ? QString() : objs.front().group;
    prefab.objs = objs;
    return index;
}

bool PrefabStore::remove(int d) {
    // Bounded by count(). Later prefabs move down one index, which follow() mirrors for
    // Kind::Removed.
    if (d < 0 || d >= count()) return false;
    prefabs.erase(prefabs.begin() + d);
    return true;
}

// Maps an index chosen before this change to the index of the same prefab after it, or to -1 when
// there is none. For a removal at index 2, chosen 4 becomes 3, 1 stays 1 and 2 becomes -1. A
// replacement or a negative input gives -1.
int PrefabChange::follow(int chosen) const {
    if (chosen < 0) return -1;
    switch (kind) {
    case Kind::Made:
    case Kind::Renamed:
        return chosen;
    case Kind::Removed:
        if (chosen == index) return -1;
        return chosen > index ? chosen - 1 : chosen;
    case Kind::Replaced:
        break;
    }
    return -1;
}

QString prefabReadErrorText() {
    return QStringLiteral("File not found or entie file not loaded yet(or contains errors)! Try "
                          "to load atteached entie file again!");
}

namespace {

// The fewest values one object can take in the file.
constexpr qint64 kMinObjectValues = 6;

// Reads one object's fields up to its height; a failure is returned.
Status readObjectHead(ValueLineReader& r, const EntieSet& enties, MapObj& obj) {
    Status st;
    // Taken before the entie is read, so that an unknown entie is reported at the line it came
    // from.
    const int entieLine = r.line();
    if (!(st = r.read16(obj.entie))) return st;
    // Checked before enties.entie() is called. That entie's flags decide which optional fields
    // follow, and this order must match writePrefabs field for field.
    if (!enties.hasEntie(obj.entie))
        return Status::failure(
            ErrorKind::Format, r.fileName(), entieLine,
            QStringLiteral("entie %1 is not in the loaded entie set").arg(obj.entie));
    const Entie& e = enties.entie(obj.entie);
    if (!(st = r.read16(obj.state))) return st;
    if (!(st = r.read16(obj.x))) return st;
    if (!(st = r.read16(obj.y))) return st;
    if (e.gotId == 1 && !(st = r.readString(obj.id))) return st;
    if (e.isLauncher == 1) {
        if (!(st = r.readString(obj.target))) return st;
        if (!(st = r.read16(obj.action))) return st;
    }
    if (e.gotSprite == 1) {
        if (!(st = r.read16(obj.sprite))) return st;
        if (!(st = r.readByte(obj.spriteByte1))) return st;
        if (!(st = r.readByte(obj.spriteByte2))) return st;
        if (!(st = r.readByte(obj.spriteByte3))) return st;
    }
    if (!(st = r.read16(obj.w))) return st;
    return r.read16(obj.h);
}

PrefabReadResult readFrom(ValueLineReader& r, const EntieSet& enties, PrefabStore& store) {
    PrefabReadResult result;
    qint64 count = 0;
    // A prefab takes at least its name, its count and one object.
    CountRule prefabCount;
    prefabCount.valuesEach = 2 + kMinObjectValues;
    if (!(result.fatal = r.readCount(QStringLiteral("the number of prefabs"), prefabCount, count)))
        return result;
    // Replaces the whole store with count prefabs plus one blank slot after them. A prefab whose
    // reading fails keeps what was read before the failure.
    store.prefabs.assign(size_t(count) + 1, Prefab());
    // Until one object has been read up to its height, any failure ends reading as fatal. After
    // that, failures are collected in result.skipped and reading goes on with the next object or
    // prefab.
    bool firstObject = true;
    for (qint64 i = 0; i < count; ++i) {
        Prefab& prefab = store.prefabs[size_t(i)];
        Status st = r.readString(prefab.name);
        qint64 last = -1;
        CountRule lastObject;
        // The file gives the last index, not the count: a stored 2 means three objects, as
        // writePrefabs writes size - 1.
        lastObject.lastIndex = true;
        lastObject.valuesEach = kMinObjectValues;
        if (st) st = r.readCount(QStringLiteral("the last object index"), lastObject, last);
        if (!st) {
            if (firstObject) {
                result.fatal = st;
                return result;
            }
            addProblem(result.skipped, st);
            continue;
        }
        prefab.objs.assign(size_t(last) + 1, MapObj());
        for (MapObj& obj : prefab.objs) {
            st = readObjectHead(r, enties, obj);
            if (!st) {
                if (firstObject) {
                    result.fatal = st;
                    return result;
                }
                // A failed object keeps the fields read before the failure and gets no values.
                addProblem(result.skipped, st);
                continue;
            }
            firstObject = false;
            const Entie& e = enties.entie(obj.entie);
            // Cleared so that values hold only the strings read for this object, one for each
            // discr of its entie.
            obj.values = QStringList();
            for (qsizetype k = 0; k < e.discrCount(); ++k) {
                QString value;
                if (!(st = r.readString(value))) break;
                obj.values << value;
            }
            // With discrCount 4 and a failure on the third value, two strings were read and two
            // empty ones are added, bringing values back to 4.
            if (!st) {
                // Keep the object's size in values as its entie wants it.
                while (obj.values.size() < e.discrCount())
                    obj.values << QString();
                addProblem(result.skipped, st);
            }
        }
    }
    return result;
}

} // namespace

PrefabFileHead readPrefabFileHead(const QString& path) {
    PrefabFileHead head;
    ValueLineReader r;
    if (!(head.status = r.open(path))) return head;
    // Taken before the count is read: it tells whether the reader is already at the end on
    // opening.
    head.empty = r.atEnd();
    // Only the number: the prefabs behind it count as held even when they
    // cannot be read with the loaded entie set, or the file was cut short.
    CountRule rule;
    // With no values required for each prefab, the count is not checked against how much of the
    // file follows.
    rule.valuesEach = 0;
    head.status = r.readCount(QStringLiteral("the number of prefabs"), rule, head.count);
    // A failed read reports zero prefabs together with the failing status.
    if (!head.status) head.count = 0;
    return head;
}

PrefabReadResult readPrefabs(const QString& path, const EntieSet& enties, PrefabStore& store) {
    ValueLineReader r;
    PrefabReadResult result;
    // An open failure returns before readFrom, so the store is left as it was.
    if (!(result.fatal = r.open(path))) return result;
    return readFrom(r, enties, store);
}

PrefabReadResult readPrefabsBytes(const QByteArray& bytes, const QString& name,
                                  const EntieSet& enties, PrefabStore& store) {
    ValueLineReader r;
    r.openBytes(bytes, name);
    return readFrom(r, enties, store);
}

Status writePrefabs(const PrefabStore& store, const EntieSet& enties, const QString& path) {
    // Every prefab and object is checked before the ValueLineWriter is made, so a failing check
    // returns before anything is written.
    const int count = store.count();
    for (int i = 0; i < count; ++i) {
        const Prefab& prefab = store.prefabs[i];
        // The file counts a prefab's objects by the last index: a prefab
        // without objects would read back as a failure.
        if (prefab.objs.empty())
            return Status::failure(
                ErrorKind::Format, path, 0,
                QStringLiteral("prefab %1 (\"%2\") has no objects").arg(i).arg(prefab.name));
        for (size_t j = 0; j < prefab.objs.size(); ++j) {
            // The entie's flags are needed below to choose the optional fields, so every object's
            // entie must be in the set.
            if (!enties.hasEntie(prefab.objs[j].entie))
                return Status::failure(
                    ErrorKind::Format, path, 0,
                    QStringLiteral("object %1 of prefab %2 (\"%3\") has entie %4, which the loaded "
                                   "entie set does not have")
                        .arg(j)
                        .arg(i)
                        .arg(prefab.name)
                        .arg(prefab.objs[j].entie));
        }
    }
    ValueLineWriter w(path);
    w.write32(count);
    for (int i = 0; i < count; ++i) {
        const Prefab& prefab = store.prefabs[i];
        w.writeString(prefab.name, QStringLiteral("the name of prefab %1").arg(i));
        // The last index, matching the reader's lastIndex rule: 3 objects are written as 2. The
        // check above keeps this from being -1.
        w.write32(int32_t(prefab.objs.size()) - 1);
        for (size_t j = 0; j < prefab.objs.size(); ++j) {
            const MapObj& obj = prefab.objs[j];
            const Entie& e = enties.entie(obj.entie);
            const QString where = QStringLiteral("object %1 of prefab %2").arg(j).arg(i);
            w.write16(obj.entie);
            w.write16(obj.state);
            w.write16(obj.x);
            w.write16(obj.y);
            // The same fields in the same order as readObjectHead, chosen by the same entie flags.
            if (e.gotId == 1) w.writeString(obj.id, QStringLiteral("the ID of ") + where);
            if (e.isLauncher == 1) {
                w.writeString(obj.target, QStringLiteral("the target of ") + where);
                w.write16(obj.action);
            }
            if (e.gotSprite == 1) {
                w.write16(obj.sprite);
                w.writeByte(obj.spriteByte1);
                w.writeByte(obj.spriteByte2);
                w.writeByte(obj.spriteByte3);
            }
            w.write16(obj.w);
            w.write16(obj.h);
            // Always writes discrCount values and fills any the object lacks with empty strings,
            // so the reader finds as many values as this entie asks for.
            for (qsizetype k = 0; k < e.discrCount(); ++k)
                w.writeString(k < obj.values.size() ? obj.values[k] : QString(),
                              QStringLiteral("value %1 of ").arg(k) + where);
        }
    }
    // The status of the whole write comes from commit().
    return w.commit();
}

} // namespace varno

/*
 * Reads and writes ino set files and grows the set's type table. A file holds a 16-bit type count,
 * then each type's name, discription count and discription names, then for each type a last ino
 * index and each ino's name with one value per discription. readInoSet fills the given set in
 * place, so openInos reads into a fresh set and copies it over the catalogue's only on success.
 * saveInos writes the same layout, fitting each ino's values to its type.
 */
#include "core/ino/inoset.h"

#include "core/io/paths.h"
#include "core/io/valuelinefile.h"

#include <cmath>

namespace varno {

// An empty ino list is appended with each type so that types and inos keep the same length; the
// 32767 cap keeps the count within the file's 16-bit field.
int InoSet::addType(const QString& name, const QStringList& discrs) {
    if (typeCount() >= maxTypes) return -1;
    types.append(InoType{name, discrs});
    inos.append(QList<Ino>());
    return typeCount() - 1;
}

// The saved mark and the reloaded hook stay, so isChanged afterwards compares against the last
// loaded or saved contents.
void InoSet::clear() {
    types.clear();
    inos.clear();
}

// Examples: {a, b, c} fitted to 2 gives {a, b}; fitted to 4 gives {a, b, c, ""}; a negative n
// gives an empty list, since mid takes nothing and the loop never runs.
QStringList fittedValues(const QStringList& values, int n) {
    QStringList fitted = values.mid(0, std::max(n, 0));
    while (fitted.size() < n)
        fitted.append(QString());
    return fitted;
}

namespace {

// Reads everything after the type count into a set sized to it already.
Status readTypesAndInos(ValueLineReader& r, InoSet& set) {
    // All types come first in the file, because each type's discription count fixes how many
    // values every ino of that type holds in the second pass.
    for (int t = 0; t < set.typeCount(); ++t) {
        InoType& type = set.types[t];
        Status st = r.readString(type.name);
        if (!st) return st;
        qint64 n = 0;
        st = r.readCount(QStringLiteral("the number of discriptions"), CountRule{}, n);
        if (!st) return st;
        // Presized so that a failed read leaves the remaining discriptions empty.
        type.discrs = QStringList(n, QString());
        for (qint64 k = 0; k < n; ++k) {
            st = r.readString(type.discrs[k]);
            if (!st) return st;
        }
    }
    for (int t = 0; t < set.typeCount(); ++t) {
        // The last index: -1 is a type without inos.
        qint64 last = 0;
        // The last index may be -1, which gives an empty list for a type without inos.
        CountRule lastIno;
        lastIno.min = -1;
        lastIno.lastIndex = true;
        Status st = r.readCount(QStringLiteral("the last ino index"), lastIno, last);
        if (!st) return st;
        QList<Ino>& list = set.inos[t];
        // The list is presized from the last index, so a failure part way leaves the later inos
        // with empty names and values.
        list = QList<Ino>(last + 1);
        const qsizetype n = set.types[t].discrs.size();
        for (Ino& ino : list) {
            st = r.readString(ino.name);
            if (!st) return st;
            // Each ino gets exactly one value slot per discription of its type.
            ino.values = QStringList(n, QString());
            for (QString& value : ino.values) {
                st = r.readString(value);
                if (!st) return st;
            }
        }
    }
    return Status::success();
}

} // namespace

Status readInoSet(InoSet& set, const QString& path) {
    ValueLineReader r;
    Status st = r.open(path);
    if (!st) return st;
    const int countLine = r.line();
    int16_t count = 0;
    st = r.read16(count);
    if (!st) return st;
    // Every type takes at least three values: its name, N and M.
    if (count < 0)
        return Status::failure(
            ErrorKind::Format, path, countLine,
            QStringLiteral("the number of ino types is %1, which cannot be").arg(count));
    // Example: 10 types need at least 30 values left; a larger count is refused before the set is
    // touched.
    if (qint64(count) * 3 > r.maxValuesLeft())
        return Status::failure(
            ErrorKind::Format, path, countLine,
            QStringLiteral("the number of ino types is %1, more than the file holds").arg(count));

    // From here the set's old contents are gone, so later failures leave the partly read set.
    set.types = QList<InoType>(count);
    set.inos = QList<QList<Ino>>(count);
    st = readTypesAndInos(r, set);
    // The hook runs whether or not the rest of the file read, so the editor's lists follow
    // whatever the set now holds.
    if (set.reloaded) set.reloaded();
    return st;
}

Status openInos(InoCatalogue cat, const QString& path) {
    // Read aside and take the result only when the whole file was read: a
    // half-read set would be saved over a good file later.
    InoSet fresh;
    // fresh has no reloaded hook, so readInoSet calls none while reading aside.
    const Status st = readInoSet(fresh, path);
    if (!st) return st;
    // The copy assignment takes only types and inos, keeping the catalogue set's reloaded hook and
    // saved mark for the calls below.
    cat.inoLib = fresh;
    cat.inoSet = fileNamePart(path);
    // Marked after the copy so that isChanged is false for the loaded contents.
    cat.inoLib.markSaved(path);
    if (cat.inoLib.reloaded) cat.inoLib.reloaded();
    // The pointer may be null and the function may be empty; both are checked.
    if (cat.inoSetChanged && *cat.inoSetChanged) (*cat.inoSetChanged)();
    return st;
}

Status saveInos(const InoSet& set, const QString& path) {
    // Also refused when inos and types differ in length, since the second pass pairs inos[t] with
    // types[t].
    if (set.typeCount() > InoSet::maxTypes || set.inos.size() != set.types.size())
        return Status::failure(ErrorKind::Format, path, 0,
                               QStringLiteral("the ino set has too many types to be saved"));
    ValueLineWriter w(path);
    // The cast is exact because typeCount is at most 32767 here.
    w.write16(int16_t(set.typeCount()));
    for (int t = 0; t < set.typeCount(); ++t) {
        const InoType& type = set.types[t];
        w.writeString(type.name, QStringLiteral("the name of ino type %1").arg(t));
        // Discriptions are written as a count, while inos below are written as a last index, so a
        // type with 0 inos writes -1.
        w.write32(int32_t(type.discrs.size()));
        for (qsizetype k = 0; k < type.discrs.size(); ++k)
            w.writeString(type.discrs[k],
                          QStringLiteral("discription %1 of ino type '%2'").arg(k).arg(type.name));
    }
    for (int t = 0; t < set.typeCount(); ++t) {
        const QList<Ino>& list = set.inos[t];
        const int n = int(set.types[t].discrs.size());
        w.write32(int32_t(list.size() - 1));
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Ino& ino = list[i];
            w.writeString(
                ino.name,
                QStringLiteral("the name of ino %1 of type '%2'").arg(i).arg(set.types[t].name));
            // An ino holding fewer values than its type has discriptions gets empty texts, and
            // extra values are dropped, so every ino writes exactly n.
            const QStringList values = fittedValues(ino.values, n);
            for (int k = 0; k < n; ++k)
                w.writeString(values[k],
                              QStringLiteral("value %1 of ino '%2'").arg(k).arg(ino.name));
        }
    }
    return w.commit();
}

} // namespace varno

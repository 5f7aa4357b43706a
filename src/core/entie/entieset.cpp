/*
 * Reads and writes entie set files and keeps the set's tables. A file holds a 16-bit last-entie
 * index, then for each entie eight fixed values, a mark and its discription pairs, then a
 * last-enum index and each enum's name, mark and value pairs. readFrom builds a whole set aside
 * through the strict readEntie and the lenient readEnums, and moves it into the caller's set only
 * when the entie part read fully. writeEntieSet writes the same layout after refusing texts the
 * code page cannot hold, and openEntieSet loads into the catalogue and marks the result saved.
 */
#include "core/entie/entieset.h"

#include "core/io/cp1252.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/io/valuelinefile.h"

#include <cmath>

namespace varno {

// The 32768 cap keeps lastEntie, the size minus one, within int16_t: at 32768 records it is 32767,
// and any further append returns -1.
int EntieSet::appendEntie(const Entie& entie) {
    if (m_enties.size() >= kMaxRecords) return -1;
    m_enties.append(entie);
    return int(m_enties.size() - 1);
}

// Same cap as appendEntie, which keeps lastEnum within int16_t.
int EntieSet::appendEnum(const EntieEnum& e) {
    if (m_enums.size() >= kMaxRecords) return -1;
    m_enums.append(e);
    return int(m_enums.size() - 1);
}

// Only the tables are emptied; the saved mark stays, so isChanged then compares the empty set with
// the last loaded or saved contents.
void EntieSet::clear() {
    m_enties.clear();
    m_enums.clear();
}

// Names keep their index even when they repeat or are empty, so entry i always names entie i.
QStringList entieNames(const EntieSet& set) {
    QStringList names;
    names.reserve(set.enties().size());
    for (const Entie& e : set.enties())
        names.append(e.name);
    return names;
}

QStringList enumNames(const EntieSet& set) {
    QStringList names;
    names.reserve(set.enums().size());
    for (const EntieEnum& e : set.enums())
        names.append(e.name);
    return names;
}

// Strictly above: a stored width of 1000 is not sizable, while 1050 is, standing for half a cell
// once the 1000 is taken off.
bool isSizable(const Entie& entie) {
    return entie.width > kSizableAdd;
}

namespace {

// A mark read untyped: kNoEntriesMark, an index of a last entry, or a value
// that cannot be one. Fractions round half to even like every conversion.
struct Mark {
    // Bad is the default, so any path that sets no other kind reports a bad mark.
    enum Kind { None, Last, Bad } kind = Bad;
    qint64 last = 0;
    // The raw text is kept only for the error message, which shows at most its first 40
    // characters.
    QString text;
};

// Examples: -11, or -10.6 rounding to -11, is None; 2.5 rounds to 2 and gives Last 2; -1, -3 or
// 3e9 fall outside both cases and stay Bad, as do a non-number and an infinity.
Mark markOf(const AnyValue& v) {
    Mark m;
    m.text = v.text;
    if (!v.isNumber || !std::isfinite(v.number)) return m;
    const double r = roundHalfEven(v.number);
    if (r == kNoEntriesMark) {
        m.kind = Mark::None;
    } else if (r >= 0 && r <= 2147483647.0) {
        m.kind = Mark::Last;
        m.last = qint64(r);
    }
    return m;
}

// One entie record, strict: the first failure ends the read.
Status readEntie(ValueLineReader& r, int index, Entie& e) {
    Status st;
    if (!(st = r.readString(e.name))) return st;
    if (!(st = r.read16(e.width))) return st;
    if (!(st = r.read16(e.height))) return st;
    if (!(st = r.read32(e.frameColor))) return st;
    if (!(st = r.read32(e.textColor))) return st;
    // The file holds the flags in this order, not in the record's.
    if (!(st = r.readByte(e.gotId))) return st;
    if (!(st = r.readByte(e.isLauncher))) return st;
    if (!(st = r.readByte(e.gotSprite))) return st;

    // The line is taken before the mark is read so that errors about the mark point at its own
    // line, not at what follows.
    const int markLine = r.line();
    AnyValue raw;
    if (!(st = r.readAny(raw))) return st;
    const Mark mark = markOf(raw);
    // An entie without discriptions leaves discrNames and discrEnums as they were passed in.
    if (mark.kind == Mark::None) return st;
    auto failAtMark = [&](ErrorKind kind, const QString& what) {
        return Status::failure(kind, r.fileName(), markLine, what);
    };
    // A number that rounds outside the mark's cases is a Format error; a value that is no number
    // at all is a TypeMismatch.
    if (mark.kind == Mark::Bad) {
        return failAtMark(raw.isNumber ? ErrorKind::Format : ErrorKind::TypeMismatch,
                          QStringLiteral("entie %1: expected -11 or the index of the last "
                                         "discription, found \"%2\"")
                              .arg(index)
                              .arg(mark.text.left(40)));
    }
    // Each discription takes two values; a count the rest of the file cannot
    // hold is refused before anything is sized.
    const qint64 count = mark.last + 1;
    // Example: last index 4 gives 5 discriptions, needing 10 of the values left. Because last is
    // at most 2147483647, adding one cannot overflow qint64.
    if (count > r.maxValuesLeft() / 2) {
        return failAtMark(ErrorKind::Format,
                          QStringLiteral("entie %1: %2 discriptions are more than the rest of "
                                         "the file can hold")
                              .arg(index)
                              .arg(count));
    }
    // The pairs are gathered aside and put into the entie only after all of them have been read.
    QStringList names;
    QList<int16_t> enums;
    names.reserve(count);
    enums.reserve(count);
    for (qint64 k = 0; k < count; ++k) {
        QString name;
        int16_t enumIndex = 0;
        if (!(st = r.readString(name))) return st;
        if (!(st = r.read16(enumIndex))) return st;
        names.append(name);
        enums.append(enumIndex);
    }
    e.discrNames = names;
    e.discrEnums = enums;
    return st;
}

// The enum part, lenient: a step that fails is skipped and reading goes on.
// A name that cannot be read stays empty, a mark that cannot be read counts
// as "no values", a number that cannot be read stays 0. When the count
// itself cannot be read, or cannot size a table, the set has no enums.
QList<EntieEnum> readEnums(ValueLineReader& r) {
    QList<EntieEnum> enums;
    int16_t lastEnum = -1;
    // If the enum count does not read, the set simply has no enums, and readFrom still succeeds.
    if (!r.read16(lastEnum)) return enums;
    const qint64 count = qint64(lastEnum) + 1;
    // Every enum takes at least two values (name and mark).
    if (count <= 0 || count > r.maxValuesLeft() / 2) return enums;
    // A last index of -1 or below gives no enums. Presizing gives every enum an empty name and no
    // values until its parts read.
    enums.resize(count);
    for (EntieEnum& e : enums) {
        QString name;
        // A failed name read still goes on to the mark, so one bad name does not lose the enum's
        // values.
        if (r.readString(name)) e.name = name;
        AnyValue raw;
        if (!r.readAny(raw)) continue;
        const Mark mark = markOf(raw);
        // None and Bad both leave the enum without values; only Last leads to reading pairs.
        if (mark.kind != Mark::Last) continue;
        const qint64 values = mark.last + 1;
        // A value count beyond what remains leaves this enum without values, and the loop goes on
        // with the next enum from the current position.
        if (values > r.maxValuesLeft()) continue;
        e.valueNames.resize(values);
        e.values.resize(values);
        // A failing name or number keeps the presized empty text or 0 at index k, so names and
        // numbers stay aligned.
        for (qint64 k = 0; k < values; ++k) {
            QString valueName;
            if (r.readString(valueName)) e.valueNames[k] = valueName;
            int16_t number = 0;
            if (r.read16(number)) e.values[k] = number;
        }
    }
    return enums;
}

Status readFrom(ValueLineReader& r, EntieSet& out) {
    Status st;
    int16_t lastEntie = 0;
    const int countLine = r.line();
    if (!(st = r.read16(lastEntie))) return st;
    const qint64 count = qint64(lastEntie) + 1;
    // Example: a last index of -1 gives count 0, an empty table, while -2 gives -1 and is refused.
    // The next check refuses, for instance, 100 enties when fewer than 900 values remain.
    if (count < 0)
        return Status::failure(
            ErrorKind::Format, r.fileName(), countLine,
            QStringLiteral("the index of the last entie is %1, below -1").arg(lastEntie));
    // An entie record takes at least nine values.
    if (count > r.maxValuesLeft() / 9)
        return Status::failure(
            ErrorKind::Format, r.fileName(), countLine,
            QStringLiteral("%1 enties are more than the rest of the file can hold").arg(count));
    // The set is built apart from out so that a failed entie leaves the caller's set untouched.
    EntieSet set;
    for (qint64 i = 0; i < count; ++i) {
        Entie e;
        if (!(st = readEntie(r, int(i), e))) return st;
        // lastEntie is at most 32767, so count is at most 32768 and appendEntie never refuses
        // here; the same bound holds for the enums below.
        set.appendEntie(e);
    }
    // readEnums never fails, so once every entie has read, the whole set is taken.
    for (const EntieEnum& e : readEnums(r))
        set.appendEnum(e);
    out = std::move(set);
    return Status::success();
}

} // namespace

// A file that fails to open returns its status before any reading; out changes only when readFrom
// succeeds.
Status readEntieSet(const QString& path, EntieSet& out) {
    ValueLineReader r;
    Status st = r.open(path);
    if (!st) return st;
    return readFrom(r, out);
}

// openBytes gives no status, so every failure here comes from readFrom.
Status readEntieSetBytes(const QByteArray& bytes, const QString& name, EntieSet& out) {
    ValueLineReader r;
    r.openBytes(bytes, name);
    return readFrom(r, out);
}

namespace {

// The first text of the set that the file's 8-bit code page cannot hold, so
// that it would read back changed; empty when every text fits.
QString firstUnstorableText(const EntieSet& set) {
    // A text fits when converting it to the code page and back gives it unchanged; a character the
    // code page lacks makes the round trip differ.
    auto fits = [](const QString& t) { return fromCp1252(toCp1252(t)) == t; };
    // Enties are checked before enums, and the first misfit found is named, as in "discription 2
    // of entie 5".
    for (qsizetype i = 0; i < set.enties().size(); ++i) {
        const Entie& e = set.entie(i);
        if (!fits(e.name)) return QStringLiteral("the name of entie %1").arg(i);
        for (qsizetype k = 0; k < e.discrNames.size(); ++k)
            if (!fits(e.discrNames[k]))
                return QStringLiteral("discription %1 of entie %2").arg(k).arg(i);
    }
    for (qsizetype i = 0; i < set.enums().size(); ++i) {
        const EntieEnum& e = set.enumAt(i);
        if (!fits(e.name)) return QStringLiteral("the name of enum %1").arg(i);
        for (qsizetype k = 0; k < e.valueNames.size(); ++k)
            if (!fits(e.valueNames[k])) return QStringLiteral("value %1 of enum %2").arg(k).arg(i);
    }
    return QString();
}

} // namespace

// Every refusal, this one and the pair checks in the loops, returns before w.commit() is reached.
Status writeEntieSet(const EntieSet& set, const QString& path) {
    // A text the file cannot hold would come back as something else.
    if (const QString what = firstUnstorableText(set); !what.isEmpty())
        return Status::failure(
            ErrorKind::Format, path, 0,
            QStringLiteral("%1 holds characters that the file cannot store").arg(what));
    ValueLineWriter w(path);
    // lastEntie fits 16 bits because appendEntie caps the table at 32768 records.
    w.write16(set.lastEntie());
    for (qsizetype i = 0; i < set.enties().size(); ++i) {
        const Entie& e = set.entie(i);
        // Names and enums are written one for one, so lists of different lengths stop the write
        // here, before commit.
        if (e.discrNames.size() != e.discrEnums.size())
            return Status::failure(ErrorKind::Format, path, 0,
                                   QStringLiteral("entie %1 has %2 discription names but %3 enums")
                                       .arg(i)
                                       .arg(e.discrNames.size())
                                       .arg(e.discrEnums.size()));
        w.writeString(e.name, QStringLiteral("the name of entie %1").arg(i));
        w.write16(e.width);
        w.write16(e.height);
        w.write32(e.frameColor);
        w.write32(e.textColor);
        w.writeByte(e.gotId);
        w.writeByte(e.isLauncher);
        w.writeByte(e.gotSprite);
        // No discriptions are written as the -11 mark alone, which markOf reads back as None.
        if (e.discrNames.isEmpty()) {
            w.write16(kNoEntriesMark);
            continue;
        }
        // Otherwise the mark is the last index: 3 discriptions write 2, followed by three name and
        // enum pairs.
        w.write32(int32_t(e.discrNames.size() - 1));
        for (qsizetype k = 0; k < e.discrNames.size(); ++k) {
            w.writeString(e.discrNames[k],
                          QStringLiteral("discription %1 of entie \"%2\"").arg(k).arg(e.name));
            w.write16(e.discrEnums[k]);
        }
    }
    // The enum part follows the entie part, the order readFrom expects.
    w.write16(set.lastEnum());
    for (qsizetype i = 0; i < set.enums().size(); ++i) {
        const EntieEnum& e = set.enumAt(i);
        if (e.valueNames.size() != e.values.size())
            return Status::failure(ErrorKind::Format, path, 0,
                                   QStringLiteral("enum %1 has %2 value names but %3 numbers")
                                       .arg(i)
                                       .arg(e.valueNames.size())
                                       .arg(e.values.size()));
        w.writeString(e.name, QStringLiteral("the name of enum %1").arg(i));
        // An enum without values gets the mark alone, and readEnums then leaves its lists empty.
        if (e.valueNames.isEmpty()) {
            w.write16(kNoEntriesMark);
            continue;
        }
        w.write32(int32_t(e.valueNames.size() - 1));
        for (qsizetype k = 0; k < e.valueNames.size(); ++k) {
            w.writeString(e.valueNames[k],
                          QStringLiteral("value %1 of enum \"%2\"").arg(k).arg(e.name));
            w.write16(e.values[k]);
        }
    }
    return w.commit();
}

// Reading into a local set first means a failed read leaves the catalogue's set, name and listener
// untouched. cat holds references, so the assignments below reach the owner even though cat is
// passed by value.
Status openEntieSet(EntieCatalogue cat, const QString& path) {
    EntieSet set;
    Status st = readEntieSet(path, set);
    if (!st) return st;
    cat.entieLib = std::move(set);
    // Marking after the assignment makes isChanged false for the loaded contents and makes
    // savedPath the file just read.
    cat.entieLib.markSaved(path);
    cat.entiesSet = fileNamePart(path);
    // The listener runs last, once the set and its file name are both in place; an empty function
    // is skipped.
    if (cat.entieSetChanged) cat.entieSetChanged();
    return st;
}

} // namespace varno

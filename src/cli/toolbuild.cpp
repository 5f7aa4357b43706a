/*
 * Rebuilds the catalogues without pictures from JSON laid out the way the dumps write it: an entie
 * set, an ino set, or a prefab store whose objects are checked against an entie set. Each reader
 * first checks an object's keys, then fills its target field by field. It returns false at the
 * first field that does not fit, and the fault stays with the JsonIn it was reading. buildTextKind
 * picks the reader by the file's kind. The prefab reader needs the entie set loaded first, because
 * each object's values are counted against its entie.
 */
#include "cli/jsonin.h"
#include "cli/toolfile.h"
#include "core/entie/entieset.h"
#include "core/ino/inoset.h"
#include "core/map/mapcontent.h"
#include "core/prefabs/prefabstore.h"

namespace varno {

bool objectFromJson(const JsonIn& in, const EntieSet& set, MapObj& o) {
    // Only these keys are accepted. The short-circuit chain below stops at the first field that
    // does not read, so `o` may be left partly filled.
    if (!in.object({"id", "state", "target", "action", "sprite", "spriteByte1", "spriteByte2",
                    "spriteByte3", "x", "y", "w", "h", "entie", "values", "group"}))
        return false;
    if (!(in.field("id").text(o.id) && in.field("state").integer(o.state) &&
          in.field("target").text(o.target) && in.field("action").integer(o.action) &&
          in.field("sprite").integer(o.sprite) && in.field("spriteByte1").integer(o.spriteByte1) &&
          in.field("spriteByte2").integer(o.spriteByte2) &&
          in.field("spriteByte3").integer(o.spriteByte3) && in.field("x").integer(o.x) &&
          in.field("y").integer(o.y) && in.field("w").integer(o.w) && in.field("h").integer(o.h)))
        return false;
    // The entie tells which fields the file stores and how many values.
    const JsonIn entie = in.field("entie");
    if (!entie.integer(o.entie)) return false;
    // This check comes before set.entie() below, so that call only ever gets an index the set has.
    // The message either gives the valid range or says the set has no enties.
    if (!set.hasEntie(o.entie))
        return entie.fail(
            set.enties().isEmpty()
                ? QStringLiteral("expected an entie of the set, which has none")
                : QStringLiteral("expected an entie of the set (0 to %1)").arg(set.lastEntie()));
    const JsonIn values = in.field("values");
    const Entie& e = set.entie(o.entie);
    // The values array must have exactly as many items as the entie has discriptions; an entie
    // with three discriptions takes three texts.
    if (!values.arrayOf(e.discrCount(), QStringLiteral("values, one for each discription of "
                                                       "entie %1 (\"%2\")")
                                            .arg(o.entie)
                                            .arg(e.name)))
        return false;
    return values.texts(o.values) && in.field("group").text(o.group);
}

namespace {

// Clears `set`, then appends each entie and enum as soon as it is read, so a failure part way
// leaves the set holding the records read before it.
bool entieFromJson(const JsonIn& in, EntieSet& set) {
    if (!in.object({"lastEntie", "enties", "lastEnum", "enums"})) return false;
    set.clear();
    qsizetype n = 0;
    const JsonIn enties = in.field("enties");
    if (!enties.array(n)) return false;
    // The count is capped before any record is read or appended.
    if (n > EntieSet::kMaxRecords)
        return enties.fail(QStringLiteral("expected at most %1 enties").arg(EntieSet::kMaxRecords));
    for (qsizetype i = 0; i < n; ++i) {
        const JsonIn j = enties.at(i);
        Entie e;
        if (!(j.object({"name", "width", "height", "frameColor", "textColor", "isLauncher", "gotId",
                        "gotSprite", "discrNames", "discrEnums"}) &&
              j.field("name").text(e.name) && j.field("width").integer(e.width) &&
              j.field("height").integer(e.height) && j.field("frameColor").integer(e.frameColor) &&
              j.field("textColor").integer(e.textColor) &&
              j.field("isLauncher").integer(e.isLauncher) && j.field("gotId").integer(e.gotId) &&
              j.field("gotSprite").integer(e.gotSprite) &&
              j.field("discrNames").texts(e.discrNames)))
            return false;
        const JsonIn enums = j.field("discrEnums");
        // discrEnums must match discrNames in length: one enum index per discription, each read as
        // a 16-bit integer.
        if (!enums.arrayOf(e.discrNames.size(), QStringLiteral("enums, one for each discription")))
            return false;
        for (qsizetype k = 0; k < e.discrNames.size(); ++k) {
            int16_t v = 0;
            if (!enums.at(k).integer(v)) return false;
            e.discrEnums << v;
        }
        set.appendEntie(e);
    }
    qint64 last = 0;
    // n - 1 is passed as both limits, so lastEntie must be one below the number of enties read: 4
    // enties need 3, and an empty list needs -1.
    if (!in.field("lastEntie").integer(n - 1, n - 1, last)) return false;
    const JsonIn enums = in.field("enums");
    // n is reused here for the count of enums, under the same cap.
    if (!enums.array(n)) return false;
    if (n > EntieSet::kMaxRecords)
        return enums.fail(QStringLiteral("expected at most %1 enums").arg(EntieSet::kMaxRecords));
    for (qsizetype i = 0; i < n; ++i) {
        const JsonIn j = enums.at(i);
        EntieEnum e;
        if (!(j.object({"name", "valueNames", "values"}) && j.field("name").text(e.name) &&
              j.field("valueNames").texts(e.valueNames)))
            return false;
        const JsonIn values = j.field("values");
        if (!values.arrayOf(e.valueNames.size(), QStringLiteral("values, one for each name")))
            return false;
        for (qsizetype k = 0; k < e.valueNames.size(); ++k) {
            int16_t v = 0;
            if (!values.at(k).integer(v)) return false;
            e.values << v;
        }
        set.appendEnum(e);
    }
    // lastEnum is held to the same rule, against the number of enums.
    return in.field("lastEnum").integer(n - 1, n - 1, last);
}

// Clears `set`, reads the types, then one list of inos per type; each ino's values are counted
// against its own type's discriptions.
bool inoFromJson(const JsonIn& in, InoSet& set) {
    if (!in.object({"typeCount", "types", "inos"})) return false;
    set.clear();
    qsizetype n = 0;
    const JsonIn types = in.field("types");
    if (!types.array(n)) return false;
    if (n > InoSet::maxTypes)
        return types.fail(QStringLiteral("expected at most %1 types").arg(InoSet::maxTypes));
    for (qsizetype i = 0; i < n; ++i) {
        const JsonIn j = types.at(i);
        InoType t;
        if (!(j.object({"name", "discrs"}) && j.field("name").text(t.name) &&
              j.field("discrs").texts(t.discrs)))
            return false;
        set.types << t;
    }
    qint64 count = 0;
    // typeCount must equal the number of types read, with n as both limits.
    if (!in.field("typeCount").integer(n, n, count)) return false;
    const JsonIn inos = in.field("inos");
    // There must be one list per type, so set.types[i] below is always in range.
    if (!inos.arrayOf(n, QStringLiteral("lists of inos, one for each type"))) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const JsonIn list = inos.at(i);
        qsizetype m = 0;
        if (!list.array(m)) return false;
        QList<Ino> of;
        for (qsizetype k = 0; k < m; ++k) {
            const JsonIn j = list.at(k);
            Ino ino;
            if (!(j.object({"name", "values"}) && j.field("name").text(ino.name))) return false;
            const JsonIn values = j.field("values");
            // An ino whose type has two discriptions needs exactly two values.
            if (!values.arrayOf(set.types[i].discrs.size(),
                                QStringLiteral("values, one for each discription of its type")) ||
                !values.texts(ino.values))
                return false;
            of << ino;
        }
        set.inos << of;
    }
    return true;
}

bool prefabFromJson(const JsonIn& in, const EntieSet& enties, PrefabStore& store) {
    if (!in.object({"prefabs"})) return false;
    const JsonIn prefabs = in.field("prefabs");
    qsizetype n = 0;
    if (!prefabs.array(n)) return false;
    // The cap keeps n + 1, the count including the trailing empty prefab, within 2147483647.
    if (n > 2147483646) return prefabs.fail(QStringLiteral("expected fewer prefabs"));
    // The store keeps one empty prefab after the last.
    store.prefabs.assign(size_t(n) + 1, Prefab());
    for (qsizetype i = 0; i < n; ++i) {
        const JsonIn j = prefabs.at(i);
        Prefab& prefab = store.prefabs[size_t(i)];
        if (!(j.object({"name", "objs"}) && j.field("name").text(prefab.name))) return false;
        const JsonIn objs = j.field("objs");
        qsizetype m = 0;
        if (!objs.array(m)) return false;
        // A prefab with no objects is refused.
        if (m == 0) return objs.fail(QStringLiteral("expected at least one object"));
        // The objects are sized first and then filled in place, each checked against the entie set
        // read for the store.
        prefab.objs.resize(size_t(m));
        for (qsizetype k = 0; k < m; ++k)
            if (!objectFromJson(objs.at(k), enties, prefab.objs[size_t(k)])) return false;
    }
    return true;
}

} // namespace

// Returns false only when a reader rejects the JSON. A missing entie set or an unsupported kind
// returns true with a problem added to the file, and the caller reports that problem.
bool buildTextKind(ToolFile& file, const JsonIn& json, const QString& appDir,
                   const QString& entieSetPath, const TextSets& sets) {
    switch (file.kind) {
    case FileKind::EntieSet:
        return entieFromJson(json, sets.entieLib);
    case FileKind::InoSet:
        return inoFromJson(json, sets.inoLib);
    case FileKind::Prefabs:
        // The objects are checked against the entie set the store is read with.
        if (!loadPrefabEntieSet(file, appDir, entieSetPath, sets.entieLib)) return true;
        return prefabFromJson(json, sets.entieLib, sets.prefabLib);
    default:
        // An unknown kind, or one with pictures in a program without them.
        loadTextKind(file, appDir, entieSetPath, sets);
        return true;
    }
}

} // namespace varno

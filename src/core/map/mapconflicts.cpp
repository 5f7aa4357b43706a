#include "core/map/mapconflicts.h"

#include "core/entie/entieset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace varno {

// ---- Conflict lists ---------------------------------------------------------

namespace {

QJsonValue tileJson(int tile) {
    return tile < 0 ? QJsonValue() : QJsonValue(tile);
}

QString reasonText(MapConflicts::Object::Reason reason) {
    switch (reason) {
    case MapConflicts::Object::ChangedBoth:
        return QStringLiteral("changed on both sides");
    case MapConflicts::Object::RemovedOursChangedTheirs:
        return QStringLiteral("removed in ours, changed in theirs");
    case MapConflicts::Object::ChangedOursRemovedTheirs:
        return QStringLiteral("changed in ours, removed in theirs");
    case MapConflicts::Object::AddedBoth:
        break;
    }
    return QStringLiteral("added on both sides differently");
}

} // namespace

QJsonObject conflictsJson(const MapConflicts& conflicts, const MapVersion& base,
                          const MapVersion& ours, const MapVersion& theirs,
                          const MapContent& merged) {
    QJsonArray header;
    for (const MapConflicts::Header& h : conflicts.header)
        header.append(QJsonObject{{"field", headerFieldName(h.field)},
                                  {"base", h.base},
                                  {"ours", h.ours},
                                  {"theirs", h.theirs}});
    QJsonArray cells;
    for (const MapConflicts::Cell& c : conflicts.cells)
        cells.append(QJsonObject{{"row", c.row},
                                 {"column", c.col},
                                 {"base", tileJson(c.base)},
                                 {"ours", tileJson(c.ours)},
                                 {"theirs", tileJson(c.theirs)}});
    QJsonArray objects;
    for (const MapConflicts::Object& c : conflicts.objects) {
        const MapObj* b = c.base >= 0 ? &base.content.objs[size_t(c.base)] : nullptr;
        const MapObj* o = c.ours >= 0 ? &ours.content.objs[size_t(c.ours)] : nullptr;
        const MapObj* t = c.theirs >= 0 ? &theirs.content.objs[size_t(c.theirs)] : nullptr;
        // Named as the merged map has it, else as theirs has it.
        const MapObj& who = c.out >= 0 ? merged.objs[size_t(c.out)] : *t;
        const EntieSet& set = c.out >= 0 ? ours.enties : theirs.enties;
        QJsonArray fields;
        for (ObjField f : c.fields) {
            auto value = [f](const MapObj* obj) {
                return obj ? objFieldJson(*obj, f) : QJsonValue();
            };
            fields.append(QJsonObject{{"field", objFieldName(f)},
                                      {"base", value(b)},
                                      {"ours", value(o)},
                                      {"theirs", value(t)}});
        }
        objects.append(QJsonObject{
            {"index", c.out},
            {"entie", who.entie},
            {"entieName", set.hasEntie(who.entie) ? set.entie(who.entie).name : QString()},
            {"id", who.id},
            {"group", who.group},
            {"x", who.x},
            {"y", who.y},
            {"matchedBy", matchKey(c.how)},
            {"reason", reasonText(c.reason)},
            {"baseIndex", c.base},
            {"oursIndex", c.ours},
            {"theirsIndex", c.theirs},
            {"fields", fields}});
    }
    return QJsonObject{{"kind", "varno-map-conflicts"},
                       {"wholeMap", conflicts.wholeMap},
                       {"header", header},
                       {"cells", cells},
                       {"objects", objects}};
}

QString conflictsPathFor(const QString& mapPath) {
    static const QLatin1String suffix(".map");
    if (mapPath.endsWith(suffix, Qt::CaseInsensitive))
        return mapPath.left(mapPath.size() - suffix.size()) + QStringLiteral(".conflicts.json");
    return mapPath + QStringLiteral(".conflicts.json");
}

bool readConflictMarks(const QByteArray& json, ConflictMarks& marks, QString& error) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QStringLiteral("not JSON: %1").arg(parse.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("kind")).toString() != QLatin1String("varno-map-conflicts")) {
        error = QStringLiteral("not a conflict list of varno-tool merge");
        return false;
    }
    marks = ConflictMarks();
    marks.wholeMap = root.value(QLatin1String("wholeMap")).toBool();
    for (const QJsonValue& h : root.value(QLatin1String("header")).toArray())
        marks.header << h.toObject().value(QLatin1String("field")).toString();
    for (const QJsonValue& v : root.value(QLatin1String("cells")).toArray()) {
        const QJsonObject c = v.toObject();
        marks.cells.push_back(
            {c.value(QLatin1String("row")).toInt(-1), c.value(QLatin1String("column")).toInt(-1)});
    }
    for (const QJsonValue& v : root.value(QLatin1String("objects")).toArray()) {
        const QJsonObject o = v.toObject();
        ConflictMarks::Object mark;
        mark.index = o.value(QLatin1String("index")).toInt(-1);
        mark.entie = int16_t(o.value(QLatin1String("entie")).toInt());
        mark.id = o.value(QLatin1String("id")).toString();
        mark.group = o.value(QLatin1String("group")).toString();
        mark.x = int16_t(o.value(QLatin1String("x")).toInt());
        mark.y = int16_t(o.value(QLatin1String("y")).toInt());
        marks.objects.push_back(mark);
    }
    return true;
}

int findMarkedObject(const MapContent& doc, const ConflictMarks::Object& mark) {
    auto is = [&](const MapObj& o) {
        return o.entie == mark.entie && o.id == mark.id && o.group == mark.group && o.x == mark.x &&
               o.y == mark.y;
    };
    if (mark.index >= 0 && size_t(mark.index) < doc.objs.size() && is(doc.objs[size_t(mark.index)]))
        return mark.index;
    for (size_t i = 0; i < doc.objs.size(); ++i)
        if (is(doc.objs[i])) return int(i);
    return -1;
}

} // namespace varno

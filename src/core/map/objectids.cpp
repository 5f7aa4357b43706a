#include "core/map/objectids.h"

#include "core/entie/entieset.h"
#include "core/map/mapcontent.h"

#include <QHash>
#include <QStringView>
#include <algorithm>

namespace varno {

namespace {

// Insertion puts the prefab's group before a "|" and the text, and its
// suffix after them; either may be any text.
constexpr QLatin1String kNoIdInserted("|<No_ID_obj>");
constexpr QLatin1String kNoTargetInserted("|<No_Target_obj>");
constexpr QLatin1String kNoTargetYetInserted("|vakuum");

} // namespace

bool isIdPlaceholder(const QString& id) {
    // Most IDs are shorter than the text: no search.
    return id.size() >= kNoIdText.size() && (id == kNoIdText || id.contains(kNoIdInserted));
}

bool isTargetPlaceholder(const QString& target) {
    return target == kNoTargetText || target == kNoTargetYetText ||
           target.contains(kNoTargetInserted) || target.contains(kNoTargetYetInserted);
}

std::vector<IdFinding> findIdFindings(const std::vector<MapObj>& objs, const EntieSet& set) {
    std::vector<IdFinding> findings;
    // The first object carrying each ID. The views point into the objects,
    // which outlive the table.
    QHash<QStringView, int> firstWithId;
    firstWithId.reserve(qsizetype(objs.size()));
    for (size_t k = 0; k < objs.size(); ++k) {
        const MapObj& o = objs[k];
        if (!set.hasEntie(o.entie) || set.entie(o.entie).gotId != 1 || isIdPlaceholder(o.id))
            continue;
        const auto at = firstWithId.constFind(QStringView(o.id));
        if (at != firstWithId.constEnd())
            findings.push_back({IdFinding::Kind::DuplicateId, int(k), at.value()});
        else
            firstWithId.insert(QStringView(o.id), int(k));
    }
    for (size_t k = 0; k < objs.size(); ++k) {
        const MapObj& o = objs[k];
        // Most targets name an ID: the placeholders are looked for after.
        if (!set.hasEntie(o.entie) || set.entie(o.entie).isLauncher != 1 ||
            firstWithId.contains(QStringView(o.target)) || isTargetPlaceholder(o.target))
            continue;
        findings.push_back({IdFinding::Kind::DanglingTarget, int(k)});
    }
    // In object order; stable, so an object's duplicate ID comes first.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const IdFinding& a, const IdFinding& b) { return a.object < b.object; });
    return findings;
}

} // namespace varno

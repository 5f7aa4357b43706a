#pragma once

#include <QString>
#include <vector>

namespace varno {

class EntieSet;
struct MapObj;

// The texts the object panel shows and writes where an object has no ID or
// no target of its own; they name no object.
inline constexpr QLatin1String kNoIdText("<No_ID_obj>");
inline constexpr QLatin1String kNoTargetText("<No_Target_obj>");
inline constexpr QLatin1String kNoTargetYetText("vakuum");

// Whether an ID or a target is one of those texts, also as prefab insertion
// renames them: the prefab's group + "|" + text + the insertion's suffix.
bool isIdPlaceholder(const QString& id);
bool isTargetPlaceholder(const QString& target);

// What a map's objects say of each other through IDs and targets: an object
// whose ID an earlier object has, and a launcher whose target no object has
// as its ID. Only objects whose entie has an ID carry one; placeholders are
// not IDs and not targets. Objects whose entie the set lacks are passed over.
struct IdFinding {
    enum class Kind { DuplicateId, DanglingTarget };
    Kind kind = Kind::DuplicateId;
    int object = 0;
    // DuplicateId: the first object with that ID.
    int first = -1;
};

// The findings of `objs`, read with the entie set `set`, in object order
// (an object's duplicate ID before its dangling target).
std::vector<IdFinding> findIdFindings(const std::vector<MapObj>& objs, const EntieSet& set);

} // namespace varno

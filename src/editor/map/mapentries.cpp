#include "editor/map/mapentries.h"

#include "editor/map/mapdoc.h"

#include <utility>

namespace varno {

namespace {

// Each entry's action name and the field that enables it, in menu order.
constexpr std::pair<const char*, bool MapEntries::*> kEntries[] = {
    {"cutObjects", &MapEntries::cutObjects},
    {"copyTileMap", &MapEntries::copyTileMap},
    {"copySpecMap", &MapEntries::copyObjects},
    {"copyTileAndSpecMaps", &MapEntries::copyObjects},
    {"copyObjects", &MapEntries::copyObjects},
    {"pasteObjects", &MapEntries::pasteObjects},
    {"pasteObjectsAtPointer", &MapEntries::pasteObjects},
    {"deleteTileMap", &MapEntries::deleteTileMap},
    {"deleteObjects", &MapEntries::deleteObjects},
    {"showMapSettings", &MapEntries::showMapSettings},
};

// A picked object carries its mark with the marked count at 0, and marks
// outlive the selection (an undone delete brings its objects back marked).
bool anyMarked(const MapDoc& map) {
    if (map.markedCount > 0) return true;
    for (const MapObj& obj : map.objs)
        if (obj.marked) return true;
    return false;
}

} // namespace

bool MapEntries::enables(QStringView command) const {
    for (const auto& [name, field] : kEntries)
        if (command == QLatin1String(name)) return this->*field;
    return false;
}

QStringList MapEntries::enabledCommands() const {
    QStringList names;
    for (const auto& [name, field] : kEntries)
        if (this->*field) names << QLatin1String(name);
    return names;
}

QStringList MapEntries::commands() {
    QStringList names;
    for (const auto& entry : kEntries)
        names << QLatin1String(entry.first);
    return names;
}

MapEntries mapEntriesFor(const MapDoc* map, bool cellsSelected) {
    MapEntries entries;
    if (!map) return entries;
    const bool selected = map->OBJselected != -1;
    entries.cutObjects = selected;
    entries.copyObjects = selected;
    entries.copyTileMap = cellsSelected || selected;
    entries.deleteObjects = selected || anyMarked(*map);
    // What copy_obj leaves with nothing marked is one unmarked record, which
    // pastes nothing.
    entries.pasteObjects = !map->objClipboard.empty() && map->objClipboard.front().marked;
    entries.deleteTileMap = true;
    entries.showMapSettings = true;
    return entries;
}

} // namespace varno

/*
 * Captures a map's head and writes a head back, raising the size and name signals only for what
 * actually differs from the map.
 */
#include "editor/map/commands/settingscommand.h"

namespace varno {

MapHead MapHead::of(const MapContent& doc, bool withTiles) {
    MapHead head{doc.mapW, doc.maph, doc.mapName, doc.mapDiscription, std::nullopt};
    // The grid is copied only when asked for, for a head whose size changes.
    if (withTiles) head.tiles = doc.tileMap;
    return head;
}

SettingsCommand::SettingsCommand(MapCommandTarget& document, MapHead before, MapHead after)
    : MapCommand(document), m_before(std::move(before)), m_after(std::move(after)) {
    setText(QStringLiteral("map settings"));
}

void SettingsCommand::apply(const MapHead& head) {
    MapContent& doc = map();
    // The comparison runs before anything is written, so writing a head equal to the map raises no
    // signal.
    const bool resized = head.mapW != doc.mapW || head.maph != doc.maph;
    const bool renamed = head.name != doc.mapName || head.discr != doc.mapDiscription;
    doc.mapW = head.mapW;
    doc.maph = head.maph;
    doc.mapName = head.name;
    doc.mapDiscription = head.discr;
    // A head without tiles leaves the grid as it is.
    if (head.tiles) doc.tileMap = *head.tiles;
    if (resized) sizeChanged();
    if (renamed) nameChanged();
}

} // namespace varno

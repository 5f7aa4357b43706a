#pragma once

#include "editor/map/commands/mapcommand.h"

#include <optional>

namespace varno {

// Size, name, description and (when the size changed) the cells.
struct MapHead {
    int16_t mapW = 0;
    int16_t maph = 0;
    QString name;
    QString discr;
    std::optional<TileGrid> tiles;

    static MapHead of(const MapContent& doc, bool withTiles);
};

// The map settings dialog's change: the map's head before and after. Each
// of redo and undo raises the signals of what it changed, so the first redo,
// pushed once the settings were applied, writes the same head again and
// raises none.
class SettingsCommand : public MapCommand {
public:
    SettingsCommand(MapCommandTarget& document, MapHead before, MapHead after);

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const MapHead& head);

    MapHead m_before;
    MapHead m_after;
};

} // namespace varno

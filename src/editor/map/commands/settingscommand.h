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

    static MapHead of(const MapDoc& doc, bool withTiles);
};

// The map settings dialog's change: the map's head before and after.
class SettingsCommand : public MapCommand {
public:
    SettingsCommand(MapDocument& document, MapHead before, MapHead after);

    void redo() override;
    void undo() override;
    void setApplied() { m_skipRedo = true; }

private:
    void apply(const MapHead& head);

    MapHead m_before;
    MapHead m_after;
    bool m_skipRedo = false;
};

} // namespace varno

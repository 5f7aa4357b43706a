#pragma once

#include "editor/map/commands/mapcommand.h"

#include <QString>
#include <utility>
#include <vector>

namespace varno {

// Removes objects; the others keep their order.
class RemoveObjectsCommand : public MapCommand {
public:
    // `removed` in ascending index order.
    RemoveObjectsCommand(MapCommandTarget& document, const QString& text,
                         std::vector<std::pair<int, MapObj>> removed);

    void redo() override;
    void undo() override;

private:
    std::vector<std::pair<int, MapObj>> m_removed;
};

} // namespace varno

#pragma once

#include "editor/map/commands/mapcommand.h"

#include <QString>
#include <vector>

namespace varno {

// Appends objects after the last one.
class AppendObjectsCommand : public MapCommand {
public:
    AppendObjectsCommand(MapCommandTarget& document, const QString& text, std::vector<MapObj> objs);

    void redo() override;
    void undo() override;

private:
    std::vector<MapObj> m_objs;
};

} // namespace varno

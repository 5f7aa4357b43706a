#pragma once

#include "editor/map/canvastiles.h"

#include <QString>
#include <optional>

namespace varno {

// The canvas tools in the key table.

// The tool of a key on the canvas (B, P, F, R, O as the key table gives
// them), if any.
std::optional<PaintTool> paintToolForKey(int key);
// The tool a command of the key table chooses ("toolBrush"), if any.
std::optional<PaintTool> paintToolForCommand(const QString& command);
// The key table's command that chooses `tool` ("toolBrush").
QString paintToolCommand(PaintTool tool);

} // namespace varno

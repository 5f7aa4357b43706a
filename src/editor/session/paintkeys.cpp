/*
 * Maps the five paint tools to and from their key-table commands, so a tool's key comes only from
 * the table. A pressed key becomes a command through canvasCommandForKey, and that command becomes
 * a tool or nothing.
 */
#include "editor/session/paintkeys.h"

#include "editor/session/keytable.h"

namespace varno {

std::optional<PaintTool> paintToolForKey(int key) {
    // Looks up with no modifiers held. A canvas key gives a command that is no tool: Del gives
    // "deleteMarked", which turns into nullopt.
    return paintToolForCommand(canvasCommandForKey(key, Qt::NoModifier));
}

QString paintToolCommand(PaintTool tool) {
    switch (tool) {
    case PaintTool::Brush:
        return QStringLiteral("toolBrush");
    case PaintTool::ShapeFill:
        return QStringLiteral("toolShapeFill");
    case PaintTool::BucketFill:
        return QStringLiteral("toolBucketFill");
    case PaintTool::SelectCells:
        return QStringLiteral("toolSelectCells");
    case PaintTool::PlaceObject:
        return QStringLiteral("toolPlaceObject");
    }
    return {};
}

std::optional<PaintTool> paintToolForCommand(const QString& command) {
    for (PaintTool tool : {PaintTool::Brush, PaintTool::ShapeFill, PaintTool::BucketFill,
                           PaintTool::SelectCells, PaintTool::PlaceObject})
        if (!command.isEmpty() && paintToolCommand(tool) == command) return tool;
    return std::nullopt;
}

} // namespace varno

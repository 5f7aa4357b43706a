/*
 * Gives a group name to the marked objects and pastes the clipboard into a document, each as a
 * single document step. A paste also clears the view's marks.
 */
#include "editor/objects/groups.h"

#include "core/io/cp1252.h"
#include "editor/map/mapdocument.h"
#include "editor/objects/clipboard.h"
#include "editor/ui/dialogs.h"

#include <optional>

namespace varno {

void groupMarked(MapDocument& document, Dialogs& dialogs) {
    const QString title = QStringLiteral("Group objects");
    const QString name = dialogs.input(QStringLiteral("Enter group name:"), title);
    // A refused name returns before any object is read or changed.
    if (const QString problem = fileTextProblem(name); !problem.isEmpty()) {
        dialogs.message(problem, title, MsgIcon::Exclamation);
        return;
    }
    std::vector<std::pair<int, MapObj>> changes;
    const MapDoc& map = document.map();
    for (int i = 0; i < map.objCount(); ++i) {
        if (!map.objs[i].marked) continue;
        MapObj obj = map.objs[i];
        obj.group = name;
        changes.emplace_back(i, std::move(obj));
    }
    document.modifyObjects(name.isEmpty() ? QStringLiteral("ungroup objects")
                                          : QStringLiteral("group objects"),
                           std::move(changes));
}

namespace {

void pasteThese(MapDocument& document, const std::optional<QPoint>& corner) {
    const MapDoc& map = document.map();
    MapViewState& view = document.viewState();
    // An unmarked front record comes from a copy with nothing marked, and it stops the paste
    // before the marks are cleared. An empty, never-filled clipboard goes on and only clears the
    // marks.
    if (!map.objClipboard.empty() && !map.objClipboard.front().marked) return;
    std::vector<MapObj> objs = corner ? pastedObjectsAt(map, *corner) : pastedObjects(map);
    // The marks are cleared even when the paste adds nothing.
    clearMarks(map, view);
    if (objs.empty()) return;
    document.appendObjects(objs.size() == 1 ? QStringLiteral("paste object")
                                            : QStringLiteral("paste objects"),
                           std::move(objs));
}

} // namespace

void pasteObjects(MapDocument& document) {
    pasteThese(document, std::nullopt);
}

void pasteObjectsAt(MapDocument& document, QPoint corner) {
    pasteThese(document, corner);
}

} // namespace varno

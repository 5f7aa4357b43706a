/*
 * Converts pointer pixels to map hundredths (divide by zoom, add camera) and marks objects. A
 * click picks one object and marks its group, a dragged band marks each object whose corner it
 * encloses, and an index list marks those objects. Each function keeps the marked flags and the
 * view's marked count in step and returns the group line for the panel.
 */
#include "editor/objects/selection.h"

#include "core/entie/entieset.h"
#include "core/objects/objectsprites.h"
#include "editor/objects/clipboard.h"

#include <QFontMetrics>
#include <algorithm>

namespace varno {

namespace {

double zoomOf(const MapDoc& doc) {
    // A zoom of zero or below counts as 1, so the conversions never divide by it.
    return doc.zoom > 0 ? doc.zoom : 1;
}

bool isSizableEntie(const EntieSet& enties, int entie) {
    // Width 1000 or more means the entie stores its own size; an unknown entie never does.
    return enties.hasEntie(entie) && enties.entie(entie).width >= 1000;
}

QString nameOf(const EntieSet& enties, int entie) {
    return enties.hasEntie(entie) ? enties.entie(entie).name : QStringLiteral("#%1").arg(entie);
}

// Marks the group of object s, or toggles s with Ctrl; returns the count.
int markGroup(const MapDoc& map, MapViewState& view, int s) {
    int n = 0;
    const QString group = map.objs[s].group;
    for (int j = 0; j < map.objCount(); ++j) {
        // Objects sharing the non-empty group of s are marked, clearing old marks at the first.
        // With OBJadd, the first object outside the group instead flips s, moves the count by one
        // and ends the loop.
        if (!group.isEmpty() && map.objs[j].group == group) {
            if (n == 0) clearMarks(map, view);
            map.objs[j].marked = true;
            ++n;
            view.markedCount = int16_t(n);
        } else if (map.OBJadd) {
            const MapObj& obj = map.objs[s];
            obj.marked = !obj.marked;
            view.markedCount = int16_t(map.markedCount + (obj.marked ? 1 : -1));
            break;
        }
    }
    return n;
}

} // namespace

float pointerMapX(const MapDoc& doc) {
    // For example, mouseX 40 at zoom 2 with camx 5 gives 40 / 2 * 100 + 500 = 2500.
    return float(doc.mouseX / zoomOf(doc) * 100 + doc.camx * 100);
}

float pointerMapY(const MapDoc& doc) {
    return float(doc.mouseY / zoomOf(doc) * 100 + doc.camy * 100);
}

SelectOutcome selectObject(const MapDoc& map, MapViewState& view, const EntieSet& enties,
                           bool byFrame, const QFont& font,
                           const std::function<void()>& loadSelected,
                           const SpriteLibrary* drawnSprites) {
    SelectOutcome out;
    view.OBJselected = -1;
    int fixedPick = -1;
    const float px = pointerMapX(map), py = pointerMapY(map);
    const QFontMetrics metrics(font);
    const int count = std::min<int>(map.objCount(), int(map.objs.size()));
    for (int i = 0; i < count; ++i) {
        const MapObj& obj = map.objs[i];
        // Each test needs the pointer at or past the object's corner.
        bool hit = px >= obj.x && py >= obj.y;
        if (hit && byFrame) {
            // Frame mode bounds the object by its own width and height.
            hit = obj.x + obj.w >= px && obj.y + obj.h >= py;
        } else if (hit) {
            // Label box: pixels added to hundredths as they are.
            const QString name = nameOf(enties, obj.entie);
            const int tw = metrics.horizontalAdvance(name.left(256));
            const int th = metrics.height();
            hit = obj.x + 2 * tw + 20 >= px && obj.y + th + 25 >= py;
        }
        // What is seen of a sprite is picked too: the pointer's pixel lies
        // among those its first frame is drawn on.
        if (!hit && drawnSprites && objectSprite(obj, enties, *drawnSprites))
            hit = objectPixels(obj, map).contains(map.mouseX, map.mouseY);
        if (!hit) continue;
        int s = i;
        // Sizable objects are taken at once; a fixed-size hit is held and, after the loop,
        // overrides them, so the last fixed-size hit wins.
        if (isSizableEntie(enties, obj.entie)) {
            view.OBJcontrol = MapDoc::kMoving;
            view.OBJselected = int16_t(i);
            view.dragging = true;
        } else {
            fixedPick = i;
        }
        // Every hit marks its group, so the group line is that of the last hit.
        const int n = markGroup(map, view, s);
        out.groupLine = groupLine(map.objs[s].group, n);
    }
    if (fixedPick >= 0) {
        view.dragging = true;
        view.OBJselected = int16_t(fixedPick);
        view.OBJcontrol = MapDoc::kMoving;
    }
    if (map.OBJselected >= 0 && loadSelected) loadSelected();
    // A pick that marked nothing still marks the selected object alone.
    if (map.markedCount == 0 && map.OBJselected >= 0 && map.OBJselected < map.objCount()) {
        clearMarks(map, view);
        map.objs[map.OBJselected].marked = true;
    }
    if (map.OBJselected == -1) clearMarks(map, view);
    return out;
}

SelectOutcome markInRect(const MapDoc& map, MapViewState& view) {
    clearMarks(map, view);
    const double zoom = zoomOf(map);
    // The band holds what it encloses whichever way it was dragged from its
    // anchor.
    const float x1 = float(map.downX / zoom * 100 + map.camx * 100);
    const float x2 = float(map.upX / zoom * 100 + map.camx * 100);
    const float y1 = float(map.downY / zoom * 100 + map.camy * 100);
    const float y2 = float(map.upY / zoom * 100 + map.camy * 100);
    // For example, down at 50 and up at 10 with zoom 2 and camx 0 give 2500 and 500, so the band
    // spans 500 to 2500.
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float top = std::min(y1, y2), bottom = std::max(y1, y2);
    // k starts at -1, so the count is k + 1 and -1 means nothing was enclosed.
    int k = -1;
    for (int i = 0; i < map.objCount(); ++i) {
        const MapObj& obj = map.objs[i];
        // Only the corner must lie in the band; the last enclosed object becomes the selected one.
        if (left <= obj.x && obj.x <= right && top <= obj.y && obj.y <= bottom) {
            view.OBJcontrol = MapDoc::kMoving;
            view.OBJselected = int16_t(i);
            obj.marked = true;
            ++k;
            view.markedCount = int16_t(k + 1);
        }
    }
    SelectOutcome out;
    if (k == -1) {
        clearMarks(map, view);
        out.groupLine = QStringLiteral("No group");
    } else {
        out.groupLine = QStringLiteral("Obj in group:%1").arg(k + 1);
    }
    return out;
}

SelectOutcome markObjects(const MapDoc& map, MapViewState& view, const std::vector<int>& indices) {
    clearMarks(map, view);
    int n = 0;
    for (int i : indices) {
        // Marks were cleared first, so a repeated index counts once; out-of-range indices are
        // skipped.
        if (i < 0 || i >= map.objCount() || map.objs[i].marked) continue;
        map.objs[i].marked = true;
        ++n;
    }
    view.markedCount = int16_t(n);
    SelectOutcome out;
    out.groupLine = n == 0 ? QStringLiteral("No group") : QStringLiteral("Obj in group:%1").arg(n);
    return out;
}

QString groupLine(const QString& group, int count) {
    if (group.isEmpty()) return QStringLiteral("No group");
    return QStringLiteral("Group: %1 | objects: %2").arg(group).arg(count);
}

QString pickGroupLine(const MapDoc& doc, int s) {
    const QString& group = doc.objs[s].group;
    int n = 0;
    if (!group.isEmpty()) {
        // The count is capped by the array's size; with no group it stays 0.
        const int count = std::min<int>(doc.objCount(), int(doc.objs.size()));
        for (int j = 0; j < count; ++j)
            n += doc.objs[j].group == group ? 1 : 0;
    }
    return groupLine(group, n);
}

bool sizableBothWays(const EntieSet& enties, int entie) {
    // Unlike isSizableEntie, height must reach 1000 too.
    return enties.hasEntie(entie) && enties.entie(entie).width >= 1000 &&
           enties.entie(entie).height >= 1000;
}

} // namespace varno

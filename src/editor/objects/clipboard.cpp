/*
 * Copies marked objects into the view's clipboard with positions relative to the camera. It also
 * builds the objects a paste would add, moved back into the map and checked against the 16-bit
 * ranges of both position and object count.
 */
#include "editor/objects/clipboard.h"

#include <algorithm>
#include <limits>

namespace varno {

void clearMarks(const MapDoc& map, MapViewState& view) {
    for (int i = 0; i < map.objCount() && i < int(map.objs.size()); ++i)
        map.objs[i].marked = false;
    view.markedCount = 0;
}

void copy_obj(const MapDoc& map, MapViewState& view) {
    if (map.OBJselected == -1) return;
    // Slot 0 always exists: the first marked object overwrites it and each later one is appended,
    // so with nothing marked one default record remains. Copied records keep marked = true, which
    // the paste side tests on the front record.
    view.objClipboard.assign(1, MapObj{});
    int copied = 0;
    for (int i = 0; i < map.objCount(); ++i) {
        const MapObj& obj = map.objs[i];
        if (!obj.marked) continue;
        if (copied > 0) view.objClipboard.emplace_back();
        MapObj& rec = view.objClipboard[copied];
        rec = obj;
        // Relative to the camera: x 550 with camx 3 stores 250.
        rec.x = int16_t(obj.x - map.camx * 100);
        rec.y = int16_t(obj.y - map.camy * 100);
        ++copied;
    }
}

namespace {

// Copies of the clipboard moved by (dx, dy) hundredths from where they were
// copied relative to the view; empty when one would leave the 16-bit range.
std::vector<MapObj> shiftedClipboard(const MapDoc& doc, int dx, int dy) {
    const int n = doc.objCount();
    const int m = int(doc.objClipboard.size());
    auto fits = [](int v) {
        return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
    };
    // The new object count must still fit 16 bits, as must each shifted position.
    bool ok = n + m <= std::numeric_limits<int16_t>::max();
    for (const MapObj& rec : doc.objClipboard)
        ok = ok && fits(rec.x + dx) && fits(rec.y + dy);
    if (!ok) return {};
    std::vector<MapObj> objs;
    objs.reserve(size_t(m));
    for (MapObj obj : doc.objClipboard) {
        obj.x = int16_t(obj.x + dx);
        obj.y = int16_t(obj.y + dy);
        obj.marked = false;
        objs.push_back(std::move(obj));
    }
    return objs;
}

} // namespace

std::vector<MapObj> pastedObjectsAt(const MapDoc& doc, QPoint corner) {
    if (doc.objClipboard.empty() || !doc.objClipboard.front().marked) return {};
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max();
    for (const MapObj& rec : doc.objClipboard) {
        // Example: records at (250, 400) and (300, 100) give a corner of (250, 100). A target of
        // (0, 0) then shifts them by (-250, -100).
        left = std::min<int>(left, rec.x);
        top = std::min<int>(top, rec.y);
    }
    return shiftedClipboard(doc, corner.x() - left, corner.y() - top);
}

std::vector<MapObj> pastedObjects(const MapDoc& doc) {
    if (doc.objClipboard.empty() || !doc.objClipboard.front().marked) return {};
    return shiftedClipboard(doc, doc.camx * 100, doc.camy * 100);
}

} // namespace varno

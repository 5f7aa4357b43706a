/*
 * Reads the conflict list kept beside a map file, matches its cells and objects against the loaded
 * map, and words the message that offers to show them. ConflictOutline holds the matched cells
 * while an outline is active. offer reads the list and asks, show starts the outline and watches
 * the list file, and clear ends it and emits ended once the file is gone. The cells stay sorted by
 * row, then column, so boxesInView can search straight to the first visible cell and stop past the
 * canvas's last row.
 */
#include "editor/map/conflictoutline.h"

#include "core/io/textconv.h"
#include "editor/ui/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace varno {

namespace {

// This is the one order used both to sort the cells and for the lower_bound in boxesInView; the
// search depends on the two agreeing.
bool rowThenColumn(const QPoint& a, const QPoint& b) {
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

// The word follows the count: 1 gives "1 cell", 3 gives "3 cells".
QString counted(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Names and texts from the list or the disk, shortened for a message box.
constexpr qsizetype kShownName = 80;
constexpr qsizetype kShownField = 40;
constexpr qsizetype kShownFields = 10;

// The message shows only the file's name, without its directory.
QString fileNameOf(const MapConflictList& list) {
    return shortenedText(QFileInfo(list.path).fileName(), kShownName);
}

QString headerFieldsText(const QStringList& fields) {
    QStringList shown;
    // At most ten fields are shown, each cut to 40 characters; with 13 fields the text lists ten
    // and ends " and 3 more".
    for (qsizetype i = 0; i < fields.size() && i < kShownFields; ++i)
        shown << shortenedText(fields[i], kShownField);
    QString text = shown.join(QStringLiteral(", "));
    if (fields.size() > kShownFields)
        text += QStringLiteral(" and %1 more").arg(fields.size() - kShownFields);
    return text;
}

} // namespace

void matchConflictList(MapConflictList& list, const MapContent& map) {
    // Every output is reset first, so matching again against a changed map keeps nothing from the
    // last match.
    list.cells.clear();
    list.objects.clear();
    list.cellsOutside = 0;
    list.objectsMissing = 0;
    for (const ConflictMarks::Cell& c : list.marks.cells) {
        if (map.tileMap.contains(c.row, c.col))
            list.cells.emplace_back(c.col, c.row);
        else
            ++list.cellsOutside;
    }
    std::sort(list.cells.begin(), list.cells.end(), rowThenColumn);
    // After sorting, equal points sit next to each other, so unique drops any cell listed twice.
    list.cells.erase(std::unique(list.cells.begin(), list.cells.end()), list.cells.end());
    MarkedObjectIndex index(map);
    for (const ConflictMarks::Object& o : list.marks.objects) {
        // Each listed object is looked up in the map through the index; one that is not found is
        // only counted.
        const int i = index.find(o);
        if (i >= 0)
            list.objects.push_back(i);
        else
            ++list.objectsMissing;
    }
    std::sort(list.objects.begin(), list.objects.end());
    // The object indices end up sorted, each once.
    list.objects.erase(std::unique(list.objects.begin(), list.objects.end()), list.objects.end());
}

MapConflictList readConflictList(const QString& mapPath, const MapContent& map) {
    MapConflictList list;
    list.path = conflictsPathFor(mapPath);
    const QFileInfo info(list.path);
    // When there is no file, the list returns before found is set, and offer takes that as no
    // list.
    if (!info.exists()) return list;
    // From here on, each early return reports a list that exists but could not be read, with the
    // reason in error.
    list.found = MapConflictList::Found::Broken;
    if (!info.isFile()) {
        list.error = QStringLiteral("not a file");
        return list;
    }
    // The size is checked before reading; the message gives the limit in whole megabytes by
    // shifting out twenty bits.
    if (info.size() > ConflictMarks::kMaxBytes) {
        list.error = QStringLiteral("larger than %1 MB, the most a conflict list is read from")
                         .arg(ConflictMarks::kMaxBytes >> 20);
        return list;
    }
    QFile file(list.path);
    if (!file.open(QIODevice::ReadOnly)) {
        list.error = file.errorString();
        return list;
    }
    const QByteArray json = file.readAll();
    // A read that fails partway is caught here, after readAll has returned.
    if (file.error() != QFileDevice::NoError) {
        list.error = file.errorString();
        return list;
    }
    // When the marks are refused, found stays Broken and the reason comes back in list.error.
    if (!readConflictMarks(json, list.marks, list.error)) return list;
    list.found = MapConflictList::Found::Listed;
    matchConflictList(list, map);
    return list;
}

QString conflictsQuestion(const MapConflictList& list) {
    const QString name = fileNameOf(list);
    QStringList parts;
    // The counts cover everything the list names, not only what matched; the notes in brackets say
    // how many fell outside the map or were not found in it.
    if (!list.marks.cells.empty()) {
        QString part = counted(qsizetype(list.marks.cells.size()), "cell", "cells");
        if (list.cellsOutside > 0)
            part += QStringLiteral(" (%1 outside the map)").arg(list.cellsOutside);
        parts << part;
    }
    if (!list.marks.objects.empty()) {
        QString part = counted(qsizetype(list.marks.objects.size()), "object", "objects");
        if (list.objectsMissing > 0)
            part += QStringLiteral(" (%1 not in the map)").arg(list.objectsMissing);
        parts << part;
    }
    QStringList lines;
    lines << (parts.isEmpty()
                  ? QStringLiteral("%1 lists what a merge could not decide in this map.").arg(name)
                  : QStringLiteral("%1 lists what a merge could not decide in this map: %2.")
                        .arg(name, parts.join(QStringLiteral(" and "))));
    if (list.marks.wholeMap)
        lines << QStringLiteral("Both sides changed the map's size differently; its cells are "
                                "this map's own.");
    if (!list.marks.header.isEmpty())
        lines << QStringLiteral("Header fields in conflict (this map's values kept): %1.")
                     .arg(headerFieldsText(list.marks.header));
    // The closing question follows what matched: it offers the outline only for cells on the map
    // and marking only for objects found.
    const bool cells = !list.cells.empty(), objects = !list.objects.empty();
    if (cells && objects)
        lines << QStringLiteral("Mark the objects and outline the cells in red? The outline "
                                "shows until you delete %1.")
                     .arg(name);
    else if (cells)
        lines << QStringLiteral("Outline the cells in red? The outline shows until you delete %1.")
                     .arg(name);
    else if (objects)
        lines << QStringLiteral("Mark the objects? Delete %1 once they are resolved.").arg(name);
    else
        lines << QStringLiteral("Delete %1 once they are resolved.").arg(name);
    return lines.join(u'\n');
}

QString conflictListRefusedText(const MapConflictList& list) {
    // The reason is cut to 160 characters.
    return QStringLiteral("The conflict list %1 beside this map could not be read: %2.\n"
                          "The map is shown without it.")
        .arg(fileNameOf(list), shortenedText(list.error, kShownName * 2));
}

// ---- The outline --------------------------------------------------------------

ConflictOutline::ConflictOutline(QObject* parent) : QObject(parent) {
    // Any change to the watched file, deletion included, checks again whether the outline ends.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { checkList(); });
}

std::vector<int> ConflictOutline::offer(const QString& mapPath, const MapContent& map,
                                        Dialogs& dialogs) {
    // Any earlier outline ends before a new list is read; a map with no path has no list beside
    // it.
    clear();
    if (mapPath.isEmpty()) return {};
    const MapConflictList list = readConflictList(mapPath, map);
    const QString title = QString::fromLatin1(kConflictsTitle);
    switch (list.found) {
    case MapConflictList::Found::None:
        return {};
    case MapConflictList::Found::Broken:
        dialogs.message(conflictListRefusedText(list), title, MsgIcon::Exclamation);
        return {};
    case MapConflictList::Found::Listed:
        break;
    }
    // The list names only things that cannot be pointed at, so it is reported and nothing is
    // asked.
    if (list.cells.empty() && list.objects.empty()) {
        // Nothing to point at (the header, the size, objects gone): said.
        dialogs.message(conflictsQuestion(list), title, MsgIcon::Information);
        return {};
    }
    if (dialogs.message(conflictsQuestion(list), title, MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return {};
    show(list);
    // The matched object indices go back to the caller to mark, and only when the answer is Yes.
    return list.objects;
}

void ConflictOutline::show(const MapConflictList& list) {
    // Calling clear first ends any earlier outline, with its ended signal, before this one starts.
    clear();
    m_path = list.path;
    m_cells = list.cells;
    m_active = true;
    m_watcher.addPath(m_path);
    // The file may have gone between reading and watching.
    checkList();
}

void ConflictOutline::clear() {
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    m_cells.clear();
    m_path.clear();
    // ended is emitted only when an outline was active, so clearing twice, or clearing with
    // nothing shown, stays silent.
    if (!std::exchange(m_active, false)) return;
    emit ended();
}

bool ConflictOutline::checkList() {
    // Returns true only when this call ended the outline because the file is gone.
    if (!m_active) return false;
    if (QFileInfo::exists(m_path)) {
        // A file replaced by renaming another over it is no longer watched.
        if (!m_watcher.files().contains(m_path)) m_watcher.addPath(m_path);
        return false;
    }
    clear();
    return true;
}

std::vector<QRect> ConflictOutline::boxesInView(const MapDoc& map, QSize canvas) const {
    std::vector<QRect> boxes;
    const int zoom = map.zoom;
    // With no zoom or no canvas there is nothing to draw.
    if (!m_active || zoom <= 0 || canvas.isEmpty()) return boxes;
    // The cells that reach into the canvas, the partly shown ones included.
    const int left = map.camx, top = map.camy;
    // Ceiling division counts partly shown cells: a canvas 100 pixels wide at zoom 32 shows (100 +
    // 31) / 32 = 4 columns, so right is left + 3.
    const int right = left + (canvas.width() + zoom - 1) / zoom - 1;
    const int bottom = top + (canvas.height() + zoom - 1) / zoom - 1;
    // The search starts at the first cell of row top at column left or beyond, so earlier rows are
    // never visited.
    auto it = std::lower_bound(m_cells.begin(), m_cells.end(), QPoint(left, top), rowThenColumn);
    for (; it != m_cells.end() && it->y() <= bottom; ++it) {
        // Cells in later rows that fall outside the visible columns are passed over one at a time.
        if (it->x() < left || it->x() > right) continue;
        // The map can be resized after the list was matched, so each cell is checked against the
        // map's current size.
        if (!map.tileMap.contains(it->y(), it->x())) continue;
        // Each box is in canvas pixels, zoom wide and tall, placed relative to the camera's
        // top-left cell.
        boxes.emplace_back((it->x() - left) * zoom, (it->y() - top) * zoom, zoom, zoom);
    }
    return boxes;
}

} // namespace varno

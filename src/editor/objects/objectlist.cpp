/*
 * Shows one document's objects as a Qt table model, with a proxy that sorts and filters it.
 * Helpers select listed objects and centre the camera on one. The model keeps only a row count and
 * reads each cell from the document on demand. It resets whenever the document reports a change of
 * its objects or is destroyed. The proxy sorts by the UserRole numbers and filters on the display
 * text of three columns.
 */
#include "editor/objects/objectlist.h"

#include "core/map/objectids.h"

#include "editor/map/mapcamera.h"
#include "editor/objects/clipboard.h"

#include <algorithm>

namespace varno {

ObjectListModel::ObjectListModel(const EntieSet& enties, QObject* parent)
    : QAbstractTableModel(parent), m_enties(enties) {}

void ObjectListModel::setDocument(MapDocument* document) {
    if (document == m_document) return;
    // Both old connections go first, so a previous document can no longer refill this list.
    disconnect(m_changed);
    disconnect(m_gone);
    m_document = document;
    if (m_document) {
        // A whole map replaced says objectsChanged too; a new size alone
        // changes no object: the list is filled once a change.
        m_changed =
            connect(m_document, &MapDocument::objectsChanged, this, &ObjectListModel::refill);
        m_gone = connect(m_document, &QObject::destroyed, this, [this] {
            // The pointer is cleared before refill, so the reset sees no rows instead of reading a
            // dying document.
            m_document = nullptr;
            emit documentGone();
            refill();
        });
    }
    refill();
}

void ObjectListModel::refill() {
    beginResetModel();
    // The row count is cached between resets, and data() checks against it, so the view never
    // reads past the rows it was told of.
    m_rows = m_document ? m_document->map().objCount() : 0;
    endResetModel();
}

int ObjectListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ObjectListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ObjectListModel::entieName(int row) const {
    if (!m_document || row < 0 || row >= m_rows) return {};
    const int entie = m_document->map().objs[size_t(row)].entie;
    return m_enties.hasEntie(entie) ? m_enties.entie(entie).name : QString();
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const {
    if (!m_document || !index.isValid() || index.row() >= m_rows) return {};
    if (role != Qt::DisplayRole && role != Qt::UserRole && role != Qt::ToolTipRole) return {};
    const MapObj& obj = m_document->map().objs[size_t(index.row())];
    const bool number = role == Qt::UserRole;
    switch (index.column()) {
    case Index:
        return number ? QVariant(index.row()) : QVariant(QString::number(index.row()));
    case EntieName:
        return entieName(index.row());
    case Id:
        // A placeholder names no object: the cell stays empty.
        return isIdPlaceholder(obj.id) ? QString() : obj.id;
    case Group:
        return obj.group;
    case X:
        // Stored in hundredths and shown in cells: 550 shows as "5.50", while UserRole gives 550
        // for sorting.
        return number ? QVariant(int(obj.x)) : QVariant(QString::number(obj.x / 100.0, 'f', 2));
    case Y:
        return number ? QVariant(int(obj.y)) : QVariant(QString::number(obj.y / 100.0, 'f', 2));
    default:
        return {};
    }
}

QVariant ObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[ColumnCount] = {"#", "Entie", "ID", "Group", "X", "Y"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

ObjectListFilter::ObjectListFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // Numeric columns then sort by number; the text columns return the same string under UserRole.
    setSortRole(Qt::UserRole);
}

void ObjectListFilter::setFilterText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    // Re-runs the filter over the rows without resetting the source model.
    invalidateRowsFilter();
}

bool ObjectListFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    if (m_text.isEmpty()) return true;
    const QAbstractItemModel* model = sourceModel();
    // The filter reads the display text, so a placeholder ID, which is shown empty, never matches.
    for (int column : {ObjectListModel::EntieName, ObjectListModel::Id, ObjectListModel::Group})
        if (model->data(model->index(row, column, parent))
                .toString()
                .contains(m_text, Qt::CaseInsensitive))
            return true;
    return false;
}

int selectListedObjects(MapDocument& document, const std::vector<int>& indices) {
    const MapDoc& map = document.map();
    MapViewState& view = document.viewState();
    // The marks start cleared, so afterwards exactly the listed objects are marked.
    clearMarks(map, view);
    int first = -1, marked = 0;
    for (int i : indices) {
        // Out-of-range indices and repeats are skipped; a repeat is found by its mark. Example:
        // {4, 4, 9} marks 4 and 9 and selects 4.
        if (i < 0 || i >= map.objCount() || map.objs[size_t(i)].marked) continue;
        map.objs[size_t(i)].marked = true;
        ++marked;
        if (first < 0) first = i;
    }
    // A single marked object counts as selected, not as a group: markedCount stays 0 unless two or
    // more are marked.
    view.markedCount = int16_t(marked > 1 ? marked : 0);
    view.OBJselected = int16_t(first);
    view.OBJcontrol = first >= 0 ? MapDoc::kMoving : MapDoc::kNoObject;
    return first;
}

bool showObject(MapDocument& document, int index, QSize canvas) {
    const MapDoc& map = document.map();
    // A zoom of 0 would divide by zero below.
    if (index < 0 || index >= map.objCount() || map.zoom == 0) return false;
    const MapObj& obj = map.objs[size_t(index)];
    // The object's position in whole cells minus half the canvas in cells, using integer division.
    // Example: x 2550 gives cell 25; an 800-pixel canvas at zoom 16 is 50 cells, half of that is
    // 25, so camx becomes 0.
    const int camx = int(obj.x / 100) - canvas.width() / map.zoom / 2;
    const int camy = int(obj.y / 100) - canvas.height() / map.zoom / 2;
    return moveCamera(map, document.viewState(), camx, camy, canvas);
}

} // namespace varno

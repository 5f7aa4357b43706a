/*
 * Lists the active map window's objects in a table and keeps the table's row selection and the
 * map's marks in step in both directions. The table shows an ObjectListFilter placed over an
 * ObjectListModel, so a table row is a view row, and objectAt turns it back into a map index.
 * followMarks copies the marks into the selection with m_following set, so rowsChosen, which the
 * same selection change triggers, does not send them back to the map. setMap swaps the document
 * the model reads and the marksChanged connection held in m_marks. documentGone drops both before
 * that document is destroyed.
 */
#include "app/map/objectsdock.h"

#include "app/map/frmmap.h"
#include "app/state/appstate.h"
#include "editor/objects/objectlist.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace varno {

ObjectsDock::ObjectsDock(AppState& state, QWidget* parent)
    : QDockWidget(QStringLiteral("Objects"), parent) {
    setObjectName(QStringLiteral("objectsDock"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                QDockWidget::DockWidgetClosable);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    m_filter = new QLineEdit(body);
    m_filter->setObjectName(QStringLiteral("objectFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter: entie, ID or group"));
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);

    // The source model is built over the entie library. The filter sits between it and the table,
    // so sorting and filtering reorder view rows only and never change map indices.
    m_model = new ObjectListModel(state.entieLib, this);
    m_filterModel = new ObjectListFilter(this);
    m_filterModel->setSourceModel(m_model);
    m_table = new QTableView(body);
    m_table->setObjectName(QStringLiteral("objectTable"));
    m_table->setModel(m_filterModel);
    m_table->setSortingEnabled(true);
    // Sorting starts on the index column, so the table first lists objects in map order.
    m_table->sortByColumn(ObjectListModel::Index, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift and Ctrl let several rows be chosen; rowsChosen hands them all to the map at once.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Word wrap is off, so each row is one text line plus 4 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    // Index, X and Y are each as wide as the text "00000.00" plus 8 pixels. The other columns keep
    // the default width, and the last one stretches.
    for (int column :
         {int(ObjectListModel::Index), int(ObjectListModel::X), int(ObjectListModel::Y)})
        m_table->setColumnWidth(column, m_table->fontMetrics().horizontalAdvance("00000.00") + 8);
    layout->addWidget(m_table, 1);
    setWidget(body);

    // The filter changes which rows exist, so the selection is laid again from the marks. Marked
    // objects that the filter hides get no row.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filterModel->setFilterText(text);
        followMarks();
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { rowsChosen(); });
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The double-clicked row is a view row; objectAt turns it into the map index before the
        // map sees it.
        if (m_map) m_map->showListedObject(objectAt(index.row()));
    });
    // After the document's objects changed, the rows show its marks again.
    connect(m_filterModel, &QAbstractItemModel::modelReset, this, &ObjectsDock::followMarks);
    // The map window is going: its document is destroyed before the window
    // itself, and nothing of it may be read from then on.
    connect(m_model, &ObjectListModel::documentGone, this, [this] {
        // Once the connection is cut and m_map is null, followMarks and rowsChosen return at their
        // guards and never read the document again.
        disconnect(m_marks);
        m_map = nullptr;
    });
}

// Cuts the marks connection while this is still an ObjectsDock, before the base classes take down
// the table and models that followMarks uses.
ObjectsDock::~ObjectsDock() {
    disconnect(m_marks);
}

void ObjectsDock::setMap(FrmMap* map) {
    // The same map again changes nothing, and the selection is not laid again.
    if (map == m_map) return;
    // The old map's connection goes first, so only one map ever drives followMarks.
    disconnect(m_marks);
    m_map = map;
    // A null map leaves the model with no document, which empties the table.
    m_model->setDocument(map ? &map->document() : nullptr);
    if (map) m_marks = connect(map, &FrmMap::marksChanged, this, &ObjectsDock::followMarks);
    // The rows take up the new map's marks at once.
    followMarks();
}

int ObjectsDock::objectAt(int row) const {
    // The view row is mapped through the filter to the source row, which is the object's map
    // index. For example, if the filter shows only objects 3 and 7, sorted by index, row 1 gives
    // 7.
    return m_filterModel->mapToSource(m_filterModel->index(row, 0)).row();
}

void ObjectsDock::followMarks() {
    // With no map or no document there are no marks to show, and the selection is left as it is.
    if (!m_map || !m_model->document()) return;
    const MapDoc& doc = m_model->document()->map();
    QItemSelection rows;
    for (int i = 0; i < doc.objCount(); ++i) {
        // An object counts when it is marked or when it is the map's selected object, so a single
        // pick with no marks still shows one row.
        if (!doc.objs[size_t(i)].marked && i != doc.OBJselected) continue;
        const QModelIndex at = m_filterModel->mapFromSource(m_model->index(i, 0));
        // mapFromSource gives an invalid index for an object the filter hides, and that object is
        // skipped.
        if (at.isValid()) rows.select(at, at);
    }
    // select() below emits selectionChanged before it returns. While the flag is set, rowsChosen
    // returns at once instead of sending the same selection back to the map.
    m_following = true;
    // ClearAndSelect replaces the whole selection: rows that are no longer marked lose their
    // selection, and an empty `rows` clears every row.
    m_table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    m_following = false;
}

void ObjectsDock::rowsChosen() {
    // Returns while followMarks is laying the selection, and while there is no map or document.
    if (m_following || !m_map || !m_model->document()) return;
    std::vector<int> indices;
    // selectedRows gives view rows in the table's order; each one is turned into a map index.
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows())
        indices.push_back(objectAt(row.row()));
    // Sorting sends the indices in ascending map order, whatever column the table is sorted by.
    std::sort(indices.begin(), indices.end());
    m_map->selectListed(indices);
}

} // namespace varno

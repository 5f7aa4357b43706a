#pragma once

#include "core/entie/entieset.h"
#include "editor/map/mapdocument.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <vector>

namespace varno {

// The objects of one map as a table: one row an object, in the map's order,
// with its index, entie name, ID, group and position in cells (two
// decimals). It follows every change of the document's objects, undo and
// redo included. The sort role gives numbers for the numeric columns.
class ObjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Index, EntieName, Id, Group, X, Y, ColumnCount };

    ObjectListModel(const EntieSet& enties, QObject* parent = nullptr);

    // The map listed, or none; the list empties when its document goes.
    void setDocument(MapDocument* document);
    MapDocument* document() const { return m_document; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The entie's name of object `row`, or "" when its entie is not loaded.
    QString entieName(int row) const;

signals:
    // The listed document is being destroyed: the list is about to empty.
    void documentGone();

private:
    void refill();

    const EntieSet& m_enties;
    MapDocument* m_document = nullptr;
    int m_rows = 0;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_gone;
};

// The list as shown: sorted by any column, and filtered to the rows whose
// entie, ID or group contains the filter text (any case).
class ObjectListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ObjectListFilter(QObject* parent = nullptr);
    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QString m_text;
};

// Marks exactly the objects at `indices` (map indices; unknown ones
// ignored) and selects the first of them as a pick does: OBJselected, the
// moving state. Nothing is selected and the marks are cleared when none is
// left. Returns the selected object, or -1.
int selectListedObjects(MapDocument& document, const std::vector<int>& indices);

// The camera that brings object `index` into the middle of a canvas of the
// given size (within the camera's limits); false when nothing moved.
bool showObject(MapDocument& document, int index, QSize canvas);

} // namespace varno

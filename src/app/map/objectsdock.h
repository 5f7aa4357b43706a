#pragma once

#include <QDockWidget>
#include <QPointer>

class QLineEdit;
class QTableView;

namespace varno {

class AppState;
class FrmMap;
class ObjectListFilter;
class ObjectListModel;

// The "Objects" panel of the main frame: the objects of the active map
// window as a table, sortable by each column, with a filter box. Selecting
// rows marks those objects and selects the first, as a pick does; a pick or
// band on the canvas selects the matching rows; a double-click brings the
// object into view.
class ObjectsDock : public QDockWidget {
    Q_OBJECT
public:
    ObjectsDock(AppState& state, QWidget* parent = nullptr);
    ~ObjectsDock() override;

    // The map window whose objects are listed, or none.
    void setMap(FrmMap* map);
    FrmMap* map() const { return m_map; }

    QLineEdit* filterBox() const { return m_filter; }
    QTableView* table() const { return m_table; }
    ObjectListModel* model() const { return m_model; }
    // The map index of the object shown in table row `row`.
    int objectAt(int row) const;

private:
    // The rows follow the map's marks (or its selected object).
    void followMarks();
    void rowsChosen();

    QPointer<FrmMap> m_map;
    ObjectListModel* m_model = nullptr;
    ObjectListFilter* m_filterModel = nullptr;
    QLineEdit* m_filter = nullptr;
    QTableView* m_table = nullptr;
    QMetaObject::Connection m_marks;
    bool m_following = false;
};

} // namespace varno

/*
 * Tests the object list: ObjectListModel mirrors a MapDocument's objects as rows of entie name,
 * ID, group and position, ObjectListFilter sorts and filters those rows, and ObjectsDock in the
 * main frame ties table selection to the canvas selection. The first slot drives the model through
 * document edits, undo and redo; the second opens a sample map in FrmMapEdit and goes from filter
 * box to table row to map selection and back.
 */
#include "app/map/frmmap.h"
#include "app/map/objectsdock.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "editor/objects/objectlist.h"
#include "editor/ui/scripteddialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "mapsetup.h"
#include "testpaths.h"
#include "varnotest.h"

using namespace varno;

namespace {

// Reads one column's display text row by row; works on the model or on the filter in front of it.
QStringList column(const QAbstractItemModel& model, int col) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.data(model.index(r, col)).toString();
    return out;
}

MapObj object(int entie, const QString& id, const QString& group, int x, int y) {
    MapObj obj;
    obj.entie = int16_t(entie);
    obj.id = id;
    obj.group = group;
    obj.x = int16_t(x);
    obj.y = int16_t(y);
    return obj;
}

} // namespace

class TestObjectList : public QObject {
    Q_OBJECT
private slots:
    void listFollowsTheDocumentAndFilters();
    void dockSelectsAndFollowsTheCanvas();
};

void TestObjectList::listFollowsTheDocumentAndFilters() {
    EntieSet enties;
    Entie guard;
    guard.name = "guard";
    enties.appendEntie(guard);
    Entie coin;
    coin.name = "coin";
    enties.appendEntie(coin);
    MapDocument document;
    // The entie set supplies the names shown in the entie column.
    ObjectListModel model(enties);
    ObjectListFilter shown;
    shown.setSourceModel(&model);
    model.setDocument(&document);
    // A document with no objects gives no rows.
    QCOMPARE(model.rowCount(), 0);

    document.appendObjects("create object", {object(0, "guard5", "west", 1250, 300),
                                             object(1, "<No_ID_obj>", "", 400, 1075)});
    QCOMPARE(column(model, ObjectListModel::EntieName), (QStringList{"guard", "coin"}));
    // Positions show as cells with two decimals: 1250 units is 12.50, 1075 is 10.75.
    QCOMPARE(column(model, ObjectListModel::X), (QStringList{"12.50", "4.00"}));
    QCOMPARE(column(model, ObjectListModel::Y), (QStringList{"3.00", "10.75"}));
    document.appendObjects("create object", {object(0, "guard12", "", 900, 0)});
    QCOMPARE(model.rowCount(), 3);
    // Undo and redo follow.
    document.undoStack().undo();
    QCOMPARE(model.rowCount(), 2);
    document.undoStack().redo();
    // The placeholder ID shows as an empty cell.
    QCOMPARE(column(model, ObjectListModel::Id), (QStringList{"guard5", "", "guard12"}));

    // Sorted by X as numbers, and filtered by entie, ID or group, any case.
    shown.sort(ObjectListModel::X);
    QCOMPARE(column(shown, ObjectListModel::Index), (QStringList{"1", "2", "0"}));
    // Case-insensitive: "GUARD" matches the entie name of rows 0 and 2.
    shown.setFilterText("GUARD");
    QCOMPARE(column(shown, ObjectListModel::Index), (QStringList{"2", "0"}));
    shown.setFilterText("west");
    QCOMPARE(column(shown, ObjectListModel::Index), (QStringList{"0"}));
    // "5" matches the ID guard5 only; the X text 12.50 does not count.
    shown.setFilterText("5");
    QCOMPARE(column(shown, ObjectListModel::Id), (QStringList{"guard5"}));
    document.removeObjects("delete object", {0});
    // After the removal no remaining row passes the "5" filter.
    QCOMPARE(shown.rowCount(), 0);
}

// Rows chosen in the panel mark those objects and select the first; a pick
// on the canvas selects its rows; a double-click brings the object into view.
void TestObjectList::dockSelectsAndFollowsTheCanvas() {
    AppState state;
    state.appDir = test::sampleGame();
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    FrmMap* map = frame.newMapWindow();
    QVERIFY(map->openmap(state.appDir + "/maps/fortress.map"));
    auto* dock = frame.findChild<ObjectsDock*>("objectsDock");
    QVERIFY(dock);
    // The dock follows the map window just opened.
    QCOMPARE(dock->map(), map);
    QCOMPARE(dock->model()->rowCount(), int(map->doc().objCount()));

    dock->filterBox()->setText("guard5");
    QCOMPARE(dock->table()->model()->rowCount(), 1);
    // objectAt maps a row of the filtered table to its object's index in the map.
    const int guard = dock->objectAt(0);
    QCOMPARE(map->doc().objs[size_t(guard)].id, QString("guard5"));
    dock->table()->selectRow(0);
    // Choosing a row selects the object for moving and marks it.
    QCOMPARE(map->doc().OBJselected, int16_t(guard));
    QCOMPARE(map->doc().OBJcontrol, MapDoc::kMoving);
    QVERIFY(map->doc().objs[size_t(guard)].marked);

    // A double-click brings it into the view.
    emit dock->table()->doubleClicked(dock->table()->model()->index(0, 1));
    const MapObj& obj = map->doc().objs[size_t(guard)];
    const QSize canvas = map->canvas()->size();
    const int zoom = map->doc().zoom;
    // The object's cell position minus the camera, times zoom pixels a cell, is where the canvas
    // draws it.
    const QPoint at((obj.x / 100 - map->doc().camx) * zoom, (obj.y / 100 - map->doc().camy) * zoom);
    QVERIFY2(QRect(QPoint(0, 0), canvas).contains(at),
             qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));

    // With every row shown the guard's row stays chosen; Escape on the
    // canvas lets go of it, and no row stays selected.
    dock->filterBox()->clear();
    // Clearing the filter keeps the guard's row selected.
    QCOMPARE(dock->table()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(dock->objectAt(dock->table()->selectionModel()->selectedRows()[0].row()), guard);
    QTest::keyClick(map->canvas(), Qt::Key_Escape);
    QCOMPARE(map->doc().OBJselected, int16_t(-1));
    QVERIFY(dock->table()->selectionModel()->selectedRows().isEmpty());
}

VARNO_TEST_MAIN(TestObjectList, QApplication)
#include "tst_objectlist.moc"

#include "app/map/frmmap.h"
#include "app/prefabs/frmprefabs.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "editor/ui/scripteddialogs.h"
#include "mapsetup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>

#include "varnotest.h"

using namespace varno;

namespace {

// Five objects in the map window; 1..3 form the group "door", 2 is picked
// and the group marked.
void fillMap(FrmMap* map) {
    std::vector<MapObj> objs(5);
    for (int i = 0; i < 5; ++i) {
        objs[i].id = QStringLiteral("o%1").arg(i);
        objs[i].x = int16_t(100 * i);
    }
    for (int i = 1; i <= 3; ++i) {
        objs[i].group = "door";
        objs[i].marked = true;
    }
    map->document().appendObjects("fill", objs);
    map->view().markedCount = 3;
    map->view().OBJselected = 2;
}

QStringList items(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QStringList items(const QComboBox* combo) {
    QStringList lines;
    for (int i = 0; i < combo->count(); ++i)
        lines << combo->itemText(i);
    return lines;
}

void click(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(name);
    QVERIFY2(button, name);
    button->click();
}

} // namespace

class TestFrmPrefabs : public QObject {
    Q_OBJECT
private slots:
    void makeInFactoryThenInsert() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        FrmMap* map = frame.newMapWindow();
        fillMap(map);
        QVERIFY(!frame.frmPrefabs());

        // In front of a maximised map window the factory keeps its own size.
        qobject_cast<QMdiSubWindow*>(map->parentWidget())->showMaximized();
        map->copy_obj();
        click(map, "cmdPrefabs");
        // MakePrefab opened the factory, which lists the new prefab, and this
        // window's list has it too.
        FrmPrefabs* factory = frame.frmPrefabs();
        QVERIFY(factory);
        QVERIFY(factory->isVisible());
        QCOMPARE(factory->windowTitle(), QString("Prefab factory"));
        auto* sub = qobject_cast<QMdiSubWindow*>(factory->parentWidget());
        QVERIFY(sub);
        QVERIFY(
            !(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!sub->isMaximized());
        QCOMPARE(items(factory->findChild<QListWidget*>("lstPrefabs")), QStringList{"door[3]"});
        auto* cmbPrefabs = map->findChild<QComboBox*>("cmbPrefabs");
        QCOMPARE(items(cmbPrefabs), QStringList{"door[3]"});

        // Insert with nothing chosen does nothing; with the prefab chosen it
        // inserts, once per click.
        click(map, "cmdInsert");
        QCOMPARE(map->doc().objCount(), int16_t(5));
        cmbPrefabs->setCurrentIndex(0);
        click(map, "cmdInsert");
        QCOMPARE(map->doc().objCount(), int16_t(8));
        QCOMPARE(map->doc().objs[5].id, QString("door|o11"));
        map->findChild<QLineEdit*>("txtMask")->setText("2");
        click(map, "cmdInsert");
        QCOMPARE(map->doc().objs[8].group, QString("door2"));
        QVERIFY(dialogs.messages.isEmpty());

        // Closing the factory discards the window, not the store; the menu
        // opens it again with the prefab listed.
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame.frmPrefabs());
        QCOMPARE(state.prefabLib.count(), 1);
        frame.showPrefabFactory();
        QVERIFY(frame.frmPrefabs());
        QCOMPARE(items(frame.frmPrefabs()->findChild<QListWidget*>("lstPrefabs")),
                 QStringList{"door[3]"});
    }

    void groupButtonAndRefreshFollowingTheStore() {
        AppState state;
        ScriptedDialogs dialogs;
        FrmMap map(state, dialogs);
        fillMap(&map);
        dialogs.answerInput("guards");
        click(&map, "cmdGroup");
        QCOMPARE(map.doc().objs[1].group, QString("guards"));
        QCOMPARE(map.doc().objs[0].group, QString());
        QCOMPARE(map.doc().markedCount, int16_t(3));

        // cmbPrefabs holds one item per prefab: none is left naming a
        // prefab that went.
        map.copy_obj();
        click(&map, "cmdPrefabs");
        click(&map, "cmdPrefabs");
        auto* cmbPrefabs = map.findChild<QComboBox*>("cmbPrefabs");
        QCOMPARE(items(cmbPrefabs), (QStringList{"guards[3]", "guards[3]"}));
        QCOMPARE(cmbPrefabs->currentIndex(), -1);
        cmbPrefabs->setCurrentIndex(1);
        state.prefabLib.remove(0);
        state.prefabLib.prefabs[0].name = "left";
        map.prefabsRefresh();
        QCOMPARE(items(cmbPrefabs), QStringList{"left[3]"});
        QCOMPARE(cmbPrefabs->currentIndex(), -1);
        cmbPrefabs->setCurrentIndex(0);
        click(&map, "cmdInsert");
        QCOMPARE(map.doc().objCount(), int16_t(8));
        QCOMPARE(map.doc().objs[5].group, QString("guards1"));
    }

    // Every map window's prefab list follows every change of the store:
    // made in a map, deleted, renamed and loaded in the factory. Each item
    // names the prefab that Insert then takes, and a chosen item stays on
    // its prefab.
    void mapListsFollowTheFactory() {
        QTemporaryDir dir;
        AppState state;
        state.appDir = dir.path();
        Entie gate;
        gate.name = "gate";
        gate.gotId = 1;
        state.entieLib.appendEntie(gate);
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        FrmMap* first = frame.newMapWindow();
        FrmMap* second = frame.newMapWindow();
        fillMap(first);
        const std::array<QComboBox*, 2> lists{first->findChild<QComboBox*>("cmbPrefabs"),
                                              second->findChild<QComboBox*>("cmbPrefabs")};
        auto factoryLines = [&] {
            return items(frame.frmPrefabs()->findChild<QListWidget*>("lstPrefabs"));
        };
        auto follows = [&](const QStringList& lines) {
            QCOMPARE(factoryLines(), lines);
            for (int w = 0; w < 2; ++w)
                QCOMPARE(items(lists[w]), lines);
        };

        // Two prefabs made in the first window reach the second one too.
        first->copy_obj();
        click(first, "cmdPrefabs");
        for (int i = 0; i < 5; ++i)
            first->doc().objs[i].marked = i == 0 || i == 4;
        varno::test::mapForSetUp(first->document()).objs[0].group =
            varno::test::mapForSetUp(first->document()).objs[4].group = "pair";
        first->copy_obj();
        click(first, "cmdPrefabs");
        follows({"door[3]", "pair[2]"});
        FrmPrefabs* factory = frame.frmPrefabs();
        click(factory, "cmdSave");
        QVERIFY(dialogs.messages.isEmpty());

        // Deleting door: "pair", chosen in the second window, stays chosen.
        lists[1]->setCurrentIndex(1);
        auto* lstPrefabs = factory->findChild<QListWidget*>("lstPrefabs");
        lstPrefabs->setCurrentRow(0);
        click(factory, "cmdDelete");
        follows({"pair[2]"});
        QCOMPARE(lists[1]->currentIndex(), 0);
        click(second, "cmdInsert");
        QCOMPARE(second->doc().objCount(), int16_t(2));
        QCOMPARE(second->doc().objs[0].group, QString("pair1"));

        // Renaming.
        dialogs.answerInput("duo");
        emit lstPrefabs->itemDoubleClicked(lstPrefabs->item(0));
        follows({"duo[2]"});
        QCOMPARE(lists[1]->currentIndex(), 0);

        // Loading (the changes not saved): the file's two prefabs, nothing
        // chosen; the second item inserts the file's "pair".
        dialogs.answerMessage(MsgResult::No);
        click(factory, "cmdLoad");
        follows({"door[3]", "pair[2]"});
        QCOMPARE(lists[0]->currentIndex(), -1);
        QCOMPARE(lists[1]->currentIndex(), -1);
        lists[1]->setCurrentIndex(1);
        click(second, "cmdInsert");
        QCOMPARE(second->doc().objCount(), int16_t(4));
        QCOMPARE(second->doc().objs[2].id, QString("|o01"));
        QCOMPARE(second->doc().objs[3].id, QString("|o41"));
    }

    void factoryButtonsAndLists() {
        QTemporaryDir dir;
        AppState state;
        state.appDir = dir.path();
        state.entieLib.appendEntie();
        state.entieLib.entie(0).name = "gate";
        MapObj a;
        a.id = "g1";
        a.group = "door";
        state.prefabLib.make({a, a});
        state.prefabLib.make({a});
        ScriptedDialogs dialogs;
        FrmPrefabs window(state.prefabs(), dialogs);
        auto* lstPrefabs = window.findChild<QListWidget*>("lstPrefabs");
        auto* lstObjects = window.findChild<QListWidget*>("lstObjects");
        QCOMPARE(items(lstPrefabs), (QStringList{"door[2]", "door[1]"}));
        QCOMPARE(lstObjects->count(), 0);

        lstPrefabs->setCurrentRow(0);
        QCOMPARE(items(lstObjects), (QStringList(2, "gate | ID:g1 State:0 Target: TargetVal:0")));

        // Double-click renames.
        dialogs.answerInput("gate");
        emit lstPrefabs->itemDoubleClicked(lstPrefabs->item(1));
        QCOMPARE(items(lstPrefabs), (QStringList{"door[2]", "gate[1]"}));

        // "add prefab" does nothing; save, delete, load brings it back.
        click(&window, "cmdAdd");
        click(&window, "cmdSave");
        QVERIFY(QFile::exists(dir.filePath("prefabs.dat")));
        lstPrefabs->setCurrentRow(0);
        click(&window, "cmdDelete");
        QCOMPARE(items(lstPrefabs), QStringList{"gate[1]"});
        // The deletion is not saved: the load asks first, No drops it.
        dialogs.answerMessage(MsgResult::No);
        click(&window, "cmdLoad");
        QCOMPARE(items(lstPrefabs), (QStringList{"door[2]", "gate[1]"}));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"Save changes to the prefab set prefabs.dat?"});
        QCOMPARE(state.prefabLib.prefabs[0].objs[0].group, QString());
    }
};

VARNO_TEST_MAIN(TestFrmPrefabs, QApplication)
#include "tst_frmprefabs.moc"

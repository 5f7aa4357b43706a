/*
 * Builds the prefab factory window from controls at fixed positions and passes its list and button
 * events to the PrefabFactory it owns. Every change made through the factory is followed by
 * refreshList, which rebuilds the prefab list from the store. A row of the prefab list is passed
 * to the factory as the prefab's position. showObjects fills the object list for the row that was
 * chosen.
 */
#include "app/prefabs/frmprefabs.h"

#include "app/ui/placement.h"
#include "app/ui/textfit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace varno {

FrmPrefabs::FrmPrefabs(PrefabCatalogue cat, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_factory(cat, dialogs) {
    setObjectName(QStringLiteral("frmPrefabs"));
    setWindowTitle(QStringLiteral("Prefab factory"));
    // The size fits the placed controls with 8 pixels to spare on each side. For example, the
    // object list and the last button both end at x 497 (176+321 and 380+117), and the buttons end
    // at y 289 (264+25); adding 8 gives 505 by 297.
    setFixedSize(505, 297);
    buildControls();
    useDialogFont(this);
    refreshList();
}

FrmPrefabs::~FrmPrefabs() = default;

void FrmPrefabs::buildControls() {
    place<QLabel>(this, "Label1", 8, 8, 160, 16)->setText(QStringLiteral("Prefabs:"));
    m_lstPrefabs = place<QListWidget>(this, "lstPrefabs", 8, 26, 160, 230);
    place<QLabel>(this, "Label2", 176, 8, 320, 16)->setText(QStringLiteral("Objects:"));
    m_lstObjects = place<QListWidget>(this, "lstObjects", 176, 26, 321, 230);

    auto* cmdLoad = place<QPushButton>(this, "cmdLoad", 8, 264, 117, 25);
    cmdLoad->setText(QStringLiteral("load prefabs"));
    auto* cmdSave = place<QPushButton>(this, "cmdSave", 132, 264, 117, 25);
    cmdSave->setText(QStringLiteral("save prefabs"));
    auto* cmdAdd = place<QPushButton>(this, "cmdAdd", 256, 264, 117, 25);
    cmdAdd->setText(QStringLiteral("add prefab"));
    auto* cmdDelete = place<QPushButton>(this, "cmdDelete", 380, 264, 117, 25);
    cmdDelete->setText(QStringLiteral("delete prefab"));

    // Choosing a prefab, by pointer or keys, lists its objects.
    connect(m_lstPrefabs, &QListWidget::currentRowChanged, this, &FrmPrefabs::showObjects);
    // Clicking the row that is already current emits no currentRowChanged; this lists that row's
    // objects again anyway.
    connect(m_lstPrefabs, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showObjects(m_lstPrefabs->row(item)); });
    connect(m_lstPrefabs, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The list is rebuilt only when rename reports true.
        if (m_factory.rename(m_lstPrefabs->row(item))) refreshList();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        // currentRow is -1 while no prefab is chosen, as it is after every refresh, and remove
        // receives that value as it is.
        m_factory.remove(m_lstPrefabs->currentRow());
        refreshList();
    });
    connect(cmdLoad, &QPushButton::clicked, this, [this] {
        // If the load fails, the lists keep what they showed.
        if (m_factory.load()) refreshList();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { m_factory.save(); });
    // "add prefab" has no command: prefabs are made in the map windows.
}

void FrmPrefabs::refreshList() {
    // Blocks the signals so that clear() and setCurrentRow(-1) do not reach showObjects while the
    // list is half rebuilt.
    const QSignalBlocker quiet(m_lstPrefabs);
    m_lstPrefabs->clear();
    m_lstPrefabs->addItems(m_factory.prefabLines());
    showLinesWhole(m_lstPrefabs);
    // After a rebuild no prefab is current, so the object list is emptied to match.
    m_lstPrefabs->setCurrentRow(-1);
    m_lstObjects->clear();
}

void FrmPrefabs::showObjects(int p) {
    // -1 means no current row, as after a clear. The object list is then left unchanged.
    if (p < 0) return;
    m_lstObjects->clear();
    // An object's line is often wider than the list: it is read whole in
    // its tooltip.
    m_lstObjects->addItems(m_factory.objectLines(p));
    showLinesWhole(m_lstObjects);
}

} // namespace varno

#pragma once

#include "editor/prefabs/prefabfactory.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace varno {

class Dialogs;

// The prefab factory: the stored prefabs, the objects of the chosen one,
// renaming by double-click, deleting, and loading and saving the prefab
// file. The logic lives in PrefabFactory; this window forwards its events
// and shows its lists. Closing it discards the window, never the store.
class FrmPrefabs : public QWidget {
    Q_OBJECT
public:
    FrmPrefabs(PrefabCatalogue cat, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmPrefabs() override;

    // Rebuilds lstPrefabs from the store; lstObjects is emptied.
    void refreshList();

    const PrefabFactory& factory() const { return m_factory; }

private:
    void buildControls();
    void showObjects(int p);

    PrefabFactory m_factory;
    QListWidget* m_lstPrefabs = nullptr;
    QListWidget* m_lstObjects = nullptr;
};

} // namespace varno

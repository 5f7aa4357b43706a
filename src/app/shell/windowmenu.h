#pragma once

#include <QObject>

class QAction;
class QMdiArea;
class QMenu;

namespace varno {

// The lower part of the Window menu: the keys that step through the child
// windows, then the list of the open ones, numbered, the active one
// checked; choosing one brings it to the front. The list is made anew each
// time the menu opens.
class WindowMenu : public QObject {
    Q_OBJECT
public:
    // Adds the entries below what `menu` already holds.
    WindowMenu(QMenu* menu, QMdiArea* mdi);

    // Lists the windows as they are now (run when the menu opens).
    void refresh();
    // The list's entries, in order (empty when no window is shown).
    QList<QAction*> windowEntries() const { return m_entries; }

private:
    QMenu* m_menu;
    QMdiArea* m_mdi;
    QAction* m_listStart = nullptr;
    QList<QAction*> m_entries;
};

} // namespace varno

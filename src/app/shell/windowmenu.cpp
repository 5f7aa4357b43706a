/*
 * Fills the lower part of a Window menu. The constructor adds two fixed actions that step through
 * the MDI area's child windows, then a separator. It then calls refresh, which runs again on every
 * aboutToShow. Refresh removes only the entries it made before and appends one checkable entry per
 * visible subwindow, so the fixed actions are never rebuilt.
 */
#include "app/shell/windowmenu.h"

#include "editor/session/keytable.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace varno {

// Parenting to the menu ties this object's lifetime to the menu's.
WindowMenu::WindowMenu(QMenu* menu, QMdiArea* mdi) : QObject(menu), m_menu(menu), m_mdi(mdi) {
    menu->addSeparator();
    QAction* next = menu->addAction(QStringLiteral("Next window"));
    next->setObjectName(QStringLiteral("nextWindow"));
    next->setShortcuts(keysOf(next->objectName()));
    connect(next, &QAction::triggered, mdi, &QMdiArea::activateNextSubWindow);
    QAction* previous = menu->addAction(QStringLiteral("Previous window"));
    previous->setObjectName(QStringLiteral("previousWindow"));
    previous->setShortcuts(keysOf(previous->objectName()));
    connect(previous, &QAction::triggered, mdi, &QMdiArea::activatePreviousSubWindow);
    // The separator is kept so that refresh can hide it when no window is listed.
    m_listStart = menu->addSeparator();
    connect(menu, &QMenu::aboutToShow, this, &WindowMenu::refresh);
    refresh();
}

void WindowMenu::refresh() {
    for (QAction* entry : m_entries) {
        m_menu->removeAction(entry);
        // deleteLater defers the deletion to the event loop, so an entry that is still handling
        // its own signal is not destroyed under it.
        entry->deleteLater();
    }
    m_entries.clear();
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    int number = 0;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        // Hidden subwindows, such as the sprite window after it is closed, are skipped and take no
        // number.
        if (sub->isHidden()) continue;
        ++number;
        // Captions are shown as written; the first nine take their number
        // as the access key.
        const QString caption = sub->windowTitle().replace(u'&', QStringLiteral("&&"));
        // Windows 1 to 9 get "&1" to "&9" as access keys; the tenth shows as "10 title" with none.
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction* entry = m_menu->addAction(text);
        entry->setObjectName(QStringLiteral("window%1").arg(number));
        entry->setCheckable(true);
        entry->setChecked(sub == active);
        // The lambda captures the area and the subwindow, not this. A minimized window is restored
        // first so that activating it shows it.
        connect(entry, &QAction::triggered, m_mdi, [mdi = m_mdi, sub] {
            if (sub->isMinimized()) sub->showNormal();
            mdi->setActiveSubWindow(sub);
        });
        m_entries << entry;
    }
    // With no visible window the separator goes too, leaving no empty divider under the fixed
    // actions.
    m_listStart->setVisible(!m_entries.isEmpty());
}

} // namespace varno

/*
 * Creates a menu action whose caption keeps literal ampersands, names it, and takes its shortcuts
 * from the key table under that name.
 */
#include "app/shell/menuentry.h"

#include "editor/session/keytable.h"

#include <QAction>
#include <QMenu>

namespace varno {

QAction* addMenuEntry(QMenu* menu, const char* name, const QString& caption, QObject* owner) {
    // Doubling each ampersand makes Qt show it literally: "R&D" becomes "R&&D", with no mnemonic.
    auto* action = new QAction(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")),
                               owner ? owner : menu);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keysOf(action->objectName()));
    menu->addAction(action);
    return action;
}

} // namespace varno

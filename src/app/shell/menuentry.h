#pragma once

#include <QString>

class QAction;
class QMenu;
class QObject;

namespace varno {

// Adds an entry to `menu` whose action is named `name`, with the keys the
// key table gives that name (Help > Keys and mouse lists them). The caption
// is shown as written: an ampersand is no mnemonic mark. The action belongs
// to `owner`, or to the menu without one.
QAction* addMenuEntry(QMenu* menu, const char* name, const QString& caption,
                      QObject* owner = nullptr);

} // namespace varno

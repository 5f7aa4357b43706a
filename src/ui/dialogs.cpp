/*
 * Builds a file choice from a chosen path, and gives each message a title, kAppTitle when none is
 * passed, before showMessage displays it.
 */
#include "ui/dialogs.h"

#include "io/paths.h"

namespace varno {

FileChoice FileChoice::chosen(const QString& path)
{
    FileChoice choice;
    choice.cancelled = false;
    choice.path = path;
    choice.fileName = fileNamePart(path);
    return choice;
}

MsgResult Dialogs::message(const QString& text, const QString& title, MsgIcon icon,
                           MsgButtons buttons)
{
    ShownMessage shown{text, title.isEmpty() ? QString::fromLatin1(kAppTitle) : title, icon,
                       buttons};
    return showMessage(shown);
}

} // namespace varno

/*
 * Holds the parts of Dialogs that do not depend on the display: filling in a message title, and
 * the save flow, which adds a default extension and asks before a file is replaced. Subclasses
 * supply showMessage and chooseSaveFile, which these functions call. saveFile loops until the user
 * cancels, picks a name that does not exist yet, or agrees to replace an existing one.
 */
#include "editor/ui/dialogs.h"

#include "core/io/paths.h"

#include <QFileInfo>

namespace varno {

FileChoice FileChoice::chosen(const QString& path) {
    FileChoice choice;
    choice.cancelled = false;
    choice.path = path;
    // fileName is taken from the final path, so it stays in step with any suffix that was added.
    choice.fileName = fileNamePart(path);
    return choice;
}

MsgResult Dialogs::message(const QString& text, const QString& title, MsgIcon icon,
                           MsgButtons buttons) {
    // An empty title is replaced by kAppTitle before the box is shown.
    ShownMessage shown{text, title.isEmpty() ? QString::fromLatin1(kAppTitle) : title, icon,
                       buttons};
    return showMessage(shown);
}

QString replaceQuestion(const QString& fileName) {
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(fileName);
}

QString withDefaultSuffix(const QString& path, const QString& suffix) {
    // Only the file name part is checked for a dot: "C:/a.b/level" with "map" gives
    // "C:/a.b/level.map", while "level.old" stays as it is.
    if (suffix.isEmpty() || path.isEmpty() || fileNamePart(path).contains(u'.')) return path;
    return path + u'.' + suffix;
}

FileChoice Dialogs::saveFile(const FileDialogSetup& setup) {
    for (;;) {
        FileChoice choice = chooseSaveFile(setup);
        // The choice is rebuilt from the suffixed path, so the existence check below looks at the
        // name that will really be written.
        if (!choice.cancelled)
            choice = FileChoice::chosen(withDefaultSuffix(choice.path, setup.defaultSuffix));
        if (choice.cancelled || !QFileInfo::exists(choice.path)) return choice;
        const QString title =
            setup.title.isEmpty() ? QStringLiteral("Confirm Save As") : setup.title;
        // Answering No loops back to the save dialog instead of cancelling the save.
        if (message(replaceQuestion(choice.fileName), title, MsgIcon::Exclamation,
                    MsgButtons::YesNo) == MsgResult::Yes)
            return choice;
    }
}

} // namespace varno

#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace varno {

// The application title, shown by message boxes without a title of their own.
inline constexpr const char* kAppTitle = "Varno Map Editor";

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// Settings of an open or save file dialog.
struct FileDialogSetup {
    // Pairs of description and pattern joined by '|': "Map Files (*.map)|*.map".
    QString filter;
    // The selected filter, counted from 1.
    int filterIndex = 1;
    QString initialDir;
    // The proposed file name.
    QString fileName;
    QString title;
    // Added, after a dot, to a name saved without an extension ("map").
    QString defaultSuffix;
};

// path with ".suffix" added when its file name has no extension (no dot);
// path as it is otherwise, or when suffix is empty.
QString withDefaultSuffix(const QString& path, const QString& suffix);

// What a file dialog returned: the full path and the bare file name, or a cancel.
struct FileChoice {
    bool cancelled = true;
    QString path;
    QString fileName;
    static FileChoice cancel() { return {}; }
    static FileChoice chosen(const QString& path);
};

// One message box as it was shown.
struct ShownMessage {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// The question asked before a save replaces the existing file `fileName`.
QString replaceQuestion(const QString& fileName);

// Every message box, input box, file dialog and colour dialog goes through
// this interface, so that window behaviour can be tested with scripted answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows a message box; an empty title becomes the application title.
    MsgResult message(const QString& text, const QString& title = QString(),
                      MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok);
    // Asks for a text; a cancel gives an empty text.
    virtual QString input(const QString& prompt, const QString& title = QString(),
                          const QString& initial = QString()) = 0;
    virtual FileChoice openFile(const FileDialogSetup& setup) = 0;
    // Asks for a file to save to; a name without an extension gets the
    // setup's default suffix. A file that exists already (under the name
    // with its suffix) is replaced only when the user says so; No shows the
    // file dialog again.
    FileChoice saveFile(const FileDialogSetup& setup);
    // The chosen colour, or nothing on cancel.
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    // Shows `items` as a list of ticked check boxes under `text`: the indices
    // still ticked when the user accepts, nothing when the user puts it off.
    virtual std::optional<QList<int>> chooseItems(const QString& text, const QString& title,
                                                  const QStringList& items) = 0;
    // Asks for a folder, starting in `initialDir`; the chosen folder's path
    // (fileName: its name), or a cancel.
    virtual FileChoice chooseFolder(const QString& title, const QString& initialDir) = 0;
    // Shows `text` with one button for each of `buttons`, in order: the
    // index of the button pressed, -1 when the box was closed without one.
    virtual int chooseButton(const QString& text, const QString& title,
                             const QStringList& buttons) = 0;

protected:
    virtual MsgResult showMessage(const ShownMessage& message) = 0;
    // The save dialog itself, without the question before replacing a file.
    virtual FileChoice chooseSaveFile(const FileDialogSetup& setup) = 0;
};

} // namespace varno

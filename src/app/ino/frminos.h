#pragma once

#include "core/ino/inoset.h"
#include "editor/ino/inoeditor.h"

#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;

namespace varno {

class Dialogs;

// The ino editor: ino types with their discriptions on the left, the inos
// of a type with their values on the right, and File > Open and Save of
// .ino files. Every Enter writes straight into the editor-wide set; the
// logic lives in InoEditor, this window turns events into its calls and
// shows its lists.
class FrmInos : public QWidget {
    Q_OBJECT
public:
    FrmInos(InoCatalogue cat, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmInos() override;

    // The commands of the File menu: Open, Save As..., Save and Exit.
    void openFile();
    void saveFileAs();
    void saveFile();
    void exitWindow();

    // Asked before File > Open replaces the loaded set (set by the main
    // frame): false stops the open. Empty: nothing is asked.
    std::function<bool()> confirmReplace;

    // Shows the lists again from the editor logic and the set.
    void refreshLists();

    const InoEditor& editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectEvents();
    void saveAs(const QString& proposedName);
    void save(const QString& path);
    // Refills the type lists after openInos replaced the set.
    void setReplaced();

    InoCatalogue m_cat;
    Dialogs& m_dialogs;
    InoEditor m_editor;
    // The file that File > Save writes: the one this window last opened or
    // saved, forgotten whenever the set is replaced from elsewhere.
    QString m_lastPath;

    QMenu* m_menuFile = nullptr;
    QList<QAction*> m_f;
    QListWidget* m_lstInos = nullptr;
    QLineEdit* m_txtName = nullptr;
    QListWidget* m_lstDiscr = nullptr;
    QLineEdit* m_txtDiscr = nullptr;
    QListWidget* m_lstType = nullptr;
    QListWidget* m_lstTinos = nullptr;
    QLineEdit* m_txtino = nullptr;
    QListWidget* m_lstvalues = nullptr;
    QLineEdit* m_txtvalue = nullptr;
};

} // namespace varno

#pragma once

#include "editor/ui/dialogs.h"

#include <QDialog>

class QListWidget;
class QWidget;

namespace varno {

// The window of QtDialogs::chooseItems(): `text` over the list lstItems of
// ticked lines, with "Recover" and "Later". It opens wide enough for its
// longest line as far as the screen allows, and every line holds its whole
// text in its tooltip.
class ChooseItemsDialog : public QDialog {
public:
    ChooseItemsDialog(const QString& text, const QString& title, const QStringList& items,
                      QWidget* parent = nullptr);
    // The indices of the lines still ticked.
    QList<int> ticked() const;

private:
    QListWidget* m_list = nullptr;
};

// The real dialogs, shown with Qt over a parent window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    // Each file dialog opens in the folder it was last left in, kept in
    // this settings file between runs (empty: the folder the command gives).
    void rememberFoldersIn(const QString& settingsFile) { m_settingsFile = settingsFile; }

    QString input(const QString& prompt, const QString& title = QString(),
                  const QString& initial = QString()) override;
    FileChoice openFile(const FileDialogSetup& setup) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QList<int>> chooseItems(const QString& text, const QString& title,
                                          const QStringList& items) override;
    FileChoice chooseFolder(const QString& title, const QString& initialDir) override;
    int chooseButton(const QString& text, const QString& title,
                     const QStringList& buttons) override;

protected:
    MsgResult showMessage(const ShownMessage& message) override;
    FileChoice chooseSaveFile(const FileDialogSetup& setup) override;

private:
    FileChoice runFileDialog(const FileDialogSetup& setup, bool save);
    QWidget* m_parent = nullptr;
    QString m_settingsFile;
};

} // namespace varno

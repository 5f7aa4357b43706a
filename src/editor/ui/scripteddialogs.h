#pragma once

#include "editor/ui/dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>

namespace varno {

// Dialogs for tests: replays queued answers and records everything shown.
// With no answer queued, a message box answers its first button (OK or Yes),
// an input box and a file dialog are cancelled, a colour dialog too.
class ScriptedDialogs : public Dialogs {
public:
    void answerMessage(MsgResult result) { m_messageAnswers.push_back(result); }
    void answerInput(const QString& text) { m_inputAnswers.push_back(text); }
    void answerFile(const QString& path) { m_fileAnswers.push_back(FileChoice::chosen(path)); }
    void cancelFile() { m_fileAnswers.push_back(FileChoice::cancel()); }
    void answerColor(std::optional<QColor> color) { m_colorAnswers.push_back(color); }

    QString input(const QString& prompt, const QString& title = QString(),
                  const QString& initial = QString()) override;
    FileChoice openFile(const FileDialogSetup& setup) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    // With no answer queued the list is put off (nothing).
    std::optional<QList<int>> chooseItems(const QString& text, const QString& title,
                                          const QStringList& items) override;
    void answerItems(std::optional<QList<int>> picked) { m_itemAnswers.push_back(picked); }
    // A folder dialog takes the file answers (answerFile, cancelFile).
    FileChoice chooseFolder(const QString& title, const QString& initialDir) override;
    // With no answer queued the box is closed (-1).
    int chooseButton(const QString& text, const QString& title,
                     const QStringList& buttons) override;
    void answerButton(int index) { m_buttonAnswers.push_back(index); }

    // What was shown, in order.
    QList<ShownMessage> messages;
    QStringList inputPrompts;
    QList<FileDialogSetup> openDialogs;
    QList<FileDialogSetup> saveDialogs;
    int colorDialogs = 0;
    // The items of each list shown by chooseItems.
    QList<QStringList> itemLists;
    // The title and first folder of each folder dialog.
    QList<FileDialogSetup> folderDialogs;
    // Each chooseButton box: its text, then its buttons.
    QList<QStringList> buttonChoices;

    // Texts of the messages shown, for short assertions.
    QStringList messageTexts() const;
    // Drops the records (not the queued answers).
    void clearRecords();
    // Answers queued but never used.
    int pendingAnswers() const;

protected:
    MsgResult showMessage(const ShownMessage& message) override;
    FileChoice chooseSaveFile(const FileDialogSetup& setup) override;

private:
    std::deque<MsgResult> m_messageAnswers;
    std::deque<QString> m_inputAnswers;
    std::deque<FileChoice> m_fileAnswers;
    std::deque<std::optional<QColor>> m_colorAnswers;
    std::deque<std::optional<QList<int>>> m_itemAnswers;
    std::deque<int> m_buttonAnswers;
};

} // namespace varno

#include "editor/ui/scripteddialogs.h"

namespace varno {

// The message is recorded even when no answer is queued. With no answer, an Ok-only box gives Ok
// and any other button set gives Yes.
MsgResult ScriptedDialogs::showMessage(const ShownMessage& message) {
    messages.append(message);
    if (!m_messageAnswers.empty()) {
        MsgResult answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return answer;
    }
    return message.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
}

// Title and initial text are ignored and only the prompt is kept; an empty queue answers an empty
// string.
QString ScriptedDialogs::input(const QString& prompt, const QString&, const QString&) {
    inputPrompts.append(prompt);
    if (m_inputAnswers.empty()) return QString();
    QString answer = m_inputAnswers.front();
    m_inputAnswers.pop_front();
    return answer;
}

FileChoice ScriptedDialogs::openFile(const FileDialogSetup& setup) {
    openDialogs.append(setup);
    if (m_fileAnswers.empty()) return FileChoice::cancel();
    FileChoice answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

FileChoice ScriptedDialogs::chooseSaveFile(const FileDialogSetup& setup) {
    saveDialogs.append(setup);
    if (m_fileAnswers.empty()) return FileChoice::cancel();
    FileChoice answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

std::optional<QColor> ScriptedDialogs::chooseColor(const QColor&) {
    ++colorDialogs;
    if (m_colorAnswers.empty()) return std::nullopt;
    auto answer = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    return answer;
}

// Only the title and first folder are filled in the recorded setup. The answer comes from the same
// queue as openFile and chooseSaveFile.
FileChoice ScriptedDialogs::chooseFolder(const QString& title, const QString& initialDir) {
    FileDialogSetup setup;
    setup.title = title;
    setup.initialDir = initialDir;
    folderDialogs.append(setup);
    if (m_fileAnswers.empty()) return FileChoice::cancel();
    FileChoice answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

// Recorded as one list: text "Save?" with buttons Yes and No gives the entry ["Save?", "Yes",
// "No"].
int ScriptedDialogs::chooseButton(const QString& text, const QString&, const QStringList& buttons) {
    buttonChoices.append(QStringList{text} + buttons);
    if (m_buttonAnswers.empty()) return -1;
    const int answer = m_buttonAnswers.front();
    m_buttonAnswers.pop_front();
    return answer;
}

std::optional<QList<int>> ScriptedDialogs::chooseItems(const QString&, const QString&,
                                                       const QStringList& items) {
    itemLists.append(items);
    if (m_itemAnswers.empty()) return std::nullopt;
    auto answer = m_itemAnswers.front();
    m_itemAnswers.pop_front();
    return answer;
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const auto& m : messages)
        texts << m.text;
    return texts;
}

void ScriptedDialogs::clearRecords() {
    messages.clear();
    inputPrompts.clear();
    openDialogs.clear();
    saveDialogs.clear();
    colorDialogs = 0;
    itemLists.clear();
    folderDialogs.clear();
    buttonChoices.clear();
}

// Sums all six queues, so a test can assert zero to show that every scripted answer was used.
int ScriptedDialogs::pendingAnswers() const {
    return int(m_messageAnswers.size() + m_inputAnswers.size() + m_fileAnswers.size() +
               m_colorAnswers.size() + m_itemAnswers.size() + m_buttonAnswers.size());
}

} // namespace varno

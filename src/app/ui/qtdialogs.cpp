/*
 * Implements the Dialogs interface with Qt widgets: message boxes, a text prompt, Qt-drawn file
 * and folder dialogs, a colour picker, a button chooser and a checklist dialog. Each call is modal
 * and parented to m_parent, and it maps Qt's result onto the editor's own types, such as
 * MsgResult, FileChoice or std::optional for a cancel. File dialogs read and store the last folder
 * per dialog key in the settings file, so a dialog reopens there unless that folder belongs to
 * another game folder.
 */
#include "app/ui/qtdialogs.h"

#include "app/state/recentmaps.h"
#include "app/ui/filefilter.h"
#include "core/io/paths.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace varno {

MsgResult QtDialogs::showMessage(const ShownMessage& message) {
    QMessageBox box(m_parent);
    box.setWindowTitle(message.title);
    box.setText(message.text);
    // Exclamation maps to Qt's Warning icon; the other icons keep their names.
    switch (message.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (message.buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Anything but Yes counts as No.
        return box.exec() == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
    }
    if (message.buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        // Cancel, Escape and any other way of closing count as Cancel.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            return MsgResult::Cancel;
        }
    }
    // Any other buttons value shows OK alone and returns Ok.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgResult::Ok;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, title.isEmpty() ? QString::fromLatin1(kAppTitle) : title,
                              prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled prompt returns a null QString, even if the user typed text.
    return ok ? text : QString();
}

FileChoice QtDialogs::runFileDialog(const FileDialogSetup& setup, bool save) {
    QFileDialog dialog(m_parent, setup.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts only existing files; save accepts any name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Dialogs::saveFile asks before a file is replaced, for every save
    // dialog alike; the chosen name is used as returned.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = qtNameFilters(setup.filter);
    dialog.setNameFilters(filters);
    // filterIndex is 1-based, so 2 selects the second filter; a value out of range leaves Qt's
    // default.
    if (setup.filterIndex >= 1 && setup.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(setup.filterIndex - 1));
    // The settings are opened on each call, so the last folder is read fresh and written back
    // right after a choice.
    EditorSettings settings(m_settingsFile);
    const QString key = fileDialogKey(setup);
    const QString last = settings.lastFolder(key);
    // The folder last left, unless it is in another game folder than the
    // one the dialog is for (the game folder changed since).
    const QString lastGame = gameFolderOf(last);
    // otherGame needs both game folders known. When the last folder is in game A and initialDir in
    // game B, initialDir is used; with no initialDir, the last folder wins.
    const bool otherGame = !lastGame.isEmpty() && !setup.initialDir.isEmpty() &&
                           lastGame != gameFolderOf(setup.initialDir);
    // The last folder also has to still exist as a directory.
    if (!last.isEmpty() && QFileInfo(last).isDir() && !otherGame)
        dialog.setDirectory(last);
    else if (!setup.initialDir.isEmpty())
        dialog.setDirectory(setup.initialDir);
    if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
    // An accepted dialog with no selection counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FileChoice::cancel();
    const QString chosen = dialog.selectedFiles().constFirst();
    // The folder of the chosen file, not the file itself, is stored under the key.
    settings.setLastFolder(key, QFileInfo(chosen).absolutePath());
    return FileChoice::chosen(chosen);
}

FileChoice QtDialogs::openFile(const FileDialogSetup& setup) {
    return runFileDialog(setup, false);
}
FileChoice QtDialogs::chooseSaveFile(const FileDialogSetup& setup) {
    return runFileDialog(setup, true);
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial) {
    const QColor color = QColorDialog::getColor(initial, m_parent);
    // getColor returns an invalid colour when the dialog is cancelled.
    if (!color.isValid()) return std::nullopt;
    return color;
}

ChooseItemsDialog::ChooseItemsDialog(const QString& text, const QString& title,
                                     const QStringList& items, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title.isEmpty() ? QString::fromLatin1(kAppTitle) : title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstItems"));
    for (const QString& item : items) {
        auto* row = new QListWidgetItem(item, m_list);
        // Rows can be checked but not selected, and all start ticked.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
        // Paths can be longer than any list is wide.
        row->setToolTip(item);
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Recover"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Wide enough for the longest line with the list's frame and a scroll
    // bar, within the screen.
    const QMargins margins = layout->contentsMargins();
    // sizeHintForColumn(0) is the widest row; the frame on both sides, a scroll bar and 4 pixels
    // of slack are added.
    const int lines = m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list) + 4;
    // At least 520 wide and at most nine tenths of the screen's available width: a 720-pixel need
    // on a screen 500 pixels wide gives 450.
    int width = std::max(520, lines + margins.left() + margins.right());
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    // The 200 floor holds on a very narrow screen.
    resize(std::max(width, 200), 300);
}

QList<int> ChooseItemsDialog::ticked() const {
    QList<int> picked;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked) picked << i;
    return picked;
}

FileChoice QtDialogs::chooseFolder(const QString& title, const QString& initialDir) {
    // Qt's own dialog, as the file dialogs: the same on every desktop.
    const QString chosen = QFileDialog::getExistingDirectory(
        m_parent, title, initialDir, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return FileChoice::cancel();
    return FileChoice::chosen(chosen);
}

int QtDialogs::chooseButton(const QString& text, const QString& title, const QStringList& buttons) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? QString::fromLatin1(kAppTitle) : title);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QList<QAbstractButton*> shown;
    for (const QString& caption : buttons)
        shown << box.addButton(caption, QMessageBox::AcceptRole);
    // The first button becomes the default, so Enter presses it.
    if (!shown.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(shown.first()));
    box.exec();
    return int(shown.indexOf(box.clickedButton()));
}

std::optional<QList<int>> QtDialogs::chooseItems(const QString& text, const QString& title,
                                                 const QStringList& items) {
    ChooseItemsDialog dialog(text, title, items, m_parent);
    // Later or closing the dialog gives nullopt; Recover gives the ticked rows, which may be none.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.ticked();
}

} // namespace varno

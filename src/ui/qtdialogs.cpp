/*
 * Shows the editor's dialogs with Qt widgets, each run with exec() over m_parent: messages, text
 * input, open and save file dialogs, colour picking and a checklist of items. Each method turns
 * the Qt result into the editor's own types, so a cancelled dialog comes back as MsgResult::No or
 * Cancel, a null string, FileChoice::cancel() or std::nullopt. openFile and chooseSaveFile share
 * runFileDialog, which differs only in accept and file mode.
 */
#include "ui/qtdialogs.h"

#include "ui/filefilter.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace varno {

// Maps each MsgIcon to its QMessageBox icon; Exclamation shows as Warning.
MsgResult QtDialogs::showMessage(const ShownMessage& message) {
    QMessageBox box(m_parent);
    box.setWindowTitle(message.title);
    box.setText(message.text);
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
        // Any result other than Yes gives No.
        return box.exec() == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
    }
    if (message.buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape presses Cancel, and any result but Yes or No below gives Cancel too.
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            return MsgResult::Cancel;
        }
    }
    // Every other buttons value shows a single OK button and returns Ok whatever the user does.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgResult::Ok;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, title.isEmpty() ? QString::fromLatin1(kAppTitle) : title,
                              prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled dialog gives a null QString rather than the typed text.
    return ok ? text : QString();
}

FileChoice QtDialogs::runFileDialog(const FileDialogSetup& setup, bool save) {
    QFileDialog dialog(m_parent, setup.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts a name that does not exist yet; an open dialog accepts only an
    // existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Dialogs::saveFile asks before a file is replaced, for every save
    // dialog alike; the chosen name is used as returned.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filters = qtNameFilters(setup.filter);
    dialog.setNameFilters(filters);
    // filterIndex counts from 1: with two filters, 2 selects filters.at(1); a value outside
    // 1..size leaves the dialog's default filter.
    if (setup.filterIndex >= 1 && setup.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(setup.filterIndex - 1));
    if (!setup.initialDir.isEmpty()) dialog.setDirectory(setup.initialDir);
    if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
    // Rejecting the dialog, or accepting it with nothing selected, gives FileChoice::cancel().
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FileChoice::cancel();
    return FileChoice::chosen(dialog.selectedFiles().constFirst());
}

FileChoice QtDialogs::openFile(const FileDialogSetup& setup) {
    return runFileDialog(setup, false);
}
FileChoice QtDialogs::chooseSaveFile(const FileDialogSetup& setup) {
    return runFileDialog(setup, true);
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial) {
    const QColor color = QColorDialog::getColor(initial, m_parent);
    // QColorDialog::getColor returns an invalid colour when cancelled, which becomes nullopt.
    if (!color.isValid()) return std::nullopt;
    return color;
}

std::optional<QList<int>> QtDialogs::chooseItems(const QString& text, const QString& title,
                                                 const QStringList& items) {
    QDialog dialog(m_parent);
    dialog.setWindowTitle(title.isEmpty() ? QString::fromLatin1(kAppTitle) : title);
    // Widgets made with the dialog as parent are deleted with it when this method returns.
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstItems"));
    for (const QString& item : items) {
        auto* row = new QListWidgetItem(item, list);
        // Rows are checkable but not selectable, and all start checked.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Recover"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(520, 300);
    // Later or closing the dialog gives nullopt; Recover gives the checked rows' indices in list
    // order, empty when all were unchecked.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QList<int> picked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) picked << i;
    return picked;
}

} // namespace varno

/*
 * Runs a fixed-size window over the catalogue's ino set: five lists and four line edits that drive
 * an editor object built on inoLib. Each choice in a list or Enter in a box goes to one m_editor
 * call, and refreshLists then redraws all five lists from the editor, so the editor alone decides
 * what is chosen. The window registers on inoLib.reloaded so that a set replaced elsewhere forgets
 * the remembered path and resets the editor. The File commands load into the catalogue and save
 * from inoLib, and m_lastPath remembers where Save writes.
 */
#include "app/ino/frminos.h"

#include "app/ui/placement.h"
#include "core/ino/inoset.h"
#include "core/io/paths.h"
#include "editor/ui/dialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalBlocker>

namespace varno {

namespace {

// The filter given to both the open and the save dialog.
const QString kFilter = QStringLiteral("Ino Files (*.ino)|*.ino");

// Every label is 120 by 16 pixels; its text is set after place creates it.
QLabel* inoLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = place<QLabel>(parent, name, x, y, 120, 16);
    l->setText(text);
    return l;
}

// Makes the list show `entries` with entry `selected` chosen (-1 for none),
// touching only what changed and firing no events of its own.
void showList(QListWidget* list, const QStringList& entries, int selected) {
    const QSignalBlocker block(list);
    // The selection model is blocked too, because onChoose listens there and not on the list.
    const QSignalBlocker blockSelection(list->selectionModel());
    // Extra rows go from the end, then rows are relabelled only where their text differs. For
    // example, a list of 5 showing 3 entries loses rows 4 and 5 and keeps rows that already match.
    while (list->count() > entries.size())
        delete list->takeItem(list->count() - 1);
    for (int i = 0; i < entries.size(); ++i) {
        if (i < list->count()) {
            if (list->item(i)->text() != entries[i]) list->item(i)->setText(entries[i]);
        } else {
            list->addItem(entries[i]);
        }
    }
    if (selected >= 0 && selected < list->count()) {
        list->setCurrentRow(selected);
    } else {
        // Clears both the current row and the selection, so no stale row looks chosen.
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

// Calls `click` with the entry the user chose, by pointer or keys; choosing
// the entry already chosen calls it again. A list that gets the focus makes
// its first entry current without choosing it: only a change of the
// selection (a click, an arrow key) chooses.
template <typename F> void onChoose(QListWidget* list, QObject* context, F click) {
    // Only rows that became selected arrive here; an empty set, as on deselection, calls nothing.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     [click](const QItemSelection& selected) {
                         const QModelIndexList rows = selected.indexes();
                         if (!rows.isEmpty() && rows.first().row() >= 0) click(rows.first().row());
                     });
    QObject::connect(list, &QListWidget::itemClicked, context,
                     [list, click](QListWidgetItem* item) { click(list->row(item)); });
}

} // namespace

FrmInos::FrmInos(InoCatalogue cat, Dialogs& dialogs, QWidget* parent)
    // A window of its own beside the main frame, not a child among the maps.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_cat(cat), m_dialogs(dialogs), m_editor(cat.inoLib) {
    setObjectName(QStringLiteral("frmInos"));
    setWindowTitle(QStringLiteral("VRN ino editor"));
    // Children are placed at absolute positions inside this fixed size.
    setFixedSize(520, 396);
    buildControls();
    connectEvents();
    // A set loaded before this window was made shows at once.
    refreshLists();
    // The newest window takes the hook; a window gone since leaves a no-op.
    m_cat.inoLib.reloaded = [self = QPointer<FrmInos>(this)] {
        if (self) self->setReplaced();
    };
}

FrmInos::~FrmInos() = default;

void FrmInos::buildControls() {
    auto* bar = place<QMenuBar>(this, "menuBar", 0, 0, 520, 22);
    m_menuFile = bar->addMenu(QStringLiteral("File"));
    m_menuFile->setObjectName(QStringLiteral("m0"));
    const struct {
        const char* caption;
        const char* name;
        void (FrmInos::*command)();
    } items[] = {
        {"Open", "openFile", &FrmInos::openFile},
        {"Save As...", "saveFileAs", &FrmInos::saveFileAs},
        {"Save", "saveFile", &FrmInos::saveFile},
        {"Exit", "exitWindow", &FrmInos::exitWindow},
    };
    for (const auto& item : items) {
        QAction* action = m_menuFile->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QLatin1String(item.name));
        connect(action, &QAction::triggered, this, item.command);
        // m_f keeps the actions in menu order: Open, Save As..., Save, Exit.
        m_f.append(action);
    }

    auto* frame1 = place<QGroupBox>(this, "Frame1", 4, 24, 252, 366);
    frame1->setTitle(QStringLiteral("Edit inos"));
    inoLabel(frame1, "Label1", QStringLiteral("Inos:"), 8, 18);
    m_lstInos = place<QListWidget>(frame1, "lstInos", 8, 36, 236, 120);
    inoLabel(frame1, "Label3", QStringLiteral("Ino name:"), 8, 162);
    m_txtName = place<QLineEdit>(frame1, "txtName", 8, 180, 236, 21);
    // Starting texts of the two edit boxes.
    m_txtName->setText(QStringLiteral("UnNamed"));
    inoLabel(frame1, "Label2", QStringLiteral("Discriptions:"), 8, 206);
    m_lstDiscr = place<QListWidget>(frame1, "lstDiscr", 8, 224, 236, 106);
    m_txtDiscr = place<QLineEdit>(frame1, "txtDiscr", 8, 336, 236, 21);
    m_txtDiscr->setText(QStringLiteral("NoDiscr"));

    auto* frame2 = place<QGroupBox>(this, "Frame2", 262, 24, 252, 366);
    frame2->setTitle(QStringLiteral("Inos"));
    inoLabel(frame2, "Label4", QStringLiteral("Ino type:"), 8, 18);
    m_lstType = place<QListWidget>(frame2, "lstType", 8, 36, 236, 80);
    inoLabel(frame2, "Label5", QStringLiteral("Inos:"), 8, 120);
    m_lstTinos = place<QListWidget>(frame2, "lstTinos", 8, 138, 236, 80);
    m_txtino = place<QLineEdit>(frame2, "txtino", 8, 222, 236, 21);
    inoLabel(frame2, "Label6", QStringLiteral("Values:"), 8, 248);
    m_lstvalues = place<QListWidget>(frame2, "lstvalues", 8, 266, 236, 66);
    m_txtvalue = place<QLineEdit>(frame2, "txtvalue", 8, 336, 236, 21);
}

void FrmInos::connectEvents() {
    onChoose(m_lstInos, this, [this](int t) {
        // The name box changes only when selectType returns a name.
        if (std::optional<QString> name = m_editor.selectType(t)) m_txtName->setText(*name);
        refreshLists();
    });
    onChoose(m_lstDiscr, this, [this](int k) {
        m_txtDiscr->setText(m_editor.selectDiscr(k));
        refreshLists();
    });
    onChoose(m_lstType, this, [this](int t) {
        m_editor.selectInoType(t);
        refreshLists();
    });
    onChoose(m_lstTinos, this, [this](int i) {
        m_editor.selectIno(i);
        refreshLists();
    });
    onChoose(m_lstvalues, this, [this](int k) {
        if (std::optional<QString> value = m_editor.selectValue(k)) m_txtvalue->setText(*value);
        refreshLists();
    });
    // Lets eventFilter catch the Delete key on the discription list.
    m_lstDiscr->installEventFilter(this);

    connect(m_txtDiscr, &QLineEdit::returnPressed, this, [this] {
        // A refusal is shown as a message, and the lists are redrawn either way.
        if (std::optional<QString> refusal = m_editor.enterDiscr(m_txtDiscr->text()))
            m_dialogs.message(*refusal);
        refreshLists();
    });
    connect(m_txtName, &QLineEdit::returnPressed, this, [this] {
        m_editor.enterTypeName(m_txtName->text());
        refreshLists();
    });
    connect(m_txtino, &QLineEdit::returnPressed, this, [this] {
        m_editor.enterIno(m_txtino->text());
        refreshLists();
    });
    connect(m_txtvalue, &QLineEdit::returnPressed, this, [this] {
        m_editor.enterValue(m_txtvalue->text());
        refreshLists();
    });
}

bool FrmInos::eventFilter(QObject* watched, QEvent* event) {
    // Delete on the discription list is consumed even when deleteDiscr fails, so the list never
    // handles that key itself; redraws happen only on success.
    if (watched == m_lstDiscr && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (m_editor.deleteDiscr()) refreshLists();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmInos::refreshLists() {
    // One name list feeds two lists, each showing its own selection from the editor.
    const QStringList names = m_editor.typeNames();
    showList(m_lstInos, names, m_editor.selectedType());
    showList(m_lstType, names, m_editor.selectedInoType());
    showList(m_lstDiscr, m_editor.discrList(), m_editor.selectedDiscr());
    showList(m_lstTinos, m_editor.inoList(), m_editor.selectedIno());
    showList(m_lstvalues, m_editor.valueList(), m_editor.selectedValue());
}

void FrmInos::setReplaced() {
    // The remembered path no longer fits the new set, so the next Save asks where to write.
    m_lastPath.clear();
    m_editor.setReplaced();
    refreshLists();
}

void FrmInos::saveFileAs() {
    saveAs(QString());
}

void FrmInos::saveFile() {
    // Save writes back to the file this window last opened or saved; a set
    // that came from elsewhere, or none yet, asks where as Save As does.
    if (m_lastPath.isEmpty())
        saveAs(m_cat.inoSet);
    else
        save(m_lastPath);
}

void FrmInos::openFile() {
    // A changed set is offered for saving before another replaces it.
    if (confirmReplace && !confirmReplace()) return;
    FileDialogSetup setup;
    setup.filter = kFilter;
    setup.initialDir = dataPath(m_cat.appDir, sub::inos);
    const FileChoice choice = m_dialogs.openFile(setup);
    if (choice.cancelled) return;
    const Status st = openInos(m_cat, choice.path);
    if (!st) {
        m_dialogs.message(QStringLiteral("The ino set could not be read.\n") + st.describe(),
                          QString(), MsgIcon::Exclamation);
        return;
    }
    // Set after openInos returns, so if loading runs the reloaded hook, whose setReplaced clears
    // the path, this assignment still takes effect.
    m_lastPath = choice.path;
}

// Save As passes an empty name, so the dialog proposes none.
void FrmInos::saveAs(const QString& proposedName) {
    FileDialogSetup setup;
    setup.filter = kFilter;
    setup.initialDir = dataPath(m_cat.appDir, sub::inos);
    setup.fileName = proposedName;
    setup.defaultSuffix = QStringLiteral("ino");
    const FileChoice choice = m_dialogs.saveFile(setup);
    if (choice.cancelled) return;
    save(choice.path);
}

void FrmInos::save(const QString& path) {
    const Status st = saveInos(m_cat.inoLib, path);
    if (!st) {
        m_dialogs.message(QStringLiteral("The ino set could not be saved.\n") + st.describe(),
                          QString(), MsgIcon::Exclamation);
        return;
    }
    // Marked saved and remembered only after a successful write; a failure keeps the earlier path.
    m_cat.inoLib.markSaved(path);
    m_lastPath = path;
}

void FrmInos::exitWindow() {
    // Like the close box: the window goes, the set stays loaded.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace varno

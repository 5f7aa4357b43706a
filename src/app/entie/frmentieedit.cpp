/*
 * Runs a fixed-size tool window that edits the catalogue's entie set. The widgets hold a working
 * copy of one entie (name, size texts, four flags, two colours, discriptions) and of one enum
 * (name and values); only the add and rename buttons write that copy into m_cat.entieLib, through
 * storeEntie and storeEnum. The three combos list the set's entie and enum names in index order,
 * so combo position i stands for record i, and refreshSetLists refills them whenever the window is
 * shown or comes to the front with names that no longer match. List redraws block signals so that
 * filling a list never triggers the handlers it feeds. The File commands read and write the whole
 * set and keep the last path in m_currentFile for Save.
 */
#include "app/entie/frmentieedit.h"

#include "app/ui/picturebox.h"
#include "app/ui/placement.h"
#include "core/draw/colors.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "editor/ui/dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace varno {

namespace {

// Every label is 16 pixels high; place positions the new widget, names it and returns it.
QLabel* entieLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w) {
    return place(new QLabel(text, parent), name, x, y, w, 16);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                    int h) {
    return place(new QPushButton(text, parent), name, x, y, w, h);
}

QGroupBox* entieFrame(QWidget* parent, const QString& name, const QString& title, int x, int y,
                      int w, int h) {
    return place(new QGroupBox(title, parent), name, x, y, w, h);
}

// Used by both the open and the save dialog, which also start in the entie data folder.
const QString kEntieFilter = QStringLiteral("Entie Files (*.gef)|*.gef");
const QString kProposedFile = QStringLiteral("Velmir_Engine");
const int32_t kInitialFrameColor = 0xFF0000; // blue
const int32_t kInitialTextColor = 0xFFFFFF;  // white

// Texts in index order, for comparing a combo with the set's name list.
QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Appends an entry without choosing it (a combo chooses its first entry by
// itself otherwise).
void appendQuietly(QComboBox* combo, const QString& name) {
    // The blocker keeps addItem from firing index signals. For example, an empty combo at index -1
    // moves to 0 when its first item is added; restoring `chosen` puts it back to -1.
    const QSignalBlocker quiet(combo);
    const int chosen = combo->currentIndex();
    combo->addItem(name);
    combo->setCurrentIndex(chosen);
}

// Left at -1 so no record looks chosen after a refill; the user's next choice arrives through
// activated.
void fillCombo(QComboBox* combo, const QStringList& names) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(-1);
}

} // namespace

// The menus and controls must exist before loadInitialState, which writes into them.
FrmEntieEdit::FrmEntieEdit(EntieCatalogue cat, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_cat(cat), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FrmEntieEdit"));
    setWindowTitle(QStringLiteral("Game entie editor"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With a fixed size constraint the window takes exactly the menu bar plus the fixed-size body.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    // A non-native bar stays inside the window's layout on every platform.
    bar->setNativeMenuBar(false);
    layout->setMenuBar(bar);
    buildMenus(bar);
    buildControls();
    loadInitialState();
}

FrmEntieEdit::~FrmEntieEdit() = default;

void FrmEntieEdit::buildMenus(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("m0"));
    // Each action gets an object name so it can be found by name; triggered runs the given member.
    auto command = [this](QMenu* menu, const char* caption, const char* name,
                          void (FrmEntieEdit::*run)()) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
    };
    command(file, "Open", "openFile", &FrmEntieEdit::openFile);
    command(file, "Save as...", "saveFileAs", &FrmEntieEdit::saveFileAs);
    // qOverload<> picks the saveFile that takes no argument, since saveFile(const QString&) also
    // exists.
    command(file, "Save", "saveFile", qOverload<>(&FrmEntieEdit::saveFile));
    command(file, "Exit", "exitWindow", &FrmEntieEdit::exitWindow);
    QMenu* settings = bar->addMenu(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("m1"));
    command(settings, "Set thease enties as default", "setAsDefault", &FrmEntieEdit::setAsDefault);
}

void FrmEntieEdit::buildControls() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    // Children are placed by absolute positions inside this fixed body, so its size must cover
    // them.
    body->setFixedSize(577, 381);
    layout()->addWidget(body);

    // The entie side.
    QGroupBox* frame4 = entieFrame(body, "Frame4", QStringLiteral("Enties"), 8, 8, 321, 365);
    m_CBenties = place(new QComboBox(frame4), "CBenties", 8, 18, 305, 21);
    // The names come only from the set, never typed into the combo.
    m_CBenties->setEditable(false);

    QGroupBox* frame2 = entieFrame(frame4, "Frame2", QStringLiteral("Options"), 8, 44, 305, 150);
    entieLabel(frame2, "LBLsimple0", QStringLiteral("Name:"), 8, 20, 50);
    m_TxTname = place(new QLineEdit(frame2), "TxTname", 64, 18, 233, 19);
    entieLabel(frame2, "LBLsimple1", QStringLiteral("Width:"), 8, 44, 50);
    m_TxTwidth = place(new QLineEdit(frame2), "TxTwidth", 64, 42, 65, 19);
    entieLabel(frame2, "LBLsimple2", QStringLiteral("Height:"), 152, 44, 50);
    m_TxTheight = place(new QLineEdit(frame2), "TxTheight", 208, 42, 65, 19);
    m_Chk[0] = place(new QCheckBox(QStringLiteral("Sizable objects ( w | h )"), frame2), "Chk0", 8,
                     66, 289, 17);
    m_Chk[0]->setToolTip(QStringLiteral("Object is sizable in map editor(for trigers, fields)"));
    m_Chk[1] = place(new QCheckBox(QStringLiteral("Got its ID"), frame2), "Chk1", 8, 84, 137, 17);
    m_Chk[1]->setToolTip(QStringLiteral("Entie have got its own unique Identification code"));
    m_Chk[2] = place(new QCheckBox(QStringLiteral("Obj.launcher by targets ID"), frame2), "Chk2", 8,
                     102, 289, 17);
    m_Chk[2]->setToolTip(QStringLiteral("Entie can launch another object/s(entie/s)"));
    m_Chk[3] =
        place(new QCheckBox(QStringLiteral("Got its sprite"), frame2), "Chk3", 152, 84, 145, 17);
    entieLabel(frame2, "Label1", QStringLiteral("Frame Color:"), 8, 126, 80);
    m_PBcolor[0] = place(new PictureBox(frame2), "PBcolor0", 92, 124, 41, 19);
    m_PBcolor[0]->setToolTip(QStringLiteral("frame color for this entie"));
    entieLabel(frame2, "Label2", QStringLiteral("Text Color:"), 152, 126, 72);
    m_PBcolor[1] = place(new PictureBox(frame2), "PBcolor1", 228, 124, 41, 19);
    m_PBcolor[1]->setToolTip(QStringLiteral("text color for this entie"));
    // setColor shows each colour as a 1 by 1 image in these boxes.
    for (PictureBox* box : m_PBcolor)
        box->setStretch(true);

    QGroupBox* frame1 =
        entieFrame(frame4, "Frame1", QStringLiteral("Discriptions"), 8, 200, 305, 125);
    // The right column is a little wider than the design's 121 pixels, so
    // that "Add new discription" reads whole at the default font.
    m_lstDiscrip = place(new QListWidget(frame1), "lstDiscrip", 8, 18, 155, 99);
    m_CBaEnum = place(new QComboBox(frame1), "CBaEnum", 170, 18, 128, 21);
    auto* cmdNew =
        button(frame1, "cmdNew", QStringLiteral("Add new discription"), 170, 46, 128, 25);
    auto* cmdDel = button(frame1, "cmdDel", QStringLiteral("Delete discription"), 170, 76, 128, 25);

    auto* cmdAdd = button(frame4, "cmdAdd", QStringLiteral("Add new entie"), 8, 332, 149, 25);
    auto* cmdRename =
        button(frame4, "cmdRename", QStringLiteral("Rename entie"), 164, 332, 149, 25);

    // The enum side.
    QGroupBox* frame5 = entieFrame(body, "Frame5", QStringLiteral("Enumeration"), 336, 8, 233, 365);
    entieLabel(frame5, "Label3", QStringLiteral("Name:"), 8, 20, 44);
    m_TxTenum = place(new QLineEdit(frame5), "TxTenum", 56, 18, 169, 19);
    m_CBenum = place(new QComboBox(frame5), "CBenum", 8, 44, 217, 21);
    QGroupBox* frame3 = entieFrame(frame5, "Frame3", QStringLiteral("Names"), 8, 72, 217, 253);
    m_lstEnums = place(new QListWidget(frame3), "lstEnums", 8, 18, 201, 161);
    m_txtValue = place(new QLineEdit(frame3), "txtValue", 8, 188, 145, 19);
    auto* cmdApply = button(frame3, "cmdApply", QStringLiteral("<-"), 160, 186, 49, 23);
    auto* cmdAddValue = button(frame3, "cmdAddValue", QStringLiteral("Add value"), 8, 218, 97, 25);
    auto* cmdDelValue =
        button(frame3, "cmdDelValue", QStringLiteral("Delete value"), 112, 218, 97, 25);
    auto* cmdAddE = button(frame5, "cmdAddE", QStringLiteral("Add new enum "), 8, 332, 105, 25);
    auto* cmdRenameE =
        button(frame5, "cmdRenameE", QStringLiteral("Rename enum"), 120, 332, 105, 25);

    // activated is the user's choice, also of the entry already chosen.
    connect(m_CBenties, &QComboBox::activated, this, &FrmEntieEdit::chooseEntie);
    connect(m_CBaEnum, &QComboBox::activated, this, &FrmEntieEdit::chooseDiscriptionEnum);
    connect(m_CBenum, &QComboBox::activated, this, &FrmEntieEdit::chooseEnum);
    // currentRowChanged also fires when code moves the row, which is why every redraw of this list
    // blocks its signals.
    connect(m_lstDiscrip, &QListWidget::currentRowChanged, this, &FrmEntieEdit::selectDiscription);
    connect(m_lstDiscrip, &QListWidget::itemDoubleClicked, this, &FrmEntieEdit::renameDiscription);
    connect(m_lstEnums, &QListWidget::currentRowChanged, this, &FrmEntieEdit::selectValue);
    connect(m_lstEnums, &QListWidget::itemDoubleClicked, this, &FrmEntieEdit::renameValue);
    // Slot 0 is the frame colour and slot 1 the text colour, matching m_colors and formFromWindow.
    connect(m_PBcolor[0], &PictureBox::doubleClicked, this, [this] { pickColor(0); });
    connect(m_PBcolor[1], &PictureBox::doubleClicked, this, [this] { pickColor(1); });
    connect(cmdNew, &QPushButton::clicked, this, &FrmEntieEdit::addDiscription);
    connect(cmdDel, &QPushButton::clicked, this, &FrmEntieEdit::deleteDiscription);
    connect(cmdAdd, &QPushButton::clicked, this, &FrmEntieEdit::addEntie);
    connect(cmdRename, &QPushButton::clicked, this, &FrmEntieEdit::renameEntie);
    connect(cmdApply, &QPushButton::clicked, this, &FrmEntieEdit::applyValue);
    connect(cmdAddValue, &QPushButton::clicked, this, &FrmEntieEdit::addValue);
    connect(cmdDelValue, &QPushButton::clicked, this, &FrmEntieEdit::deleteValue);
    connect(cmdAddE, &QPushButton::clicked, this, &FrmEntieEdit::addEnum);
    connect(cmdRenameE, &QPushButton::clicked, this, &FrmEntieEdit::renameEnum);
}

// Loading and showing ----------------------------------------------------------

void FrmEntieEdit::loadInitialState() {
    // A default form blanks the entie side, then the enum side is reset to a fresh enum with no
    // values. The combos are refilled last from the current set, and m_unloaded is cleared so
    // later showings only refresh.
    showForm(EntieForm());
    m_TxTenum->setText(QStringLiteral("SimpleEnum"));
    m_values.clear();
    showValues();
    m_txtValue->setText(QStringLiteral("0"));
    refreshSetLists();
    m_unloaded = false;
}

void FrmEntieEdit::refreshSetLists() {
    // m_CBaEnum lists the same enum names as m_CBenum, because a discription refers to an enum by
    // its index.
    fillCombo(m_CBenties, entieNames(m_cat.entieLib));
    const QStringList enums = enumNames(m_cat.entieLib);
    fillCombo(m_CBenum, enums);
    fillCombo(m_CBaEnum, enums);
}

bool FrmEntieEdit::combosMatchSet() const {
    const QStringList enums = enumNames(m_cat.entieLib);
    // Order counts: the same names in another order do not match, so the combos are refilled.
    return itemsOf(m_CBenties) == entieNames(m_cat.entieLib) && itemsOf(m_CBenum) == enums &&
           itemsOf(m_CBaEnum) == enums;
}

void FrmEntieEdit::showEvent(QShowEvent* event) {
    // After the close box the whole window starts afresh. Otherwise it keeps its state and only
    // refills combos whose names changed, which leaves them with nothing chosen.
    if (m_unloaded)
        loadInitialState();
    else if (!combosMatchSet())
        refreshSetLists();
    QWidget::showEvent(event);
}

void FrmEntieEdit::changeEvent(QEvent* event) {
    // A map opened meanwhile may have loaded another set: the combos must
    // not offer records by positions that now mean other records.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !combosMatchSet())
        refreshSetLists();
    QWidget::changeEvent(event);
}

// The working copy stays as it is until the next showing, when showEvent resets it.
void FrmEntieEdit::closeEvent(QCloseEvent* event) {
    m_unloaded = true;
    event->accept();
}

// The working copy ---------------------------------------------------------------

EntieForm FrmEntieEdit::formFromWindow() const {
    // Width and height are kept as text and nothing is checked here; storeEntie does the checking.
    // The colours come from m_colors, not from the swatches.
    EntieForm form;
    form.name = m_TxTname->text();
    form.widthText = m_TxTwidth->text();
    form.heightText = m_TxTheight->text();
    form.sizable = m_Chk[0]->isChecked();
    form.gotId = m_Chk[1]->isChecked();
    form.isLauncher = m_Chk[2]->isChecked();
    form.gotSprite = m_Chk[3]->isChecked();
    form.frameColor = m_colors[0];
    form.textColor = m_colors[1];
    form.discriptions = m_discr;
    return form;
}

// m_discr is replaced by the form's list before the list widget is redrawn from it.
void FrmEntieEdit::showForm(const EntieForm& form) {
    m_TxTname->setText(form.name);
    m_Chk[0]->setChecked(form.sizable);
    m_TxTwidth->setText(form.widthText);
    m_TxTheight->setText(form.heightText);
    m_Chk[1]->setChecked(form.gotId);
    m_Chk[2]->setChecked(form.isLauncher);
    m_Chk[3]->setChecked(form.gotSprite);
    setColor(0, form.frameColor);
    setColor(1, form.textColor);
    m_discr = form.discriptions;
    showDiscriptions();
}

// m_colors keeps the value in its stored form, which formFromWindow and pickColor read back; only
// the swatch is converted.
void FrmEntieEdit::setColor(int box, int32_t stored) {
    m_colors[box] = stored;
    QImage swatch(1, 1, QImage::Format_RGB32);
    swatch.fill(colorFromStored(stored));
    m_PBcolor[box]->setImage(swatch);
}

void FrmEntieEdit::showDiscriptions() {
    const QSignalBlocker quiet(m_lstDiscrip);
    // The current row is kept if it still exists. For example, row 3 with three entries left is
    // out of range, so no row stays current.
    const int row = m_lstDiscrip->currentRow();
    m_lstDiscrip->clear();
    for (const DiscrEntry& d : m_discr)
        m_lstDiscrip->addItem(d.label);
    if (row >= 0 && row < m_lstDiscrip->count()) m_lstDiscrip->setCurrentRow(row);
}

void FrmEntieEdit::showValues() {
    const QSignalBlocker quiet(m_lstEnums);
    const int row = m_lstEnums->currentRow();
    m_lstEnums->clear();
    for (const ValueEntry& v : m_values)
        m_lstEnums->addItem(v.label);
    if (row >= 0 && row < m_lstEnums->count()) m_lstEnums->setCurrentRow(row);
}

// An empty EntieCheck means nothing was refused and shows nothing.
void FrmEntieEdit::refuse(const EntieCheck& refusal) {
    if (refusal) m_dialogs.message(refusal->text, refusal->title, MsgIcon::Exclamation);
}

// The entie side -------------------------------------------------------------------

void FrmEntieEdit::chooseEntie(int index) {
    // The index comes from the combo, so hasEntie guards against -1 and positions past the set.
    if (!m_cat.entieLib.hasEntie(index)) return;
    {
        const QSignalBlocker quiet(m_lstDiscrip);
        // showDiscriptions keeps the current row, so it is cleared first; otherwise the old
        // entie's row would stay chosen in the new entie's list.
        m_lstDiscrip->setCurrentRow(-1);
    }
    showForm(formFromEntie(m_cat.entieLib.entie(index), m_cat.entieLib));
}

void FrmEntieEdit::selectDiscription(int row) {
    // Acts only while an entie is chosen. An enumIndex outside m_CBaEnum, such as -1, leaves the
    // combo alone.
    if (row < 0 || row >= m_discr.size() || m_CBenties->currentIndex() < 0) return;
    const int enumIndex = m_discr[row].enumIndex;
    if (enumIndex < 0 || enumIndex >= m_CBaEnum->count()) return;
    // Setting the index from code does not emit activated, so the entry is relabelled by calling
    // the handler directly.
    m_CBaEnum->setCurrentIndex(enumIndex);
    chooseDiscriptionEnum(enumIndex);
}

void FrmEntieEdit::chooseDiscriptionEnum(int index) {
    const int row = m_lstDiscrip->currentRow();
    // Needs both a chosen discription row and a valid enum entry; either one missing does nothing.
    if (row < 0 || row >= m_discr.size() || index < 0 || index >= m_CBaEnum->count()) return;
    DiscrEntry& entry = m_discr[row];
    entry.enumIndex = int16_t(index);
    // The label joins the discription's name with the enum's name, so it is rebuilt whenever the
    // enum changes.
    entry.label = discrLabel(entry.name, m_CBaEnum->itemText(index));
    m_lstDiscrip->item(row)->setText(entry.label);
}

void FrmEntieEdit::putDiscription(qsizetype at) {
    const QString answer = m_dialogs.input(QStringLiteral("Enter discription:"),
                                           QStringLiteral("Adding discriptions..."));
    // Qualified to reach the free function of the same name. addDiscription passes m_discr.size()
    // and renameDiscription the chosen row; the user's answer is checked against the set there.
    if (EntieCheck r = varno::putDiscription(m_discr, at, answer, m_cat.entieLib)) {
        refuse(r);
        return;
    }
    showDiscriptions();
}

void FrmEntieEdit::addDiscription() {
    putDiscription(m_discr.size());
}

void FrmEntieEdit::renameDiscription() {
    const int row = m_lstDiscrip->currentRow();
    if (row >= 0 && row < m_discr.size()) putDiscription(row);
}

void FrmEntieEdit::deleteDiscription() {
    const int row = m_lstDiscrip->currentRow();
    if (row < 0 || row >= m_discr.size()) return;
    // The row is removed from m_discr and from the widget alike, so the two stay aligned without a
    // full redraw.
    m_discr.removeAt(row);
    const QSignalBlocker quiet(m_lstDiscrip);
    delete m_lstDiscrip->takeItem(row);
    // No row stays current, so the next delete or rename needs a fresh choice.
    m_lstDiscrip->setCurrentRow(-1);
}

void FrmEntieEdit::pickColor(int box) {
    // A cancelled dialog leaves the colour as it was.
    if (std::optional<QColor> c = m_dialogs.chooseColor(colorFromStored(m_colors[box])))
        setColor(box, storedFromColor(*c));
}

bool FrmEntieEdit::applyEntie(int index) {
    // Writes the whole working form over the entie at `index`. It returns false after a refusal,
    // so renameEntie leaves the combo text alone.
    if (EntieCheck r = storeEntie(formFromWindow(), m_cat.entieLib.entie(index))) {
        refuse(r);
        return false;
    }
    return true;
}

void FrmEntieEdit::addEntie() {
    const QString name = m_TxTname->text();
    // The first entie with this exact name, found among the set's names in index order.
    const int existing = int(entieNames(m_cat.entieLib).indexOf(name));
    if (existing >= 0) {
        const MsgResult answer = m_dialogs.message(
            QStringLiteral("Entie named %1 already exsist! Do you want to overwrite it?").arg(name),
            QStringLiteral("Entie already exsist!"), MsgIcon::None, MsgButtons::YesNo);
        // Either way it returns: an existing name already has its combo entry, and No leaves the
        // set unchanged.
        if (answer == MsgResult::Yes) applyEntie(existing);
        return;
    }
    // Checked before the table grows, so that a refusal adds nothing.
    Entie fresh;
    if (EntieCheck r = storeEntie(formFromWindow(), fresh)) {
        refuse(r);
        return;
    }
    // A negative index means the set is full at EntieSet::kMaxRecords.
    if (m_cat.entieLib.appendEntie(fresh) < 0) {
        m_dialogs.message(
            QStringLiteral("The entie set is full: it holds %1 enties").arg(EntieSet::kMaxRecords),
            QStringLiteral("Can't add entie"), MsgIcon::Exclamation);
        return;
    }
    // The new name goes to the end of the combo, matching the record's index, without choosing it.
    appendQuietly(m_CBenties, name);
}

void FrmEntieEdit::renameEntie() {
    const int selected = m_CBenties->currentIndex();
    // Acts on the combo's chosen record; the new name is the one in the name box.
    if (!m_cat.entieLib.hasEntie(selected)) return;
    const QString name = m_TxTname->text();
    // The check covers every entie, the chosen one included.
    if (entieNames(m_cat.entieLib).contains(name)) {
        m_dialogs.message(QStringLiteral("Entie named %1 already exsist!").arg(name),
                          QStringLiteral("Entie already exsist!"));
        return;
    }
    // The whole form is stored, not only the name; after a refusal the combo keeps its old text.
    if (!applyEntie(selected)) return;
    const QSignalBlocker quiet(m_CBenties);
    m_CBenties->setItemText(selected, name);
}

// The enum side ----------------------------------------------------------------------

void FrmEntieEdit::chooseEnum(int index) {
    // The index comes from the combo and is checked against the set's enums.
    if (!m_cat.entieLib.hasEnum(index)) return;
    const EntieEnum& e = m_cat.entieLib.enumAt(index);
    m_TxTenum->setText(e.name);
    // m_values becomes the working copy of the enum's values; the set changes only through
    // applyEnum.
    m_values = listValues(e);
    {
        const QSignalBlocker quiet(m_lstEnums);
        // Cleared for the same reason as in chooseEntie: showValues keeps the current row.
        m_lstEnums->setCurrentRow(-1);
    }
    showValues();
}

void FrmEntieEdit::selectValue(int row) {
    if (row < 0 || row >= m_values.size()) return;
    // Puts the number into the value box, where cmdApply can change it and write it back.
    m_txtValue->setText(textOf(int(m_values[row].number)));
}

void FrmEntieEdit::putValue(qsizetype at) {
    const QString answer = m_dialogs.input(QStringLiteral("Enter discription for value:"),
                                           QStringLiteral("Adding values..."));
    // addValue passes m_values.size() and renameValue the chosen row.
    if (EntieCheck r = varno::putValue(m_values, at, answer)) {
        refuse(r);
        return;
    }
    showValues();
}

void FrmEntieEdit::addValue() {
    putValue(m_values.size());
}

void FrmEntieEdit::renameValue() {
    const int row = m_lstEnums->currentRow();
    if (row >= 0 && row < m_values.size()) putValue(row);
}

void FrmEntieEdit::deleteValue() {
    const int row = m_lstEnums->currentRow();
    if (row < 0 || row >= m_values.size()) return;
    m_values.removeAt(row);
    const QSignalBlocker quiet(m_lstEnums);
    delete m_lstEnums->takeItem(row);
    m_lstEnums->setCurrentRow(-1);
}

void FrmEntieEdit::applyValue() {
    const int row = m_lstEnums->currentRow();
    // applyValueText receives the row as it is, -1 included, and any refusal is shown. Only that
    // row's label is then redrawn.
    if (EntieCheck r = applyValueText(m_values, row, m_txtValue->text())) {
        refuse(r);
        return;
    }
    if (row >= 0 && row < m_values.size()) m_lstEnums->item(row)->setText(m_values[row].label);
}

void FrmEntieEdit::applyEnum(int index) {
    // Writes the enum name and the working values into the record at `index`; nothing is checked
    // here.
    storeEnum(m_TxTenum->text(), m_values, m_cat.entieLib.enumAt(index));
}

void FrmEntieEdit::addEnum() {
    const QString name = m_TxTenum->text();
    const int existing = int(enumNames(m_cat.entieLib).indexOf(name));
    if (existing >= 0) {
        const MsgResult answer = m_dialogs.message(
            QStringLiteral("Enum named %1 already exsist! Do you want to overwrite it?").arg(name),
            QStringLiteral("Enum already exsist!"), MsgIcon::None, MsgButtons::YesNo);
        if (answer == MsgResult::Yes) applyEnum(existing);
        return;
    }
    // The empty record is made first, because applyEnum needs its index to fill it.
    const int index = m_cat.entieLib.appendEnum();
    if (index < 0) {
        m_dialogs.message(
            QStringLiteral("The entie set is full: it holds %1 enums").arg(EntieSet::kMaxRecords),
            QStringLiteral("Can't add enum"), MsgIcon::Exclamation);
        return;
    }
    applyEnum(index);
    // Both enum combos get the name at the record's index, without choosing it.
    appendQuietly(m_CBenum, name);
    appendQuietly(m_CBaEnum, name);
}

void FrmEntieEdit::renameEnum() {
    const int selected = m_CBenum->currentIndex();
    if (!m_cat.entieLib.hasEnum(selected)) return;
    const QString name = m_TxTenum->text();
    if (enumNames(m_cat.entieLib).contains(name)) {
        m_dialogs.message(QStringLiteral("Enum named %1 already exsist!").arg(name),
                          QStringLiteral("Enum already exsist!"));
        return;
    }
    applyEnum(selected);
    const QSignalBlocker quietEnum(m_CBenum);
    const QSignalBlocker quietAssign(m_CBaEnum);
    m_CBenum->setItemText(selected, name);
    // Guarded in case the discription enum combo holds fewer entries than the enum combo.
    if (selected < m_CBaEnum->count()) m_CBaEnum->setItemText(selected, name);
}

// Menus ------------------------------------------------------------------------------

void FrmEntieEdit::saveFile() {
    // Saving goes to the file last opened or saved here; without one it asks
    // for a file like Save as...
    if (m_currentFile.isEmpty())
        saveFileAs();
    else
        saveFile(m_currentFile);
}

void FrmEntieEdit::exitWindow() {
    // Hides the window; it keeps its state for the next showing.
    hide();
}

void FrmEntieEdit::openFile() {
    // A changed set is offered for saving before another replaces it.
    if (confirmReplace && !confirmReplace()) return;
    // The dialog starts in the entie data folder with a proposed file name.
    FileDialogSetup setup;
    setup.filter = kEntieFilter;
    setup.initialDir = dataPath(m_cat.appDir, sub::enties);
    setup.fileName = kProposedFile;
    const FileChoice choice = m_dialogs.openFile(setup);
    if (choice.cancelled) return;
    const Status st = openEntieSet(m_cat, choice.path);
    if (!st) {
        m_dialogs.message(
            QStringLiteral("Can't open the entie set %1\n%2").arg(choice.fileName, st.describe()),
            QStringLiteral("Can't open entie set"), MsgIcon::Exclamation);
        return;
    }
    // Save now writes back to this file. The combos are refilled because the new set's positions
    // name other records.
    m_currentFile = choice.path;
    refreshSetLists();
}

void FrmEntieEdit::saveFileAs() {
    FileDialogSetup setup;
    setup.filter = kEntieFilter;
    setup.initialDir = dataPath(m_cat.appDir, sub::enties);
    setup.fileName = kProposedFile;
    // Added when the user types a name without a suffix.
    setup.defaultSuffix = QStringLiteral("gef");
    const FileChoice choice = m_dialogs.saveFile(setup);
    if (choice.cancelled) return;
    saveFile(choice.path);
}

// Shared by Save and Save as... The path is marked saved and remembered only after a successful
// write, so a failure keeps the earlier file.
void FrmEntieEdit::saveFile(const QString& path) {
    const Status st = writeEntieSet(m_cat.entieLib, path);
    if (!st) {
        m_dialogs.message(QStringLiteral("Can't save the entie set %1\n%2")
                              .arg(fileNamePart(path), st.describe()),
                          QStringLiteral("Can't save entie set"), MsgIcon::Exclamation);
        return;
    }
    m_cat.entieLib.markSaved(path);
    m_currentFile = path;
}

void FrmEntieEdit::setAsDefault() {
    // Maps name their entie set by its bare file name in the gameenties
    // folder: these enties become the maps' set once they are in a file
    // there. The file is saved first, so that it holds what is shown.
    const QString folder = QDir::cleanPath(dataPath(m_cat.appDir, sub::enties));
    // Both sides are cleaned absolute paths, so a file whose folder is the entie data folder
    // matches however the path was typed.
    const bool inFolder =
        !m_currentFile.isEmpty() && QDir::cleanPath(QFileInfo(m_currentFile).absolutePath()) ==
                                        QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!inFolder) {
        m_dialogs.message(QStringLiteral("Save these enties in the folder %1 first").arg(folder),
                          QStringLiteral("Can't set default enties"), MsgIcon::Exclamation);
        return;
    }
    // Writes to the file itself, so it holds exactly the set in memory before maps are pointed at
    // it.
    const Status st = writeEntieSet(m_cat.entieLib, m_currentFile);
    if (!st) {
        m_dialogs.message(QStringLiteral("Can't save the entie set %1\n%2")
                              .arg(fileNamePart(m_currentFile), st.describe()),
                          QStringLiteral("Can't save entie set"), MsgIcon::Exclamation);
        return;
    }
    m_cat.entieLib.markSaved(m_currentFile);
    // The bare file name, the form in which maps name their entie set.
    m_cat.entiesSet = fileNamePart(m_currentFile);
    m_dialogs.message(
        QStringLiteral("Maps saved from now on use the entie set %1").arg(m_cat.entiesSet),
        QStringLiteral("Default enties"), MsgIcon::Information);
}

} // namespace varno

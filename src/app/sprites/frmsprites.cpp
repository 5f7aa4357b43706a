/*
 * The sprite library window. The constructor places fixed-size controls, fills the group list from
 * the catalogue's sprite library, and hooks the library's setChanged callback so that changes made
 * elsewhere refill the lists. Choosing a group runs listGroup, which lists that group's sprites
 * with each item carrying its library index in Qt::UserRole. Choosing a sprite runs selectSprite,
 * which puts the sprite's sheet into the hidden PBhide and its options into the controls. A timer
 * drives t1Tick, which advances m_frame and draws that frame of PBhide's sheet into PBsprite.
 */
#include "app/sprites/frmsprites.h"

#include "app/ui/framepace.h"
#include "app/ui/picturebox.h"
#include "app/ui/placement.h"
#include "app/ui/textfit.h"
#include "core/draw/colors.h"
#include "core/io/imageload.h"
#include "core/io/paths.h"
#include "core/sprites/spriteframes.h"
#include "core/sprites/spriteset.h"
#include "editor/sprites/spritecommands.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/pictureimport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace varno {

namespace {

// The selected row of a list, -1 when no entry is selected.
int selectedRow(const QListWidget* list) {
    // When several items are selected, the first one in selectedItems order counts.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

FrmSprites::FrmSprites(SpriteCatalogue cat, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_cat(cat), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmSprites"));
    setWindowTitle(QStringLiteral("Varno sprite library"));
    // The controls are placed in absolute pixels inside this size; Frame1 reaches x 425 (248+177)
    // and y 201 (8+193).
    setFixedSize(430, 206);
    // The layout is made for a small dialog font; larger ones would cut the labels.
    useDialogFont(this);
    buildControls();
    // The group list is filled before the hook is set, so the hook cannot run against controls
    // that are not built yet.
    refillGroupList();
    // The callback captures this; the destructor clears it, so the library is left with no pointer
    // to a destroyed window.
    m_cat.spriteLib.setChanged = [this](bool groupsReplaced) { setChanged(groupsReplaced); };

    m_t1 = new QTimer(this);
    m_t1->setObjectName(QStringLiteral("t1"));
    // The tag property mirrors m_frame as a string and is rewritten on each tick that has a sprite
    // to show.
    m_t1->setProperty("tag", QStringLiteral("0"));
    // One preview frame per display frame, so that each can be watched.
    paceToDisplayFrames(*m_t1);
    connect(m_t1, &QTimer::timeout, this, &FrmSprites::t1Tick);
    m_t1->start();
}

FrmSprites::~FrmSprites() {
    // Clearing the hook here keeps a later library change from calling setChanged on a freed
    // window.
    m_cat.spriteLib.setChanged = nullptr;
}

void FrmSprites::buildControls() {
    m_Label1 = place(new QLabel(QStringLiteral("Sprite groups:"), this), "Label1", 8, 8, 113, 16);
    m_LstGroup = place(new QListWidget(this), "LstGroup", 8, 24, 113, 173);
    m_Label2 = place(new QLabel(QStringLiteral("Sprites:"), this), "Label2", 128, 8, 113, 16);
    m_LstSprites = place(new QListWidget(this), "LstSprites", 128, 24, 113, 173);

    m_Frame1 =
        place(new QGroupBox(QStringLiteral("Sprite Options"), this), "Frame1", 248, 8, 177, 193);
    m_Label3 =
        place(new QLabel(QStringLiteral("Col:       Row:"), m_Frame1), "Label3", 8, 16, 73, 16);
    m_TxTCol = place(new QLineEdit(QStringLiteral("1"), m_Frame1), "TxTCol", 8, 32, 33, 19);
    m_TxTRow = place(new QLineEdit(QStringLiteral("1"), m_Frame1), "TxTRow", 48, 32, 33, 19);
    holdsValues(m_TxTCol, QStringLiteral("255"));
    holdsValues(m_TxTRow, QStringLiteral("255"));
    m_Label4 = place(new QLabel(QStringLiteral("ROP:"), m_Frame1), "Label4", 8, 56, 73, 16);
    m_CBrops = place(new QComboBox(m_Frame1), "CBrops", 8, 72, 73, 21);
    m_CBrops->addItems(ropNames());
    // No ROP is shown until a sprite is selected.
    m_CBrops->setCurrentIndex(-1);
    m_PBsprite = place(new PictureBox(m_Frame1), "PBsprite", 8, 104, 73, 73);
    m_PBsprite->clear(kInactiveCaptionColor);
    m_Label5 =
        place(new QLabel(QStringLiteral("State machine:"), m_Frame1), "Label5", 88, 16, 88, 16);
    m_LstStates = place(new QListWidget(m_Frame1), "LstStates", 88, 32, 81, 82);
    m_Command1 =
        place(new QPushButton(QStringLiteral("Add state"), m_Frame1), "Command1", 88, 112, 81, 25);
    m_cmdChange =
        place(new QPushButton(QStringLiteral("Change"), m_Frame1), "cmdChange", 88, 144, 81, 33);
    // PBhide holds the selected sprite's whole sheet and is never shown. t1Tick reads it as the
    // source of each frame; it stays 81x73 until a sheet resizes it.
    m_PBhide = place(new PictureBox(this), "PBhide", 0, 0, 81, 73);
    m_PBhide->hide();

    // A click, a key or the program choosing an entry all count as a click;
    // an entry losing its selection (Ctrl+click) does not.
    connect(m_LstGroup, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(m_LstGroup) >= 0) listGroup();
    });
    // A mouse click fires both this and itemSelectionChanged. listGroup rebuilds the list from
    // scratch, so running it twice gives the same result.
    connect(m_LstGroup, &QListWidget::itemClicked, this, [this] { listGroup(); });
    // The row of the double-clicked group is passed as the index, so the group at that row is
    // renamed.
    connect(m_LstGroup, &QListWidget::itemDoubleClicked, this,
            [this] { addSpriteGroup(selectedRow(m_LstGroup)); });
    connect(m_LstSprites, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(m_LstSprites) >= 0) selectSprite();
    });
    connect(m_LstSprites, &QListWidget::itemClicked, this, [this] { selectSprite(); });
    connect(m_cmdChange, &QPushButton::clicked, this, &FrmSprites::storeOptions);
    // Double-clicking the preview asks for a new sheet for the selected sprite.
    connect(m_PBsprite, &PictureBox::doubleClicked, this, &FrmSprites::giveSheet);
}

void FrmSprites::refillGroupList() {
    // Blocking signals keeps clear and setCurrentRow from firing itemSelectionChanged, and so
    // listGroup, in the middle of the refill.
    const QSignalBlocker block(m_LstGroup);
    m_LstGroup->clear();
    m_LstGroup->addItems(m_cat.spriteLib.spriteGroups);
    // After a refill no group is selected.
    m_LstGroup->setCurrentRow(-1);
}

void FrmSprites::setChanged(bool groupsReplaced) {
    // Only a replaced group list needs refilling; the sprite list is rebuilt in either case.
    if (groupsReplaced) refillGroupList();
    listGroup();
}

bool FrmSprites::openSpriteSet(const QString& path) {
    // The qualified name calls the free function of the same name instead of recursing into this
    // member.
    return varno::openSpriteSet(m_cat, m_dialogs, path);
}

bool FrmSprites::saveSpriteSet(const QString& path) {
    return varno::saveSpriteSet(m_cat, m_dialogs, path);
}

void FrmSprites::addSprite() {
    // A negative result means no sprite was added, and the lists are left as they are.
    if (varno::addSprite(m_cat.spriteLib, m_dialogs, selectedRow(m_LstGroup)) < 0) return;
    listGroup();
    // listGroup leaves no row selected, so selectSprite falls back to the group's first entry.
    selectSprite();
}

void FrmSprites::addSpriteGroup(int index) {
    const int named = varno::addSpriteGroup(m_cat.spriteLib, m_dialogs, index);
    // A negative index means no name was given, and nothing changes.
    if (named < 0) return;
    const QString& name = m_cat.spriteLib.spriteGroups[named];
    const QSignalBlocker block(m_LstGroup);
    // An index inside the list renames that row; any other index appends the name as a new row.
    // The signal blocker keeps the change from re-listing the group.
    if (named < m_LstGroup->count())
        m_LstGroup->item(named)->setText(name);
    else
        m_LstGroup->addItem(name);
}

void FrmSprites::listGroup() {
    const SpriteLibrary& lib = m_cat.spriteLib;
    // Blocked so that clearing and refilling do not fire selectSprite for every change.
    const QSignalBlocker block(m_LstSprites);
    m_LstSprites->clear();
    for (int i : lib.spritesOfGroup(selectedRow(m_LstGroup))) {
        auto* item = new QListWidgetItem(lib.listText(i), m_LstSprites);
        // Rows differ from library indices. For a group holding sprites 4 and 9, rows 0 and 1
        // carry 4 and 9.
        item->setData(Qt::UserRole, i);
    }
    m_LstSprites->setCurrentRow(-1);
}

int FrmSprites::selectedSprite() const {
    const int row = selectedRow(m_LstSprites);
    if (row < 0) return -1;
    // Maps the selected row to the library index it was given in listGroup.
    return m_LstSprites->item(row)->data(Qt::UserRole).toInt();
}

void FrmSprites::selectSprite() {
    if (selectedRow(m_LstSprites) < 0) {
        // With an empty list, the option controls keep showing the previous sprite.
        if (m_LstSprites->count() == 0) return;
        // The fallback selection is made silently, so this does not call itself again through
        // itemSelectionChanged.
        const QSignalBlocker block(m_LstSprites);
        m_LstSprites->setCurrentRow(0);
    }
    const int s = selectedSprite();
    const SpriteLibrary& lib = m_cat.spriteLib;
    // The stored index may name no sprite in the library; then the controls stay as they were.
    if (!lib.hasSprite(s)) return;
    const QImage& sheet = lib.spritePics[s];
    m_PBhide->setImage(sheet);
    // A null sheet keeps PBhide's earlier size.
    if (!sheet.isNull()) m_PBhide->resize(sheet.size());
    // The catalogue keeps the selection as a 16-bit value.
    m_cat.selSprite = int16_t(s);
    const SpriteRec& rec = lib.sprites[s];
    m_TxTCol->setText(QString::number(rec.cols));
    m_TxTRow->setText(QString::number(rec.rows));
    // A value beyond the list (from a file) shows no entry and is kept by Change.
    m_CBrops->setCurrentIndex(rec.rop < m_CBrops->count() ? rec.rop : -1);
}

void FrmSprites::storeOptions() {
    const int s = selectedSprite();
    if (!m_cat.spriteLib.hasSprite(s)) return;
    // The raw texts and the combo index go as they are, with -1 when the combo shows no entry;
    // storeSpriteOptions decides what to keep.
    storeSpriteOptions(m_cat.spriteLib.sprites[s], m_TxTCol->text(), m_TxTRow->text(),
                       m_CBrops->currentIndex());
}

void FrmSprites::giveSheet() {
    FileDialogSetup setup;
    setup.filter = QStringLiteral("All Files (*.*)|*.*|Bitmap files (*.bmp)|*.bmp");
    setup.filterIndex = 2;
    setup.initialDir = dataPath(m_cat.appDir, sub::sprites);
    setup.fileName = QStringLiteral("mySprite");
    const FileChoice choice = m_dialogs.openFile(setup);
    if (choice.cancelled) return;
    // Row and index are read after the dialog returns, so they name the selection at that moment.
    const int row = selectedRow(m_LstSprites);
    const int s = selectedSprite();
    SpriteLibrary& lib = m_cat.spriteLib;
    if (!lib.hasSprite(s) || !isBareName(choice.fileName)) return;
    // The set names sheets of the sprite folder only, so that it opens again.
    const QString folder = dataPath(m_cat.appDir, sub::sprites);
    const std::optional<QString> stored =
        bringPictureIn(m_dialogs, choice.path, folder, QStringLiteral("sprite %1").arg(s));
    // Without a stored name, neither the sprite nor the preview changes.
    if (!stored) return;
    QImage sheet;
    // If loading fails, the library's picture and file name are both left as they were.
    if (!loadImageFile(pathInFolder(folder, *stored), sheet)) return;
    lib.spritePics[s] = sheet;
    // Picture and file name change together, so a saved set names the sheet that is shown.
    lib.sprites[s].file = *stored;
    m_PBhide->setImage(sheet);
    m_PBhide->resize(sheet.size());
    // Until the group is listed again the entry shows the bare name.
    m_LstSprites->item(row)->setText(choice.fileName);
}

void FrmSprites::t1Tick() {
    const int row = selectedRow(m_LstSprites);
    // With no selection the last previewed sprite is kept, so the animation keeps running after
    // the list is cleared.
    if (row >= 0) m_previewSprite = m_LstSprites->item(row)->data(Qt::UserRole).toInt();
    const SpriteLibrary& lib = m_cat.spriteLib;
    const bool known = lib.hasSprite(m_previewSprite);
    if (known) {
        const SpriteRec& rec = lib.sprites[m_previewSprite];
        // The counter advances only while the previewed sprite exists, and it is stepped by that
        // sprite's columns and rows.
        m_frame = nextFrame(m_frame, rec.cols, rec.rows);
        m_t1->setProperty("tag", QString::number(m_frame));
    }
    // The box is cleared on every tick, so an unknown sprite leaves it blank.
    m_PBsprite->clear(kInactiveCaptionColor);
    if (!known) return;
    const SpriteRec& rec = lib.sprites[m_previewSprite];
    // The frame is stretched 10 pixels past the box on the right and at the
    // bottom, where it is cut off.
    const QRectF target(0, 0, m_PBsprite->width() + 10, m_PBsprite->height() + 10);
    // The frame is painted straight into the picture box's image.
    QPainter painter(&m_PBsprite->image());
    // The source is the full sheet held in PBhide, cut by the sprite's columns and rows.
    drawFrame(painter, target, m_PBhide->image(), rec.cols, rec.rows, m_frame);
}

void FrmSprites::closeEvent(QCloseEvent* event) {
    // The window lives for the whole run: closing only hides it.
    event->ignore();
    // Hiding the MDI subwindow also drops this window from the Window menu's list, which skips
    // hidden subwindows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
}

void FrmSprites::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first show sets things up once; later shows after a hide keep the place the user chose.
    if (m_placed) return;
    m_placed = true;
    // The first time it is shown in the frame: its place, a fixed border and
    // no minimize or maximize button.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        sub->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        // The position is in the MDI area's coordinates.
        sub->move(3, 22);
    }
}

} // namespace varno

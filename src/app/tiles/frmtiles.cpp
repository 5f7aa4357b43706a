/*
 * Builds the tile window over the TileCatalogue it keeps. The window has a group list, a scrolling
 * three-column grid of PictureBox tile boxes and an options frame of line edits and two check
 * boxes. Selecting a group runs showGroup, which writes each tile's index into a box's "tag"
 * property and its picture into the box. A left click runs selectTile, which reads that tag back
 * through boxTile, fills the option boxes and sets selTile. This code only adds boxes, so unused
 * boxes are hidden rather than removed.
 */
#include "app/tiles/frmtiles.h"

#include "app/ui/picturebox.h"
#include "app/ui/placement.h"
#include "app/ui/textfit.h"
#include "core/io/paths.h"
#include "editor/tiles/tileops.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/pictureimport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <limits>

namespace varno {

namespace {

// Box 0's place and size inside the frame; box k sits in a 3-column grid.
constexpr int kBoxLeft = 88, kBoxTop = 16, kBoxSize = 52;

// Where each option box sits in the options frame, with its label. The
// boxes are wide enough for the widest value they hold ("-32768" for the
// 16-bit options, "255" for the bytes), the labels for their captions, at
// the dialog font.
struct OptionPlace {
    // x, y and width place the line edit, and the label shares its row: it sits at labelX, two
    // pixels lower (y + 2), labelWidth wide.
    int x, y, width, labelX, labelWidth;
    const char* widest;
};
// Indexed by option number i, matching line edit TxtTileOp<i> and its label. Options 2 and 3 share
// the row at y 64, and 0 and 1 the row at y 88. Options 4 to 8 stack in one column 24 pixels
// apart.
constexpr std::array<OptionPlace, kTileOptionBoxes> kOptionPlaces{{
    {164, 88, 34, 100, 62, "255"},    // 0 Row
    {52, 88, 34, 8, 42, "255"},       // 1 Col
    {164, 64, 34, 100, 62, "255"},    // 2 Anim style
    {52, 64, 48, 8, 42, "-32768"},    // 3 Value
    {150, 136, 48, 8, 140, "-32768"}, // 4 Bullet explosion place
    {150, 160, 48, 8, 140, "-32768"}, // 5 Sprite on walk
    {150, 184, 48, 8, 140, "255"},    // 6 Sprite quantity
    {150, 208, 48, 8, 140, "-32768"}, // 7 Sprite under obj
    {150, 232, 48, 8, 140, "-32768"}, // 8 Walk road
}};

} // namespace

// The order matters: the controls have to exist before refillGroupList fills LstGroup, and before
// prepareBoxes and showGroup touch the grid.
FrmTiles::FrmTiles(TileCatalogue cat, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_cat(cat), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmTiles"));
    setWindowTitle(QStringLiteral("Tiles"));
    setProperty("tag", QString::fromLatin1(kTag));
    useDialogFont(this);
    // The two frames span x 8..273 and 280..485, so a width of 488 leaves three pixels on the
    // right.
    setFixedSize(488, 350);
    buildControls();
    refillGroupList();
    // A set read before the window existed has its boxes laid out, all hidden.
    if (!m_cat.tileSet.isEmpty()) {
        prepareBoxes();
        showGroup();
    }
    // The library calls this when its sets are replaced, and complete also refills the group list.
    // The destructor clears it so the library does not call back into a destroyed window.
    m_cat.tileLib.replaced = [this](bool complete) { setsReplaced(complete); };
}

FrmTiles::~FrmTiles() {
    m_cat.tileLib.replaced = nullptr;
}

void FrmTiles::buildControls() {
    m_frameAllTiles = place(new QGroupBox(QStringLiteral("All tiles"), this),
                            QStringLiteral("frameAllTiles"), 8, 0, 265, 345);
    m_LstGroup =
        place(new QListWidget(m_frameAllTiles), QStringLiteral("LstGroup"), 8, 16, 73, 316);
    // The width is three boxes plus a vertical scroll bar, so the bar can appear without covering
    // the third column. The grid is exactly 3 * kBoxSize wide, so the horizontal bar stays off.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_tileScroll = place(new QScrollArea(m_frameAllTiles), QStringLiteral("tileScroll"), kBoxLeft,
                         kBoxTop, 3 * kBoxSize + scrollBar, 316);
    m_tileScroll->setFrameShape(QFrame::NoFrame);
    m_tileScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tileScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Boxes are placed with move rather than a layout, so the grid's size is set by hand (here and
    // in ensureBoxes) and the scroll area scrolls over that size.
    m_tileGrid = new QWidget;
    m_tileGrid->setObjectName(QStringLiteral("tileGrid"));
    m_tileGrid->resize(3 * kBoxSize, kBoxSize);
    m_tileScroll->setWidget(m_tileGrid);
    // newBox creates boxes hidden, so box 0 is shown here and at least one box always exists.
    newBox()->show();
    placeBox(0);

    m_Frame1 = place(new QGroupBox(QStringLiteral("Tile options"), this), QStringLiteral("Frame1"),
                     280, 0, 205, 281);
    m_lblName = place(new QLabel(QStringLiteral("TrnTile "), m_Frame1), QStringLiteral("lblName"),
                      8, 16, 189, 41);
    m_lblName->setWordWrap(true);
    m_lblName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const TileOptionTexts defaults = defaultTileOptions();
    for (int i = 0; i < kTileOptionBoxes; ++i) {
        const OptionPlace& p = kOptionPlaces[size_t(i)];
        // The label sits two pixels below the top of its line edit on the same row.
        place(new QLabel(tileOptionLabel(i), m_Frame1), QStringLiteral("lblTileOp%1").arg(i),
              p.labelX, p.y + 2, p.labelWidth, 16);
        m_TxtTileOp[size_t(i)] = place(new QLineEdit(defaults.op[size_t(i)], m_Frame1),
                                       QStringLiteral("TxtTileOp%1").arg(i), p.x, p.y, p.width, 19);
        holdsValues(m_TxtTileOp[size_t(i)], QString::fromLatin1(p.widest));
    }
    m_ChkTileOp[0] = place(new QCheckBox(QStringLiteral("Walkable"), m_Frame1),
                           QStringLiteral("ChkTileOp0"), 8, 114, 90, 19);
    m_ChkTileOp[1] = place(new QCheckBox(QStringLiteral("Shootable"), m_Frame1),
                           QStringLiteral("ChkTileOp1"), 104, 114, 94, 19);
    m_cmdChangeTile = place(new QPushButton(QStringLiteral("change tile"), m_Frame1),
                            QStringLiteral("cmdChangeTile"), 110, 256, 88, 21);

    // Both signals run showGroup. Selection changes cover keyboard moves, and a click on the row
    // that is already selected changes no selection but still refreshes the grid.
    connect(m_LstGroup, &QListWidget::itemSelectionChanged, this, [this] { showGroup(); });
    connect(m_LstGroup, &QListWidget::itemClicked, this, [this] { showGroup(); });
    // A double-click renames the current row. nameGroup returns without asking when the row is
    // outside the group list, as -1 is when there is none.
    connect(m_LstGroup, &QListWidget::itemDoubleClicked, this,
            [this] { nameGroup(m_LstGroup->currentRow(), false); });
    // Writes the boxes into selTile. applyTileOptions returns at once when selTile is outside
    // 0..highestTile.
    connect(m_cmdChangeTile, &QPushButton::clicked, this,
            [this] { applyTileOptions(m_cat.selTile); });
}

PictureBox* FrmTiles::newBox() {
    // k is captured at creation and equals the box's index in m_PBtile, because boxes are only
    // appended. The lambdas use it to look up the box's tile through boxTile.
    const int k = boxCount();
    auto* box = new PictureBox(m_tileGrid);
    box->setObjectName(QStringLiteral("PBtile%1").arg(k));
    box->setStretch(true);
    // A fresh box's tag reads as tile 0 until showGroup overwrites it.
    box->setProperty("tag", QStringLiteral("0"));
    box->resize(kBoxSize, kBoxSize);
    box->hide();
    connect(box, &PictureBox::released, this, [this, k](Qt::MouseButton button) {
        // Only the release of the left button selects; other buttons are ignored.
        if (button == Qt::LeftButton) selectTile(k);
    });
    connect(box, &PictureBox::doubleClicked, this, [this, k] { giveBitmap(k); });
    m_PBtile.push_back(box);
    return box;
}

void FrmTiles::placeBox(int k) {
    // Row-major placement: box 7 goes to column 7 % 3 = 1 and row 7 / 3 = 2, which is (52, 104).
    m_PBtile[size_t(k)]->move(kBoxSize * (k % 3), kBoxSize * (k / 3));
}

void FrmTiles::ensureBoxes(int n) {
    while (boxCount() < n) {
        const int k = boxCount();
        newBox();
        placeBox(k);
    }
    // (n + 2) / 3 rounds up, so 7 boxes need 3 rows and a 156 x 156 grid. The minimum of one row
    // keeps the grid one box tall for n = 0.
    const int rows = std::max(1, (n + 2) / 3);
    m_tileGrid->resize(3 * kBoxSize, rows * kBoxSize);
}

int FrmTiles::selectedGroup() const {
    const QList<QListWidgetItem*> items = m_LstGroup->selectedItems();
    return items.isEmpty() ? -1 : m_LstGroup->row(items.first());
}

void FrmTiles::markChosenTile() {
    for (int k = 0; k < boxCount(); ++k) {
        PictureBox* box = m_PBtile[size_t(k)];
        // A hidden box can still carry the tag of a group shown earlier, so only visible boxes are
        // marked.
        box->setMarked(!box->isHidden() && boxTile(k) == m_cat.selTile);
    }
}

void FrmTiles::prepareBoxes() {
    // Boxes 0..17 are created as needed, shown and placed, but their tags and pictures are left as
    // they were. Boxes past kPreparedBoxes keep their visibility.
    for (int k = 0; k < kPreparedBoxes; ++k) {
        if (k >= boxCount()) newBox();
        m_PBtile[size_t(k)]->show();
        placeBox(k);
    }
}

int FrmTiles::boxTile(int k) const {
    // An out-of-range k and a tag that does not parse as an integer both give -1, which the
    // callers treat as no tile.
    if (k < 0 || k >= boxCount()) return -1;
    bool ok = false;
    const int t = m_PBtile[size_t(k)]->property("tag").toString().toInt(&ok);
    return ok ? t : -1;
}

void FrmTiles::refillGroupList() {
    // Signals are blocked so clearing and refilling fire no itemSelectionChanged, which would run
    // showGroup partway through. setCurrentRow(-1) then leaves no group selected.
    const QSignalBlocker block(m_LstGroup);
    m_LstGroup->clear();
    m_LstGroup->addItems(m_cat.tileLib.listedGroups());
    m_LstGroup->setCurrentRow(-1);
}

void FrmTiles::setsReplaced(bool complete) {
    // prepareBoxes runs first so boxes 0..17 exist before showGroup. A replacement that is not
    // complete keeps the group list as it is.
    prepareBoxes();
    if (complete) refillGroupList();
    showGroup();
}

// Operations -------------------------------------------------------------------

Status FrmTiles::openTileSet(const QString& path) {
    // The boxes are laid out before the set is read, as the constructor does for a set read
    // earlier.
    prepareBoxes();
    return varno::openTileSet(m_cat, m_dialogs, path);
}

Status FrmTiles::saveTileSet(const QString& path) {
    return varno::saveTileSet(m_cat, m_dialogs, path);
}

// Collects the raw text of the option boxes. Parsing and range checks belong to the tile
// operations, which report problems as a Refusal.
TileOptionTexts FrmTiles::optionTexts() const {
    TileOptionTexts texts;
    for (int i = 0; i < kTileOptionBoxes; ++i)
        texts.op[size_t(i)] = m_TxtTileOp[size_t(i)]->text();
    texts.walkable = m_ChkTileOp[0]->isChecked();
    texts.shootable = m_ChkTileOp[1]->isChecked();
    return texts;
}

void FrmTiles::showRefusal(const Refusal& refusal) {
    m_dialogs.message(refusal.text, refusal.title, refusal.icon);
}

void FrmTiles::applyTileOptions(int index) {
    TileLibrary& lib = m_cat.tileLib;
    // Only indexes 0..highestTile are written; any other index returns silently.
    if (index < 0 || index > lib.highestTile()) return;
    if (auto refusal = varno::applyTileOptions(lib.tiles[size_t(index)], optionTexts()))
        showRefusal(*refusal);
}

void FrmTiles::addTile() {
    const int group = selectedGroup();
    if (group < 0) {
        m_dialogs.message(QStringLiteral("Please add tile group first!"),
                          QStringLiteral("Can't add tile"));
        return;
    }
    // A box is added and shown at the next grid place before the library call, whatever its
    // outcome. showGroup then gives that box a tile or hides it.
    const int n = boxCount();
    newBox()->show();
    placeBox(n);
    std::optional<Refusal> refusal;
    // The group index is narrowed to int16_t for the library, and any refusal comes back through
    // the out-parameter.
    varno::addTile(m_cat.tileLib, int16_t(group), optionTexts(), refusal);
    if (refusal) showRefusal(*refusal);
    showGroup();
}

void FrmTiles::addTileGroup(int index) {
    // 999 appends a new group; any other index renames that row.
    nameGroup(index, index == 999);
}

void FrmTiles::nameGroup(int index, bool append) {
    TileLibrary& lib = m_cat.tileLib;
    // Without a listed group to rename (nothing selected) nothing is asked.
    if (!append && (index < 0 || index >= lib.groupCount)) return;
    const QString name = m_dialogs.input(QStringLiteral("Enter name for new tile group:"),
                                         QStringLiteral("New TileGroup"));
    // The name is checked against every listed group before anything changes, so a refused name
    // leaves the library and the list as they were.
    if (auto refusal = checkGroupName(name, lib.listedGroups())) {
        showRefusal(*refusal);
        return;
    }
    if (append) {
        lib.appendGroup(name);
        // The item is added with signals blocked, so no showGroup runs and the selection stays on
        // the group shown.
        const QSignalBlocker block(m_LstGroup);
        m_LstGroup->addItem(name);
    } else {
        lib.renameGroup(index, name);
        // Only the item's text changes, so the selection and the shown tiles stay.
        m_LstGroup->item(index)->setText(name);
    }
}

void FrmTiles::showGroup() {
    const TileLibrary& lib = m_cat.tileLib;
    const int group = selectedGroup();
    // k ends as the index of the last box filled, or -1 when no group is selected or the group is
    // empty. For a group of tiles {4, 9, 12}, boxes 0, 1 and 2 get tags "4", "9" and "12", and k
    // becomes 2.
    int k = -1;
    if (group >= 0) {
        const std::vector<int> shown = lib.tilesOfGroup(group);
        // Creates any missing boxes and sizes the grid for this group, so boxes can then be filled
        // by index.
        ensureBoxes(int(shown.size()));
        for (int i : shown) {
            ++k;
            PictureBox* box = m_PBtile[size_t(k)];
            box->setProperty("tag", QString::number(i));
            // A tile without an image shows as an empty box.
            box->setImage(lib.tilePics[size_t(i)]);
        }
    }
    // Hiding every box and then showing 0..k hides the leftovers of a larger group shown earlier.
    // Those boxes keep their tags, but markChosenTile skips hidden boxes.
    for (PictureBox* box : m_PBtile)
        box->hide();
    for (int b = 0; b <= k && b < boxCount(); ++b)
        m_PBtile[size_t(b)]->show();
    markChosenTile();
}

void FrmTiles::selectTile(int box) {
    const TileLibrary& lib = m_cat.tileLib;
    const int t = boxTile(box);
    // The click is ignored for a tile beyond the library or beyond the int16_t range that selTile
    // holds.
    if (t < 0 || t > lib.highestTile() || t > std::numeric_limits<int16_t>::max()) return;
    const TileOptionTexts texts = optionTextsOf(lib.tiles[size_t(t)]);
    for (int i = 0; i < kTileOptionBoxes; ++i)
        m_TxtTileOp[size_t(i)]->setText(texts.op[size_t(i)]);
    m_ChkTileOp[0]->setChecked(texts.walkable);
    m_ChkTileOp[1]->setChecked(texts.shootable);
    m_lblName->setText(tileCaption(lib, t, box));
    // selTile is set after the option boxes are filled, and markChosenTile runs last so the frame
    // follows the new choice.
    m_cat.selTile = int16_t(t);
    markChosenTile();
}

void FrmTiles::chooseTile(int t) {
    const TileLibrary& lib = m_cat.tileLib;
    // A tile outside the library still becomes selTile, narrowed to int16_t, and markChosenTile
    // then updates the marks.
    if (t < 0 || t > lib.highestTile()) {
        m_cat.selTile = int16_t(t);
        markChosenTile();
        return;
    }
    const int group = lib.tiles[size_t(t)].group;
    // The group is switched only when it is listed and differs from the selected one, so choosing
    // a tile of the shown group does not rebuild the grid.
    if (group >= 0 && group < m_LstGroup->count() && selectedGroup() != group) {
        // setCurrentRow can already fire itemSelectionChanged and run showGroup; either way the
        // explicit call below leaves the grid showing this group.
        m_LstGroup->setCurrentRow(group);
        m_LstGroup->item(group)->setSelected(true);
        showGroup();
    }
    // When a visible box holds the tile, the same path as a click runs, filling the option boxes
    // and the caption.
    for (int k = 0; k < boxCount(); ++k) {
        if (!m_PBtile[size_t(k)]->isHidden() && boxTile(k) == t) {
            selectTile(k);
            return;
        }
    }
    // When no visible box shows the tile, it only becomes selTile and the marks are updated.
    m_cat.selTile = int16_t(t);
    markChosenTile();
}

void FrmTiles::giveBitmap(int box) {
    FileDialogSetup setup;
    // qtNameFilters splits this pair text. Index 2 is 1-based, so it preselects the bitmap filter.
    setup.filter = QStringLiteral("All Files (*.*)|*.*|Bitmap files (*.bmp)|*.bmp");
    setup.filterIndex = 2;
    setup.initialDir = dataPath(m_cat.appDir, sub::tiles);
    setup.fileName = QStringLiteral("myTile");
    const FileChoice choice = m_dialogs.openFile(setup);
    if (choice.cancelled) return;

    TileLibrary& lib = m_cat.tileLib;
    const int t = boxTile(box);
    // When the box holds no valid tile, the method returns after the dialog with nothing changed.
    if (t < 0 || t > lib.highestTile()) return;
    const QString name = choice.fileName;
    // The set names bitmaps of the tile folder only, so that it opens again.
    const QString folder = dataPath(m_cat.appDir, sub::tiles);
    switch (bitmapKindOf(name)) {
    case BitmapKind::NoChange:
        return;
    case BitmapKind::Single: {
        const std::optional<QString> stored =
            bringPictureIn(m_dialogs, choice.path, folder, QStringLiteral("tile %1").arg(t));
        // If the copy was declined or failed, or the library did not take the bitmap, the method
        // returns without the notification and redraw below.
        if (!stored || !giveTileBitmap(lib, t, pathInFolder(folder, *stored), *stored)) return;
        break;
    }
    case BitmapKind::Series: {
        const MsgResult answer = m_dialogs.message(
            QStringLiteral("Found number in end of tile file name, we can add all tiles which "
                           "have same tilename!"),
            QStringLiteral("Try add all tiles with same tilename"), MsgIcon::None,
            MsgButtons::YesNo);
        const int group = selectedGroup();
        // The series is tried only on Yes, when startsSeries accepts the name and a group is
        // selected. Otherwise the switch falls through to the common redraw with nothing added.
        if (answer == MsgResult::Yes && startsSeries(name) && group >= 0) {
            if (!bringSeriesIn(choice.path, folder, t)) return;
            // before and the loop below count the tiles giveTileSeries added: highestTile going
            // from 10 to 13 adds three boxes, for i = 10, 11 and 12.
            const int before = lib.highestTile();
            const SeriesResult r = giveTileSeries(lib, dataPath(m_cat.appDir, sub::tiles), t, name,
                                                  int16_t(group), optionTexts());
            // Each added tile gets a box of its own, as when adding by hand.
            for (int i = before; i < lib.highestTile(); ++i) {
                const int n = boxCount();
                newBox()->show();
                placeBox(n);
            }
            for (const Refusal& refusal : r.refusals)
                showRefusal(refusal);
        }
        break;
    }
    }
    // Maps showing the tile show its new picture.
    if (m_cat.tileSetChanged) m_cat.tileSetChanged();
    // Show the tile's group again, with its new picture.
    const int group = lib.tiles[size_t(t)].group;
    if (group >= 0 && group < m_LstGroup->count()) {
        // Signals are blocked so setCurrentRow does not run showGroup; the explicit call below
        // runs it once.
        const QSignalBlocker block(m_LstGroup);
        m_LstGroup->setCurrentRow(group);
    }
    showGroup();
}

bool FrmTiles::bringSeriesIn(const QString& picked, const QString& folder, int t) {
    // The first file goes through bringPictureIn like a single bitmap, named for tile t. When that
    // file is already in the tile folder, the rest need no copying.
    if (!bringPictureIn(m_dialogs, picked, folder, QStringLiteral("tile %1").arg(t))) return false;
    if (fileIsInFolder(picked, folder)) return true;
    // The user agreed to copy the series: its next files follow the first
    // without asking again, up to the first one missing.
    const QDir from = QFileInfo(picked).absoluteDir();
    const QString name = fileNamePart(picked);
    // Cuts the last five characters, one digit and ".bmp": "grass0.bmp" gives the base "grass",
    // and then "grass1.bmp", "grass2.bmp" and so on are tried.
    const QString base = name.left(name.size() - 5);
    // Tries at most 99 further files, stopping at the first number with no file or whose copy
    // fails.
    for (int v = 1; v <= 99; ++v) {
        const QString next = from.filePath(base + QString::number(v) + QStringLiteral(".bmp"));
        if (!QFileInfo::exists(next) || !copyPictureIn(m_dialogs, next, folder)) break;
    }
    return true;
}

void FrmTiles::showEvent(QShowEvent* event) {
    // In the main frame: a fixed border with only a close button, at its
    // place the first time it is shown.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // m_framed limits this to the first show, so later shows keep the subwindow where it is.
    if (sub && !m_framed) {
        m_framed = true;
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
        sub->move(3, 22);
    }
    QWidget::showEvent(event);
}

void FrmTiles::closeEvent(QCloseEvent* event) {
    // The window lives for the whole run: closing only hides it.
    event->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
}

} // namespace varno

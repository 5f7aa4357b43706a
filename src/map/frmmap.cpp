/*
 * A map editing window built from fixed-position Qt widgets: a visible canvas with a hidden back
 * buffer at the same place and size, zoom and alignment boxes, group and prefab controls, and an
 * object panel. Grid and tiles are drawn into the back buffer. drawObjects copies it, draws the
 * objects over the copy and shows that on the canvas. Mouse and key events on the canvas go to
 * painting, panning and camera helpers that change the MapDoc, and the window redraws what they
 * report. Loading, saving and the clipboard are passed to free functions of the same names acting
 * on the document.
 */
#include "map/frmmap.h"

#include "map/mapfile.h"
#include "map/mapsettings.h"
#include "map/tilepaint.h"
#include "objects/clipboard.h"
#include "objects/overlay.h"
#include "shell/editorstate.h"
#include "ui/colors.h"
#include "ui/dialogs.h"
#include "ui/picturebox.h"
#include "ui/placement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <limits>

namespace varno {

namespace {

// Labels are 16 pixels high, and their width defaults to 60.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 60)
{
    auto* l = place(new QLabel(text, parent), name, x, y, w, 16);
    return l;
}

} // namespace

FrmMap::FrmMap(EditorState& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_state(state), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmMap"));
    // The controls must exist before wireMapView connects to them. It uses the canvas and the zoom
    // and alignment boxes from buildControls, and the list and refresh button from
    // buildObjectPanel.
    buildControls();
    buildObjectPanel();
    wireMapView();
    buildNavigation();

    // A new map: 46 x 46 cells of tile 0, zoom 50, camera at 0, 0.
    m_doc = MapDoc();
    // Zoom 50 matches the "50" first shown in the zoom box.
    m_doc.zoom = 50;
    m_doc.OBJselected = -1;
    // The back buffer starts in the stored grid background colour before the grid and tiles are
    // drawn into it.
    m_back->clear(colorFromStored(m_state.gridbackcolor));
    m_cad->clear(Qt::white);
    drawgrid();
    drawmap();
    refreshEntieList();
    prefabsRefresh();
}

FrmMap::~FrmMap() = default;

void FrmMap::buildControls()
{
    m_cad = place(new PictureBox(this), "cad", 8, 8, 352, 352);
    m_cad->setFocusPolicy(Qt::ClickFocus);
    // It has the same position and size as the canvas but stays hidden, serving only as a drawing
    // surface.
    m_back = place(new PictureBox(this), "back", 8, 8, 352, 352);
    m_back->hide();

    label(this, "l1", QStringLiteral("Zoom %"), 8, 360);
    m_txtzoom = place(new QLineEdit(QStringLiteral("50"), this), "txtzoom", 8, 376, 41, 19);
    m_txtzoom->setAlignment(Qt::AlignCenter);
    m_txtAlign = place(new QLineEdit(QStringLiteral("25"), this), "txtAlign", 56, 376, 41, 19);
    m_lblGroup = label(this, "lblGroup", QStringLiteral("Group:"), 104, 368, 120);

    auto* cmdPrefabs =
        place(new QPushButton(QStringLiteral("MakePrefab"), this), "cmdPrefabs", 368, 328, 73, 21);
    auto* cmdGroup = place(new QPushButton(QStringLiteral("Group"), this), "cmdGroup", 444, 328, 61, 21);
    auto* cmdInsert =
        place(new QPushButton(QStringLiteral("Insert prefab"), this), "cmdInsert", 368, 352, 81, 21);
    m_txtMask = place(new QLineEdit(QStringLiteral("1"), this), "txtMask", 456, 352, 49, 21);
    m_cmbPrefabs = place(new QComboBox(this), "cmbPrefabs", 368, 376, 137, 21);
    Q_UNUSED(cmdPrefabs);
    Q_UNUSED(cmdInsert);

    // Every marked object among the first objCount gets the typed name as its group; unmarked ones
    // keep theirs.
    connect(cmdGroup, &QPushButton::clicked, this, [this] {
        const QString name =
            m_dialogs.input(QStringLiteral("Enter group name:"), QStringLiteral("Group objects"));
        for (int i = 0; i < m_doc.objCount; ++i)
            if (m_doc.objs[i].marked) m_doc.objs[i].group = name;
    });
}

void FrmMap::buildObjectPanel()
{
    m_objCreation = place(new QGroupBox(this), "ObjCreation", 368, 2, 137, 321);
    QWidget* p = m_objCreation;
    m_CBobj = place(new QComboBox(p), "CBobj", 8, 12, 121, 21);
    label(p, "lblObjName", QStringLiteral("ID:"), 8, 38, 40);
    m_TxTobjname = place(new QLineEdit(QStringLiteral("Obj:0"), p), "TxTobjname", 48, 36, 81, 19);
    label(p, "lblState", QStringLiteral("State:"), 8, 58, 40);
    m_TxTstate = place(new QLineEdit(QStringLiteral("5"), p), "TxTstate", 48, 56, 81, 19);
    label(p, "lblTarget", QStringLiteral("Target's ID:"), 8, 78, 70);
    m_TxTtarget = place(new QLineEdit(QStringLiteral("vakuum"), p), "TxTtarget", 8, 94, 121, 19);
    label(p, "lblAction", QStringLiteral("Action:"), 8, 118, 40);
    m_TxTaction = place(new QLineEdit(QStringLiteral("0"), p), "TxTaction", 48, 116, 81, 19);
    m_LSTdiscr = place(new QListWidget(p), "LSTdiscr", 8, 140, 121, 64);
    m_cbEnumVal = place(new QComboBox(p), "cbEnumVal", 8, 208, 121, 21);
    m_TxTcustom = place(new QLineEdit(QStringLiteral("1"), p), "TxTcustom", 8, 232, 121, 19);
    m_lblSprite = label(p, "lblSprite", QStringLiteral("Entie sprite:"), 8, 254, 70);
    m_lblSprite->hide();
    m_PBsprite = place(new PictureBox(p), "PBsprite", 80, 254, 49, 37);
    m_PBsprite->hide();
    m_PBhide = place(new PictureBox(p), "PBhide", 0, 0, 1, 1);
    m_PBhide->hide();
    m_tmrAnimate = new QTimer(this);
    m_tmrAnimate->setObjectName(QStringLiteral("tmrAnimate"));
    m_tmrAnimate->setInterval(5);
    m_cmdRefresh = place(new QPushButton(QStringLiteral("<R>"), p), "cmdRefresh", 8, 294, 33, 21);
    m_cmdCRobj =
        place(new QPushButton(QStringLiteral("Create object"), p), "cmdCRobj", 44, 294, 85, 21);
}

// Grid and tile drawing (the map view) ------------------------------------

void FrmMap::drawgrid()
{
    // The grid is drawn into the back buffer's image. When that image's size differs from the
    // canvas, the buffer is cleared to black first.
    if (m_back->image().size() != m_cad->size()) m_back->clear(Qt::black);
    const QColor grid = colorFromStored(m_state.gridcolor);
    const QColor background = colorFromStored(m_state.gridbackcolor);
    // The view keeps the colours for its later cell drawing as well.
    m_view.setColors(grid, background);
    MapView::drawgrid(m_back->image(), m_doc, grid, background);
}

void FrmMap::drawmap()
{
    // Objects are then drawn over the result, and the navigation is synced to the current camera.
    m_view.drawmap(m_back->image(), m_doc, m_state.tileLib.tilePics);
    drawObjects();
    syncNavigation();
}

void FrmMap::redrawAll()
{
    drawgrid();
    // drawmap skips cells that show the tile they showed before the last
    // camera step; a previous view far outside the map has none, so every
    // visible cell is drawn anew.
    const int16_t lastX = m_doc.lcamx, lastY = m_doc.lcamy;
    m_doc.lcamx = m_doc.lcamy = std::numeric_limits<int16_t>::min() / 2;
    drawmap();
    // Restoring the real last position keeps the skip test of the next camera step correct.
    m_doc.lcamx = lastX;
    m_doc.lcamy = lastY;
}

void FrmMap::drawObjects()
{
    // Drawing on a copy keeps the back buffer free of objects, so objects can be redrawn without
    // repainting the tiles.
    QImage canvas = m_back->image().copy();
    varno::drawObjects(canvas, m_doc, m_state.entieLib, OverlayToggles::from(m_state), m_cad->font());
    m_cad->setImage(canvas);
}

void FrmMap::wireMapView()
{
    // Moves without a button held keep lastX, lastY, where a press paints.
    m_cad->setMouseTracking(true);
    connect(m_cad, &PictureBox::pressed, this, &FrmMap::canvasPressed);
    connect(m_cad, &PictureBox::moved, this, &FrmMap::canvasMoved);
    connect(m_cad, &PictureBox::keyPressed, this, &FrmMap::canvasKey);
    connect(m_txtzoom, &QLineEdit::textChanged, this, &FrmMap::zoomChanged);
    connect(m_txtAlign, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text the alignment cannot use turns the align-to-grid toolbar state off. Usable text
        // leaves that state as it is.
        if (!alignTextUsable(text)) m_state.setToolbarState(toolbar::AlignToGrid, 0);
    });
    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] {
        refreshEntieList();
        // The refresh button also shows the object count in the window title.
        setWindowTitle(QString::number(m_doc.objCount));
    });
}

void FrmMap::zoomChanged(const QString& text)
{
    const ZoomChange change = changeZoom(m_doc, text, m_txtAlign->text());
    // changeZoom decides whether the text gives a new zoom; otherwise nothing is redrawn.
    if (!change.changed) return;
    // Setting the text only when it differs avoids a needless textChanged on the alignment box.
    if (change.alignText != m_txtAlign->text()) m_txtAlign->setText(change.alignText);
    drawgrid();
    drawmap();
}

void FrmMap::canvasPressed(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    // Focus goes to the canvas so that the following keys reach canvasKey.
    m_cad->setFocus(Qt::MouseFocusReason);
    // A press taken by panning neither records the press point nor paints.
    if (panPress(button, x, y)) return;
    m_doc.downX = int16_t(x);
    m_doc.downY = int16_t(y);
    // Tile painting takes the cell under the last pointer position.
    if (pressPaint(m_doc, m_view, m_back->image(), m_state.tileLib.tilePics, m_state.selTile,
                   int(button)))
        drawObjects();
}

void FrmMap::canvasMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y)
{
    // The pointer cell is shown before panning is tested, so it also updates while panning.
    showPointerCell(x, y);
    if (panMove(buttons, x, y)) return;
    const MoveOutcome outcome = movePaint(m_doc, m_view, m_back->image(),
                                          m_state.tileLib.tilePics, m_state.selTile,
                                          int(buttons), x, y);
    // Outside the grid, lastX and lastY keep the last position inside it.
    if (outcome == MoveOutcome::OutsideGrid) return;
    if (outcome == MoveOutcome::Painted) drawObjects();
    m_doc.lastX = x;
    m_doc.lastY = y;
}

void FrmMap::canvasKey(int key, Qt::KeyboardModifiers)
{
    // Nothing is redrawn when the key moved no camera. After a step, status field 4 shows the new
    // camera.
    if (!stepCamera(m_doc, key, m_cad->size())) return;
    drawmap();
    m_state.setStatusText(4, cameraText(m_doc));
}

// Lists fed by the catalogues ------------------------------------------------

void FrmMap::refreshEntieList()
{
    // Entry i is entie i of the loaded set, and nothing more: a name left
    // over from a larger set loaded before would make an object of an entie
    // that does not exist. Refilling is no choice of the user: no event.
    const QStringList names = entieNames(m_state.entieLib);
    // The blocker stops the combo from emitting signals until it leaves scope.
    const QSignalBlocker quiet(m_CBobj);
    // Suppose entry 4 was chosen and the new set has 3 enties. Two entries are dropped, and since
    // 4 is not below 3, nothing stays chosen.
    const int chosen = m_CBobj->currentIndex();
    // Existing entries are renamed in place and missing ones appended. Surplus entries are then
    // dropped from the end.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i < m_CBobj->count())
            m_CBobj->setItemText(int(i), names[i]);
        else
            m_CBobj->addItem(names[i]);
    }
    while (m_CBobj->count() > names.size()) m_CBobj->removeItem(m_CBobj->count() - 1);
    // Filling chooses nothing: a combo would choose its first entry itself.
    m_CBobj->setCurrentIndex(chosen < m_CBobj->count() ? chosen : -1);
}

void FrmMap::prefabsRefresh()
{
}

// Map file -------------------------------------------------------------------

void FrmMap::openmap(const QString& path)
{
    const OpenMapResult result = varno::openmap(m_doc, m_state, m_dialogs, path);
    // An empty caption leaves the title unchanged.
    if (!result.caption.isEmpty()) setWindowTitle(result.caption);
    if (result.entieSetReloaded) refreshEntieList();
    if (result.hidden) {
        // Hidden, not closed: the window still counts as open, but commands
        // act on the topmost window still shown, if any.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        // A window outside an MDI area is simply hidden.
        if (!sub) {
            hide();
            return;
        }
        sub->hide();
        // Activation moves only when the hidden window was the active one. Clearing it first
        // leaves no window active if none is visible.
        if (QMdiArea* area = sub->mdiArea(); area && area->currentSubWindow() == sub) {
            area->setActiveSubWindow(nullptr);
            const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
            // The stacking order lists the topmost window last, so walking it backwards finds the
            // topmost visible one.
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                if ((*it)->isVisible()) {
                    area->setActiveSubWindow(*it);
                    break;
                }
            }
        }
        return;
    }
    // Only a map that stayed shown is drawn.
    drawmap();
}

bool FrmMap::savemap(const QString& path)
{
    const Status st = varno::savemap(m_doc, m_state, path);
    if (!st) {
        // A failed write is shown as critical and any other failure as a warning.
        m_dialogs.message(mapSaveFailedText(st), QString::fromLatin1(kMapSaveFailedTitle),
                          st.kind == ErrorKind::WriteFailed ? MsgIcon::Critical : MsgIcon::Exclamation);
        return false;
    }
    // The path and caption change only after a successful save.
    m_doc.filePath = path;
    setWindowTitle(mapCaption(m_doc));
    return true;
}

// Object clipboard ---------------------------------------------------------

void FrmMap::copy_obj() { varno::copy_obj(m_doc); }

void FrmMap::paste_obj() { varno::paste_obj(m_doc); }

void FrmMap::delete_Obj(int16_t index)
{
    varno::delete_Obj(m_doc, index);
    // Nothing is selected any more: the panel is ready for a new object.
    m_CBobj->setEnabled(true);
}

void FrmMap::deleteMarkedObjects()
{
    // Walking from the last index down keeps the indices still to visit on the same objects, even
    // when a deletion closes the gap above them. The map is redrawn once, after all deletions.
    for (int i = m_doc.objCount - 1; i >= 0; --i)
        if (m_doc.objs[i].marked) delete_Obj(int16_t(i));
    drawmap();
}

} // namespace varno

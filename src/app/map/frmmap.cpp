#include "app/map/frmmap.h"

#include "app/state/appstate.h"
#include "app/ui/framepace.h"
#include "app/ui/picturebox.h"
#include "app/ui/placement.h"
#include "app/ui/textfit.h"
#include "core/draw/colors.h"
#include "core/io/textconv.h"
#include "core/objects/overlay.h"
#include "editor/map/mapcamera.h"
#include "editor/map/mapsettings.h"
#include "editor/map/tilepaint.h"
#include "editor/objects/canvasobjects.h"
#include "editor/objects/clipboard.h"
#include "editor/objects/groups.h"
#include "editor/objects/objectlist.h"
#include "editor/prefabs/prefabfactory.h"
#include "editor/session/keytable.h"
#include "editor/session/mapopen.h"
#include "editor/ui/dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <utility>

namespace varno {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 60) {
    auto* l = place(new QLabel(text, parent), name, x, y, w, 16);
    return l;
}

} // namespace

FrmMap::FrmMap(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_state(state), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmMap"));
    buildControls();
    buildObjectPanel();
    wireObjectPanel();
    wireMapView();
    buildNavigation();
    wireConflicts();

    // A new map: 46 x 46 cells of tile 0, zoom 50, camera at 0, 0.
    view().zoom = 50;
    view().OBJselected = -1;
    connect(&m_document, &MapDocument::cellsChanged, this, &FrmMap::cellsChanged);
    connect(&m_document, &MapDocument::sizeChanged, this, &FrmMap::redrawAll);
    // A smaller map cuts the cell selection down.
    connect(&m_document, &MapDocument::sizeChanged, this, &FrmMap::followCellSelection);
    connect(&m_document, &MapDocument::objectsChanged, this, &FrmMap::drawObjects);
    // The canvas half works the group line out again first (it connected
    // when it was made).
    connect(&m_document, &MapDocument::objectsChanged, this, &FrmMap::showGroupLine);
    connect(&m_document, &MapDocument::nameChanged, this,
            [this] { setCaption(mapCaption(m_document.map())); });
    connect(&m_document, &MapDocument::modifiedChanged, this, &FrmMap::showCaption);
    m_back->clear(colorFromStored(m_state.gridbackcolor));
    m_cad->clear(Qt::white);
    m_canvas.objects().setFont(m_cad->font());
    m_canvas.setCanvasSize(m_cad->size());
    redrawAll();
    refreshEntieList();
    prefabsRefresh();
}

FrmMap::~FrmMap() {
    // The document outlives the window's other members by a little.
    disconnect(&m_document, nullptr, this, nullptr);
}

void FrmMap::buildControls() {
    m_cad = place(new PictureBox(this), "cad", 8, 8, 352, 352);
    m_cad->setFocusPolicy(Qt::ClickFocus);
    m_back = place(new PictureBox(this), "back", 8, 8, 352, 352);
    m_back->hide();

    label(this, "l1", QStringLiteral("Zoom %"), 8, 360);
    m_txtzoom = place(new QLineEdit(QStringLiteral("50"), this), "txtzoom", 8, 376, 41, 19);
    m_txtzoom->setAlignment(Qt::AlignCenter);
    m_txtAlign = place(new QLineEdit(QStringLiteral("25"), this), "txtAlign", 56, 376, 41, 19);
    m_lblGroup = label(this, "lblGroup", QStringLiteral("Group:"), 104, 368, 120);

    auto* cmdPrefabs =
        place(new QPushButton(QStringLiteral("MakePrefab"), this), "cmdPrefabs", 368, 328, 73, 21);
    auto* cmdGroup =
        place(new QPushButton(QStringLiteral("Group"), this), "cmdGroup", 444, 328, 61, 21);
    auto* cmdInsert = place(new QPushButton(QStringLiteral("Insert prefab"), this), "cmdInsert",
                            368, 352, 81, 21);
    m_txtMask = place(new QLineEdit(QStringLiteral("1"), this), "txtMask", 456, 352, 49, 21);
    m_cmbPrefabs = place(new QComboBox(this), "cmbPrefabs", 368, 376, 137, 21);
    // The prefab buttons and the panel are laid out for the dialog font.
    useDialogFont(cmdPrefabs);
    useDialogFont(cmdInsert);

    connect(cmdGroup, &QPushButton::clicked, this, [this] { groupMarked(m_document, m_dialogs); });
    connect(cmdPrefabs, &QPushButton::clicked, this, &FrmMap::makePrefab);
    connect(cmdInsert, &QPushButton::clicked, this, &FrmMap::InsertPrefab);
}

// Grid and tile drawing (the map view) ------------------------------------

void FrmMap::prepareBack() {
    if (m_back->image().size() != m_cad->size()) m_back->clear(Qt::black);
    m_view.setColors(colorFromStored(m_state.gridcolor), colorFromStored(m_state.gridbackcolor));
}

void FrmMap::drawmap() {
    if (m_drawsHeld) return;
    m_view.drawmap(m_back->image(), doc(), doc(), m_state.tileLib.tilePics);
    drawObjects();
    syncNavigation();
}

void FrmMap::redrawAll() {
    // The grid and every visible cell anew, whatever the last camera step
    // left in the buffer.
    if (m_drawsHeld) return;
    prepareBack();
    m_view.redraw(m_back->image(), doc(), doc(), m_state.tileLib.tilePics);
    drawObjects();
    syncNavigation();
}

void FrmMap::drawObjects() {
    if (m_drawsHeld) return;
    QImage canvas = m_back->image().copy();
    if (m_state.showGrid)
        MapView::drawGridOver(canvas, doc(), doc(), colorFromStored(m_state.gridcolor));
    const CanvasObjects& objects = m_canvas.objects();
    m_canvas.objects().drawOverlay(canvas, m_state.entieLib, overlayToggles(m_state),
                                   m_cad->font());
    drawConflicts(canvas);
    if (objects.bandVisible()) drawBand(canvas, objects.band());
    drawPreview(canvas, m_canvas.preview());
    m_cad->setImage(canvas);
    // Every pick, drag, nudge and let-go ends in a drawing: the place and
    // size boxes follow the object drawn as selected.
    showExtent();
}

void FrmMap::drawPreview(QImage& canvas, const CellPreview& preview) const {
    if (preview.kind == CellPreview::None) return;
    const int zoom = doc().zoom;
    const QRect box((preview.cells.left() - doc().camx) * zoom,
                    (preview.cells.top() - doc().camy) * zoom, preview.cells.width() * zoom,
                    preview.cells.height() * zoom);
    QPainter p(&canvas);
    p.setBrush(Qt::NoBrush);
    if (preview.kind == CellPreview::Stamp) {
        // The stamp's tiles where a press would put them, faded, over the map.
        const Stamp& stamp = m_state.paintTools.stamp;
        const std::vector<QImage>& pics = m_state.tileLib.tilePics;
        p.setOpacity(0.6);
        for (int r = 0; r < stamp.rows; ++r)
            for (int c = 0; c < stamp.columns; ++c) {
                const int row = preview.cells.top() + r, col = preview.cells.left() + c;
                if (!doc().tileMap.contains(row, col)) continue;
                const uint8_t tile = stamp.at(r, c);
                const QRect cell(box.left() + c * zoom, box.top() + r * zoom, zoom, zoom);
                if (tile < pics.size() && !pics[tile].isNull())
                    p.drawImage(cell, pics[tile]);
                else
                    p.fillRect(cell, Qt::black);
            }
        p.setOpacity(1);
    }
    if (preview.kind == CellPreview::Shape) p.fillRect(box, QColor(255, 255, 255, 70));
    // A white outline with a black one inside it, seen on light and dark
    // tiles alike; the cell selection's is dashed.
    QPen outer(QColor(255, 255, 255), 0);
    QPen inner(QColor(0, 0, 0), 0);
    if (preview.kind == CellPreview::Selection) {
        inner.setStyle(Qt::DashLine);
        outer.setWidth(0);
    }
    p.setPen(outer);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (zoom >= 4) {
        p.setPen(inner);
        p.drawRect(box.adjusted(1, 1, -2, -2));
    }
}

void FrmMap::wireMapView() {
    // Moves without a button held keep the pointer cell in the status bar.
    m_cad->setMouseTracking(true);
    connect(m_cad, &PictureBox::pressed, this, &FrmMap::canvasPressed);
    connect(m_cad, &PictureBox::moved, this, &FrmMap::canvasMoved);
    connect(m_cad, &PictureBox::released, this, &FrmMap::canvasReleased);
    connect(m_cad, &PictureBox::keyPressed, this, &FrmMap::canvasKey);
    connect(m_cad, &PictureBox::wheeled, this, &FrmMap::canvasWheel);
    connect(m_cad, &PictureBox::pointerLeft, this, [this] { showCanvasChanges(m_canvas.leave()); });
    connect(m_txtzoom, &QLineEdit::textChanged, this, &FrmMap::zoomChanged);
    connect(m_txtAlign, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_canvas.setAlignText(text);
        if (!alignTextUsable(text)) m_state.setToolbarState(toolbar::AlignToGrid, 0);
    });
    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] {
        refreshEntieList();
        setCaption(QString::number(doc().objCount()));
    });
}

void FrmMap::zoomChanged(const QString& text) {
    const ZoomChange change = changeZoom(doc(), view(), text, m_txtAlign->text());
    if (!change.changed) return;
    if (change.alignText != m_txtAlign->text()) m_txtAlign->setText(change.alignText);
    redrawAll();
}

// Canvas events: each goes to the canvas controller in one line, and what it
// says to show is shown by showCanvasChanges().

CanvasOptions FrmMap::canvasOptions() const {
    CanvasOptions options;
    options.pickupByFrame = m_state.toolbarState(toolbar::PickupUsingFrame) == 1;
    options.alignToGrid = m_state.toolbarState(toolbar::AlignToGrid) == 1;
    options.spritesDrawn = m_state.drawSprites;
    return options;
}

void FrmMap::canvasPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    m_cad->setFocus(Qt::MouseFocusReason);
    m_canvas.setOptions(canvasOptions());
    showCanvasChanges(m_canvas.press(int(button), canvasShiftCode(modifiers), x, y));
}

void FrmMap::canvasMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y) {
    showPointerCell(x, y);
    m_canvas.setOptions(canvasOptions());
    showCanvasChanges(m_canvas.move(int(buttons), canvasShiftCode(modifiers), x, y));
}

void FrmMap::canvasReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    showCanvasChanges(m_canvas.release(int(button), canvasShiftCode(modifiers), x, y));
}

void FrmMap::canvasKey(int key, Qt::KeyboardModifiers modifiers) {
    m_canvas.setOptions(canvasOptions());
    showCanvasChanges(m_canvas.key(key, modifiers));
}

void FrmMap::canvasWheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, int x, int y) {
    showCanvasChanges(m_canvas.wheel(angleDelta, canvasShiftCode(modifiers), x, y));
}

CanvasRedraw FrmMap::marksShown() {
    CanvasRedraw redraw;
    redraw.canvas = redraw.marks = true;
    return redraw;
}

void FrmMap::showCanvasChanges(const CanvasRedraw& redraw) {
    if (redraw.cursor == CanvasRedraw::Cursor::Hand) m_cad->setCursor(Qt::ClosedHandCursor);
    if (redraw.cursor == CanvasRedraw::Cursor::Normal) m_cad->unsetCursor();
    showGroupLine();
    if (redraw.clearSprite) m_PBsprite->clear(m_PBsprite->palette().color(QPalette::Window));
    if (redraw.panel) showPanel();
    if (redraw.zoomed) {
        showZoom();
        redrawAll();
    } else if (redraw.cells) {
        drawmap();
    } else if (redraw.canvas) {
        drawObjects();
    }
    // A selection drag follows the pointer.
    followCellSelection();
    if (redraw.marks) emit marksChanged();
}

void FrmMap::cellsChanged(const QRect& cells) {
    if (m_drawsHeld) return;
    m_view.drawCells(m_back->image(), m_document.map(), m_document.map(), m_state.tileLib.tilePics,
                     cells);
    drawObjects();
}

void FrmMap::showGroupLine() {
    const QString line = m_canvas.objects().takeGroupLine();
    if (line.isEmpty()) return;
    m_lblGroup->setText(line);
    m_lblGroup->setToolTip(line);
}

void FrmMap::drawBand(QImage& canvas, const QRect& band) {
    QPainter p(&canvas);
    QPen pen(QColor(255, 255, 255), 0);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(band.normalized());
}

// Lists fed by the catalogues ------------------------------------------------

void FrmMap::refreshEntieList() {
    // Refilling is no choice of the user: no event.
    m_panel.refreshEntieList();
    showPanel();
}

void FrmMap::prefabsRefresh() {
    fillPrefabList(m_cmbPrefabs->currentIndex());
}

void FrmMap::followPrefabs(const PrefabChange& change) {
    fillPrefabList(change.follow(m_cmbPrefabs->currentIndex()));
}

void FrmMap::fillPrefabList(int chosen) {
    // Item i is prefab i and no item names a prefab that is gone; filling
    // chooses nothing by itself (a combo would choose its first item).
    const PrefabStore& store = m_state.prefabLib;
    const QSignalBlocker quiet(m_cmbPrefabs);
    if (chosen >= store.count()) chosen = -1;
    for (int i = 0; i < store.count(); ++i) {
        if (i < m_cmbPrefabs->count())
            m_cmbPrefabs->setItemText(i, store.line(i));
        else
            m_cmbPrefabs->addItem(store.line(i));
    }
    while (m_cmbPrefabs->count() > store.count())
        m_cmbPrefabs->removeItem(m_cmbPrefabs->count() - 1);
    m_cmbPrefabs->setCurrentIndex(chosen);
}

// Prefabs ----------------------------------------------------------------------

void FrmMap::makePrefab() {
    const int made = varno::makePrefab(m_state.prefabLib, doc());
    if (made < 0) return;
    if (m_state.prefabMade) m_state.prefabMade();
    // Every map window lists the new prefab, this one also without a frame.
    if (m_state.prefabsChanged) m_state.prefabsChanged({PrefabChange::Kind::Made, made});
    prefabsRefresh();
}

void FrmMap::InsertPrefab() {
    // The chosen item's index names the prefab, whatever the item reads.
    insertPrefab(m_document, m_state.prefabLib, m_cmbPrefabs->currentIndex(), m_txtMask->text(),
                 m_dialogs);
}

// Map file -------------------------------------------------------------------

bool FrmMap::openmap(const QString& path) {
    const QString before = caption();
    // Read whole apart, with the window's view: while a question about a
    // failing step is up, the window keeps showing what it showed, and
    // nothing (a redraw, an autosave) sees a half-read map.
    // The sets it loads redraw the other windows after the read; this one
    // is drawn once, at the end.
    MapDoc read;
    static_cast<MapViewState&>(read) = view();
    m_drawsHeld = true;
    const OpenMapResult result = varno::openmap(read, m_state, m_dialogs, path);
    // Then taken in one step, also what was read before the user chose to
    // close the map. Reading is no edit: the history starts at what was read.
    m_document.replaceMap([&](MapDoc& map) { map = std::move(read); });
    m_drawsHeld = false;
    setCaption(result.caption.isEmpty() ? before : result.caption);
    if (result.entieSetReloaded) refreshEntieList();
    if (result.hidden) {
        hideAfterFailedRead();
        return false;
    }
    redrawAll();
    // Problems skipped quietly while reading would otherwise go unseen.
    if (!result.problems.isEmpty())
        m_dialogs.message(openProblemsText(result.problems),
                          QStringLiteral("Map opened with problems"), MsgIcon::Exclamation);
    offerConflicts(path);
    return result.complete;
}

void FrmMap::hideAfterFailedRead() {
    // Hidden, not closed: the window still counts as open, but commands
    // act on the topmost window still shown, if any.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub) {
        hide();
        return;
    }
    sub->hide();
    if (QMdiArea* area = sub->mdiArea(); area && area->currentSubWindow() == sub) {
        area->setActiveSubWindow(nullptr);
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if ((*it)->isVisible()) {
                area->setActiveSubWindow(*it);
                break;
            }
        }
    }
}

bool FrmMap::savemap(const QString& path) {
    const Status st = varno::savemap(doc(), m_state, path);
    if (!st) {
        m_dialogs.message(mapSaveFailedText(st), QString::fromLatin1(kMapSaveFailedTitle),
                          st.kind == ErrorKind::WriteFailed ? MsgIcon::Critical
                                                            : MsgIcon::Exclamation);
        return false;
    }
    view().filePath = path;
    m_document.markSaved();
    setCaption(mapCaption(doc()));
    // A list deleted while the map was edited ends here at the latest.
    m_conflicts.checkList();
    return true;
}

// Object clipboard ---------------------------------------------------------

void FrmMap::copyTileMap() {
    if (!m_canvas.tiles().copySelection()) copy_obj();
    CanvasRedraw redraw;
    redraw.canvas = true;
    showCanvasChanges(redraw);
}

void FrmMap::followCellSelection() {
    const std::optional<QRect> now = m_canvas.tiles().selection();
    if (now == m_toldCellSelection) return;
    m_toldCellSelection = now;
    emit editStateChanged();
}

bool FrmMap::deleteSelectedCells() {
    return m_canvas.tiles().deleteSelection();
}

void FrmMap::paintToolChosen() {
    showCanvasChanges(m_canvas.toolChanged());
}

void FrmMap::activatedByPress() {
    m_canvas.activatedByPress();
    // Only for the press being delivered now.
    QTimer::singleShot(0, this, [this] { m_canvas.pressDelivered(); });
}

void FrmMap::letGoOfObject() {
    showCanvasChanges(m_canvas.letGoOfObject());
}

void FrmMap::selectListed(const std::vector<int>& indices) {
    const int first = selectListedObjects(m_document, indices);
    if (first >= 0)
        loadSelectedObject();
    else
        refreshObjectType();
    m_canvas.objects().followDocument();
    showGroupLine();
    drawObjects();
    emit editStateChanged();
}

void FrmMap::showListedObject(int index) {
    if (showObject(m_document, index, m_cad->size())) {
        drawmap();
        m_state.setStatusText(4, cameraText(doc()));
    }
}

void FrmMap::copy_obj() {
    varno::copy_obj(doc(), view());
    emit editStateChanged();
}

void FrmMap::paste_obj() {
    pasteObjects(m_document);
    // The marks are view state: they show at once.
    showCanvasChanges(marksShown());
}

void FrmMap::pasteAtPointer() {
    const MapDoc& map = doc();
    if (map.zoom == 0) return;
    const std::optional<QPoint> pointer = m_canvas.pointer();
    const QPointF at = pointer ? QPointF(*pointer) : QPointF(map.mouseX, map.mouseY);
    const double x = map.camx * 100.0 + at.x() / map.zoom * 100;
    const double y = map.camy * 100.0 + at.y() / map.zoom * 100;
    if (std::abs(x) > 32767 || std::abs(y) > 32767) return;
    pasteObjectsAt(m_document, QPoint(int(roundHalfEven(x)), int(roundHalfEven(y))));
    showCanvasChanges(marksShown());
}

void FrmMap::delete_Obj(int16_t index) {
    if (index < 0) return;
    m_document.removeObjects(QStringLiteral("delete object"), {int(index)});
    view().OBJselected = -1;
    // The panel is ready for a new object.
    showCanvasChanges(m_canvas.objectsRemoved());
}

void FrmMap::deleteMarkedObjects() {
    // Every marked object goes, as one step.
    showCanvasChanges(m_canvas.deleteMarkedObjects());
}

// Caption and closing ---------------------------------------------------------

void FrmMap::setCaption(const QString& caption) {
    m_document.setCaption(caption);
    showCaption();
}

void FrmMap::showCaption() {
    setWindowTitle(m_document.isModified() ? caption() + QLatin1Char('*') : caption());
}

bool FrmMap::maybeSave() {
    if (!m_document.isModified()) return true;
    const MsgResult answer = m_dialogs.message(QStringLiteral("Save changes to %1?").arg(caption()),
                                               QStringLiteral("Varno Map Editor"),
                                               MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgResult::No) return true;
    if (answer != MsgResult::Yes) return false;
    return saveRequested && saveRequested(this);
}

void FrmMap::closeEvent(QCloseEvent* event) {
    if (m_closeConfirmed || maybeSave()) {
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace varno

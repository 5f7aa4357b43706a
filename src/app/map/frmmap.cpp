#include "app/map/frmmap.h"

#include "app/shell/appstate.h"
#include "app/ui/framepace.h"
#include "app/ui/picturebox.h"
#include "app/ui/placement.h"
#include "app/ui/textfit.h"
#include "core/draw/colors.h"
#include "core/io/textconv.h"
#include "core/objects/overlay.h"
#include "editor/map/mapcamera.h"
#include "editor/map/mapopen.h"
#include "editor/map/mapsettings.h"
#include "editor/map/tilepaint.h"
#include "editor/objects/canvasobjects.h"
#include "editor/objects/clipboard.h"
#include "editor/objects/groups.h"
#include "editor/objects/objectlist.h"
#include "editor/prefabs/prefabfactory.h"
#include "editor/session/keytable.h"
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
    m_objects.setFont(m_cad->font());
    m_objects.loadSelected = [this] { loadSelectedObject(); };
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

void FrmMap::buildObjectPanel() {
    m_objCreation = place(new QGroupBox(this), "ObjCreation", 368, 2, 137, 321);
    useDialogFont(m_objCreation);
    QWidget* p = m_objCreation;
    m_CBobj = place(new QComboBox(p), "CBobj", 8, 10, 121, 21);
    label(p, "lblObjName", QStringLiteral("ID:"), 8, 35, 40);
    m_TxTobjname = place(new QLineEdit(QStringLiteral("Obj:0"), p), "TxTobjname", 48, 33, 81, 19);
    label(p, "lblState", QStringLiteral("State:"), 8, 55, 40);
    m_TxTstate = place(new QLineEdit(QStringLiteral("5"), p), "TxTstate", 48, 53, 81, 19);
    label(p, "lblTarget", QStringLiteral("Target's ID:"), 8, 75, 62);
    m_TxTtarget = place(new QLineEdit(QStringLiteral("vakuum"), p), "TxTtarget", 70, 73, 59, 19);
    label(p, "lblAction", QStringLiteral("Action:"), 8, 95, 40);
    m_TxTaction = place(new QLineEdit(QStringLiteral("0"), p), "TxTaction", 48, 93, 81, 19);
    // The selected object's place and size in hundredths, two to a row.
    const char* const extentNames[] = {"TxTposX", "TxTposY", "TxTposW", "TxTposH"};
    const char* const extentLabels[] = {"X:", "Y:", "W:", "H:"};
    for (int k = 0; k < ObjectPanel::ExtentCount; ++k) {
        const int x = k % 2 == 0 ? 8 : 71, y = k < 2 ? 113 : 133;
        auto* caption = label(p, "lblExtent", QString::fromLatin1(extentLabels[k]), x, y + 2, 14);
        m_extentBoxes[k] = place(new QLineEdit(p), extentNames[k], x + 14, y, 44, 19);
        caption->setBuddy(m_extentBoxes[k]);
        m_extentBoxes[k]->setToolTip(QStringLiteral("Hundredths of a cell"));
        m_extentBoxes[k]->setEnabled(false);
    }
    m_LSTdiscr = place(new QListWidget(p), "LSTdiscr", 8, 154, 121, 42);
    m_cbEnumVal = place(new QComboBox(p), "cbEnumVal", 8, 197, 121, 20);
    m_TxTcustom = place(new QLineEdit(QStringLiteral("1"), p), "TxTcustom", 8, 218, 121, 19);
    // Values can be longer than the boxes: each shows its start and holds
    // the whole value in its tooltip.
    for (QLineEdit* box : {m_TxTobjname, m_TxTstate, m_TxTtarget, m_TxTaction, m_TxTcustom})
        keepValueReadable(box);
    // Beside the preview the caption takes two lines.
    m_lblSprite =
        place(new QLabel(QStringLiteral("Entie sprite:"), p), "lblSprite", 8, 244, 62, 36);
    m_lblSprite->setWordWrap(true);
    m_lblSprite->hide();
    // The preview is 57 pixels square, border included.
    m_PBsprite = place(new PictureBox(p), "PBsprite", 72, 238, 57, 57);
    m_PBsprite->hide();
    m_PBhide = place(new PictureBox(p), "PBhide", 0, 0, 1, 1);
    m_PBhide->hide();
    m_tmrAnimate = new QTimer(this);
    m_tmrAnimate->setObjectName(QStringLiteral("tmrAnimate"));
    m_tmrAnimate->setInterval(5);
    // A frame advances at most once per display frame, so it can be watched.
    paceToDisplayFrames(*m_tmrAnimate);
    m_cmdRefresh = place(new QPushButton(QStringLiteral("<R>"), p), "cmdRefresh", 8, 297, 33, 21);
    m_cmdCRobj =
        place(new QPushButton(QStringLiteral("Create object"), p), "cmdCRobj", 44, 297, 85, 21);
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
    m_objects.drawOverlay(canvas, m_state.entieLib, overlayToggles(m_state), m_cad->font());
    drawConflicts(canvas);
    if (m_objects.bandVisible()) drawBand(canvas, m_objects.band());
    drawPreview(canvas, preview());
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
    connect(m_cad, &PictureBox::pointerLeft, this, [this] {
        const CellPreview before = preview();
        m_pointerAt.reset();
        if (preview().kind != before.kind || preview().cells != before.cells) drawObjects();
    });
    connect(m_txtzoom, &QLineEdit::textChanged, this, &FrmMap::zoomChanged);
    connect(m_txtAlign, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_objects.setAlignText(text);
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

void FrmMap::canvasPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    m_cad->setFocus(Qt::MouseFocusReason);
    // A press that brought this window to the front only does that: the
    // layout may have changed under the pointer.
    if (m_pressActivated || m_ignoringPress) {
        m_ignoringPress = true;
        return;
    }
    if (panPress(button, x, y)) return;
    const int b = int(button);
    if (button == Qt::LeftButton && (modifiers & Qt::AltModifier)) {
        // Alt + press takes the cell's tile as the selected tile; no object
        // is picked and nothing is painted.
        if (const std::optional<int> tile = tileUnder(doc(), x, y)) {
            m_state.selTile = int16_t(*tile);
            if (m_state.tilePicked) m_state.tilePicked(*tile);
        }
        return;
    }
    // A press while another button holds an object does nothing more.
    m_objects.setPickupByFrame(m_state.toolbarState(toolbar::PickupUsingFrame) == 1);
    m_objects.setSpritesDrawn(m_state.drawSprites);
    if (!m_objects.press(b, shiftCode(modifiers), x, y)) return;
    showGroupLine();
    // The tile tool acts where the press hit no object.
    m_strokeFrom = QPointF(x, y);
    m_tiles.press(b, x, y, m_state.selTile);
    if (b == 1 && doc().OBJcontrol == MapDoc::kNoObject &&
        m_state.paintTools.tool == PaintTool::PlaceObject) {
        // The object tool: a new object where the press hit nothing.
        m_objects.setAlignToGrid(m_state.toolbarState(toolbar::AlignToGrid) == 1);
        if (const std::optional<QPointF> at = m_objects.alignedPoint(x, y))
            m_panel.placeObject(at->x(), at->y());
        showPanel();
    }
    drawObjects();
    if (doc().OBJselected == -1) {
        m_PBsprite->clear(m_PBsprite->palette().color(QPalette::Window));
        refreshObjectType();
    }
    followCellSelection();
    emit marksChanged();
}

void FrmMap::cellsChanged(const QRect& cells) {
    if (m_drawsHeld) return;
    m_view.drawCells(m_back->image(), m_document.map(), m_document.map(), m_state.tileLib.tilePics,
                     cells);
    drawObjects();
}

CellPreview FrmMap::preview() const {
    return m_tiles.preview(m_pointerAt, canvasSize());
}

void FrmMap::canvasMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y) {
    const CellPreview before = preview();
    m_pointerAt = QPoint(x, y);
    const bool redrawn = pointerMoved(buttons, modifiers, x, y);
    // A selection drag follows the pointer.
    followCellSelection();
    if (redrawn) return;
    const CellPreview after = preview();
    if (after.kind != before.kind || after.cells != before.cells) drawObjects();
}

bool FrmMap::pointerMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y) {
    showPointerCell(x, y);
    if (m_ignoringPress) {
        // The release went elsewhere when no button is held any more.
        if (buttons != Qt::NoButton) return false;
        m_ignoringPress = false;
    }
    if (panMove(buttons, x, y)) return false;
    const QPointF from = std::exchange(m_strokeFrom, QPointF(x, y));
    const CanvasTiles::Moved moved =
        m_tiles.move(int(buttons), x, y, from, m_cad->size(), m_state.selTile);
    if (moved.outcome == MoveOutcome::OutsideGrid) {
        if (moved.redraw) drawObjects();
        return moved.redraw;
    }
    m_objects.setAlignToGrid(m_state.toolbarState(toolbar::AlignToGrid) == 1);
    if (!m_objects.move(int(buttons), shiftCode(modifiers), x, y)) return false;
    drawObjects();
    return true;
}

void FrmMap::canvasReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    // The release of a press that activated the window ends that gesture.
    if (m_ignoringPress && button != Qt::NoButton) {
        m_ignoringPress = false;
        return;
    }
    // The middle button only pans.
    if (button == Qt::MiddleButton) return;
    // Press to release is one step: the stroke or the drag ends here, a
    // shape fill fills.
    m_tiles.release(int(button), m_state.selTile);
    m_document.endStroke();
    m_objects.release(int(button), shiftCode(modifiers), x, y);
    showGroupLine();
    if (doc().OBJselected == -1 && !m_panel.entieChoiceEnabled()) resetPanelForNewObject();
    drawObjects();
    followCellSelection();
    emit marksChanged();
}

void FrmMap::canvasKey(int key, Qt::KeyboardModifiers modifiers) {
    // What a key does comes from the key table, which the help lists.
    const QString command = canvasCommandForKey(key, modifiers);
    if (command == QLatin1String("deleteMarked")) {
        deleteMarkedObjects();
        return;
    }
    if (command == QLatin1String("cancel")) {
        // With an object handled: back to tile painting, as a right press on
        // empty canvas; the object tool gives way to the brush.
        if (doc().OBJcontrol != MapDoc::kNoObject)
            letGoOfObject();
        else if (m_state.paintTools.tool == PaintTool::PlaceObject)
            m_state.paintTools.choose(PaintTool::Brush);
        else if (m_tiles.escape())
            drawObjects();
        followCellSelection();
        return;
    }
    if (command == QLatin1String("nudge")) {
        // Ctrl + arrow nudges the marked objects; the camera stays.
        const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        m_objects.setAlignToGrid(m_state.toolbarState(toolbar::AlignToGrid) == 1);
        if (m_objects.nudge(dx, dy)) drawObjects();
        return;
    }
    if (const std::optional<PaintTool> tool = paintToolForCommand(command)) {
        // The shell lets every map window know; this one lets go of a
        // handled object.
        m_state.paintTools.choose(*tool);
        return;
    }
    if (command == QLatin1String("camera") && stepCamera(doc(), view(), key, m_cad->size())) {
        drawmap();
        m_state.setStatusText(4, cameraText(doc()));
    }
    drawObjects();
}

int FrmMap::shiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

void FrmMap::showGroupLine() {
    const QString line = m_objects.takeGroupLine();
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

// The creation panel -----------------------------------------------------------

void FrmMap::wireObjectPanel() {
    // A choice by the user or by other code: the panel follows; its own
    // refills raise nothing.
    connect(m_CBobj, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_panel.chooseEntie(index);
        showPanel();
        // Another kind lets go of the object just made.
        emit editStateChanged();
    });
    const std::pair<ObjectPanel::Box, QLineEdit*> boxes[] = {{ObjectPanel::ObjName, m_TxTobjname},
                                                             {ObjectPanel::State, m_TxTstate},
                                                             {ObjectPanel::Target, m_TxTtarget},
                                                             {ObjectPanel::Action, m_TxTaction}};
    for (const auto& [box, edit] : boxes)
        connect(
            edit, &QLineEdit::textEdited, this,
            [this, box = box, edit = edit](const QString& text) { boxEdited(box, edit, text); });
    connect(m_LSTdiscr, &QListWidget::currentRowChanged, this, [this](int row) {
        m_panel.chooseDiscription(row);
        showPanel();
    });
    connect(m_LSTdiscr, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_panel.chooseDiscription(m_LSTdiscr->row(item));
        m_panel.typeValue();
        showPanel();
    });
    connect(m_cbEnumVal, &QComboBox::activated, this, [this](int j) {
        m_panel.chooseEnumValue(j);
        showPanel();
    });
    connect(m_TxTcustom, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_panel.setCustomText(text); });
    connect(m_TxTcustom, &QLineEdit::returnPressed, this, [this] {
        m_panel.customEnter();
        showPanel();
    });
    connect(m_PBsprite, &PictureBox::doubleClicked, this, [this] {
        m_panel.assignSprite();
        showPanel();
    });
    connect(m_cmdCRobj, &QPushButton::clicked, this, [this] {
        m_panel.createObject(m_cad->size());
        // The new object is selected once it is made.
        m_objects.followDocument();
        showGroupLine();
        showPanel();
        emit editStateChanged();
    });
    for (int k = 0; k < ObjectPanel::ExtentCount; ++k) {
        connect(m_extentBoxes[k], &QLineEdit::editingFinished, this,
                [this, k] { extentCommitted(ObjectPanel::Extent(k)); });
        // Enter hands the keys back to the map, so undo and the arrows act
        // on it rather than on the box's text.
        connect(m_extentBoxes[k], &QLineEdit::returnPressed, this, [this] { m_cad->setFocus(); });
    }
    connect(m_tmrAnimate, &QTimer::timeout, this, &FrmMap::animateTick);
    // An undo or redo shows the selected object's values again.
    connect(&m_document, &MapDocument::objectsChanged, this, [this] {
        m_panel.followDocument();
        showPanel();
    });
}

void FrmMap::boxEdited(ObjectPanel::Box box, QLineEdit* edit, const QString& text) {
    if (m_panel.setBoxText(box, text)) return;
    // Refused: the box shows what it held before.
    const QSignalBlocker quiet(edit);
    edit->setText(m_panel.boxText(box));
}

void FrmMap::extentCommitted(ObjectPanel::Extent extent) {
    QLineEdit* box = m_extentBoxes[extent];
    // Leaving a box that was not typed in commits nothing.
    if (!box->isModified()) return;
    box->setModified(false);
    // A refused text, or one the value rounds back to, gives way to the
    // object's value.
    m_panel.setExtent(extent, box->text());
    showExtent();
}

void FrmMap::showExtent() {
    for (int k = 0; k < ObjectPanel::ExtentCount; ++k) {
        QLineEdit* box = m_extentBoxes[k];
        const auto extent = ObjectPanel::Extent(k);
        box->setEnabled(m_panel.extentEnabled(extent));
        if (box->hasFocus() && box->isModified()) continue;
        const QString text = m_panel.extentText(extent);
        if (box->text() != text) box->setText(text);
    }
}

void FrmMap::showPanel() {
    const auto setText = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) showValue(edit, text);
    };
    {
        const QSignalBlocker quiet(m_CBobj);
        const QStringList& items = m_panel.entieItems();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i < m_CBobj->count())
                m_CBobj->setItemText(int(i), items[i]);
            else
                m_CBobj->addItem(items[i]);
        }
        while (m_CBobj->count() > items.size())
            m_CBobj->removeItem(m_CBobj->count() - 1);
        m_CBobj->setCurrentIndex(m_panel.chosenEntie());
        m_CBobj->setEnabled(m_panel.entieChoiceEnabled());
    }
    setText(m_TxTobjname, m_panel.boxText(ObjectPanel::ObjName));
    setText(m_TxTstate, m_panel.boxText(ObjectPanel::State));
    setText(m_TxTtarget, m_panel.boxText(ObjectPanel::Target));
    setText(m_TxTaction, m_panel.boxText(ObjectPanel::Action));
    setText(m_TxTcustom, m_panel.customText());
    m_TxTobjname->setEnabled(m_panel.idBoxesEnabled());
    m_TxTstate->setEnabled(m_panel.idBoxesEnabled());
    m_TxTtarget->setEnabled(m_panel.launcherBoxesEnabled());
    m_TxTaction->setEnabled(m_panel.launcherBoxesEnabled());
    {
        const QSignalBlocker quiet(m_LSTdiscr);
        const QStringList& lines = m_panel.discrLines();
        if (m_LSTdiscr->count() != lines.size()) {
            m_LSTdiscr->clear();
            m_LSTdiscr->addItems(lines);
        } else {
            for (int k = 0; k < lines.size(); ++k)
                if (m_LSTdiscr->item(k)->text() != lines[k]) m_LSTdiscr->item(k)->setText(lines[k]);
        }
        showLinesWhole(m_LSTdiscr);
        m_LSTdiscr->setCurrentRow(m_panel.discrRow());
    }
    {
        const QSignalBlocker quiet(m_cbEnumVal);
        QStringList shown;
        for (int j = 0; j < m_cbEnumVal->count(); ++j)
            shown << m_cbEnumVal->itemText(j);
        if (shown != m_panel.enumItems()) {
            m_cbEnumVal->clear();
            m_cbEnumVal->addItems(m_panel.enumItems());
        }
        m_cbEnumVal->setCurrentIndex(m_panel.enumRow());
    }
    m_lblSprite->setVisible(m_panel.spriteShown());
    m_PBsprite->setVisible(m_panel.spriteShown());
    if (m_PBhide->image().cacheKey() != m_panel.sheet().cacheKey()) {
        m_PBhide->setImage(m_panel.sheet());
        m_PBhide->resize(m_panel.sheet().isNull() ? QSize(1, 1) : m_panel.sheet().size());
    }
    if (m_panel.animating() && !m_tmrAnimate->isActive()) m_tmrAnimate->start();
    if (!m_panel.animating() && m_tmrAnimate->isActive()) m_tmrAnimate->stop();
}

void FrmMap::animateTick() {
    if (!m_panel.tick()) return;
    // Until the first frame the box keeps its last picture.
    if (m_PBsprite->image().size() != m_PBsprite->size())
        m_PBsprite->clear(m_PBsprite->palette().color(QPalette::Window));
    if (m_panel.drawPreview(m_PBsprite->image())) m_PBsprite->update();
}

void FrmMap::loadSelectedObject() {
    m_panel.loadSelected();
    showPanel();
}

void FrmMap::refreshObjectType() {
    m_panel.refreshObjectType();
    showPanel();
}

void FrmMap::resetPanelForNewObject() {
    m_panel.resetForNewObject();
    showPanel();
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
    if (!m_tiles.copySelection()) copy_obj();
    drawObjects();
    followCellSelection();
}

void FrmMap::followCellSelection() {
    const std::optional<QRect> now = m_tiles.selection();
    if (now == m_toldCellSelection) return;
    m_toldCellSelection = now;
    emit editStateChanged();
}

bool FrmMap::deleteSelectedCells() {
    return m_tiles.deleteSelection();
}

void FrmMap::paintToolChosen() {
    m_tiles.toolChanged();
    drawObjects();
    followCellSelection();
}

void FrmMap::activatedByPress() {
    m_pressActivated = true;
    // Only for the press being delivered now.
    QTimer::singleShot(0, this, [this] { m_pressActivated = false; });
}

void FrmMap::letGoOfObject() {
    if (doc().OBJcontrol == MapDoc::kNoObject) return;
    // As a right press on empty canvas: marks cleared, back to painting.
    m_objects.letGo();
    showGroupLine();
    m_PBsprite->clear(m_PBsprite->palette().color(QPalette::Window));
    refreshObjectType();
    // The panel as a right press on empty canvas leaves it: ready for a
    // new object.
    if (doc().OBJselected == -1 && !m_panel.entieChoiceEnabled()) resetPanelForNewObject();
    drawObjects();
    emit marksChanged();
}

void FrmMap::selectListed(const std::vector<int>& indices) {
    const int first = selectListedObjects(m_document, indices);
    if (first >= 0)
        loadSelectedObject();
    else
        refreshObjectType();
    m_objects.followDocument();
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
    drawObjects();
    emit marksChanged();
}

void FrmMap::pasteAtPointer() {
    const MapDoc& map = doc();
    if (map.zoom == 0) return;
    const QPointF at = m_pointerAt ? QPointF(*m_pointerAt) : QPointF(map.mouseX, map.mouseY);
    const double x = map.camx * 100.0 + at.x() / map.zoom * 100;
    const double y = map.camy * 100.0 + at.y() / map.zoom * 100;
    if (std::abs(x) > 32767 || std::abs(y) > 32767) return;
    pasteObjectsAt(m_document, QPoint(int(roundHalfEven(x)), int(roundHalfEven(y))));
    drawObjects();
    emit marksChanged();
}

void FrmMap::delete_Obj(int16_t index) {
    if (index < 0) return;
    m_document.removeObjects(QStringLiteral("delete object"), {int(index)});
    view().OBJselected = -1;
    refreshObjectType();
    // As a release with no button: the panel is ready for a new object.
    canvasReleased(Qt::NoButton, Qt::NoModifier, 0, 0);
}

void FrmMap::deleteMarkedObjects() {
    // Every marked object goes, as one step.
    m_objects.deleteMarked();
    refreshObjectType();
    canvasReleased(Qt::NoButton, Qt::NoModifier, 0, 0);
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

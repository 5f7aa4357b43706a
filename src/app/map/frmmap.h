#pragma once

#include "app/state/appstate.h"
#include "core/map/mapview.h"
#include "editor/canvas/canvascontroller.h"
#include "editor/map/conflictoutline.h"
#include "editor/map/mapdoc.h"
#include "editor/map/mapdocument.h"
#include "editor/objects/objectpanel.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

namespace varno {

class Dialogs;
class PictureBox;
struct PrefabChange;

// A map window: one open map with its canvas, zoom and alignment boxes,
// group and prefab controls, and the object creation panel. The map itself
// lives in `doc`; the window shows it and turns events into calls on it.
class FrmMap : public QWidget {
    Q_OBJECT
public:
    // The tag that marks a map window among the main frame's children.
    static constexpr const char* kTag = "321";

    FrmMap(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmMap() override;

    QString tag() const { return QString::fromLatin1(kTag); }
    // The map and its history; every change of the map's content goes
    // through it.
    MapDocument& document() { return m_document; }
    // The map with the window's view state, to read.
    const MapDoc& doc() const { return m_document.map(); }
    // The window's view state (camera, zoom, pointer, selection, tool
    // state, clipboard, file path), which the window changes directly.
    MapViewState& view() { return m_document.viewState(); }

    // The caption without the modified mark; the window shows it followed
    // by "*" while the map is modified.
    QString caption() const { return m_document.caption(); }
    void setCaption(const QString& caption);

    // Asks "Save changes to <caption>?" when the map is modified: Yes saves
    // through `saveRequested`. False when the window must stay open (Cancel,
    // or a save that failed or was cancelled).
    bool maybeSave();
    // The user already chose what becomes of the changes (Exit asked for
    // every map): closing asks no more.
    void setCloseConfirmed() { m_closeConfirmed = true; }
    // Saves this map as File > Save does; set by the main frame. True when
    // the map was written.
    std::function<bool(FrmMap*)> saveRequested;

    // Draws the visible cells into the back buffer and shows it on the canvas.
    void drawmap();
    // Draws the grid and every visible cell, whatever the last camera step.
    void redrawAll();
    // Shows the back buffer on the canvas with the objects drawn over it.
    void drawObjects();
    // Fills CBobj with the names of the loaded enties, in index order.
    void refreshEntieList();
    // Fills cmbPrefabs with the lines of the stored prefabs: item i is
    // prefab i's line, and there is one item per prefab, so that Insert
    // takes what the list shows. The chosen item stays chosen while a
    // prefab is behind it.
    void prefabsRefresh();
    // After a change of the store: the list shows the store, and the chosen
    // item stays on its prefab (nothing is chosen when that one went).
    void followPrefabs(const PrefabChange& change);
    // "MakePrefab": the window's clipboard becomes a new prefab, which the
    // factory and cmbPrefabs then list.
    void makePrefab();
    // "Insert prefab": the prefab chosen in cmbPrefabs, renamed with the
    // suffix in txtMask, at the current view.
    void InsertPrefab();

    // Reads the map file at path into this window, loading the sets it
    // names; hides the window when the user chooses to close a map that
    // failed to read.
    // True when the map read whole. A map that opened with problems says so
    // once, after opening, and stays open.
    bool openmap(const QString& path);
    // Writes this map to path; on failure tells the user which file and why
    // and returns false, the old file left as it was.
    bool savemap(const QString& path);

    // Edit > Copy > "Tile map": with a cell selection its cells become the
    // brush's stamp; without one, copy_obj.
    void copyTileMap();
    // Edit > Delete > "Tile & spec. maps": the selected cells go back to
    // tile 0 as one step. False without a cell selection.
    bool deleteSelectedCells();
    // The tile tool changed (on the toolbar or with a key): a drag in
    // progress ends.
    void paintToolChosen();
    // A tool was chosen while this window is active: a handled object
    // (OBJcontrol 123 or 234) is let go, back to tile painting.
    void letGoOfObject();
    // A key of the key table pressed on the canvas, or a tool key or Escape
    // pressed where the main frame hands them to the active map (the tile
    // palette, the objects list).
    // A key of the key table pressed on the canvas, or a tool key or Escape
    // pressed where the main frame hands them to the active map (the tile
    // palette, the objects list).
    void canvasKey(int key, Qt::KeyboardModifiers modifiers);
    // The press now being delivered activated this window: that press, its
    // moves and its release do nothing on the canvas.
    void activatedByPress();
    // The tile tools' state of this canvas.
    const CanvasTiles& tiles() const { return m_canvas.tiles(); }

    // The objects list's choice: marks exactly these objects (map indices)
    // and selects the first, loading the creation panel, as a pick does.
    void selectListed(const std::vector<int>& indices);
    // Moves the camera so that object `index` is in the middle of the view.
    void showListedObject(int index);

    // The window's object clipboard and deletion.
    void copy_obj();
    void paste_obj();
    // The copied objects with their top-left corner at the pointer's last
    // place on the canvas, as one step.
    void pasteAtPointer();
    void delete_Obj(int16_t index);
    // Deletes every marked object, as the Delete key does.
    void deleteMarkedObjects();

    // The conflicts of a merge that the canvas outlines (frmmapconflicts.cpp).
    const ConflictOutline& conflicts() const { return m_conflicts; }

    PictureBox* canvas() const { return m_cad; }
    PictureBox* backBuffer() const { return m_back; }
    QSize canvasSize() const;
    // The design's size, at which a map window opens.
    QSize sizeHint() const override;

signals:
    // The marks or the selected object may have changed (a press, a release,
    // a key, a paste or the objects list).
    void marksChanged();
    // Something the Edit menu's entries act on may have changed where
    // marksChanged does not say so: the cell selection, the object
    // clipboard, or the marks and the selected object that the objects
    // list, the creation panel or a conflict list set.
    void editStateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Sizes the back buffer to the canvas and gives the view the grid colours.
    void prepareBack();
    // The user chose to close a map that did not read: the window hides.
    void hideAfterFailedRead();
    void buildControls();
    void showCaption();
    // Redraws after the document changed cells, size or objects.
    void cellsChanged(const QRect& cells);
    void buildObjectPanel();
    // The canvas events and the zoom, alignment and refresh controls. Each
    // canvas event goes to the canvas controller, and what it says to show
    // is shown through showCanvasChanges().
    void wireMapView();
    void canvasPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void canvasMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void canvasReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void canvasWheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, int x, int y);
    // The one way the window shows what an event changed.
    void showCanvasChanges(const CanvasRedraw& redraw);
    // What a command that marked objects shows: the canvas and the marks.
    static CanvasRedraw marksShown();
    // The toolbar's settings for the canvas.
    CanvasOptions canvasOptions() const;
    void showGroupLine();
    static void drawBand(QImage& canvas, const QRect& band);
    void drawPreview(QImage& canvas, const CellPreview& preview) const;
    // The creation panel: loads the picked object, refreshes the boxes for
    // the chosen object type, and resets the boxes for a new object.
    void loadSelectedObject();
    void refreshObjectType();
    void resetPanelForNewObject();
    // Creation panel wiring: the controls' events go to m_panel, and
    // showPanel() puts its state into the controls without raising events.
    void wireObjectPanel();
    void showPanel();
    // The place and size boxes show the selected object; one being typed in
    // keeps its text until it is committed.
    void showExtent();
    void extentCommitted(ObjectPanel::Extent extent);
    void boxEdited(ObjectPanel::Box box, QLineEdit* edit, const QString& text);
    void animateTick();
    void zoomChanged(const QString& text);
    // Fills cmbPrefabs from the store and chooses item `chosen` (-1: none).
    void fillPrefabList(int chosen);

    // The canvas that fits the window, its scroll bars, the wheel, the
    // middle-button drag and the pointer's cell (frmmapnav.cpp).
    void buildNavigation();
    // Places the controls for the window's size: the canvas and its scroll
    // bars take what the window has beyond its first size, the object panel
    // stays at the right and the boxes below the canvas at the bottom.
    void layoutControls();
    // Moves the camera within its limits and shows it.
    void scrollTo(int camx, int camy);
    // The scroll bars and the status bar follow the camera and the zoom.
    void syncNavigation();
    // The zoom box shows the zoom without running its change rules, the
    // alignment box the step the zoom scaled.
    void showZoom();
    // "Pos: column | row" of the cell under the pointer in the status bar.
    void showPointerCell(int x, int y);

    // Tells editStateChanged when the cell selection is not the one last
    // told.
    void followCellSelection();

    // The conflict list beside a map just opened: offered to the user, its
    // objects marked and its cells outlined until the list is deleted
    // (frmmapconflicts.cpp).
    void wireConflicts();
    void offerConflicts(const QString& path);
    void drawConflicts(QImage& canvas) const;

    AppState& m_state;
    Dialogs& m_dialogs;
    // The window's document, open while the window lives.
    MapDocuments::Lease m_lease{m_state.documents};
    MapDocument& m_document = m_lease.document();
    MapView m_view;
    // The creation panel's state and rules.
    ObjectPanel m_panel{m_document, m_state, m_dialogs};
    // Decides what every event of the canvas does.
    CanvasController m_canvas{m_document, m_state, m_panel};
    bool m_closeConfirmed = false;

    PictureBox* m_cad = nullptr;
    PictureBox* m_back = nullptr;
    QLineEdit* m_txtzoom = nullptr;
    QLineEdit* m_txtAlign = nullptr;
    QLabel* m_lblGroup = nullptr;
    QComboBox* m_cmbPrefabs = nullptr;
    QLineEdit* m_txtMask = nullptr;
    QGroupBox* m_objCreation = nullptr;
    QComboBox* m_CBobj = nullptr;
    QLineEdit* m_TxTobjname = nullptr;
    QLineEdit* m_TxTstate = nullptr;
    QLineEdit* m_TxTtarget = nullptr;
    QLineEdit* m_TxTaction = nullptr;
    // The selected object's X, Y, W and H in hundredths (ObjectPanel::Extent).
    std::array<QLineEdit*, ObjectPanel::ExtentCount> m_extentBoxes{};
    QListWidget* m_LSTdiscr = nullptr;
    QComboBox* m_cbEnumVal = nullptr;
    QLineEdit* m_TxTcustom = nullptr;
    PictureBox* m_PBsprite = nullptr;
    PictureBox* m_PBhide = nullptr;
    QLabel* m_lblSprite = nullptr;
    QTimer* m_tmrAnimate = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdCRobj = nullptr;

    // Navigation (frmmapnav.cpp).
    struct Anchored {
        QWidget* widget;
        QRect first; // the place at the window's first size
        bool right;  // follows the right edge
        bool bottom; // follows the bottom edge
    };
    std::vector<Anchored> m_anchored;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QPoint m_shownCamera{-1, -1};
    QPoint m_shownCell{-1, -1};
    // While the document takes a map read whole: its signals draw nothing,
    // the map is drawn once after.
    bool m_drawsHeld = false;

    ConflictOutline m_conflicts;
    // The cell selection as editStateChanged last told it.
    std::optional<QRect> m_toldCellSelection;
};

} // namespace varno

#pragma once

#include "map/mapdoc.h"
#include "map/mapview.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace varno {

class Dialogs;
class EditorState;
class PictureBox;

// A map window: one open map with its canvas, zoom and alignment boxes,
// group and prefab controls, and the object creation panel. The map itself
// lives in `doc`; the window shows it and turns events into calls on it.
class FrmMap : public QWidget {
    Q_OBJECT
public:
    // The tag that marks a map window among the main frame's children.
    static constexpr const char* kTag = "321";

    FrmMap(EditorState& state, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmMap() override;

    QString tag() const { return QString::fromLatin1(kTag); }
    MapDoc& doc() { return m_doc; }
    const MapDoc& doc() const { return m_doc; }

    // Draws the grid lines into the back buffer.
    void drawgrid();
    // Draws the visible cells into the back buffer and shows it on the canvas.
    void drawmap();
    // Draws the grid and every visible cell, whatever the last camera step.
    void redrawAll();
    // Shows the back buffer on the canvas with the objects drawn over it.
    void drawObjects();
    // Fills CBobj with the names of the loaded enties, in index order.
    void refreshEntieList();
    // Fills cmbPrefabs with the names of the stored prefabs.
    void prefabsRefresh();

    // Reads the map file at path into this window, loading the sets it
    // names; hides the window when the user chooses to close a map that
    // failed to read.
    void openmap(const QString& path);
    // Writes this map to path; on failure tells the user which file and why
    // and returns false, the old file left as it was.
    bool savemap(const QString& path);

    // The window's object clipboard and deletion.
    void copy_obj();
    void paste_obj();
    void delete_Obj(int16_t index);
    // Deletes every marked object, as the Delete key does.
    void deleteMarkedObjects();

    PictureBox* canvas() const { return m_cad; }
    PictureBox* backBuffer() const { return m_back; }

private:
    void buildControls();
    void buildObjectPanel();
    // The canvas events and the zoom, alignment and refresh controls.
    void wireMapView();
    void canvasPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void canvasMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void canvasKey(int key, Qt::KeyboardModifiers modifiers);
    void zoomChanged(const QString& text);

    EditorState& m_state;
    Dialogs& m_dialogs;
    MapDoc m_doc;
    MapView m_view;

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
    QListWidget* m_LSTdiscr = nullptr;
    QComboBox* m_cbEnumVal = nullptr;
    QLineEdit* m_TxTcustom = nullptr;
    PictureBox* m_PBsprite = nullptr;
    PictureBox* m_PBhide = nullptr;
    QLabel* m_lblSprite = nullptr;
    QTimer* m_tmrAnimate = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdCRobj = nullptr;
};

} // namespace varno

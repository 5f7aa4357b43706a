#pragma once

#include "editor/map/mapdoc.h"
#include "editor/map/mapdocument.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <vector>

namespace varno {

// Tile painting with the pointer and the camera keys of a map canvas. The
// window calls these from its event handlers; painting goes through the map
// document, whose cellsChanged signal tells the window what to redraw.

// The map cell under a canvas point: column Int(x / zoom) + camx, row
// Int(y / zoom) + camy.
struct CellPos {
    int row = 0;
    int col = 0;
};
CellPos cellAt(const MapDoc& doc, double x, double y);

// Paints `tile` into the cell under canvas point (x, y) when the cell lies
// in the map and holds another tile, as part of the document's open stroke.
// Only tiles 0 to 255 fit a cell; others paint nothing. Returns true when
// the cell changed.
bool paintTileAt(MapDocument& doc, int tile, double x, double y);

// The tile part of a button press: a left press (button 1) in tile-painting
// state paints the cell under the press, canvas point (x, y).
bool pressPaint(MapDocument& doc, int selTile, int button, double x, double y);

// Records the pointer's place on the canvas (mouseX, mouseY), rounded and
// kept within 16 bits.
void recordPointer(MapViewState& view, double x, double y);

// The tile part of a pointer move: records mouseX, mouseY; when the point
// lies outside the tile grid the move ends there (OutsideGrid) and nothing
// else happens; else a left drag (buttons exactly 1) in tile-painting state
// paints every cell of the stroke from `from`, the pointer's previous
// position, to (x, y) on a canvas of the given size (strokeCells: no gaps,
// nothing off the canvas). Painted when any cell changed.
enum class MoveOutcome { OutsideGrid, Painted, NotPainted };
MoveOutcome movePaint(MapDocument& doc, int selTile, int buttons, double x, double y, QPointF from,
                      QSize canvas);

// One camera step for an arrow key (Qt::Key_Up, Key_Down, Key_Left,
// Key_Right) within the camera's limits for a canvas of the given size
// (cameraLimit: as far as the last column and row are wholly shown); keeps
// the previous camera in lcamx, lcamy. False (nothing changed) for any
// other key and at a limit.
bool stepCamera(const MapDoc& map, MapViewState& view, int key, QSize canvas);
inline bool stepCamera(MapDoc& doc, int key, QSize canvas) {
    return stepCamera(doc, doc, key, canvas);
}
// "Cam.Pos: x | y", the status bar text of the camera.
QString cameraText(const MapDoc& doc);

// A change of the zoom text. A text that is empty, not a number or outside
// 2 to 100 changes nothing. Else the zoom takes the text as a byte, the
// camera goes back to 0, 0, and the alignment step is scaled with the zoom:
// `alignText` becomes alignment x new zoom / old zoom, as text. An
// alignment text that is empty, not a number or 0 is left as it is.
struct ZoomChange {
    bool changed = false;
    QString alignText;
};
ZoomChange changeZoom(const MapDoc& map, MapViewState& view, const QString& zoomText,
                      const QString& alignText);
inline ZoomChange changeZoom(MapDoc& doc, const QString& zoomText, const QString& alignText) {
    return changeZoom(doc, doc, zoomText, alignText);
}

// True when an alignment text can be used as a step; "Align to grid" is
// released when it cannot.
bool alignTextUsable(const QString& alignText);

} // namespace varno

#pragma once

#include "core/map/mapcontent.h"
#include "core/map/viewport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <vector>

namespace varno {

// Draws a map window's grid and tiles into its back buffer, an image of the
// canvas's size. Tile pictures are kept scaled to the current zoom, so that
// a cell is drawn by copying its rows; the pixels are the same as drawing
// the picture scaled into the cell with QPainter.
class MapView {
public:
    // Fills `back` with the background colour and draws the grid lines of
    // the map's cells as seen from the camera (camx, camy); the last line of
    // each direction is red.
    static void drawgrid(QImage& back, const MapContent& doc, const MapViewport& at,
                         const QColor& gridColor, const QColor& backColor);
    // Draws one-pixel grid lines in `color` over the map's cells in
    // `canvas` (a view drawn at the doc's camera and zoom): the first row
    // and column of pixels of every cell, so that the grid shows over
    // opaque tiles. The map's red edge and what lies beyond it stay.
    static void drawGridOver(QImage& canvas, const MapContent& doc, const MapViewport& at,
                             const QColor& color);

    // The colours of the grid and the background, used for the placeholder
    // of a tile without a picture and beyond the map's last column and row.
    // Give the same colours as to drawgrid.
    void setColors(const QColor& gridColor, const QColor& backColor);

    // Draws the visible cells of the map into `back`. After a camera step
    // (camera not at 0, 0) a cell whose tile equals the tile that the same
    // screen cell showed at the previous camera (lcamx, lcamy) is skipped.
    // A tile without a picture shows a placeholder, a box crossed from corner
    // to corner; a picture with see-through pixels shows the cell's own
    // background and grid lines through them; beyond the map's last column and row the buffer shows
    // the background and the red border lines, as drawgrid draws them.
    void drawmap(QImage& back, const MapContent& doc, const MapViewport& at,
                 const std::vector<QImage>& tilePics);

    // Draws the whole view anew, as drawgrid followed by drawmap with
    // nothing to skip gives it. The background and grid lines under the
    // map's cells are not drawn when every cell of the view covers them.
    // Give the colours of setColors.
    void redraw(QImage& back, const MapContent& doc, const MapViewport& at,
                const std::vector<QImage>& tilePics);

    // Draws the cells of `cells` (x = column, y = row) that the view shows,
    // after a change of just those cells.
    void drawCells(QImage& back, const MapContent& doc, const MapViewport& at,
                   const std::vector<QImage>& tilePics, const QRect& cells);

    // Draws picture `tile` scaled to zoom x zoom with its top-left corner at
    // (x, y); the placeholder when the tile has no picture. False when the
    // placeholder was drawn.
    bool drawTile(QImage& back, int x, int y, int zoom, const std::vector<QImage>& tilePics,
                  int tile);

    // The placeholder of a tile without a picture at `zoom`: the cell in the
    // background colour with its outline and both diagonals in the grid
    // colour (in a contrasting grey when both colours are the same, so that
    // it shows).
    QImage placeholder(int zoom) const;

    // Draws every cell through QPainter instead of the scaled copies (for
    // checking that both give the same pixels).
    void setScaledCopies(bool on) { m_useCache = on; }

private:
    struct Scaled {
        qint64 key = 0;
        int zoom = 0;
        bool opaque = false;
        QImage image;
    };
    // The picture of `tile` at `zoom`, made when missing or out of date;
    // the placeholder for a tile without a picture.
    const Scaled* scaled(const std::vector<QImage>& tilePics, int tile, int zoom);
    // The background and grid lines of the cell at (x, y).
    void drawCellBackground(QPainter& p, int x, int y, int zoom) const;
    // The cells of drawmap; with `skipUnchanged`, a cell that showed the
    // same tile before the last camera step is passed over.
    void drawCells(QImage& back, const MapContent& doc, const MapViewport& at,
                   const std::vector<QImage>& tilePics, bool skipUnchanged);
    // Background and red border lines beyond the map's last column and row.
    void drawBeyondMap(QImage& back, const MapContent& doc, const MapViewport& at) const;
    // Copies an opaque scaled tile into an RGB32 buffer, clipped.
    static void copyRows(uchar* bits, qsizetype bpl, int width, int height, int x, int y,
                         const QImage& tile);

    std::vector<Scaled> m_scaled;
    Scaled m_placeholder;
    QColor m_grid = Qt::black;
    QColor m_back = Qt::black;
    bool m_useCache = true;
};

} // namespace varno

#pragma once

#include "map/mapdoc.h"

#include <QColor>
#include <QImage>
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
    // the map's cells; the last line of each direction is red.
    static void drawgrid(QImage& back, const MapDoc& doc, const QColor& gridColor,
                         const QColor& backColor);

    // Draws the visible cells of the map into `back`. After a camera step
    // (camera not at 0, 0) a cell whose tile equals the tile that the same
    // screen cell showed at the previous camera (lcamx, lcamy) is skipped.
    // A tile without a picture leaves its cell as it was; cells outside the
    // map are not touched.
    void drawmap(QImage& back, const MapDoc& doc, const std::vector<QImage>& tilePics);

    // Draws picture `tile` scaled to zoom x zoom with its top-left corner at
    // (x, y); false when the tile has no picture.
    bool drawTile(QImage& back, int x, int y, int zoom, const std::vector<QImage>& tilePics,
                  int tile);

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
    // The picture of `tile` at `zoom`, made when missing or out of date.
    const Scaled* scaled(const std::vector<QImage>& tilePics, int tile, int zoom);
    // Copies an opaque scaled tile into an RGB32 buffer, clipped.
    static void copyRows(uchar* bits, qsizetype bpl, int width, int height, int x, int y,
                         const QImage& tile);

    std::vector<Scaled> m_scaled;
    bool m_useCache = true;
};

} // namespace varno

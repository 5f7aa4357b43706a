#pragma once

#include "core/io/status.h"
#include "core/objects/overlay.h"

#include <QColor>

#include <QFont>
#include <QImage>

namespace varno {

class Workspace;
struct MapContent;

// The most pixels a whole-map picture may have (about 100 MB).
inline constexpr qint64 kMaxRenderPixels = 25'000'000;

// What a drawn map looks like beside its content: the object overlay's
// toggles and the grid's two colours, by default as the editor starts.
struct MapLook {
    OverlayToggles toggles;
    QColor grid{0, 0, 0};
    QColor gridBack{0, 0, 0};
    // False: the grid and the tiles alone, no objects.
    bool objects = true;
};

// Draws the whole map at `zoom` pixels a cell: grid, tiles and objects
// (unless look.objects is false; with their sprites from the workspace's
// sprite set unless the look's toggles say otherwise), with the same code as
// the map canvas. Fails when the picture would be larger than
// kMaxRenderPixels.
Status renderMap(const MapContent& doc, const Workspace& sets, int zoom, const QFont& font,
                 QImage& out, const MapLook& look = {});

} // namespace varno

#pragma once

#include "io/status.h"

#include <QFont>
#include <QImage>

namespace varno {

class EditorState;
struct MapDoc;

// The most pixels a whole-map picture may have (about 100 MB).
inline constexpr qint64 kMaxRenderPixels = 25'000'000;

// Draws the whole map at `zoom` pixels a cell: grid, tiles and objects,
// with the same code and default toolbar settings as the map canvas.
// Fails when the picture would be larger than kMaxRenderPixels.
Status renderMap(const MapDoc& doc, const EditorState& state, int zoom, const QFont& font,
                 QImage& out);

} // namespace varno

#pragma once

#include "core/io/status.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace varno {

class Dialogs;
class TileLibrary;

// The tile set as the editor holds it: the set, the bare name of the file it
// came from, the chosen tile and the game folder. Made by their owner (the
// editor-wide state), which outlives every window and command given one.
struct TileCatalogue {
    TileLibrary& tileLib;
    QString& tileSet;
    int16_t& selTile;
    const QString& appDir;
    // Called after a set was loaded or a tile took another picture, so that
    // every map shows it; may be empty.
    const std::function<void()>& tileSetChanged;
};

// The message shown when a tile set cannot be read.
inline constexpr const char* kTileSetReadFailed =
    "You maybe havn't got needed tiles or tileset file or there are error in tileset!";

// Tells the user that a tile set could not be read, and why.
void tellTileSetReadFailed(Dialogs& dialogs, const Status& status);

// Replaces the loaded tile set by the .tsf file at `path` (bitmaps from the
// game's tile folder), names it in `tileSet` and calls tileSetChanged. A failure shows the read
// failure message with the file and line, and changes nothing: the loaded
// set, its name and its windows stay as they were.
Status openTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path);

// Writes the loaded tile set to `path`; a failure tells the user which file
// and why, and leaves any old file as it was.
Status saveTileSet(TileCatalogue cat, Dialogs& dialogs, const QString& path);

} // namespace varno

#pragma once

#include "io/status.h"

#include <QString>

namespace varno {

class EditorState;
class Dialogs;

// The message shown when a tile set cannot be read.
inline constexpr const char* kTileSetReadFailed =
    "You maybe havn't got needed tiles or tileset file or there are error in tileset!";

// Replaces the loaded tile set by the .tsf file at `path` (bitmaps from the
// game's tile folder) and names it in `tileSet`. A failure shows the read
// failure message and leaves the group list and `tileSet` as they were.
Status openTileSet(EditorState& state, Dialogs& dialogs, const QString& path);

// Writes the loaded tile set to `path`; a failure tells the user which file
// and why, and leaves any old file as it was.
Status saveTileSet(const EditorState& state, Dialogs& dialogs, const QString& path);

} // namespace varno

#pragma once

#include "core/io/status.h"

#include <QString>

namespace varno {

// Writes the bundled sample game into `dir` (created when missing): tile
// bitmaps and a tile set, sprite sheets and a sprite set, an entie set, an
// ino set, two maps and the prefab store, all through the editor's own
// writers. The output is the same bytes on every run.
Status writeSampleGame(const QString& dir);

} // namespace varno

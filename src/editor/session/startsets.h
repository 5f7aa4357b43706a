#pragma once

#include <QString>

namespace varno {

class Dialogs;
class EditorState;

// The sets loaded when the editor started.
struct StartSets {
    bool tiles = false;
    bool sprites = false;
    bool enties = false;
    bool inos = false;
    // prefabs.dat was read into the store.
    bool prefabs = false;
};

// The one file in `folder` whose name ends in "." + suffix (in any letter
// case); empty when the folder holds none or several.
QString onlySetFile(const QString& folder, const QString& suffix);

// At start: each kind of set (tile, sprite, entie, ino) of which the game
// folder holds exactly one is loaded as its menu or its editor loads it; a
// failure is told once and changes nothing. After an entie set was loaded,
// prefabs.dat (when there is one) is read into the store without a word:
// a file read whole counts as loaded, one read with skipped objects or
// prefabs fills the store but leaves it as not loaded from the file, so
// that saving over it asks first.
StartSets loadStartSets(EditorState& state, Dialogs& dialogs);

} // namespace varno

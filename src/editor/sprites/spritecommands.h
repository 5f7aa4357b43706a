#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace varno {

class Dialogs;
struct Status;
class SpriteLibrary;
struct SpriteRec;

// The sprite set as the editor holds it: the set, the bare name of the file
// it came from, the chosen sprite and the game folder. Made by their owner
// (the editor-wide state), which outlives every window and command given one.
struct SpriteCatalogue {
    SpriteLibrary& spriteLib;
    QString& spriteSet;
    int16_t& selSprite;
    const QString& appDir;
    // Called after a set was loaded; may be empty.
    const std::function<void()>& spriteSetChanged;
};

// The sprite set operations as the editor's commands and the map loader call
// them: they work on the set given and report to the user through dialogs.

inline constexpr const char* kSpriteSetReadError =
    "You maybe havn't got needed sprites or spriteset file or there are error in spriteset!";

// Tells the user that a sprite set could not be read, and why.
void tellSpriteSetReadFailed(Dialogs& dialogs, const Status& status);

// Replaces the sprite set by the file at path, loading the sheets from the
// game's sprite sheet folder, and sets cat.spriteSet to the file name part
// of path. On failure shows the read error with the file and line, changes
// nothing (the set, spriteSet and the windows stay) and returns false. Calls
// spriteLib.setChanged after a successful read.
bool openSpriteSet(SpriteCatalogue cat, Dialogs& dialogs, const QString& path);

// Writes the sprite set to path. The old file stays when nothing was
// written; the user is told why (nothing to save, or the write failed).
bool saveSpriteSet(SpriteCatalogue cat, Dialogs& dialogs, const QString& path);

// Appends a sprite of selectedGroup (-1 when no group is selected) and
// returns its index; refuses with "Create sprite group first" when there is
// no group at all, and returns -1.
int addSprite(SpriteLibrary& lib, Dialogs& dialogs, int selectedGroup);

// Asks for a group name and, when it passes the checks, appends it as a new
// group (index 999) or renames group index. Any other index (none selected)
// asks nothing and changes nothing. Returns the index of the group named, or -1.
int addSpriteGroup(SpriteLibrary& lib, Dialogs& dialogs, int index);

// Stores the options typed for a sprite: a column or row text is taken when
// it is a number that fits a byte (2.5 gives 2) and ignored otherwise; the
// raster operation is taken when rop is one of the list (-1 keeps it).
void storeSpriteOptions(SpriteRec& rec, const QString& colText, const QString& rowText, int rop);

} // namespace varno

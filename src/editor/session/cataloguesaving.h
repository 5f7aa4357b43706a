#pragma once

#include <QString>

namespace varno {

class Dialogs;
class EditorState;

// The editor's catalogues, in the order they are asked about.
enum class CatalogueKind { Entie, Tile, Sprite, Ino, Prefab };
inline constexpr CatalogueKind kCatalogueKinds[] = {CatalogueKind::Entie, CatalogueKind::Tile,
                                                    CatalogueKind::Sprite, CatalogueKind::Ino,
                                                    CatalogueKind::Prefab};

// Whether a catalogue changed since it was last loaded or saved.
bool catalogueChanged(const EditorState& state, CatalogueKind kind);

// The question asked before a changed catalogue is replaced or dropped:
// "Save changes to the tile set standart.tsf?".
QString catalogueQuestion(const EditorState& state, CatalogueKind kind);

// Asks the question when the catalogue changed, with Yes, No and Cancel.
// Yes saves it to the file it was last loaded from or saved to (the save
// dialog asks for one when there is none). True when the caller may go on
// and replace or drop the catalogue: it was unchanged, it was saved, or the
// user said No. False on Cancel, a cancelled dialog or a failed save.
bool maybeSaveCatalogue(EditorState& state, Dialogs& dialogs, CatalogueKind kind);

// maybeSaveCatalogue for every catalogue in turn; false at the first that
// stops (then the later ones are not asked about).
bool maybeSaveCatalogues(EditorState& state, Dialogs& dialogs);

// Before the map at `mapPath` is opened: asks about each changed set that
// opening it would replace (a set the map names that differs from the
// loaded one). False when the user stopped the open. A file that cannot be
// read asks nothing; the map's own reader reports it.
bool confirmSetsReplacedBy(EditorState& state, Dialogs& dialogs, const QString& mapPath);

} // namespace varno

#pragma once

#include <QPoint>

namespace varno {

class Dialogs;
class MapDocument;

// "Group": asks for a group name and gives it to every marked object as one
// step of the document; an empty answer (a cancel too) ungroups them. A name
// the map file cannot hold is refused with a short message and changes
// nothing. Marks and selection stay as they are.
void groupMarked(MapDocument& document, Dialogs& dialogs);

// Paste through the document: the clipboard's copies at the view's corner as
// one step, and the marks cleared. A clipboard never filled only clears the
// marks; an empty one (a copy with nothing marked) does nothing; a paste
// that would leave the 16-bit range adds nothing and clears the marks. Marks
// are view state: the caller redraws.
void pasteObjects(MapDocument& document);
// The same, with the pasted objects' top-left corner at `corner` (in
// hundredths of a cell) instead of where they were relative to the view.
void pasteObjectsAt(MapDocument& document, QPoint corner);

} // namespace varno

#pragma once

#include "map/mapdoc.h"

#include <QFont>
#include <QImage>

namespace varno {

class EditorState;
class EntieSet;

// The toolbar toggles that shape the object overlay.
struct OverlayToggles {
    bool drawName = true;    // button 5: each object's label
    bool drawFrame = true;   // button 6: each object's outline
    bool fillRect = true;    // button 7: each object's filled box
    bool sameSize = false;   // button 8: box sized by the object, not by its label
    bool drawId = false;     // button 10: label shows " | " and the object's ID

    // The toggles as the toolbar now shows them.
    static OverlayToggles from(const EditorState& state);
};

// Labels are measured and drawn from at most this many characters of their
// text, so that a huge name costs no more than a long one; files keep the
// whole text.
inline constexpr int kLabelChars = 256;

// The part of `text` a label shows: its first kLabelChars characters, one
// fewer when the cut would split a surrogate pair.
QString labelShown(const QString& text);

// Draws the objects of the map that touch the view over `canvas`, which
// already holds the tile image: for each object, in list order, a filled box,
// an outline (dotted for the selected object) and a label, as the toggles ask.
// Objects whose entie the set does not have are drawn in black, labelled
// with their entie number.
void drawObjects(QImage& canvas, const MapDoc& doc, const EntieSet& enties,
                 const OverlayToggles& toggles, const QFont& font);

} // namespace varno

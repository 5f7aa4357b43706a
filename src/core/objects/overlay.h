#pragma once

#include "core/map/mapcontent.h"
#include "core/map/viewport.h"

#include <QFont>
#include <QImage>
#include <memory>

namespace varno {

class EntieSet;
class SpriteLibrary;

// The toolbar toggles that shape the object overlay.
struct OverlayToggles {
    bool drawName = true;  // button 5: each object's label
    bool drawFrame = true; // button 6: each object's outline
    bool fillRect = true;  // button 7: each object's filled box
    bool sameSize = false; // button 8: box sized by the object, not by its label
    bool drawId = false;   // button 10: label shows " | " and the object's ID
    // "draw sprites": an object with a sprite shows its sprite's first frame
    // over its own rectangle instead of a filled box.
    bool drawSprites = true;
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
// With drawSprites, an object that has a sprite in `sprites` (objectSprite)
// shows the sprite's first frame stretched over its own pixels
// (objectPixels) in place of the filled box, under its outline and label.
// Objects whose entie the set does not have are drawn in black, labelled
// with their entie number.
//
// One overlay draws one map again and again (on every pointer move): it
// keeps the objects' corners sorted into buckets, so that a view visits only
// the objects near it, and each label's pixels, so that a label is laid out
// and rasterised once, not once a drawing. Call objectsChanged() whenever
// objects were added, removed or changed (their count is also checked).
class ObjectOverlay {
public:
    ObjectOverlay();
    ~ObjectOverlay();
    ObjectOverlay(const ObjectOverlay&) = delete;
    ObjectOverlay& operator=(const ObjectOverlay&) = delete;

    void objectsChanged();
    void draw(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
              const EntieSet& enties, const SpriteLibrary& sprites, const OverlayToggles& toggles,
              const QFont& font);
    // Without sprites: every object is drawn as one without a sprite.
    void draw(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
              const EntieSet& enties, const OverlayToggles& toggles, const QFont& font);

private:
    struct State;
    std::unique_ptr<State> d;
};

// One drawing with nothing kept (a picture of a whole map, tests).
void drawObjects(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
                 const EntieSet& enties, const SpriteLibrary& sprites,
                 const OverlayToggles& toggles, const QFont& font);
void drawObjects(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
                 const EntieSet& enties, const OverlayToggles& toggles, const QFont& font);

} // namespace varno

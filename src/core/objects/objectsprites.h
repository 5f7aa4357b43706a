#pragma once

#include "core/map/mapcontent.h"
#include "core/map/viewport.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <unordered_map>

namespace varno {

class EntieSet;
class SpriteLibrary;

// The sheet an object is drawn with while sprites are drawn: the loaded
// sheet of MapObj.sprite with its frame grid, when the object's entie has a
// sprite (gotSprite 1) and the sheet has a first frame to show (loaded,
// columns and rows above 0). Otherwise `sheet` is null and the object is
// drawn and picked as one without a sprite.
struct ObjectSprite {
    const QImage* sheet = nullptr;
    int cols = 0;
    int rows = 0;

    explicit operator bool() const { return sheet != nullptr; }
};
ObjectSprite objectSprite(const MapObj& obj, const EntieSet& enties, const SpriteLibrary& sprites);

// The canvas pixels an object covers in a view, those its outline runs
// round: for a positive size the columns from round(px) up to
// round(px + w / 100 x zoom), that one left out, and the rows likewise; px
// and py are the canvas point of its corner. Empty when it covers none.
QRect objectPixels(double px, double py, int w, int h, double zoom);
// The same for an object in the view of `doc` (its camera and zoom).
QRect objectPixels(const MapObj& obj, const MapViewport& doc);

// First frames of sprite sheets stretched to pixel sizes, as drawFrame
// draws them, kept so that a view drawn on every pointer move scales each
// sprite once for each size it shows at. A sheet that changes (another
// picture, another frame grid) is a new entry; what is kept is bounded and
// dropped whole when it grows beyond that.
class ScaledFrames {
public:
    // Frame 0 of `sprite` stretched to `size`, opaque (Format_RGB32); a null
    // image when the size is empty or too large to keep
    // (kMaxPixels), which the caller then draws with drawFrame itself.
    QImage firstFrame(const ObjectSprite& sprite, QSize size);

    static constexpr qint64 kMaxPixels = qint64(1) << 22; // one frame
    static constexpr qint64 kMaxKept = qint64(16) << 20;  // pixels of all frames

private:
    struct Key {
        qint64 sheet = 0;
        int cols = 0, rows = 0, width = 0, height = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept;
    };
    std::unordered_map<Key, QImage, KeyHash> m_kept;
    qint64 m_keptPixels = 0;
};

} // namespace varno

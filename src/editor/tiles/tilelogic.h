#pragma once

#include "core/tiles/tileset.h"
#include "editor/ui/dialogs.h"

#include <QList>
#include <array>
#include <optional>

namespace varno {

// A message that ends an operation of the tile window.
struct Refusal {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
};

// The texts of the nine option boxes (by box number) and the two check boxes.
// Box 0 Row, 1 Col, 2 Anim style, 3 Value, 4 Bullet explosion place,
// 5 Sprite on walk, 6 Sprite quantity, 7 Sprite under obj, 8 Walk road.
inline constexpr int kTileOptionBoxes = 9;
struct TileOptionTexts {
    std::array<QString, kTileOptionBoxes> op;
    bool walkable = false;
    bool shootable = false;
};

// The texts the boxes hold when the window opens.
TileOptionTexts defaultTileOptions();
// The boxes filled from a tile, as decimal texts.
TileOptionTexts optionTextsOf(const TileRec& rec);
// The caption of the label in front of a box ("Col:").
QString tileOptionLabel(int box);

// Checks the boxes in box order and writes them into `rec`; on the first
// empty, non-numeric or out-of-range box nothing is written and the refusal
// says why.
std::optional<Refusal> applyTileOptions(TileRec& rec, const TileOptionTexts& texts);

// Appends a tile of `group` and applies the options to it. When they are
// refused the tile stays, with its group and zeros, and `refusal` is set.
int addTile(TileLibrary& lib, int16_t group, const TileOptionTexts& texts,
            std::optional<Refusal>& refusal);

// The checks on a new group name, in order; `listed` are the group list's entries.
std::optional<Refusal> checkGroupName(const QString& name, const QStringList& listed);

// "[t] | group [box] | file name f", describing tile t shown in `box`.
QString tileCaption(const TileLibrary& lib, int t, int box);

// What a chosen bitmap name asks for: the character before a four-character
// extension decides. No such character (a name of 4 characters or fewer)
// means no change.
enum class BitmapKind { NoChange, Single, Series };
BitmapKind bitmapKindOf(const QString& name);
// True when the name can start a series: its number ends in 0.
bool startsSeries(const QString& name);

// Loads `fullPath` as tile t's image and names it `name`; false (nothing
// changed) when the image does not load or t is no tile.
bool giveTileBitmap(TileLibrary& lib, int t, const QString& fullPath, const QString& name);

// The numbered series from `name` (its last digit 0): base0.bmp goes to
// tile t, base1.bmp up to at most base99.bmp each to a new tile of `group`
// with the given options, all loaded from `bitmapDir`; the first file that
// does not load ends the series.
struct SeriesResult {
    int loaded = 0;
    QList<Refusal> refusals; // option refusals of the added tiles
};
SeriesResult giveTileSeries(TileLibrary& lib, const QString& bitmapDir, int t, const QString& name,
                            int16_t group, const TileOptionTexts& texts);

} // namespace varno

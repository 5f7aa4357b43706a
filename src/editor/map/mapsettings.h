#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace varno {

struct MapDoc;

// The smallest and largest highest column or row index the settings accept.
inline constexpr double kMinMapSize = 10;
inline constexpr double kMaxMapSize = 1000;

// The texts of the map settings dialog.
struct MapSettingsTexts {
    QString mapName;
    QString mapW;
    QString mapH;
    QString discr;

    bool operator==(const MapSettingsTexts&) const = default;
};

// The texts showing a map's settings. Line breaks of the description are
// given as plain line feeds, as a multi-line text box holds them.
MapSettingsTexts mapSettingsTexts(const MapDoc& doc);

// What applying the settings changed.
struct MapSettingsResult {
    // Anything at all was applied (false when a size text was empty or not a number).
    bool applied = false;
    // The size changed: the grid was re-created and the camera reset.
    bool resized = false;

    bool operator==(const MapSettingsResult&) const = default;
};

// The new highest index a size text asks for: a number from 10 to 1000,
// rounded half to even; nothing for any other text.
std::optional<int16_t> acceptedMapSize(const QString& text);

// Applies the texts to the map. When either size text is empty or not a
// number nothing is applied. Otherwise each size within the limits that
// differs from the current one resizes the grid, keeping every cell inside
// both sizes (new cells are tile 0), and resets the camera (objects stay); the description (line
// breaks stored as CR LF) and the name are applied in any case.
MapSettingsResult applyMapSettings(MapDoc& doc, const MapSettingsTexts& texts);

// The caption of a map window: the name, " | " and the map's file when it
// has one; else the name alone, or "Unnamed" and the window's number while
// the name is empty.
QString mapCaption(const MapDoc& doc);

} // namespace varno

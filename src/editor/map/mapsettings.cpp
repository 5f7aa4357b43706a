#include "editor/map/mapsettings.h"

#include "core/io/textconv.h"
#include "editor/map/mapdoc.h"

namespace varno {

MapSettingsTexts mapSettingsTexts(const MapDoc& doc) {
    QString discr = doc.mapDiscription;
    discr.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return {doc.mapName, textOf(int(doc.mapW)), textOf(int(doc.maph)), discr};
}

std::optional<int16_t> acceptedMapSize(const QString& text) {
    const Conv<double> real = toReal(text);
    if (!real.ok() || real.value < kMinMapSize || real.value > kMaxMapSize) return std::nullopt;
    return int16_t(roundHalfEven(real.value));
}

MapSettingsResult applyMapSettings(MapDoc& doc, const MapSettingsTexts& texts) {
    MapSettingsResult result;
    if (!isNumeric(texts.mapW) || !isNumeric(texts.mapH)) return result;
    result.applied = true;

    // A size is changed only when the rounded value differs: a text such as
    // 45.4 on a map of width 45 must not wipe its tiles.
    const std::optional<int16_t> w = acceptedMapSize(texts.mapW);
    const std::optional<int16_t> h = acceptedMapSize(texts.mapH);
    const int16_t newW = w && *w != doc.mapW ? *w : doc.mapW;
    const int16_t newH = h && *h != doc.maph ? *h : doc.maph;
    if (newW != doc.mapW || newH != doc.maph) {
        // The map keeps what lies inside both sizes; only new cells are 0.
        doc.resizeKeepingTiles(newW, newH);
        doc.camx = 0;
        doc.camy = 0;
        result.resized = true;
    }

    // Line breaks are stored as CR LF, like every line end of the file.
    QString discr = texts.discr;
    discr.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    discr.replace(u'\n', QStringLiteral("\r\n"));
    doc.mapDiscription = discr;
    doc.mapName = texts.mapName;
    return result;
}

QString mapCaption(const MapDoc& doc) {
    if (!doc.filePath.isEmpty()) return doc.mapName + QStringLiteral(" | ") + doc.filePath;
    if (!doc.mapName.isEmpty()) return doc.mapName;
    return QStringLiteral("Unnamed%1").arg(doc.winNum);
}

} // namespace varno

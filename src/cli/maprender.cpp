/*
 * Paints a whole map into one RGB32 picture: the zoom and the picture's size are checked first,
 * then the grid, the tiles and, if the look asks, the objects are drawn in that order, and `out`
 * is set only on success.
 */
#include "cli/maprender.h"

#include "core/map/mapcontent.h"
#include "core/map/mapview.h"
#include "core/workspace.h"

namespace varno {

Status renderMap(const MapContent& doc, const Workspace& state, int zoom, const QFont& font,
                 QImage& out, const MapLook& look) {
    if (zoom < 2 || zoom > 100)
        return Status::failure(ErrorKind::Format, QString(), 0,
                               QStringLiteral("zoom %1 is outside 2..100").arg(zoom));
    // mapW and maph are highest indices, so a map with mapW 99 at zoom 10 is 1,000 pixels wide;
    // qint64 keeps the product from overflowing before the size check.
    const qint64 width = qint64(doc.mapW + 1) * zoom;
    const qint64 height = qint64(doc.maph + 1) * zoom;
    if (width * height > kMaxRenderPixels)
        return Status::failure(
            ErrorKind::Format, QString(), 0,
            QStringLiteral("a %1 x %2 picture is too large; give a smaller --zoom")
                .arg(width)
                .arg(height));
    MapViewport at;
    at.zoom = uint8_t(zoom);
    QImage back(int(width), int(height), QImage::Format_RGB32);
    MapView::drawgrid(back, doc, at, look.grid, look.gridBack);
    MapView view;
    view.drawmap(back, doc, at, state.tileLib.tilePics);
    if (look.objects)
        drawObjects(back, doc, at, -1, state.entieLib, state.spriteLib, look.toggles, font);
    out = back;
    return Status::success();
}

} // namespace varno

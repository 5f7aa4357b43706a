#include "cli/maprender.h"

#include "core/map/mapdoc.h"
#include "core/map/mapview.h"
#include "core/workspace.h"

namespace varno {

Status renderMap(const MapDoc& source, const Workspace& state, int zoom, const QFont& font,
                 QImage& out, const MapLook& look) {
    if (zoom < 2 || zoom > 100)
        return Status::failure(ErrorKind::Format, QString(), 0,
                               QStringLiteral("zoom %1 is outside 2..100").arg(zoom));
    const qint64 width = qint64(source.mapW + 1) * zoom;
    const qint64 height = qint64(source.maph + 1) * zoom;
    if (width * height > kMaxRenderPixels)
        return Status::failure(
            ErrorKind::Format, QString(), 0,
            QStringLiteral("a %1 x %2 picture is too large; give a smaller --zoom")
                .arg(width)
                .arg(height));
    MapDoc doc = source;
    doc.zoom = uint8_t(zoom);
    doc.camx = doc.camy = doc.lcamx = doc.lcamy = 0;
    doc.OBJselected = -1;
    QImage back(int(width), int(height), QImage::Format_RGB32);
    MapView::drawgrid(back, doc, look.grid, look.gridBack);
    MapView view;
    view.drawmap(back, doc, state.tileLib.tilePics);
    if (look.objects) drawObjects(back, doc, state.entieLib, state.spriteLib, look.toggles, font);
    out = back;
    return Status::success();
}

} // namespace varno

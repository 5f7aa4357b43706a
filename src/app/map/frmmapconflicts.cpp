// The conflicts a merge left in a map: offered after opening, drawn over the
// tiles, ended when their list is deleted. The logic is ConflictOutline's.

#include "app/map/frmmap.h"

#include <QPainter>

namespace varno {

void FrmMap::wireConflicts() {
    connect(&m_conflicts, &ConflictOutline::ended, this, &FrmMap::drawObjects);
}

void FrmMap::offerConflicts(const QString& path) {
    const std::vector<int> objects = m_conflicts.offer(path, doc(), m_dialogs);
    if (!m_conflicts.active()) return;
    if (!objects.empty()) {
        m_canvas.objects().markObjects(objects);
        showGroupLine();
        emit editStateChanged();
    }
    drawObjects();
}

void FrmMap::drawConflicts(QImage& canvas) const {
    const std::vector<QRect> boxes = m_conflicts.boxesInView(doc(), canvas.size());
    if (boxes.empty()) return;
    // Two pixels of red inside each cell's edge, over the tiles and objects.
    QPainter p(&canvas);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 0, 0), 0));
    const int zoom = doc().zoom;
    for (const QRect& box : boxes) {
        // A cell of a pixel or two is filled: no outline fits.
        if (zoom <= 2) {
            p.fillRect(box, QColor(255, 0, 0));
            continue;
        }
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (zoom >= 4) p.drawRect(box.adjusted(1, 1, -2, -2));
    }
}

} // namespace varno

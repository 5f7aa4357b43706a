/*
 * Paints the toolbar icons at run time into a transparent 16×16 pixmap, one drawing per button
 * number. The shared helpers draw a page, a red frame or bold letters centred in the icon. Several
 * buttons reuse these helpers, with extra strokes drawn on top. Any number without a case, such as
 * 4 or 11, gets the blank transparent pixmap as its icon.
 */
#include "app/shell/icons.h"

#include <QPainter>
#include <QPixmap>

namespace varno {

namespace {

// A white page whose top-right corner is cut off by the edge from (10,1) to (13,4).
void page(QPainter& p) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
}

// The same red 11×9 rectangle serves buttons 6, 7 and 9. Only 7 fills it with pink; the others
// draw the outline alone.
void frame(QPainter& p, bool filled) {
    p.setPen(QPen(QColor(200, 0, 0), 1));
    p.setBrush(filled ? QBrush(QColor(255, 170, 170)) : QBrush(Qt::NoBrush));
    p.drawRect(2, 3, 11, 9);
}

// The text is centred in the whole 16×16 square, so two bold 9-pixel letters fit in one icon.
void letters(QPainter& p, const QString& text, const QColor& color) {
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

} // namespace

QIcon toolbarIcon(int button) {
    QPixmap pix(16, 16);
    // The fill makes every pixel the painter does not touch transparent in the icon.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    switch (button) {
    // The page, with two crossing lines at its lower right drawn over it.
    case 1: // new map: a blank page with a star
        page(p);
        p.setPen(QColor(220, 160, 0));
        p.drawLine(11, 8, 15, 12);
        p.drawLine(15, 8, 11, 12);
        break;
    case 2: // open map: a folder
        p.setPen(QColor(120, 90, 0));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 5, 13, 9);
        p.drawRect(1, 3, 5, 2);
        break;
    case 3: // save map: a disk
        p.setPen(QColor(20, 20, 80));
        p.setBrush(QColor(60, 80, 170));
        p.drawRect(1, 1, 13, 13);
        p.fillRect(4, 2, 8, 5, Qt::white);
        p.fillRect(5, 10, 6, 4, QColor(180, 180, 180));
        break;
    case 5: // draw entie name
        letters(p, QStringLiteral("Ab"), QColor(0, 0, 160));
        break;
    case 6: // draw objects frame
        frame(p, false);
        break;
    case 7: // fill objects rect
        frame(p, true);
        break;
    case 8: // all frames same size
        p.setPen(QColor(0, 120, 0));
        p.drawRect(1, 1, 6, 6);
        p.drawRect(8, 8, 6, 6);
        break;
    case 9: // pick up objects by their frame
        frame(p, false);
        p.setPen(Qt::black);
        p.drawLine(8, 8, 14, 14);
        p.drawLine(8, 8, 8, 12);
        p.drawLine(8, 8, 12, 8);
        break;
    case 10: // draw objects ID
        letters(p, QStringLiteral("ID"), QColor(120, 0, 120));
        break;
    case 12: // align to grid
        p.setPen(QColor(90, 90, 90));
        // Here i takes the values 1, 6 and 11, so three lines run each way. The blue square at
        // (6,6), 5 pixels wide, fills the cell between the lines at 6 and 11.
        for (int i = 1; i < 16; i += 5) {
            p.drawLine(i, 0, i, 15);
            p.drawLine(0, i, 15, i);
        }
        p.fillRect(6, 6, 5, 5, QColor(0, 140, 220));
        break;
    default:
        break;
    }
    return QIcon(pix);
}

} // namespace varno

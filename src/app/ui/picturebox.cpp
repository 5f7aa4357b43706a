/*
 * Implements PictureBox as a widget that paints its stored QImage over the palette's base colour,
 * either stretched or at the top-left, with an optional highlight frame on top. Mouse, key and
 * wheel events are re-emitted as signals, with positions rounded to whole pixels.
 */
#include "app/ui/picturebox.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace varno {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setImage(const QImage& image) {
    m_image = image;
    update();
    emit imageSet();
}

void PictureBox::clear(const QColor& background) {
    // expandedTo keeps the image at least 1 x 1 for a widget of zero size.
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(background);
    update();
}

void PictureBox::setStretch(bool stretch) {
    m_stretch = stretch;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (!m_image.isNull()) {
        if (m_stretch)
            painter.drawImage(rect(), m_image);
        else
            painter.drawImage(0, 0, m_image);
    }
    if (m_marked) {
        QPen pen(palette().color(QPalette::Highlight), 3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The rect is inset by half the 3-pixel pen width so the whole stroke falls inside the
        // widget.
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void PictureBox::setMarked(bool marked) {
    // Repaints only on a change, as callers such as markChosenTile set every box each time.
    if (m_marked == marked) return;
    m_marked = marked;
    update();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit pressed(event->button(), event->modifiers(), p.x(), p.y());
}

void PictureBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit pointerLeft();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit moved(event->buttons(), event->modifiers(), p.x(), p.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit released(event->button(), event->modifiers(), p.x(), p.y());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    // QWidget's base handler passes the event on to mousePressEvent, so pressed is emitted too,
    // after doubleClicked.
    QWidget::mouseDoubleClickEvent(event);
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key(), event->modifiers());
}

void PictureBox::wheelEvent(QWheelEvent* event) {
    // Handled only when someone listens; else the parent may scroll.
    if (!isSignalConnected(QMetaMethod::fromSignal(&PictureBox::wheeled))) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    emit wheeled(event->angleDelta(), event->modifiers(), p.x(), p.y());
    event->accept();
}

} // namespace varno

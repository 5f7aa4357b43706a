#pragma once

#include <QImage>
#include <QWidget>

namespace varno {

// A picture box: shows an image that code draws into and keeps it (no
// redraw by the owner is needed after the window was covered), and hands
// pointer, wheel, double-click and key events to its owner as signals with the
// button, modifiers and position in pixels.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The picture shown; draw into it, then call update().
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    // Re-creates the picture at the widget's size, filled with a colour.
    void clear(const QColor& background);
    // When set, the picture is drawn scaled to the widget's size.
    void setStretch(bool stretch);
    // A marked box draws a frame in the selection colour over its picture
    // (the chosen entry of a list of pictures).
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

signals:
    // setImage gave the box a new picture to show.
    void imageSet();
    // The pointer left the box.
    void pointerLeft();
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void moved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void doubleClicked();
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    // A turn of the wheel, in eighths of a degree (120 a notch).
    void wheeled(QPoint angleDelta, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_image;
    bool m_stretch = false;
    bool m_marked = false;
};

} // namespace varno

/*
 * Draws the start-up picture and runs the loading window. The window's timer is created stopped
 * here and is started elsewhere. Each tick moves the bar one step; the first tick that finds it
 * full closes the window and emits finished, once only.
 */
#include "app/shell/frmloading.h"

#include "core/draw/colors.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace varno {

QImage startupPicture() {
    // The gradient below fills every pixel before anything else is drawn, so no pixel of the image
    // is left unset.
    QImage image(360, 180, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 180);
    sky.setColorAt(0, QColor(20, 40, 110));
    sky.setColorAt(1, QColor(90, 150, 210));
    p.fillRect(image.rect(), sky);
    // A strip of tiles along the bottom.
    for (int x = 0; x < 360; x += 20) {
        // 18 tiles of 20 pixels span the 360-pixel width, in two rows at y 140 and 160. Even and
        // odd tile columns alternate between two greens on top and two browns below.
        p.fillRect(x, 140, 20, 20, (x / 20) % 2 ? QColor(70, 140, 60) : QColor(90, 160, 70));
        p.fillRect(x, 160, 20, 20, (x / 20) % 2 ? QColor(120, 90, 50) : QColor(140, 105, 60));
    }
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 30, 360, 50), Qt::AlignCenter, QStringLiteral("Varno"));
    font.setPixelSize(18);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(0, 80, 360, 30), Qt::AlignCenter, QStringLiteral("Map Editor"));
    return image;
}

// A frameless tool window, with no title bar and no taskbar entry of its own.
FrmLoading::FrmLoading(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmLoading"));
    setWindowTitle(QStringLiteral("Loading..."));
    // The box frame sits at (4, 2) and is 369 by 229, which leaves 4 pixels to the right and 4
    // below: 4+369+4 = 377 and 2+229+4 = 235.
    setFixedSize(377, 235);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kButtonFaceColor);
    setPalette(pal);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(4, 2, 369, 229);
    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(4, 6, 360, 180);
    picture->setPixmap(QPixmap::fromImage(startupPicture()));
    auto* status = new QLabel(QStringLiteral("Status: loading"), frame);
    status->setObjectName(QStringLiteral("lblStatus"));
    status->setGeometry(4, 188, 200, 16);
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("BarLoading"));
    m_bar->setGeometry(4, 206, 360, 18);
    // Fifty steps: the bar is full after 50 ticks, and the 51st tick closes the window.
    m_bar->setRange(0, 50);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrLoad"));
    // The interval is the shortest a QTimer takes, so the pace is set by how quickly the event
    // loop gets back to the timer.
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, &FrmLoading::tick);

    // Centred on the primary screen; without a screen the window stays where Qt puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void FrmLoading::tick() {
    // A tick that was already queued, or a direct call, after the end does nothing, so finished is
    // emitted only once.
    if (m_done) return;
    if (m_bar->value() < m_bar->maximum()) {
        m_bar->setValue(m_bar->value() + 1);
        // Lets the new bar value be painted before the next tick.
        QCoreApplication::processEvents();
        return;
    }
    // Set before close() and emit, so that a tick reached during either of them returns at once.
    m_done = true;
    m_timer->stop();
    close();
    emit finished();
}

} // namespace varno

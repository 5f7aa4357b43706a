#pragma once

#include <QWidget>

class QProgressBar;
class QTimer;

namespace varno {

// The loading window shown at start: its bar fills one step a tick, and the
// tick after the bar is full closes it and reports `finished`.
class FrmLoading : public QWidget {
    Q_OBJECT
public:
    explicit FrmLoading(QWidget* parent = nullptr);

    // One tick of tmrLoad.
    void tick();
    QProgressBar* bar() const { return m_bar; }
    QTimer* timer() const { return m_timer; }

signals:
    void finished();

private:
    QProgressBar* m_bar = nullptr;
    QTimer* m_timer = nullptr;
    bool m_done = false;
};

// The start-up picture, 360 x 180 pixels.
QImage startupPicture();

} // namespace varno

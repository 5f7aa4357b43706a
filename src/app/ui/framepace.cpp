/*
 * Derives timer intervals from the primary screen's refresh rate.
 */
#include "app/ui/framepace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace varno {

int frameIntervalFor(qreal refreshRate) {
    // Rates outside what displays offer are taken for a wrong report.
    if (!(refreshRate >= 1.0 && refreshRate <= 1000.0)) refreshRate = 60.0;
    // 144 Hz gives ceil(6.94) = 7 ms; 60 Hz gives 17 ms.
    return int(std::ceil(1000.0 / refreshRate));
}

int displayFrameInterval() {
    // Without a QGuiApplication, no screen is asked for.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return frameIntervalFor(screen ? screen->refreshRate() : 60.0);
}

void paceToDisplayFrames(QTimer& timer) {
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(displayFrameInterval());
}

} // namespace varno

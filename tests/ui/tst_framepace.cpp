/*
 * Table-driven checks of frameIntervalFor: each row pairs a refresh rate with the
 * whole-millisecond interval expected, which is 1000 divided by the rate rounded up (1000 / 144 ≈
 * 6.94 gives 7).
 */
#include "app/ui/framepace.h"

#include "varnotest.h"
#include <QTest>

using namespace varno;

class TestFramePace : public QObject {
    Q_OBJECT
private slots:
    void frameInterval_data() {
        QTest::addColumn<qreal>("rate");
        QTest::addColumn<int>("interval");
        QTest::newRow("60 Hz") << qreal(60) << 17;
        QTest::newRow("144 Hz") << qreal(144) << 7;
        QTest::newRow("30 Hz") << qreal(30) << 34;
        // Rates of zero or below are expected to give the same 17 ms as 60 Hz.
        QTest::newRow("unknown") << qreal(0) << 17;
        QTest::newRow("impossible") << qreal(-5) << 17;
    }

    void frameInterval() {
        QFETCH(qreal, rate);
        QFETCH(int, interval);
        QCOMPARE(frameIntervalFor(rate), interval);
    }
};

VARNO_TEST_MAIN(TestFramePace, QCoreApplication)
#include "tst_framepace.moc"

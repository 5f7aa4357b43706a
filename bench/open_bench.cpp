// Opening the largest map in practice (1001 x 1001 cells, 30,000 objects) in
// the editor, offscreen: from File > Open's command to the canvas's first
// paint, beside the sum of its parts, each timed on its own:
// - openmap: reading the file with its sets into a map;
// - building an empty map window;
// - one full draw of the canvas with its objects;
// - filling the objects list with the map's objects.
// Nothing is done twice when the whole takes at most the sum (goal 1 x).
//
//   varno-bench open

#include "app/map/frmmap.h"
#include "app/map/objectsdock.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "benchutil.h"
#include "core/io/paths.h"
#include "editor/session/mapopen.h"
#include "editor/ui/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace varno::bench {

namespace open {
namespace {

// The time from its start to the first paint of `watched`.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer& timer) : m_timer(timer) {}
    double ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && ms < 0) ms = double(m_timer.nsecsElapsed()) / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer& m_timer;
};

struct Editor {
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMapEdit> frame;
    explicit Editor(const QString& game) {
        state.appDir = game;
        frame = std::make_unique<FrmMapEdit>(state, dialogs);
        frame->resize(1400, 900);
        frame->show();
        QApplication::processEvents();
    }
};

} // namespace
} // namespace open

int benchOpen(int argc, char** argv) {
    using namespace open;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !writeMapfileGame(dir.path())) return 1;
    const QString path = dataPath(dir.path(), sub::maps, QStringLiteral("bench.map"));
    constexpr int kRuns = 5;
    std::vector<double> wholes, reads, windows, draws, lists;
    for (int run = 0; run < kRuns; ++run) {
        {
            // The whole: the command, then events until the canvas paints.
            Editor ed(dir.path());
            QElapsedTimer timer;
            timer.start();
            FirstPaint first(timer);
            ed.frame->openMapFile(path);
            FrmMap* map = ed.frame->activeMapWindow();
            if (!map || map->doc().objCount() != 30000) {
                std::fprintf(stderr, "the map did not open\n");
                return 1;
            }
            map->canvas()->installEventFilter(&first);
            while (first.ms < 0 && timer.elapsed() < 10000)
                QApplication::processEvents();
            wholes.push_back(first.ms);
        }
        {
            // The parts, each on its own.
            Editor ed(dir.path());
            MapDoc doc;
            reads.push_back(medianMs(1, [&] { openmap(doc, ed.state, ed.dialogs, path); }));
            FrmMap* map = nullptr;
            windows.push_back(medianMs(1, [&] {
                map = ed.frame->newMapWindow();
                QApplication::processEvents();
            }));
            ed.frame->objectsDock()->setMap(nullptr);
            map->document().replaceMap([&](MapDoc& m) { m = std::move(doc); });
            draws.push_back(medianMs(1, [&] { map->redrawAll(); }));
            lists.push_back(medianMs(1, [&] { ed.frame->objectsDock()->setMap(map); }));
        }
    }
    const double whole = median(wholes), read = median(reads), window = median(windows),
                 draw = median(draws), list = median(lists);
    const double sum = read + window + draw + list;
    std::printf("opening a map of 1001 x 1001 cells and 30,000 objects, offscreen, median of %d "
                "runs:\n",
                kRuns);
    std::printf("  %-46s %9.2f ms\n", "openmap", read);
    std::printf("  %-46s %9.2f ms\n", "an empty map window", window);
    std::printf("  %-46s %9.2f ms\n", "a full draw of the canvas with its objects", draw);
    std::printf("  %-46s %9.2f ms\n", "the objects list filled", list);
    std::printf("  %-46s %9.2f ms\n", "the sum of the parts", sum);
    std::printf("  %-46s %9.2f ms  %6.2f x the sum  (goal 1)\n",
                "File > Open to the canvas's first paint", whole, whole / sum);
    return 0;
}

} // namespace varno::bench

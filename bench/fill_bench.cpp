// The tile tools on the largest map (1001 x 1001 cells): a bucket fill of
// the whole map as one region, its undo and redo, and a shape fill of
// 500 x 500 cells, beside a plain breadth-first pass over a byte grid of the
// same size timed in the same run. Prints medians of 5 runs and the bytes
// the fill's history step holds a changed cell.
#include "benchutil.h"
#include "editor/map/cellfill.h"
#include "editor/map/mapdocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace varno::bench {
namespace fill {
namespace {

constexpr int kRuns = 5;

// A plain breadth-first walk of the 4-connected region of a byte grid from
// cell 0, marking each cell it reaches.
int plainWalk(std::vector<uint8_t>& grid, int columns, int rows) {
    std::vector<int32_t> queue;
    queue.reserve(grid.size());
    queue.push_back(0);
    grid[0] = 1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t i = queue[head];
        const int row = i / columns, col = i % columns;
        const int32_t around[4] = {row > 0 ? i - columns : -1, row + 1 < rows ? i + columns : -1,
                                   col > 0 ? i - 1 : -1, col + 1 < columns ? i + 1 : -1};
        for (int32_t n : around)
            if (n >= 0 && grid[size_t(n)] == 0) {
                grid[size_t(n)] = 1;
                queue.push_back(n);
            }
    }
    return int(queue.size());
}

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace
} // namespace fill

int benchFill(int argc, char** argv) {
    using namespace fill;
    QCoreApplication app(argc, argv);
    MapDocument document;
    document.replaceMap([](MapDoc& doc) { doc.resize(1000, 1000); });
    const int columns = document.map().tileMap.columns(), rows = document.map().tileMap.rows();
    const int cells = columns * rows;

    std::vector<double> walk, fill, undo, redo, shape;
    int walked = 0, filled = 0;
    size_t bytes = 0;
    QElapsedTimer t;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<uint8_t> grid(size_t(cells), 0);
        t.start();
        walked = plainWalk(grid, columns, rows);
        walk.push_back(msSince(t));

        t.restart();
        document.editCells(QStringLiteral("bucket fill"),
                           [&](CellWriter& w) { filled = bucketFill(w, 0, 0, 1); });
        fill.push_back(msSince(t));
        bytes = document.historyBytes(document.undoStack().count() - 1);
        t.restart();
        document.undoStack().undo();
        undo.push_back(msSince(t));
        t.restart();
        document.undoStack().redo();
        redo.push_back(msSince(t));
        document.undoStack().undo();

        t.restart();
        document.editCells(QStringLiteral("shape fill"), [&](CellWriter& w) {
            fillRect(w, QRect(100, 100, 500, 500), 2, Stamp());
        });
        shape.push_back(msSince(t));
        document.undoStack().undo();
    }
    if (walked != cells || filled != cells) {
        std::printf("unexpected region: walked %d, filled %d of %d cells\n", walked, filled, cells);
        return 1;
    }
    const double w = median(walk), f = median(fill), u = median(undo), r = median(redo);
    std::printf("map %d x %d, %d cells, medians of %d runs\n", columns, rows, cells, kRuns);
    std::printf("plain breadth-first pass      %8.2f ms\n", w);
    std::printf("bucket fill of the whole map  %8.2f ms  (%.2f x the plain pass; goal 3 x)\n", f,
                f / w);
    std::printf("  undo                        %8.2f ms  (%.2f x the fill; goal 2 x)\n", u, u / f);
    std::printf("  redo                        %8.2f ms  (%.2f x the fill; goal 2 x)\n", r, r / f);
    std::printf("  history                     %8.2f bytes a changed cell (goal under 4)\n",
                double(bytes) / cells);
    std::printf("shape fill of 500 x 500 cells %8.2f ms\n", median(shape));
    return 0;
}

} // namespace varno::bench

// The edit history of a map document on the largest map: 10,000 one-cell
// paint strokes and 1,000 moves of 100 marked objects, each undone and
// redone; prints the time per step beside the edit itself and the memory
// the history holds.
#include "benchutil.h"
#include "editor/map/mapdocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <malloc.h>

namespace varno::bench {
namespace undo {
namespace {

// Times the map document's undo history on a 1000 by 1000 map with 30,000 objects: first
// single-cell paint strokes, then moves of 100 objects, each timed as edit, then undo, then redo
// on the same undo stack. The heap figure is the change in glibc's allocated bytes across the edit
// loop alone, so it counts everything the edits leave behind, not only the undo commands. The
// stack is cleared between the two runs, so the move figures start from an empty history.
size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Average cost of one step: for example, 50,000,000 ns over 10,000 steps gives 5000 ns a step.
double nsPer(qint64 ns, int steps) {
    return double(ns) / steps;
}

// Prints undo and redo beside their ratio to the edit, so an undo of 900 ns after a 600 ns edit
// reads 1.50 x. The second line turns the heap delta into MB (bytes / 1048576) and bytes per step.
void report(const char* what, double editNs, double undoNs, double redoNs, size_t bytes,
            int steps) {
    std::printf("%-34s edit %8.0f ns  undo %8.0f ns (%.2f x)  redo %8.0f ns (%.2f x)\n", what,
                editNs, undoNs, undoNs / editNs, redoNs, redoNs / editNs);
    std::printf("%-34s history %.2f MB for %d steps (%.0f bytes a step)\n", "", bytes / 1048576.0,
                steps, double(bytes) / steps);
}

} // namespace
} // namespace undo

int benchUndo(int argc, char** argv) {
    using namespace undo;
    QCoreApplication app(argc, argv);
    MapDocument document;
    // A fixed seed makes every run paint the same cells and place the same objects, so runs
    // compare.
    QRandomGenerator rng(7);
    // Builds the map before any timing or heap reading starts. Object coordinates are drawn below
    // 32000, which fits int16_t.
    document.replaceMap([&rng](MapDoc& doc) {
        doc.resize(1000, 1000);
        doc.objs.resize(30000);
        for (MapObj& obj : doc.objs) {
            obj.x = int16_t(rng.bounded(32000));
            obj.y = int16_t(rng.bounded(32000));
            obj.id = QStringLiteral("Obj:%1").arg(rng.bounded(100000));
        }
    });

    // 10,000 strokes of one cell each.
    constexpr int strokes = 10000;
    // Read just before the strokes, so `held` below is what the 10,000 strokes added to the heap.
    size_t before = heapInUse();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < strokes; ++i) {
        document.paintCell(rng.bounded(1001), rng.bounded(1001), uint8_t(1 + i % 200));
        // Each paint is closed as its own stroke. The loops below call undo and redo once per
        // stroke.
        document.endStroke();
    }
    const double edit = nsPer(t.nsecsElapsed(), strokes);
    // Taken before the undo loop, so it measures the full history at its largest.
    const size_t held = heapInUse() - before;
    t.restart();
    for (int i = 0; i < strokes; ++i)
        document.undoStack().undo();
    const double undo = nsPer(t.nsecsElapsed(), strokes);
    t.restart();
    for (int i = 0; i < strokes; ++i)
        document.undoStack().redo();
    const double redo = nsPer(t.nsecsElapsed(), strokes);
    report("one-cell paint stroke", edit, undo, redo, held, strokes);
    // Drops the stroke history so the move run's heap delta counts only the moves.
    document.undoStack().clear();

    // 1,000 moves of 100 objects.
    constexpr int moves = 1000;
    std::vector<int> marked;
    // Marks objects 0, 300, …, 29700, which are 100 indices spread over the 30,000 objects.
    for (int i = 0; i < 100; ++i)
        marked.push_back(i * 300);
    before = heapInUse();
    t.restart();
    for (int m = 0; m < moves; ++m) {
        std::vector<std::pair<int, MapObj>> changes;
        changes.reserve(marked.size());
        for (int i : marked) {
            // A copy of the object as it is now; the change hands the whole object, not only its
            // new x.
            MapObj obj = document.map().objs[i];
            // Odd and even moves shift by -7 and +7, so each object swings back and forth. A start
            // below 32000 plus 7 stays within int16_t.
            obj.x = int16_t(obj.x + (m % 2 ? -7 : 7));
            changes.emplace_back(i, std::move(obj));
        }
        // One call per move, so each of the 1,000 moves is one entry for the undo and redo loops
        // below.
        document.modifyObjects(QStringLiteral("move objects"), std::move(changes));
    }
    const double moveEdit = nsPer(t.nsecsElapsed(), moves);
    const size_t moveHeld = heapInUse() - before;
    t.restart();
    for (int i = 0; i < moves; ++i)
        document.undoStack().undo();
    const double moveUndo = nsPer(t.nsecsElapsed(), moves);
    t.restart();
    for (int i = 0; i < moves; ++i)
        document.undoStack().redo();
    const double moveRedo = nsPer(t.nsecsElapsed(), moves);
    report("move of 100 marked objects", moveEdit, moveUndo, moveRedo, moveHeld, moves);

    std::printf("\ngoals: undo and redo within 2 x the edit; the strokes' history under 2 MB\n");
    return 0;
}

} // namespace varno::bench

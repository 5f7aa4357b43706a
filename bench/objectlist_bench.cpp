// The objects list of a map with 30,000 objects: filling it (the model reset
// and the filter's rows sorted by index), and filtering it by one typed
// letter. Prints medians of 7 runs (goal: each under 50 ms).
#include "benchutil.h"
#include "editor/objects/objectlist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace varno::bench {

// Builds the 30,000-object document once, then for each of 7 runs makes a fresh model and filter
// and times two spans separately: the fill, and a one-letter filter.
int benchObjectlist(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    EntieSet enties;
    for (const char* name : {"enemy", "coin", "torch", "door", "trigger", "chest"}) {
        Entie e;
        e.name = QString::fromLatin1(name);
        enties.appendEntie(e);
    }
    MapDocument document;
    // The fixed seed 29 gives the same objects on every run of the program.
    QRandomGenerator rng(29);
    document.replaceMap([&](MapDoc& doc) {
        doc.resize(1000, 1000);
        doc.objs.resize(30000);
        for (MapObj& obj : doc.objs) {
            // Values 0 to 5, as many as the six names appended above.
            obj.entie = int16_t(rng.bounded(6));
            obj.x = int16_t(rng.bounded(32000));
            obj.y = int16_t(rng.bounded(32000));
            obj.id = QStringLiteral("obj%1").arg(rng.bounded(100000));
            obj.group = QStringLiteral("group%1").arg(rng.bounded(300));
        }
    });
    std::vector<double> fill, filter;
    for (int run = 0; run < 7; ++run) {
        // A new model and filter each run, so every fill starts from an empty list.
        ObjectListModel model(enties);
        ObjectListFilter shown;
        shown.setSourceModel(&model);
        shown.sort(ObjectListModel::Index);
        QElapsedTimer t;
        t.start();
        model.setDocument(&document);
        (void)shown.rowCount();
        fill.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        shown.setFilterText(QStringLiteral("g"));
        const int rows = shown.rowCount();
        filter.push_back(t.nsecsElapsed() / 1e6);
        // No matching rows ends the bench with status 1 before anything is printed.
        if (rows == 0) return 1;
    }
    std::printf("objects list of 30000 objects, medians of 7 runs\n");
    std::printf("  fill                    %8.2f ms (goal under 50 ms)\n", median(fill));
    std::printf("  filter by one letter    %8.2f ms (goal under 50 ms)\n", median(filter));
    return 0;
}

} // namespace varno::bench

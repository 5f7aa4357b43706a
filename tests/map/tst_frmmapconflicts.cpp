// A map window opening a map that a merge left with conflicts: the question,
// the marked objects, the outlined cells, and the end once the list is gone.

#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "core/map/mapconflicts.h"
#include "editor/ui/scripteddialogs.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "testpaths.h"
#include "varnotest.h"

using namespace varno;

namespace {

bool copySampleGame(const QString& dir) {
    const QString sample = test::sampleGame();
    QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = dir + "/" + QDir(sample).relativeFilePath(from);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)) return false;
    }
    return true;
}

int objectWithId(const MapDoc& doc, const QString& id) {
    for (int i = 0; i < doc.objCount(); ++i)
        if (doc.objs[i].id == id) return i;
    return -1;
}

} // namespace

class TestFrmMapConflicts : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheConflictsUntilTheListIsDeleted();
};

void TestFrmMapConflicts::openingShowsTheConflictsUntilTheListIsDeleted() {
    QTemporaryDir game;
    QVERIFY(copySampleGame(game.path()));
    const QString mapPath = game.path() + "/maps/village.map";
    AppState state;
    state.appDir = game.path();
    ScriptedDialogs dialogs;
    FrmMapEdit frame(state, dialogs);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    // The list a merge writes when the village it leaves as it is had cell
    // (1, 1) and the pond guard changed on both sides of it, differently.
    const int row = 1, col = 1;
    {
        FrmMap* plain = frame.newMapWindow();
        QVERIFY(plain->openmap(mapPath));
        QVERIFY(dialogs.messages.isEmpty());
        const MapContent& ours = plain->doc();
        MapContent base = ours, theirs = ours;
        const int guard = objectWithId(plain->doc(), "pond_guard");
        QVERIFY(guard >= 0);
        const uint8_t tile = ours.tileMap.at(row, col);
        base.tileMap.set(row, col, uint8_t(tile + 1));
        theirs.tileMap.set(row, col, uint8_t(tile + 2));
        base.objs[guard].x = int16_t(base.objs[guard].x + 100);
        theirs.objs[guard].x = int16_t(theirs.objs[guard].x + 200);
        const MapVersion b{{}, base, state.entieLib}, o{{}, ours, state.entieLib},
            t{{}, theirs, state.entieLib};
        const MapMerge m = mergeMaps(b, o, t);
        QCOMPARE(m.conflicts.cells.size(), size_t(1));
        QCOMPARE(m.conflicts.objects.size(), size_t(1));
        QVERIFY(m.merged.objs == ours.objs);
        QFile list(conflictsPathFor(mapPath));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QJsonDocument(conflictsJson(m.conflicts, b, o, t, m.merged)).toJson());
    }

    dialogs.answerMessage(MsgResult::Yes);
    FrmMap* map = frame.newMapWindow();
    QVERIFY(map->openmap(mapPath));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].buttons, MsgButtons::YesNo);
    QVERIFY2(dialogs.messages[0].text.contains("1 cell and 1 object"),
             qPrintable(dialogs.messages[0].text));
    QVERIFY(map->conflicts().active());

    // The guard alone is marked, as a band around it would mark it.
    const MapDoc& doc = map->doc();
    const int guard = objectWithId(doc, "pond_guard");
    for (int i = 0; i < doc.objCount(); ++i)
        QCOMPARE(doc.objs[i].marked, i == guard);
    QCOMPARE(doc.markedCount, int16_t(1));
    QCOMPARE(map->findChild<QLabel*>("lblGroup")->text(), QStringLiteral("Obj in group:1"));

    // The cell's edge is red, two pixels wide, over the tiles; its inside
    // shows the tiles.
    const int zoom = doc.zoom;
    const QPoint corner((col - doc.camx) * zoom, (row - doc.camy) * zoom);
    const QImage& back = map->backBuffer()->image();
    auto canvasAt = [&](int dx, int dy) {
        return map->canvas()->image().pixel(corner + QPoint(dx, dy));
    };
    auto tilesAt = [&](int dx, int dy) { return back.pixel(corner + QPoint(dx, dy)); };
    const QRgb red = qRgb(255, 0, 0);
    for (const auto& [dx, dy] :
         {std::pair{0, 0}, {1, 1}, {zoom - 1, zoom - 1}, {zoom - 2, 5}, {5, zoom - 1}})
        QCOMPARE(canvasAt(dx, dy), red);
    QVERIFY(tilesAt(0, 0) != red);
    QCOMPARE(canvasAt(zoom / 2, zoom / 2), tilesAt(zoom / 2, zoom / 2));
    QCOMPARE(canvasAt(2, 2), tilesAt(2, 2));
    // The neighbour cell is not outlined.
    QCOMPARE(canvasAt(zoom, zoom / 2), tilesAt(zoom, zoom / 2));

    // The list deleted and the map saved: the outline is gone, the marks
    // stay the user's.
    QVERIFY(QFile::remove(conflictsPathFor(mapPath)));
    QVERIFY(map->savemap(mapPath));
    QVERIFY(!map->conflicts().active());
    QCOMPARE(canvasAt(0, 0), tilesAt(0, 0));
    QCOMPARE(canvasAt(zoom - 1, zoom - 1), tilesAt(zoom - 1, zoom - 1));
    QVERIFY(doc.objs[guard].marked);
    QCOMPARE(dialogs.messages.size(), 1);
}

VARNO_TEST_MAIN(TestFrmMapConflicts, QApplication)
#include "tst_frmmapconflicts.moc"

// Which Edit and Map entries a map's state enables: each entry only when its
// command would act on the map.

#include "editor/map/canvastiles.h"
#include "editor/map/mapdocument.h"
#include "editor/map/mapentries.h"
#include "editor/objects/canvasobjects.h"
#include "editor/objects/clipboard.h"
#include "editor/objects/groups.h"
#include "editor/objects/objectlist.h"
#include "editor/session/editorstate.h"

#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// A map of four objects, its object and tile halves of the canvas, driven
// by steps as the window drives them.
struct Map {
    EditorState state;
    MapDocument document;
    CanvasObjects objects{document, state};
    PaintTools tools;
    CanvasTiles tiles{document, tools};

    Map() {
        MapDoc& doc = test::mapForSetUp(document);
        doc.objs.resize(4);
        for (int i = 0; i < 4; ++i) {
            doc.objs[size_t(i)].id = QStringLiteral("o%1").arg(i);
            doc.objs[size_t(i)].x = int16_t(100 * i);
        }
        document.contentReplaced();
    }

    // One step: "pick N" (the objects list's choice of one), "list N M ..."
    // (several), "copy", "delete" (the Delete key), "undo", "paste", "letgo"
    // (Escape with an object handled), "unselect" (another kind chosen in
    // the creation panel: the mark stays), "unmark N", "cells" (a cell
    // selection dragged), "escape" (Escape on the canvas), "stamp" (Copy >
    // Tile map with cells selected).
    void run(const QString& step) {
        QStringList words = step.split(' ');
        const QString verb = words.takeFirst();
        std::vector<int> indices;
        for (const QString& word : words)
            indices.push_back(word.toInt());
        const MapDoc& map = document.map();
        if (verb == "pick" || verb == "list")
            selectListedObjects(document, indices);
        else if (verb == "copy")
            copy_obj(map, document.viewState());
        else if (verb == "delete")
            objects.deleteMarked();
        else if (verb == "undo")
            document.undoStack().undo();
        else if (verb == "paste")
            pasteObjects(document);
        else if (verb == "letgo")
            objects.letGo();
        else if (verb == "unselect")
            document.viewState().OBJselected = -1;
        else if (verb == "unmark")
            map.objs[size_t(indices.at(0))].marked = false;
        else if (verb == "cells") {
            tools.tool = PaintTool::SelectCells;
            tiles.press(1, 10, 10, 0);
            tiles.move(1, 120, 60, QPointF(10, 10), QSize(400, 400), 0);
            tiles.release(1, 0);
        } else if (verb == "escape")
            tiles.escape();
        else if (verb == "stamp")
            QVERIFY(tiles.copySelection());
        else
            QFAIL(qPrintable("unknown step " + step));
    }
};

const QStringList kObjectEntries = {"cutObjects",          "copyTileMap",    "copySpecMap",
                                    "copyTileAndSpecMaps", "copyObjects",    "deleteTileMap",
                                    "deleteObjects",       "showMapSettings"};

} // namespace

class TestMapEntries : public QObject {
    Q_OBJECT
private slots:
    void entriesFollowTheMap_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("enabled");
        const QStringList always = {"deleteTileMap", "showMapSettings"};
        const QStringList all = {
            "cutObjects",    "copyTileMap",    "copySpecMap",           "copyTileAndSpecMaps",
            "copyObjects",   "pasteObjects",   "pasteObjectsAtPointer", "deleteTileMap",
            "deleteObjects", "showMapSettings"};
        const QStringList pasteOnly = {"pasteObjects", "pasteObjectsAtPointer", "deleteTileMap",
                                       "showMapSettings"};
        const QStringList deleteOnly = {"deleteTileMap", "deleteObjects", "showMapSettings"};
        QTest::newRow("nothing marked, nothing copied") << QStringList() << always;
        QTest::newRow("one object picked") << QStringList{"pick 1"} << kObjectEntries;
        QTest::newRow("several marked") << QStringList{"list 0 2 3"} << kObjectEntries;
        QTest::newRow("after copy") << QStringList{"list 0 2", "copy"} << all;
        QTest::newRow("after copy, let go") << QStringList{"pick 1", "copy", "letgo"} << pasteOnly;
        QTest::newRow("a copy of nothing marked pastes nothing")
            << QStringList{"pick 1", "unmark 1", "copy", "letgo"} << always;
        QTest::newRow("after copy, delete")
            << QStringList{"list 0 2", "copy", "delete"} << pasteOnly;
        // The objects come back marked but none is selected: the Copy
        // entries would copy nothing, Delete > Object deletes them.
        QTest::newRow("after delete, undo")
            << QStringList{"list 0 2", "delete", "undo"} << deleteOnly;
        QTest::newRow("a pick's mark without the selection")
            << QStringList{"pick 1", "unselect"} << deleteOnly;
        QTest::newRow("undone paste")
            << QStringList{"pick 1", "copy", "letgo", "paste", "undo"} << pasteOnly;
        QTest::newRow("cells selected")
            << QStringList{"cells"}
            << QStringList{"copyTileMap", "deleteTileMap", "showMapSettings"};
        QTest::newRow("cells selected, object picked")
            << QStringList{"cells", "pick 3"} << kObjectEntries;
        QTest::newRow("cell selection dropped") << QStringList{"cells", "escape"} << always;
        QTest::newRow("cells copied into the stamp") << QStringList{"cells", "stamp"} << always;
    }

    void entriesFollowTheMap() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, enabled);
        Map map;
        for (const QString& step : steps)
            map.run(step);
        const MapEntries entries =
            mapEntriesFor(&map.document.map(), map.tiles.selection().has_value());
        QCOMPARE(entries.enabledCommands(), enabled);
        for (const QString& name : MapEntries::commands())
            QCOMPARE(entries.enables(name), enabled.contains(name));
    }

    void noMapEnablesNothing() {
        const MapEntries entries = mapEntriesFor(nullptr, true);
        QCOMPARE(entries, MapEntries{});
        QVERIFY(entries.enabledCommands().isEmpty());
        // Names of other entries are none of these.
        MapEntries every = mapEntriesFor(nullptr, false);
        every.cutObjects = every.copyTileMap = every.copyObjects = every.pasteObjects = true;
        every.deleteTileMap = every.deleteObjects = every.showMapSettings = true;
        for (const char* other : {"editUndo", "editRedo", "openMap", "toggleGrid", ""})
            QVERIFY2(!every.enables(QString::fromLatin1(other)), other);
    }
};

VARNO_TEST_MAIN(TestMapEntries, QGuiApplication)
#include "tst_mapentries.moc"

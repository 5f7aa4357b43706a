/*
 * Checks how a map's settings are turned into texts and how typed settings are applied back. It
 * covers which width and height texts are taken, ignored or refused, and what a size change keeps
 * and resets. It also covers how description line ends are stored and how the window caption is
 * built from name, path and window number. Every sizeLimits row starts from the same 45 x 45 map
 * built by paintedMap, so kept tiles, camera and objects are compared against fixed values.
 */
#include "editor/map/mapdoc.h"
#include "editor/map/mapsettings.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// A 45 x 45 map with a tile painted, an object, a moved camera and a file.
MapDoc paintedMap() {
    // A default MapDoc is 45 x 45, as textsShowTheMap shows. Tile (3, 4) lies inside even the
    // smallest size the rows allow, so it must survive every resize. x = 4000 puts the object far
    // outside the map, to show that objects are not clipped.
    MapDoc doc;
    doc.mapName = "Old";
    doc.mapDiscription = "old text";
    doc.tileMap.set(3, 4, 9);
    doc.camx = 5;
    doc.camy = 6;
    MapObj o;
    o.x = 4000;
    doc.objs = {o};
    doc.filePath = "/game/maps/a";
    return doc;
}

} // namespace

class TestMapSettings : public QObject {
    Q_OBJECT

private slots:
    void textsShowTheMap() {
        MapDoc doc;
        // The size texts are mapW and maph as stored, which are the last index rather than the
        // column count: resize(60, 12) shows 60 and 12. The stored CR LF of the description comes
        // back as a bare LF.
        QCOMPARE(mapSettingsTexts(doc), (MapSettingsTexts{"", "45", "45", ""}));
        doc.resize(60, 12);
        doc.mapName = "Level1";
        doc.mapDiscription = "one\r\ntwo";
        QCOMPARE(mapSettingsTexts(doc), (MapSettingsTexts{"Level1", "60", "12", "one\ntwo"}));
    }

    void sizeLimits_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("mapW");
        QTest::addColumn<int>("maph");
        // Sizes from 10 to 1000 are taken. A size outside that range is dropped on its own while
        // name and description still apply, so applied stays true.
        QTest::newRow("10 and 1000 taken") << "10"
                                           << "1000" << true << 10 << 1000;
        QTest::newRow("9 ignored, name still taken") << "9"
                                                     << "45" << true << 45 << 45;
        QTest::newRow("1001 ignored") << "45"
                                      << "1001" << true << 45 << 45;
        // Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14.
        QTest::newRow("12.5 gives 12") << "12.5"
                                       << "45" << true << 12 << 45;
        QTest::newRow("13.5 gives 14") << "45"
                                       << "13.5" << true << 45 << 14;
        QTest::newRow("spaces around") << " 60 "
                                       << "45" << true << 60 << 45;
        // A text that is no number refuses the whole change: applied is false and name and
        // description keep their old values.
        QTest::newRow("12a applies nothing") << "12a"
                                             << "45" << false << 45 << 45;
        QTest::newRow("empty applies nothing") << "50"
                                               << "" << false << 45 << 45;
        QTest::newRow("negative ignored") << "-50"
                                          << "45" << true << 45 << 45;
    }

    void sizeLimits() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, applied);
        QFETCH(int, mapW);
        QFETCH(int, maph);
        MapDoc doc = paintedMap();
        const MapSettingsResult r = applyMapSettings(doc, {"New", width, height, "new text"});
        QCOMPARE(r.applied, applied);
        QCOMPARE(int(doc.mapW), mapW);
        QCOMPARE(int(doc.maph), maph);
        // In every row the grid has one more column and row than mapW and maph.
        QCOMPARE(doc.tileMap.columns(), mapW + 1);
        QCOMPARE(doc.tileMap.rows(), maph + 1);
        QCOMPARE(doc.mapName, QString(applied ? "New" : "Old"));
        QCOMPARE(doc.mapDiscription, QString(applied ? "new text" : "old text"));
        // resized is expected only when a stored size ends up different from 45.
        const bool resized = mapW != 45 || maph != 45;
        QCOMPARE(r.resized, resized);
        // A new size keeps the tiles inside it and resets the camera; the
        // objects stay.
        QCOMPARE(doc.tileMap.at(3, 4), uint8_t(9));
        QCOMPARE(doc.camx, int16_t(resized ? 0 : 5));
        QCOMPARE(doc.camy, int16_t(resized ? 0 : 6));
        QCOMPARE(doc.objCount(), int16_t(1));
        QCOMPARE(doc.objs[0].x, int16_t(4000));
    }

    // 30 x 20 to 20 x 30 and back: the overlap survives both steps, the
    // rest is tile 0.
    void resizingKeepsTheOverlap() {
        MapDoc doc;
        doc.resize(29, 19); // 30 columns, 20 rows
        for (int r = 0; r <= doc.maph; ++r)
            for (int c = 0; c <= doc.mapW; ++c)
                doc.tileMap.set(r, c, uint8_t(1 + (r * 31 + c) % 250));
        const MapDoc before = doc;
        // Texts 19 and 29 swap the shape to 20 columns and 30 rows, so rows 20 to 29 are new and
        // hold 0.
        QVERIFY(applyMapSettings(doc, {"m", "19", "29", ""}).resized);
        QCOMPARE(doc.tileMap.columns(), 20);
        QCOMPARE(doc.tileMap.rows(), 30);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 20; ++c)
                QCOMPARE(doc.tileMap.at(r, c), r < 20 ? before.tileMap.at(r, c) : uint8_t(0));
        // Going back, columns 20 to 29 were cut by the first step, so they return as 0 even though
        // they held tiles before.
        QVERIFY(applyMapSettings(doc, {"m", "29", "19", ""}).resized);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 30; ++c)
                QCOMPARE(doc.tileMap.at(r, c), c < 20 ? before.tileMap.at(r, c) : uint8_t(0));
    }

    void aSizeThatRoundsToTheSameKeepsTheTiles() {
        MapDoc doc = paintedMap();
        // 45.4 and 44.6 both round to 45, so no size changes and neither tiles nor camera are
        // touched.
        const MapSettingsResult r = applyMapSettings(doc, {"Old", "45.4", "44.6", ""});
        QVERIFY(!r.resized);
        QCOMPARE(doc.tileMap.at(3, 4), uint8_t(9));
        QCOMPARE(doc.camx, int16_t(5));
    }

    void descriptionLineBreaksAreStoredAsCrLf() {
        MapDoc doc;
        // A lone LF becomes CR LF, and an existing CR LF is not doubled.
        applyMapSettings(doc, {"n", "45", "45", "Simple map\nsecond\r\nthird\n"});
        QCOMPARE(doc.mapDiscription, QString("Simple map\r\nsecond\r\nthird\r\n"));
    }

    void caption_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("name and path") << "Level1"
                                       << "C:\\maps\\a"
                                       << "Level1 | C:\\maps\\a";
        // An empty name still keeps the " | " separator before the path.
        QTest::newRow("empty name, path") << ""
                                          << "/m/a.map"
                                          << " | /m/a.map";
        QTest::newRow("no path: the name alone") << "Level1"
                                                 << ""
                                                 << "Level1";
        // With neither name nor path the caption is Unnamed followed by winNum, here 3.
        QTest::newRow("no path, no name") << ""
                                          << ""
                                          << "Unnamed3";
    }

    void caption() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, caption);
        MapDoc doc;
        doc.winNum = 3;
        doc.filePath = path;
        applyMapSettings(doc, {name, "45", "45", ""});
        QCOMPARE(mapCaption(doc), caption);
    }
};

VARNO_TEST_MAIN(TestMapSettings, QGuiApplication)
#include "tst_mapsettings.moc"

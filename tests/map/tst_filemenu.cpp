/*
 * Qt tests drive the map editor's file commands: New with its settings dialog, Open, Save and Save
 * As, and what happens when a save or a load fails. Each test builds an Editor, which holds a map
 * fixture, scripted dialogs and a shown FrmMapEdit frame. Answers for file and message dialogs are
 * queued on the scripted dialogs before the action runs, and the frame takes them in that order.
 * The dialogs also record each setup and message they were asked for. Results are checked on the
 * map document, on window titles, on files on disk and on those recorded requests.
 */
#include "app/map/frmmap.h"
#include "app/map/frmmapsettings.h"
#include "app/shell/frmmapedit.h"
#include "app/shell/mapactions.h"
#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "core/io/paths.h"
#include "editor/session/commands.h"
#include "editor/session/mapopen.h"
#include "editor/ui/scripteddialogs.h"
#include "mapfixture.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "mapsetup.h"
#include "varnotest.h"

using namespace varno;

namespace {

// Members are initialised in declaration order, so fx and dialogs must stay above frame, whose
// initialiser uses both.
struct Editor {
    MapFixture fx;
    ScriptedDialogs dialogs;
    FrmMapEdit frame{fx.state, dialogs};

    Editor() { frame.show(); }

    // Finds the settings dialog by object name among the frame's children; this is null until a
    // dialog has been created.
    FrmMapSettings* settings() const { return frame.findChild<FrmMapSettings*>("frmMapSettings"); }
    // Yields null without a settings dialog, and null for a missing or mistyped child name;
    // callers dereference the result directly, so a dialog must already exist.
    template <typename W> W* control(const char* name) const {
        return settings() ? settings()->findChild<W*>(name) : nullptr;
    }
    // Only types into the fields, with width and height as text the way a user enters them;
    // nothing reaches the map until cmdOk is clicked.
    void fillSettings(const QString& name, const QString& w, const QString& h,
                      const QString& discr) {
        control<QLineEdit>("txtMapname")->setText(name);
        control<QLineEdit>("TxTmapW")->setText(w);
        control<QLineEdit>("TxTmapH")->setText(h);
        control<QPlainTextEdit>("txtdiscr")->setPlainText(discr);
    }
    void click(const char* button) {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    // Closes the sub-window around the map and then runs the queued deferred deletes, so the
    // window is really gone, and the frame's map count has dropped, before the next check.
    static void close(FrmMap* map) {
        map->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

class TestFileMenu : public QObject {
    Q_OBJECT

private slots:
    // New opens a modal settings dialog for a fresh map, with the size the tests expect, 45 by 45
    // and empty name and description.
    void newShowsTheSettingsOfTheNewMap() {
        Editor ed;
        ed.frame.newMap();
        FrmMap* map = ed.frame.activeMapWindow();
        QVERIFY(map);
        QVERIFY(ed.settings() && ed.settings()->isVisible());
        QCOMPARE(ed.settings()->windowTitle(), QString("Map settings"));
        QVERIFY(ed.settings()->isModal());
        QCOMPARE(ed.settings()->size(), QSize(294, 231));
        QCOMPARE(ed.control<QLineEdit>("TxTmapW")->text(), QString("45"));
        QCOMPARE(ed.control<QLineEdit>("TxTmapH")->text(), QString("45"));
        QCOMPARE(ed.control<QLineEdit>("txtMapname")->text(), QString());
        QCOMPARE(ed.control<QPlainTextEdit>("txtdiscr")->toPlainText(), QString());

        ed.fillSettings("Level1", "60", "45", "two\nlines");
        ed.click("cmdOk");
        QVERIFY(!ed.settings()->isVisible());
        QCOMPARE(map->doc().mapW, int16_t(60));
        // A width of 60 gives 61 tile columns: the tile map holds one more column than mapW.
        QCOMPARE(map->doc().tileMap.columns(), 61);
        // The two typed lines are stored with a CRLF between them; reopening the settings below
        // shows them with a plain LF again.
        QCOMPARE(map->doc().mapDiscription, QString("two\r\nlines"));
        // No file yet: the caption is the name alone, marked as changed.
        QCOMPARE(map->windowTitle(), QString("Level1*"));
        // caption() leaves out the change marker that the window title carries.
        QCOMPARE(map->caption(), QString("Level1"));

        // Map > Settings shows the map's values again; Cancel applies nothing.
        ed.frame.mapActions()->showMapSettings();
        QCOMPARE(ed.control<QLineEdit>("TxTmapW")->text(), QString("60"));
        QCOMPARE(ed.control<QLineEdit>("txtMapname")->text(), QString("Level1"));
        QCOMPARE(ed.control<QPlainTextEdit>("txtdiscr")->toPlainText(), QString("two\nlines"));
        ed.fillSettings("Other", "20", "20", "");
        ed.click("cmdCancel");
        QVERIFY(!ed.settings()->isVisible());
        QCOMPARE(map->doc().mapName, QString("Level1"));
        QCOMPARE(map->doc().mapW, int16_t(60));
    }

    // The expected position uses integer division: on a 1920-wide screen x is screen.x() + (1920 -
    // 294) / 2 = screen.x() + 813.
    void settingsStayCentredAndFollowTheFrame() {
        Editor ed;
        ed.frame.mapActions()->showMapSettings(); // no map window: nothing to show
        QVERIFY(!ed.settings() || !ed.settings()->isVisible());
        ed.frame.newMap();
        FrmMapSettings* dialog = ed.settings();
        const QRect screen = dialog->screen()->geometry();
        const QPoint centred(screen.x() + (screen.width() - 294) / 2,
                             screen.y() + (screen.height() - 231) / 2);
        QCOMPARE(dialog->pos(), centred);
        dialog->followFrame(true);
        // Following the frame puts the dialog at minus its own width and height; turning it off
        // returns it to the centre, still visible.
        QCOMPARE(dialog->pos(), QPoint(-294, -231));
        dialog->followFrame(false);
        QCOMPARE(dialog->pos(), centred);
        QVERIFY(dialog->isVisible());
    }

    void settingsKeepThePathInTheCaption() {
        Editor ed;
        FrmMap* map = ed.frame.newMapWindow();
        // mapForSetUp gives write access to the document for test setup; the tile set here must
        // survive the settings change at 125.
        varno::test::mapForSetUp(map->document()).tileMap.set(2, 2, 5);
        const QString path = ed.fx.mapPath("a");
        QVERIFY(map->savemap(path));
        // The map has no name yet, so the title is an empty name, the separator and the path.
        QCOMPARE(map->windowTitle(), QString(" | ") + path);
        ed.frame.mapActions()->showMapSettings();
        ed.fillSettings("Level1", "45", "45", "");
        ed.click("cmdOk");
        // With a file, applying settings gives name, separator, path and the change marker, and
        // the 45 by 45 size leaves the tile at (2, 2) untouched.
        QCOMPARE(map->windowTitle(), QString("Level1 | ") + path + "*");
        QCOMPARE(map->doc().tileMap.at(2, 2), uint8_t(5));
    }

    void openMakesANewWindowEachTime() {
        Editor ed;
        // The first open dialog is cancelled: no window is made, the map count stays 0, and the
        // request is still recorded for the checks below.
        ed.dialogs.cancelFile();
        ed.frame.openMap();
        QCOMPARE(ed.fx.state.mapcount, 0);
        QCOMPARE(ed.dialogs.openDialogs.size(), 1);
        const FileDialogSetup setup = ed.dialogs.openDialogs[0];
        QCOMPARE(setup.filter, QString("All Files (*.*)|*.*|Map Files (*.map)|*.map"));
        // With this two-entry filter, index 2 is the map-file pair.
        QCOMPARE(setup.filterIndex, 2);
        QCOMPARE(setup.fileName, QString("MyFirstMap"));
        QCOMPARE(setup.initialDir, dataPath(ed.fx.state.appDir, sub::maps));

        MapDoc doc;
        doc.mapName = "Twice";
        const QString path = ed.fx.mapPath("twice.map");
        QVERIFY(savemap(doc, ed.fx.state, path).ok());
        // Two answers are queued because the file is opened twice, once from the menu and once
        // from toolbar button 2; each open adds its own window.
        ed.dialogs.answerFile(path);
        ed.dialogs.answerFile(path);
        ed.frame.openMap();
        ed.frame.toolbarButton(2)->trigger();
        QCOMPARE(ed.fx.state.mapcount, 2);
        const QList<FrmMap*> maps = ed.frame.mapWindows();
        QCOMPARE(maps.size(), 2);
        for (FrmMap* map : maps)
            QCOMPARE(map->windowTitle(), QString("Twice | ") + path);
        QVERIFY(ed.dialogs.messages.isEmpty());
    }

    void saveAsAsksEveryTimeForAMapWindow() {
        Editor ed;
        // With no map window Save As asks nothing.
        ed.frame.saveMapAs();
        QVERIFY(ed.dialogs.saveDialogs.isEmpty());

        FrmMap* map = ed.frame.newMapWindow();
        const QString path = ed.fx.mapPath("MyFirstMap");
        ed.dialogs.answerFile(path);
        // The first trigger of toolbar button 3 takes the path and the second takes the cancel.
        ed.dialogs.cancelFile();
        ed.frame.toolbarButton(3)->trigger();
        // A name typed without an extension is saved as a map file.
        QVERIFY(QFile::exists(path + ".map"));
        QVERIFY(!QFile::exists(path));
        ed.frame.toolbarButton(3)->trigger();
        QCOMPARE(ed.dialogs.saveDialogs.size(), 2);
        for (const FileDialogSetup& s : ed.dialogs.saveDialogs) {
            // The second dialog suggests the base name of MyFirstMap.map, so both show the same
            // name.
            QCOMPARE(s.fileName, QString("MyFirstMap"));
            QCOMPARE(s.filterIndex, 2);
        }
        // The cancelled second Save As leaves the path from the first save in place.
        QCOMPARE(map->doc().filePath, path + ".map");
    }

    // Open and Save As suggest the active map's own file and folder once it
    // has one, "MyFirstMap" in the maps folder before.
    void dialogsSuggestTheMapsOwnFile() {
        Editor ed;
        FrmMap* map = ed.frame.newMapWindow();
        const QString folder = ed.fx.mapPath("sub");
        QVERIFY(QDir().mkpath(folder));
        ed.dialogs.answerFile(folder + "/north.map");
        QVERIFY(ed.frame.saveMapAs(map));
        // The second Save As and the Open are both cancelled; only the suggestions they were given
        // matter.
        ed.dialogs.cancelFile();
        ed.frame.saveMapAs(map);
        ed.dialogs.cancelFile();
        QCOMPARE(ed.frame.activeMapWindow(), map);
        ed.frame.openMap();
        const QList<FileDialogSetup> asked{ed.dialogs.saveDialogs[0], ed.dialogs.saveDialogs[1],
                                           ed.dialogs.openDialogs.last()};
        for (int i = 0; i < asked.size(); ++i) {
            const FileDialogSetup& s = asked[i];
            // Only the first save dialog came before the map had a file; the other two suggest
            // north in its folder.
            const bool own = i > 0;
            QCOMPARE(s.fileName, own ? QString("north") : QString("MyFirstMap"));
            QCOMPARE(QDir::cleanPath(s.initialDir),
                     QDir::cleanPath(own ? folder : ed.fx.mapPath("")));
        }
    }

    // Save As "a" writes a.map, and asks before it replaces a.map; a name
    // with an extension of its own keeps it.
    void saveAsAddsTheExtensionThenAsks() {
        Editor ed;
        FrmMap* map = ed.frame.newMapWindow();
        ed.dialogs.answerFile(ed.fx.mapPath("a"));
        QVERIFY(ed.frame.saveMapAs(map));
        QVERIFY(QFile::exists(ed.fx.mapPath("a.map")));
        QVERIFY(ed.dialogs.messages.isEmpty());

        varno::test::mapForSetUp(map->document()).tileMap.set(0, 0, 9);
        ed.dialogs.answerFile(ed.fx.mapPath("a"));
        ed.dialogs.answerMessage(MsgResult::No); // keep a.map: the dialog again
        ed.dialogs.cancelFile();
        // Answering No brings the file dialog back, and cancelling it makes saveMapAs return
        // false.
        QVERIFY(!ed.frame.saveMapAs(map));
        QCOMPARE(ed.dialogs.messageTexts(), QStringList{replaceQuestion("a.map")});
        // The ninth line, which records the value set at (0, 0), still reads 0 because a.map was
        // not replaced.
        QCOMPARE(MapFixture::lines(ed.fx.mapPath("a.map"))[8], QString("0"));

        // Earlier records are dropped so the message list below holds only the second round's
        // question.
        ed.dialogs.clearRecords();
        ed.dialogs.answerFile(ed.fx.mapPath("a"));
        ed.dialogs.answerMessage(MsgResult::Yes);
        QVERIFY(ed.frame.saveMapAs(map));
        QCOMPARE(ed.dialogs.messageTexts(), QStringList{replaceQuestion("a.map")});
        QCOMPARE(MapFixture::lines(ed.fx.mapPath("a.map"))[8], QString("9"));

        ed.dialogs.answerFile(ed.fx.mapPath("b.level"));
        QVERIFY(ed.frame.saveMapAs(map));
        QVERIFY(QFile::exists(ed.fx.mapPath("b.level")));
        QVERIFY(!QFile::exists(ed.fx.mapPath("b.level.map")));
    }

    // Every save dialog of the editor names the extension its files take.
    void saveDialogsAddTheirExtension_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // The folder only builds the dialogs; each row uses nothing but the suffix it reports.
        const QString dir = "/tmp/x";
        QTest::newRow("map") << mapFileDialog(dir).defaultSuffix << "/g/maps/a"
                             << "/g/maps/a.map";
        QTest::newRow("tiles") << tileSetFileDialog(dir).defaultSuffix << "/g/t"
                               << "/g/t.tsf";
        QTest::newRow("sprites") << spriteSetFileDialog(dir).defaultSuffix << "/g/s"
                                 << "/g/s.ssf";
        QTest::newRow("enties") << entieSetFileDialog(dir).defaultSuffix << "/g/e"
                                << "/g/e.gef";
        QTest::newRow("inos") << inoSetFileDialog(dir).defaultSuffix << "/g/i"
                              << "/g/i.ino";
        // These rows check the rule alone: an existing extension is kept, a dot in a folder name
        // is not taken as an extension, and backslash paths are handled the same way.
        QTest::newRow("own extension") << QString("map") << "/g/maps/a.txt"
                                       << "/g/maps/a.txt";
        QTest::newRow("dot in folder") << QString("map") << "/g.d/maps/a"
                                       << "/g.d/maps/a.map";
        QTest::newRow("windows folder") << QString("map") << "C:\\g.d\\a"
                                        << "C:\\g.d\\a.map";
    }
    void saveDialogsAddTheirExtension() {
        QFETCH(QString, suffix);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        // withDefaultSuffix is a plain function, so the row's typed name goes straight in without
        // a dialog.
        QCOMPARE(withDefaultSuffix(typed, suffix), saved);
    }

    void saveWritesToTheMapsOwnFile() {
        Editor ed;
        FrmMap* map = ed.frame.newMapWindow();
        // Without a file, Save asks like Save As...
        const QString path = ed.fx.mapPath("own.map");
        ed.dialogs.answerFile(path);
        ed.frame.saveMap();
        QCOMPARE(ed.dialogs.saveDialogs.size(), 1);
        // ... and afterwards writes there without asking.
        varno::test::mapForSetUp(map->document()).tileMap.set(0, 0, 77);
        ed.frame.saveMap();
        // Still one dialog: the second Save wrote to the map's own file, as the 77 in that file
        // shows.
        QCOMPARE(ed.dialogs.saveDialogs.size(), 1);
        QCOMPARE(MapFixture::lines(path)[8], QString("77"));
    }

    void saveNeverWritesAHalfReadMapOverItsFile() {
        // The map names an entie set that is missing; the user goes on.
        Editor ed;
        MapDoc doc;
        doc.mapName = "Half";
        // The file is written while the state names gone.gef, and the state then switches to
        // loaded.gef, so opening finds the map's entie set missing.
        ed.fx.state.entiesSet = "gone.gef";
        const QString path = ed.fx.mapPath("half.map");
        QVERIFY(savemap(doc, ed.fx.state, path).ok());
        const QByteArray before = MapFixture::readAll(path);
        ed.fx.state.entiesSet = "loaded.gef";
        ed.dialogs.answerFile(path);
        // The single queued No answers the question raised while opening; the window still opens
        // under the map's name and path.
        ed.dialogs.answerMessage(MsgResult::No);
        ed.frame.openMap();
        FrmMap* map = ed.frame.activeMapWindow();
        QVERIFY(map);
        QCOMPARE(map->windowTitle(), QString("Half | ") + path);
        ed.dialogs.cancelFile();
        ed.frame.saveMap();
        // Save asks for a file instead of writing to the map's own file, and with the dialog
        // cancelled the bytes on disk stay as they were.
        QCOMPARE(ed.dialogs.saveDialogs.size(), 1);
        QCOMPARE(MapFixture::readAll(path), before);
    }

    void aFailedSaveTellsWhichFileAndWhy() {
        Editor ed;
        FrmMap* map = ed.frame.newMapWindow();
        // A map name containing double quotes is what makes the save below fail.
        varno::test::mapForSetUp(map->document()).mapName = "has \"quotes\"";
        const QString path = ed.fx.mapPath("q.map");
        QVERIFY(MapFixture::writeFile(path, "keep"));
        QVERIFY(!map->savemap(path));
        QCOMPARE(ed.dialogs.messages.size(), 1);
        const ShownMessage m = ed.dialogs.messages[0];
        QCOMPARE(m.title, QString::fromLatin1(kMapSaveFailedTitle));
        QVERIFY(m.text.contains(path));
        QVERIFY(m.text.contains("the map name"));
        // The failed save leaves the existing file's content, the Unnamed1 title and the empty
        // filePath unchanged, so the map does not take the path.
        QCOMPARE(MapFixture::readAll(path), QByteArray("keep"));
        QCOMPARE(map->windowTitle(), QString("Unnamed1"));
        QCOMPARE(map->doc().filePath, QString());
    }

    void aMissingFileAnsweredYesLeavesAHiddenEmptyWindow() {
        Editor ed;
        ed.dialogs.answerFile(ed.fx.mapPath("none.map"));
        // Yes to the question about the missing file still creates a window and counts it, but
        // keeps it hidden.
        ed.dialogs.answerMessage(MsgResult::Yes);
        ed.frame.openMap();
        QCOMPARE(ed.fx.state.mapcount, 1);
        QCOMPARE(ed.dialogs.messages.size(), 1);
        FrmMap* map = ed.frame.mapWindows().value(0);
        QVERIFY(map);
        QVERIFY(!map->parentWidget()->isVisible());
        // Hidden, it is no longer the window that commands act on.
        QVERIFY(!ed.frame.activeMapWindow());
        ed.frame.saveMapAs();
        QVERIFY(ed.dialogs.saveDialogs.isEmpty());
        QCOMPARE(map->doc().objCount(), int16_t(0));
        // The document keeps the new-map defaults: no objects and width 45.
        QCOMPARE(map->doc().mapW, int16_t(45));
    }

    // An opened map reaches the canvas in one frame: the sets it loads and
    // the content it takes draw nothing on the way.
    void anOpenedMapIsDrawnOnce() {
        // Built without Editor so that appDir points at the sample game, where village.map and the
        // sets it names can be found.
        AppState state;
        state.appDir = varno::test::sampleGame();
        ScriptedDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        FrmMap* map = frame.newMapWindow();
        // Counts the images handed to the canvas; loading the sets and the content must add up to
        // exactly one.
        QSignalSpy frames(map->canvas(), &PictureBox::imageSet);
        QVERIFY(map->openmap(dataPath(state.appDir, sub::maps, QStringLiteral("village.map"))));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(map->doc().mapName, QString("Village"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The question at a failing step is asked while the window still shows
    // what it showed; Yes leaves it holding what was read so far, taken in
    // one step.
    void aQuestionFindsTheWindowAsItWas() {
        // Runs the asked hook before the normal scripted answer, so the test can inspect the
        // window at the moment the question is shown.
        struct WatchingDialogs : ScriptedDialogs {
            std::function<void()> asked;
            MsgResult showMessage(const ShownMessage& m) override {
                if (asked) asked();
                return ScriptedDialogs::showMessage(m);
            }
        };
        AppState state;
        state.appDir = varno::test::sampleGame();
        WatchingDialogs dialogs;
        FrmMapEdit frame(state, dialogs);
        frame.show();
        QTemporaryDir dir;
        QFile village(dataPath(state.appDir, sub::maps, QStringLiteral("village.map")));
        QVERIFY(village.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = village.readAll().split('\n');
        // The trailing carriage return keeps the CRLF line ending, since the file is split only on
        // LF.
        lines[9] = "not a tile\r"; // the first cell
        const QString broken = dir.filePath("broken.map");
        QVERIFY(MapFixture::writeFile(broken, lines.join('\n')));
        FrmMap* map = frame.newMapWindow();
        QSignalSpy frames(map->canvas(), &PictureBox::imageSet);
        int asked = 0;
        // At the question the document is still the empty new map and nothing has been drawn.
        dialogs.asked = [&] {
            ++asked;
            QCOMPARE(map->doc().mapName, QString());
            QCOMPARE(map->doc().mapW, int16_t(45));
            QCOMPARE(frames.size(), 0);
        };
        dialogs.answerMessage(MsgResult::Yes);
        // openmap reports failure, yet with Yes the window holds what was read so far, name
        // Village and width 29, and stays hidden.
        QVERIFY(!map->openmap(broken));
        QCOMPARE(asked, 1);
        QCOMPARE(map->doc().mapName, QString("Village"));
        QCOMPARE(map->doc().mapW, int16_t(29));
        QVERIFY(!map->parentWidget()->isVisible());
    }

    void aMapComesBackAsSaved() {
        Editor ed;
        ed.fx.state.tileSet = "ground.tsf";
        ed.frame.newMap();
        ed.fillSettings("Caves", "20", "30", "dark\nand deep");
        ed.click("cmdOk");
        FrmMap* map = ed.frame.activeMapWindow();
        // Column c from 0 to 20 gets value c + 1 in row (c * 7) % 31, which stays within 0 to 30;
        // for example c = 5 puts 6 in row 4.
        for (int c = 0; c <= 20; ++c)
            varno::test::mapForSetUp(map->document()).tileMap.set((c * 7) % 31, c, uint8_t(c + 1));
        // Copies the cells before saving so the reopened map can be compared with them.
        const std::vector<uint8_t> cells = map->doc().tileMap.cells();
        const QString path = ed.fx.mapPath("caves.map");
        ed.dialogs.answerFile(path);
        ed.frame.toolbarButton(3)->trigger();
        Editor::close(map);
        // The closed window no longer counts, so the map is reopened from the file alone.
        QCOMPARE(ed.fx.state.mapcount, 0);

        ed.dialogs.answerFile(path);
        ed.frame.openMap();
        FrmMap* back = ed.frame.activeMapWindow();
        QVERIFY(back);
        QCOMPARE(back->doc().mapName, QString("Caves"));
        // The reopened description keeps the CRLF it was saved with.
        QCOMPARE(back->doc().mapDiscription, QString("dark\r\nand deep"));
        QCOMPARE(back->doc().mapW, int16_t(20));
        QCOMPARE(back->doc().maph, int16_t(30));
        QCOMPARE(back->doc().tileMap.cells(), cells);
        QCOMPARE(back->windowTitle(), QString("Caves | ") + path);
        QVERIFY(ed.dialogs.messages.isEmpty());
    }
};

VARNO_TEST_MAIN(TestFileMenu, QApplication)
#include "tst_filemenu.moc"

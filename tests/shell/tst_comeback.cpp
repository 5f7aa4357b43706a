// What the editor remembers between runs (recent maps, the frame's place),
// kept in a settings file of each test's own, and the maps it opens from
// its command line and from a drop.

#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "app/state/appstate.h"
#include "app/state/recentmaps.h"
#include "core/io/paths.h"
#include "editor/ui/scripteddialogs.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "varnotest.h"

using namespace varno;

namespace {

// One run of the editor on the sample game, remembering in `settingsFile`.
struct Run {
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMapEdit> frame;

    explicit Run(const QString& settingsFile) {
        state.appDir = test::sampleGame();
        state.settingsFile = settingsFile;
        frame = std::make_unique<FrmMapEdit>(state, dialogs);
    }
    QStringList recentTexts() const {
        emit frame->findChild<QMenu*>("recentMaps")->aboutToShow();
        QStringList texts;
        for (QAction* entry : frame->findChild<QMenu*>("recentMaps")->actions())
            if (entry->isVisible()) texts << entry->text();
        return texts;
    }
};

QString sampleMap(const char* name) {
    return dataPath(test::sampleGame(), sub::maps, QString::fromLatin1(name));
}

} // namespace

class TestComeBack : public QObject {
    Q_OBJECT
private slots:
    void recentListKeepsTheLatestFirst() {
        QStringList list;
        for (int i = 0; i < 10; ++i)
            list = withRecent(list, QStringLiteral("/g/maps/m%1.map").arg(i), 8);
        QCOMPARE(list.size(), 8);
        QCOMPARE(list.first(), QString("/g/maps/m9.map"));
        QCOMPARE(list.last(), QString("/g/maps/m2.map"));
        // The same file again moves up, once.
        list = withRecent(list, "/g/maps/../maps/m5.map", 8);
        QCOMPARE(list.first(), QString("/g/maps/m5.map"));
        QCOMPARE(list.count("/g/maps/m5.map"), 1);
        QCOMPARE(list.size(), 8);
    }

    // Maps opened and saved in one run are under File > Recent maps in the
    // next, the latest first; the settings live in the test's own folder.
    void recentMapsSurviveARestart() {
        QTemporaryDir config;
        const QString settings = config.filePath("varno-mapedit/settings.ini");
        QTemporaryDir out;
        const QString saved = out.filePath("copy.map");
        {
            Run run(settings);
            QCOMPARE(run.recentTexts(), QStringList{"(none)"});
            QVERIFY(run.frame->openMapFile(sampleMap("village.map")));
            QVERIFY(run.frame->openMapFile(sampleMap("fortress.map")));
            run.dialogs.answerFile(saved);
            QVERIFY(run.frame->saveMapAs(run.frame->activeMapWindow()));
        }
        QVERIFY(QFile::exists(settings));
        Run next(settings);
        const QStringList texts = next.recentTexts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], "&1 " + QDir::toNativeSeparators(saved));
        QCOMPARE(texts[1], "&2 " + QDir::toNativeSeparators(sampleMap("fortress.map")));
        QCOMPARE(texts[2], "&3 " + QDir::toNativeSeparators(sampleMap("village.map")));
        // Choosing one opens it as File > Open does.
        next.frame->findChild<QAction*>("recentMap3")->trigger();
        QCOMPARE(next.frame->mapWindows().size(), 1);
        QCOMPARE(next.frame->activeMapWindow()->doc().filePath, sampleMap("village.map"));
        QVERIFY(next.dialogs.messages.isEmpty());
    }

    // A recent map that is gone is said so and leaves the list.
    void aMissingRecentMapIsDropped() {
        QTemporaryDir config;
        const QString settings = config.filePath("settings.ini");
        QTemporaryDir out;
        const QString gone = out.filePath("gone.map");
        QVERIFY(QFile::copy(sampleMap("village.map"), gone));
        {
            Run run(settings);
            QVERIFY(run.frame->openMapFile(gone));
            QVERIFY(run.frame->openMapFile(sampleMap("village.map")));
        }
        QVERIFY(QFile::remove(gone));
        Run next(settings);
        QCOMPARE(next.recentTexts().size(), 2);
        next.frame->findChild<QAction*>("recentMap2")->trigger();
        QCOMPARE(next.dialogs.messages.size(), 1);
        QVERIFY(next.dialogs.messages[0].text.contains(QDir::toNativeSeparators(gone)));
        QVERIFY(next.frame->mapWindows().isEmpty());
        QCOMPARE(next.recentTexts().size(), 1);
        QCOMPARE(EditorSettings(settings).recentMaps(), QStringList{sampleMap("village.map")});
    }

    // A settings file holding more maps than the menu lists (written by
    // hand or by another program) gives the first eight only.
    void anOverlongRecentListIsCut() {
        QTemporaryDir config;
        const QString settings = config.filePath("settings.ini");
        QStringList many;
        for (int i = 0; i < 1000; ++i)
            many << QStringLiteral("/g/maps/m%1.map").arg(i);
        QSettings(settings, QSettings::IniFormat).setValue("recentMaps", many);
        QCOMPARE(EditorSettings(settings).recentMaps(), many.mid(0, 8));
        Run run(settings);
        QCOMPARE(run.recentTexts().size(), 8);
        QCOMPARE(run.recentTexts().last(), "&8 " + QDir::toNativeSeparators(many[7]));
    }

    // The frame comes back at its size and place, with its dock where it
    // was.
    void frameLayoutSurvivesARestart() {
        QTemporaryDir config;
        const QString settings = config.filePath("settings.ini");
        QRect shown;
        {
            Run run(settings);
            QVERIFY(!run.frame->restoreLayout());
            run.frame->setGeometry(60, 70, 900, 640);
            run.frame->show();
            QVERIFY(QTest::qWaitForWindowExposed(run.frame.get()));
            run.frame->addDockWidget(Qt::LeftDockWidgetArea, run.frame->tileDock());
            shown = run.frame->geometry();
            QVERIFY(run.frame->close());
        }
        Run next(settings);
        QVERIFY(next.frame->restoreLayout());
        next.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(next.frame.get()));
        QCOMPARE(next.frame->geometry().size(), shown.size());
        QCOMPARE(next.frame->dockWidgetArea(next.frame->tileDock()), Qt::LeftDockWidgetArea);
    }

    // Without a settings file nothing is remembered.
    void noSettingsFileRemembersNothing() {
        {
            Run run{QString()};
            QVERIFY(run.frame->openMapFile(sampleMap("village.map")));
            run.frame->saveLayout();
        }
        Run next{QString()};
        QVERIFY(!next.frame->restoreLayout());
        QCOMPARE(next.recentTexts(), QStringList{"(none)"});
    }

    // varno-mapedit FILE.map FILE.map opens each as File > Open does.
    void theCommandLineOpensTwoMaps() {
        const QStringList maps =
            commandLineMaps({"varno-mapedit", sampleMap("village.map"),
                             QDir(test::sampleGame()).relativeFilePath(sampleMap("fortress.map"))});
        QCOMPARE(maps.size(), 2);
        QTemporaryDir config;
        Run run(config.filePath("settings.ini"));
        QDir::setCurrent(test::sampleGame());
        const QStringList fromHere =
            commandLineMaps({"varno-mapedit", sampleMap("village.map"), "maps/fortress.map"});
        QCOMPARE(fromHere[1], sampleMap("fortress.map"));
        for (const QString& map : fromHere)
            QVERIFY(run.frame->openMapFile(map));
        const QList<FrmMap*> windows = run.frame->mapWindows();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows[0]->doc().filePath, sampleMap("village.map"));
        QCOMPARE(windows[1]->doc().filePath, sampleMap("fortress.map"));
        // The sets came from the game folder, as for File > Open.
        QCOMPARE(run.state.tileSet, QString("standart.tsf"));
        QVERIFY(run.dialogs.messages.isEmpty());
    }

    // .map files dropped on the frame open; other files are not taken.
    void droppedMapsOpen() {
        QTemporaryDir config;
        Run run(config.filePath("settings.ini"));
        run.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(run.frame.get()));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(sampleMap("village.map")),
                      QUrl::fromLocalFile(dataPath(test::sampleGame(), sub::prefabFile)),
                      QUrl::fromLocalFile(sampleMap("fortress.map"))});
        QCOMPARE(droppedMapFiles(&data),
                 (QStringList{sampleMap("village.map"), sampleMap("fortress.map")}));
        const QPoint at = run.frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(run.frame.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(run.frame.get(), &drop);
        QTRY_COMPARE(run.frame->mapWindows().size(), 2);

        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(dataPath(test::sampleGame(), sub::prefabFile))});
        QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        refused.ignore();
        QCoreApplication::sendEvent(run.frame.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }
};

VARNO_TEST_MAIN(TestComeBack, QApplication)
#include "tst_comeback.moc"

// Nothing a user made is lost by the editor's own commands: saving over a
// file asks first, a set that fails to open changes nothing.

#include "entie/frmentieedit.h"
#include "ino/frminos.h"
#include "io/paths.h"
#include "map/frmmap.h"
#include "shell/editorstate.h"
#include "shell/frmmapedit.h"
#include "sprites/frmsprites.h"
#include "tiles/frmtiles.h"
#include "ui/scripteddialogs.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;

namespace {

const QString kSample = QStringLiteral(VARNO_SAMPLE_GAME);

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A copy of the sample game in a temporary folder, and an editor on it.
struct Game {
    QTemporaryDir dir;
    EditorState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<FrmMapEdit> frame;

    Game() {
        QDirIterator it(kSample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = dir.filePath(QDir(kSample).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        state.appDir = dir.path();
        frame = std::make_unique<FrmMapEdit>(state, dialogs);
    }
    QString path(const char* sub, const QString& name) const {
        return dataPath(dir.path(), sub, name);
    }
    // Opens a map of the sample game through File > Open.
    FrmMap* openMap(const QString& name) {
        dialogs.answerFile(path(sub::maps, name));
        frame->fClick(1);
        return frame->activeMapWindow();
    }
};

} // namespace

class TestNothingLost : public QObject {
    Q_OBJECT

private slots:
    void failedSetOpenChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("tile set") << "tile";
        QTest::newRow("sprite set") << "sprite";
        QTest::newRow("ino set") << "ino";
    }

    // A good set is loaded; opening a copy cut in half fails, says where,
    // and leaves the set, its name and File > Save's target as they were.
    void failedSetOpenChangesNothing() {
        QFETCH(QString, kind);
        Game g;
        QVERIFY(g.openMap("village.map"));
        const char* folder = kind == "tile"     ? sub::tileSets
                             : kind == "sprite" ? sub::spriteSets
                                                : sub::inos;
        const QString ext = kind == "tile" ? ".tsf" : kind == "sprite" ? ".ssf" : ".ino";
        const QString good = g.path(folder, "standart" + ext);
        const QByteArray original = bytesOf(good);
        QVERIFY(!original.isEmpty());
        const QString broken = g.path(folder, "broken" + ext);
        QVERIFY(writeBytes(broken, original.left(original.size() / 2)));
        const QString nameBefore = kind == "tile"     ? g.state.tileSet
                                   : kind == "sprite" ? g.state.spriteSet
                                                      : g.state.inoSet;
        QCOMPARE(nameBefore, "standart" + ext);

        g.dialogs.clearRecords();
        g.dialogs.answerFile(broken);
        if (kind == "tile")
            g.frame->tClick(3);
        else if (kind == "sprite")
            g.frame->spClick(3);
        else
            g.frame->frmInos()->fClick(0);
        QCOMPARE(g.dialogs.messages.size(), 1);
        QVERIFY2(g.dialogs.messages[0].text.contains("broken" + ext + ", line "),
                 qPrintable(g.dialogs.messages[0].text));

        const QString nameAfter = kind == "tile"     ? g.state.tileSet
                                  : kind == "sprite" ? g.state.spriteSet
                                                     : g.state.inoSet;
        QCOMPARE(nameAfter, nameBefore);
        // Saved again, the set gives the good file's bytes.
        const QString again = g.path(folder, "again" + ext);
        g.dialogs.clearRecords();
        g.dialogs.answerFile(again);
        if (kind == "tile")
            g.frame->tClick(2);
        else if (kind == "sprite")
            g.frame->spClick(2);
        else
            g.frame->frmInos()->fClick(1);
        QVERIFY2(g.dialogs.messages.isEmpty(), qPrintable(g.dialogs.messageTexts().join("; ")));
        QCOMPARE(bytesOf(again), original);
        if (kind == "ino") {
            // File > Save of the ino editor goes to the file last saved, never to the broken one.
            g.frame->frmInos()->fClick(2);
            QCOMPARE(bytesOf(broken), original.left(original.size() / 2));
            QCOMPARE(bytesOf(again), original);
        }
    }

    void overwriteAnsweredNoWritesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("map") << "map";
        QTest::newRow("tile set") << "tile";
        QTest::newRow("sprite set") << "sprite";
        QTest::newRow("entie set") << "entie";
        QTest::newRow("ino set") << "ino";
    }

    void overwriteAnsweredNoWritesNothing() {
        QFETCH(QString, kind);
        Game g;
        FrmMap* map = g.openMap("village.map");
        QVERIFY(map);
        map->document().paintCell(0, 0, 3);
        map->document().endStroke();
        const QString target = g.path(sub::maps, "fortress.map");
        const QByteArray before = bytesOf(target);
        g.dialogs.clearRecords();
        for (int answer = 0; answer < 2; ++answer) {
            // No, then the dialog again: cancelled. Then Yes.
            g.dialogs.answerFile(target);
            g.dialogs.answerMessage(answer == 0 ? MsgResult::No : MsgResult::Yes);
            if (kind == "map")
                g.frame->fClick(3);
            else if (kind == "tile")
                g.frame->tClick(2);
            else if (kind == "sprite")
                g.frame->spClick(2);
            else if (kind == "entie")
                g.frame->frmEntieEdit()->fClick(1);
            else
                g.frame->frmInos()->fClick(1);
            QCOMPARE(g.dialogs.messages.size(), answer + 1);
            QCOMPARE(g.dialogs.messages[answer].text,
                     QString("fortress.map already exists.\nDo you want to replace it?"));
            if (answer == 0) {
                QCOMPARE(g.dialogs.saveDialogs.size(), 2);
                QCOMPARE(bytesOf(target), before);
            }
        }
        QVERIFY(bytesOf(target) != before);
    }
};

QTEST_MAIN(TestNothingLost)
#include "tst_nothinglost.moc"

/*
 * Tests the dialog helpers: turning pipe-separated filter strings into Qt name filters, the queued
 * answers and records of ScriptedDialogs, the question asked before a save replaces a file, and
 * the name checks isBareName and fileNamePart. ScriptedDialogs returns queued answers in order and
 * a default when none is left.
 */
#include "app/ui/filefilter.h"
#include "core/io/paths.h"
#include "editor/ui/scripteddialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // Pairs are description|pattern. The parenthesised part is rebuilt from the pattern, "*.*"
    // becomes "*" and several ';'-separated patterns are joined by spaces; a description without a
    // pattern gives no filter.
    void filterText_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("maps") << "All Files (*.*)|*.*|Map Files (*.map)|*.map"
                              << QStringList{"All Files (*)", "Map Files (*.map)"};
        QTest::newRow("one pair") << "Tile set files (*.tsf)|*.tsf"
                                  << QStringList{"Tile set files (*.tsf)"};
        QTest::newRow("two patterns")
            << "Pictures|*.bmp;*.png" << QStringList{"Pictures (*.bmp *.png)"};
        QTest::newRow("dangling description") << "Only text" << QStringList{};
    }

    void filterText() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qtNameFilters(filter), expected);
    }

    void scriptedAnswersAndRecords() {
        ScriptedDialogs d;
        // With no answer queued, a message returns Ok, an input returns empty text and a file
        // dialog is cancelled.
        QCOMPARE(d.message("hello"), MsgResult::Ok);
        QCOMPARE(d.messages[0].title, QString("Varno Map Editor"));
        d.answerMessage(MsgResult::No);
        QCOMPARE(d.message("sure?", "Q", MsgIcon::Question, MsgButtons::YesNo), MsgResult::No);
        QCOMPARE(d.messages[1].buttons, MsgButtons::YesNo);
        QCOMPARE(d.input("name?"), QString()); // cancelled: empty text
        d.answerInput("abc");
        QCOMPARE(d.input("name?"), QString("abc"));
        QVERIFY(d.openFile({}).cancelled);
        d.answerFile("/a/b/c.map");
        FileChoice c = d.saveFile({});
        QVERIFY(!c.cancelled);
        // The chosen file's name part is returned, not the whole path.
        QCOMPARE(c.fileName, QString("c.map"));
        QCOMPARE(d.saveDialogs.size(), 1);
        // Each answer was consumed exactly once, so none is left.
        QCOMPARE(d.pendingAnswers(), 0);
    }

    void replacingAFileIsAsked_data() {
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<bool>("secondFile");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("chosen"); // "" for a cancel
        QTest::newRow("yes replaces")
            << QList<MsgResult>{MsgResult::Yes} << false << 1 << 1 << "old.map";
        // No brings the save dialog back; with no second file queued that dialog is cancelled.
        QTest::newRow("no asks for another file, then cancel")
            << QList<MsgResult>{MsgResult::No} << false << 2 << 1 << "";
        QTest::newRow("no, then a new file")
            << QList<MsgResult>{MsgResult::No} << true << 2 << 1 << "new.map";
    }

    void replacingAFileIsAsked() {
        QFETCH(QList<MsgResult>, answers);
        QFETCH(bool, secondFile);
        QFETCH(int, dialogs);
        QFETCH(int, questions);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        QFile old(dir.filePath("old.map"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        ScriptedDialogs d;
        d.answerFile(dir.filePath("old.map"));
        if (secondFile) d.answerFile(dir.filePath("new.map"));
        for (MsgResult a : answers)
            d.answerMessage(a);
        const FileChoice c = d.saveFile({});
        QCOMPARE(d.saveDialogs.size(), dialogs);
        QCOMPARE(d.messages.size(), questions);
        QCOMPARE(d.messages[0].text,
                 QString("old.map already exists.\nDo you want to replace it?"));
        QCOMPARE(d.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(c.cancelled, chosen.isEmpty());
        if (!chosen.isEmpty()) QCOMPARE(c.fileName, chosen);
        // Opening never asks.
        d.clearRecords();
        d.answerFile(dir.filePath("old.map"));
        QVERIFY(!d.openFile({}).cancelled);
        QVERIFY(d.messages.isEmpty());
    }

    void bareNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::newRow("plain") << "wall0.bmp" << true;
        QTest::newRow("slash") << "../x.bmp" << false;
        QTest::newRow("backslash") << "a\\b.bmp" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("empty") << "" << false;
        // Only the whole names "." and ".." are refused; dots inside a name are allowed.
        QTest::newRow("dots inside") << "a..b" << true;
    }

    void bareNames() {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(isBareName(name), bare);
    }

    void fileNamePartTakesLastSeparator() {
        // Whichever separator comes last, slash or backslash, ends the folder part.
        QCOMPARE(fileNamePart("C:\\games\\maps/level1.map"), QString("level1.map"));
        QCOMPARE(fileNamePart("a/b\\c"), QString("c"));
        QCOMPARE(fileNamePart("plain"), QString("plain"));
    }
};

VARNO_TEST_MAIN(TestDialogs, QGuiApplication)
#include "tst_dialogs.moc"

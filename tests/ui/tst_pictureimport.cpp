/*
 * Exercises bringPictureIn, which brings a picked picture into a game folder and returns the name
 * it has there, or nothing. ScriptedDialogs hands out queued answers to its questions and records
 * each message shown, so each test checks both the outcome and the conversation. A file already in
 * the folder gets no question. Any other file gets a yes/no question naming the item. A second
 * question comes only when a different file of the same name is in the way, and a failed copy ends
 * in an error message.
 */
#include "editor/ui/pictureimport.h"
#include "editor/ui/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Parent folders are made first, and the mkpath result is ignored. Success means the file opened
// and every byte was written, so a blocked folder shows up as a failed open.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An empty array stands for a missing or unreadable file, which the answers rows use to mean that
// the folder holds no wall0.bmp afterwards.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPictureImport : public QObject {
    Q_OBJECT
private slots:
    void aPictureInTheFolderIsTakenWithoutAQuestion() {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("tiles");
        QVERIFY(writeFile(folder + "/a.bmp", "A"));
        ScriptedDialogs dialogs;
        QCOMPARE(bringPictureIn(dialogs, folder + "/a.bmp", folder, "tile 1"),
                 std::optional<QString>("a.bmp"));
        // Also through a path that names the folder another way.
        QCOMPARE(bringPictureIn(dialogs, tmp.filePath("tiles/../tiles/a.bmp"), folder, "tile 1"),
                 std::optional<QString>("a.bmp"));
        // Neither call asked anything, because both paths resolve into the folder itself.
        QVERIFY(dialogs.messages.isEmpty());
    }

    void answers_data() {
        QTest::addColumn<QByteArray>("present"); // in the folder before; empty for none
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("after"); // the folder's file afterwards
        using L = QList<MsgResult>;
        QTest::newRow("yes copies")
            << QByteArray() << L{MsgResult::Yes} << 1 << true << QByteArray("NEW");
        QTest::newRow("no keeps the old picture")
            << QByteArray() << L{MsgResult::No} << 1 << false << QByteArray();
        // The folder already holds identical bytes, so the first Yes is the only question asked
        // and the name is returned.
        QTest::newRow("the same file is not asked about again")
            << QByteArray("NEW") << L{MsgResult::Yes} << 1 << true << QByteArray("NEW");
        // Different bytes under the same name bring a second question, and its answer decides
        // whether OLD is overwritten.
        QTest::newRow("a different file is replaced on yes")
            << QByteArray("OLD") << L{MsgResult::Yes, MsgResult::Yes} << 2 << true
            << QByteArray("NEW");
        QTest::newRow("a different file stays on no")
            << QByteArray("OLD") << L{MsgResult::Yes, MsgResult::No} << 2 << false
            << QByteArray("OLD");
    }

    void answers() {
        QFETCH(QByteArray, present);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(int, questions);
        QFETCH(bool, taken);
        QFETCH(QByteArray, after);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("game/graph/tiles/standart");
        const QString picked = tmp.filePath("elsewhere/wall0.bmp");
        QVERIFY(writeFile(picked, "NEW"));
        // An empty present value means the folder starts without wall0.bmp.
        if (!present.isEmpty()) QVERIFY(writeFile(folder + "/wall0.bmp", present));
        ScriptedDialogs dialogs;
        for (MsgResult a : answers)
            dialogs.answerMessage(a);

        const std::optional<QString> name = bringPictureIn(dialogs, picked, folder, "tile 4");
        QCOMPARE(name.has_value(), taken);
        if (taken) QCOMPARE(*name, QString("wall0.bmp"));
        QCOMPARE(dialogs.messages.size(), questions);
        // In every row the first question names the item passed in, here "tile 4", and offers Yes
        // and No.
        QVERIFY(dialogs.messages[0].text.contains("tile 4"));
        QCOMPARE(dialogs.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(readFile(folder + "/wall0.bmp"), after);
        // The picked file is left untouched, whatever the answers were.
        QCOMPARE(readFile(picked), QByteArray("NEW"));
    }

    void aCopyThatFailsIsToldAndTakesNothing() {
        QTemporaryDir tmp;
        const QString picked = tmp.filePath("elsewhere/a.bmp");
        QVERIFY(writeFile(picked, "A"));
        // The folder cannot be made: a file holds its name.
        QVERIFY(writeFile(tmp.filePath("blocked"), "file"));
        ScriptedDialogs dialogs;
        dialogs.answerMessage(MsgResult::Yes);
        // The first Yes starts the copy, but the folder cannot be created under a file, so no name
        // comes back.
        QVERIFY(!bringPictureIn(dialogs, picked, tmp.filePath("blocked/tiles"), "sprite 2"));
        QCOMPARE(dialogs.messages.size(), 2);
        // The second message reports the failure with a critical icon instead of asking anything.
        QCOMPARE(dialogs.messages[1].icon, MsgIcon::Critical);
    }
};

VARNO_TEST_MAIN(TestPictureImport, QCoreApplication)
#include "tst_pictureimport.moc"

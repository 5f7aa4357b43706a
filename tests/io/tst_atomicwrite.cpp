#include "tst_io.h"
#include "varnotest.h"

#include "core/io/atomicwrite.h"
#include "core/io/valuelinefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <latch>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace varno;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Names in `dir` other than `keep`.
QStringList othersIn(const QString& dir, const QString& keep) {
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

} // namespace

void TestAtomicWrite::replacesAndLeavesNothingBeside() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.map");
    QVERIFY(writeFileAtomically(path, "first").ok());
    QCOMPARE(bytesOf(path), QByteArray("first"));
    QVERIFY(writeFileAtomically(path, "second, longer").ok());
    QCOMPARE(bytesOf(path), QByteArray("second, longer"));
    QVERIFY(writeFileAtomically(path, QByteArray()).ok());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(othersIn(dir.path(), "a.map"), QStringList());
}

// A save killed before its rename leaves its temporary file under a name
// taken from the target (the bare name older saves used, or one with a
// suffix); the next save of that target clears it, and a link planted under
// such a name is removed, never written through. Files of other targets and
// names that only look alike stay.
void TestAtomicWrite::staleTemporaryIsRemoved() {
    QTemporaryDir dir;
    const QString path = dir.filePath("b.tsf");
    put(savingFilePrefix(path), "half a save");
    put(savingFilePrefix(path) + "-k1LLed", "half another save");
    put(savingFilePrefix(dir.filePath("c.tsf")) + "-other1", "another target's");
    put(savingFilePrefix(path) + "-notes.txt", "not a temporary name");
    QVERIFY(writeFileAtomically(path, "whole").ok());
    QCOMPARE(bytesOf(path), QByteArray("whole"));
    QStringList left = othersIn(dir.path(), "b.tsf");
    left.sort();
    QCOMPARE(left, QStringList({"b.tsf.saving-notes.txt", "c.tsf.saving-other1"}));

    const QString victim = dir.filePath("victim");
    put(victim, "untouched");
    const QString planted = savingFilePrefix(path) + "-pLant3";
    QVERIFY(QFile::link(victim, planted));
    QVERIFY(writeFileAtomically(path, "again").ok());
    QCOMPARE(bytesOf(victim), QByteArray("untouched"));
    QCOMPARE(bytesOf(path), QByteArray("again"));
    QVERIFY(!QFileInfo(planted).isSymLink());
}

// A temporary file that a running save holds, here locked by another open
// file as a save in another process holds its own, survives a save of the
// same target; once let go, it is stale and the next save removes it.
void TestAtomicWrite::runningSavesTemporaryIsKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("d.map");
    const QString running = savingFilePrefix(path) + "-Run1ng";
    put(running, "being written");
    const int fd = ::open(QFile::encodeName(running).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QVERIFY(writeFileAtomically(path, "one").ok());
    QCOMPARE(bytesOf(running), QByteArray("being written"));
    removeStaleSavingFiles(path);
    QVERIFY(QFileInfo::exists(running));
    ::close(fd);
    QVERIFY(writeFileAtomically(path, "two").ok());
    QCOMPARE(bytesOf(path), QByteArray("two"));
    QCOMPARE(othersIn(dir.path(), "d.map"), QStringList());
}

void TestAtomicWrite::temporaryNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target"); // empty: not a temporary name
    QTest::newRow("suffixed") << "a.map.saving-x1Y2z3"
                              << "a.map";
    QTest::newRow("older bare name") << "a.map.saving"
                                     << "a.map";
    QTest::newRow("target named like one") << "a.saving-abcdef.saving-ABC123"
                                           << "a.saving-abcdef";
    QTest::newRow("plain file") << "a.map"
                                << "";
    QTest::newRow("short suffix") << "a.map.saving-x1Y2z"
                                  << "";
    QTest::newRow("long suffix") << "a.map.saving-x1Y2z34"
                                 << "";
    QTest::newRow("not a letter") << "a.map.saving-x1Y.z3"
                                  << "";
    QTest::newRow("no dash") << "a.map.savingx1Y2z3"
                             << "";
    QTest::newRow("no target") << ".saving-x1Y2z3"
                               << "";
}

void TestAtomicWrite::temporaryNames() {
    QFETCH(QString, name);
    QFETCH(QString, target);
    QCOMPARE(savingTargetName(name), target);
    if (!target.isEmpty()) QVERIFY(name.startsWith(savingFilePrefix(target)));
}

// Two saves of one target at once, in threads of one process and in two
// processes, round after round: both succeed, the target holds whole the
// bytes of one of them, and no temporary file is left.
void TestAtomicWrite::concurrentWritesBothSucceed_data() {
    QTest::addColumn<bool>("processes");
    QTest::newRow("threads") << false;
    QTest::newRow("processes") << true;
}

void TestAtomicWrite::concurrentWritesBothSucceed() {
    QFETCH(bool, processes);
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.map");
    // Sizes that take a few writes' time, different so that a mix shows.
    const QByteArray first(300 * 1024, 'a'), second(200 * 1024 + 17, 'b');
    const int rounds = processes ? 40 : 150;
    for (int round = 0; round < rounds; ++round) {
        bool ok[2] = {false, false};
        if (processes) {
            pid_t children[2];
            for (int i = 0; i < 2; ++i) {
                children[i] = fork();
                QVERIFY(children[i] >= 0);
                if (children[i] == 0)
                    _exit(writeFileAtomically(path, i == 0 ? first : second).ok() ? 0 : 1);
            }
            for (int i = 0; i < 2; ++i) {
                int status = 0;
                QCOMPARE(waitpid(children[i], &status, 0), children[i]);
                ok[i] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
        } else {
            std::latch start(2);
            auto save = [&](int i) {
                start.arrive_and_wait();
                ok[i] = writeFileAtomically(path, i == 0 ? first : second).ok();
            };
            std::thread a(save, 0), b(save, 1);
            a.join();
            b.join();
        }
        QVERIFY2(ok[0] && ok[1], qPrintable(QString("round %1").arg(round)));
        const QByteArray now = bytesOf(path);
        QVERIFY2(now == first || now == second, qPrintable(QString("round %1").arg(round)));
        QCOMPARE(othersIn(dir.path(), "shared.map"), QStringList());
    }
}

void TestAtomicWrite::failureNamesFileAndReason() {
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder/c.gef");
    const Status st = writeFileAtomically(path, "x");
    QCOMPARE(st.kind, ErrorKind::WriteFailed);
    QCOMPARE(st.file, path);
    QVERIFY(!st.message.isEmpty());
    QVERIFY(st.describe().contains(path));
}

void TestAtomicWrite::keepsPermissionsAndFollowsLinks() {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.ino");
    put(real, "old");
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    const QString link = dir.filePath("link.ino");
    QVERIFY(QFile::link(real, link));
    QVERIFY(writeFileAtomically(link, "new").ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(bytesOf(real), QByteArray("new"));
    const QFile::Permissions perms = QFile::permissions(real);
    QVERIFY(perms.testFlag(QFile::WriteOwner));
    QVERIFY(!perms.testFlag(QFile::ReadGroup) && !perms.testFlag(QFile::ReadOther));
}

// A save that meets the end of the disk, here a file-size limit in a child
// process with SIGXFSZ ignored (no root needed), fails, leaves the old file
// byte for byte and no temporary file; small files fail at the same place as
// large ones, not only when a buffer is flushed.
void TestAtomicWrite::fileSizeLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    QTest::newRow("small file") << 3000 << 1024;
    QTest::newRow("large file") << (1 << 20) << 64 * 1024;
}

void TestAtomicWrite::fileSizeLimit() {
    QFETCH(int, size);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath("village.map");
    const QByteArray old = QByteArray(500, 'o') + "\r\nold file\r\n";
    put(path, old);

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &rl);
        // Through the value-line writer, as every data writer saves.
        ValueLineWriter w(path);
        for (int i = 0; i < size / 8; ++i)
            w.write32(100000 + i);
        const Status st = w.commit();
        _exit(st.ok() ? 0 : st.kind == ErrorKind::WriteFailed && !st.message.isEmpty() ? 1 : 2);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    QCOMPARE(bytesOf(path), old);
    QCOMPARE(othersIn(dir.path(), "village.map"), QStringList());

    // Without the limit the same save succeeds.
    ValueLineWriter w(path);
    for (int i = 0; i < size / 8; ++i)
        w.write32(100000 + i);
    QVERIFY(w.commit().ok());
    QVERIFY(QFileInfo(path).size() >= size);
}

// Runs without an application object.
VARNO_TEST_APPLESS_MAIN(TestAtomicWrite)

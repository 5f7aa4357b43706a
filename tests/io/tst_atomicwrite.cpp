#include "tst_io.h"
#include "varnotest.h"

#include "io/atomicwrite.h"
#include "io/valuelinefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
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
// taken from the target; the next save of that target clears it, and a link
// planted under that name is replaced, never written through.
void TestAtomicWrite::staleTemporaryIsRemoved() {
    QTemporaryDir dir;
    const QString path = dir.filePath("b.tsf");
    put(savingFileName(path), "half a save");
    QVERIFY(writeFileAtomically(path, "whole").ok());
    QCOMPARE(bytesOf(path), QByteArray("whole"));
    QCOMPARE(othersIn(dir.path(), "b.tsf"), QStringList());

    const QString victim = dir.filePath("victim");
    put(victim, "untouched");
    QVERIFY(QFile::link(victim, savingFileName(path)));
    QVERIFY(writeFileAtomically(path, "again").ok());
    QCOMPARE(bytesOf(victim), QByteArray("untouched"));
    QCOMPARE(bytesOf(path), QByteArray("again"));
    QVERIFY(!QFileInfo::exists(savingFileName(path)));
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

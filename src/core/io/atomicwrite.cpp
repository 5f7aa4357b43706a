#include "core/io/atomicwrite.h"

#include "core/io/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varno {

namespace {

constexpr QLatin1StringView kSaving(".saving");
// The unique part of a temporary name: "-" and this many letters or digits.
constexpr qsizetype kSuffixLetters = 6;

std::filesystem::path fsPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The file a write of `path` lands in: the end of a chain of symbolic links,
// so that saving through a link updates what it points at.
QString resolveTarget(const QString& path) {
    QString target = path;
    for (int hops = 0; hops < 32; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink()) break;
        target = info.symLinkTarget();
    }
    return target;
}

Status writeFailed(const QString& path, const QString& why) {
    return Status::failure(ErrorKind::WriteFailed, path, 0, why);
}

QString uniqueSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // From the system's source: processes forked from one another do not
    // share it, as they would share the state of a generator of their own.
    quint64 bits = QRandomGenerator::system()->generate64();
    QString suffix(1, u'-');
    for (qsizetype i = 0; i < kSuffixLetters; ++i, bits /= 62)
        suffix += QLatin1Char(kLetters[bits % 62]);
    return suffix;
}

// The temporary files that saves of this process are writing. The file
// locks below keep saves of other processes apart; on file systems where
// those locks do not tell one thread of a process from another, this set does.
class LiveTemporaries {
public:
    void add(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_paths.insert(path);
    }
    void drop(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_paths.remove(path);
    }
    bool contains(const QString& path) {
        QMutexLocker lock(&m_mutex);
        return m_paths.contains(path);
    }

private:
    QMutex m_mutex;
    QSet<QString> m_paths;
};

LiveTemporaries& liveTemporaries() {
    static LiveTemporaries live;
    return live;
}

// Removes the temporary file `path` unless a running save holds it. A save
// holds an exclusive lock on its temporary file from its creation to its
// rename, so a lock that can be taken means that its save was killed.
void removeIfStale(const QString& path) {
    if (liveTemporaries().contains(path)) return;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0) return;
    // Saves make plain files only: a link under such a name is removed,
    // never followed.
    if (S_ISLNK(seen.st_mode)) {
        ::unlink(name.constData());
        return;
    }
    if (!S_ISREG(seen.st_mode)) return;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the file that was locked: the name was not taken again.
        struct stat opened {
        }, now{};
        if (::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &now) == 0 &&
            opened.st_dev == now.st_dev && opened.st_ino == now.st_ino)
            ::unlink(name.constData());
    }
    ::close(fd); // lets go of the lock
#else
    // Elsewhere a file open in a running save cannot be removed.
    QFile::remove(path);
#endif
}

// The file a write of `path` lands in, as an absolute path: the temporary
// names made from it are those that removeStaleOf finds.
QString absoluteTarget(const QString& path) {
    const QFileInfo info(resolveTarget(path));
    return info.absolutePath() + u'/' + info.fileName();
}

// Removes the stale temporary files of `target`, an absoluteTarget.
void removeStaleOf(const QString& target) {
    const QFileInfo info(target);
    const QString dir = info.absolutePath(), name = info.fileName();
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString entry = it.fileName();
        if (entry.size() > name.size() && entry.startsWith(name) && savingTargetName(entry) == name)
            removeIfStale(dir + u'/' + entry);
    }
}

// Holds a new temporary file of a save: created under a unique name, locked,
// and known to this process's other saves, until it is renamed or removed.
class Temporary {
public:
    ~Temporary() {
        if (!m_path.isEmpty()) liveTemporaries().drop(m_path);
    }
    // Creates the file; on failure says why in `why`.
    bool create(const QString& target, QString& why) {
        const QString prefix = savingFilePrefix(target);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString path = prefix + uniqueSuffix();
            // Known before the file exists, so no save of this process takes it
            // for stale in between.
            liveTemporaries().add(path);
            file.setFileName(path);
            // NewOnly: a name that exists already, a link included, is
            // never opened.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
                liveTemporaries().drop(path);
                const QFileInfo there(path);
                if (there.exists() || there.isSymLink()) continue; // taken: another name
                why = file.errorString();
                return false;
            }
            if (!lock()) {
                // Another process is removing it as stale: it goes with them.
                file.close();
                liveTemporaries().drop(path);
                continue;
            }
            m_path = path;
            return true;
        }
        why = QStringLiteral("no free name for a temporary file");
        return false;
    }
    const QString& path() const { return m_path; }
    // The file is gone or renamed: it is no longer this process's to guard.
    void release() {
        if (!m_path.isEmpty()) liveTemporaries().drop(m_path);
        m_path.clear();
    }

    QFile file;

private:
    // Locks the new file; false when a removal of stale files in another
    // process got to it between its creation and the lock.
    bool lock() {
#ifdef Q_OS_UNIX
        const int fd = file.handle();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK && errno != EINTR;
        struct stat st {};
        return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
#else
        return true;
#endif
    }

    QString m_path;
};

} // namespace

QString savingFilePrefix(const QString& path) {
    return path + kSaving;
}

QString savingTargetName(const QString& fileName) {
    if (fileName.endsWith(kSaving)) return fileName.chopped(kSaving.size());
    const qsizetype at = fileName.lastIndexOf(kSaving);
    if (at <= 0 || fileName.size() != at + kSaving.size() + 1 + kSuffixLetters ||
        fileName[at + kSaving.size()] != u'-')
        return QString();
    for (qsizetype i = at + kSaving.size() + 1; i < fileName.size(); ++i) {
        const char16_t c = fileName[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return QString();
    }
    return fileName.left(at);
}

void removeStaleSavingFiles(const QString& path) {
    removeStaleOf(absoluteTarget(path));
}

namespace {

// Writes `data` to `target`, an absolute path; failures name `path`.
Status writeTo(const QString& target, const QString& path, const QByteArray& data, bool ownFile) {
    // Temporary files of saves that were killed go first.
    removeStaleOf(target);

    Temporary temporary;
    QString why;
    if (!temporary.create(target, why)) return writeFailed(path, why);
    QFile& file = temporary.file;
    const QString temp = temporary.path();

    auto abandon = [&](const QString& reason) {
        file.close();
        QFile::remove(temp);
        temporary.release();
        return writeFailed(path, reason);
    };

    // Unbuffered: each write reaches the system at once and reports its own
    // failure, so nothing is left to fail silently when the file is closed.
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return abandon(file.error() != QFileDevice::NoError
                               ? file.errorString()
                               : QStringLiteral("the disk took no more data"));
        done += n;
    }
    if (!file.flush()) return abandon(file.errorString());
#ifdef Q_OS_UNIX
    // The data reaches the disk before the rename makes it the file.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return abandon(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    if (QFileInfo(temp).size() != data.size())
        return abandon(QStringLiteral("the file was written short"));
    if (QFileInfo::exists(target)) QFile::setPermissions(temp, QFile::permissions(target));
    // A file of the program's own: whatever took its place since the check
    // is not written through. A rename replaces a link, never its target,
    // and fails on a folder.
    if (ownFile) {
        if (const QString why = ownFilePlaceReason(target); !why.isEmpty()) return abandon(why);
    }

    // Renamed while still open and locked, so that no removal of stale files
    // can take it in between; the lock goes with the close.
    std::error_code ec;
    std::filesystem::rename(fsPath(temp), fsPath(target), ec);
    if (ec) return abandon(QString::fromStdString(ec.message()));
    temporary.release();
    file.close();
    // The data is on disk already; a close that fails changes nothing.
    return Status::success();
}

} // namespace

Status writeFileAtomically(const QString& path, const QByteArray& data) {
    return writeTo(absoluteTarget(path), path, data, false);
}

Status writeOwnFileAtomically(const QString& path, const QByteArray& data) {
    const QFileInfo info(path);
    const QString target = info.absolutePath() + u'/' + info.fileName();
    if (info.fileName().isEmpty() || info.fileName() == QLatin1String(".") ||
        info.fileName() == QLatin1String(".."))
        return writeFailed(path, QStringLiteral("does not name a file"));
    if (const QString why = ownFilePlaceReason(target); !why.isEmpty())
        return writeFailed(path, why);
    return writeTo(target, path, data, true);
}

} // namespace varno

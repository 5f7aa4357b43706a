#include "io/atomicwrite.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace varno {

namespace {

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

} // namespace

QString savingFileName(const QString& path) {
    return path + QStringLiteral(".saving");
}

Status writeFileAtomically(const QString& path, const QByteArray& data) {
    const QString target = resolveTarget(path);
    const QString temp = savingFileName(target);

    // A temporary file left by an earlier save that was killed goes first; a
    // link planted under that name is removed, never followed (NewOnly).
    if (QFileInfo(temp).exists() || QFileInfo(temp).isSymLink()) QFile::remove(temp);

    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return writeFailed(path, file.errorString());

    auto abandon = [&](const QString& why) {
        file.close();
        QFile::remove(temp);
        return writeFailed(path, why);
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
    file.close();
    if (file.error() != QFileDevice::NoError) return abandon(file.errorString());
    if (QFileInfo(temp).size() != data.size())
        return abandon(QStringLiteral("the file was written short"));

    if (QFileInfo::exists(target)) QFile::setPermissions(temp, QFile::permissions(target));

    std::error_code ec;
    std::filesystem::rename(fsPath(temp), fsPath(target), ec);
    if (ec) {
        QFile::remove(temp);
        return writeFailed(path, QString::fromStdString(ec.message()));
    }
    return Status::success();
}

} // namespace varno

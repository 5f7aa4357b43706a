/*
 * Finds a game's data folder and builds paths inside it, and tells whether a path names a regular
 * file. A game folder is one that has every subfolder in kGameFolderParts; gameFolderOf climbs up
 * from a path until it finds one. pathInFolder matches a name without regard to case when the
 * exact name is missing. notAFileReason follows links and ownFilePlaceReason does not; both give
 * an empty string for a regular file, and ownFilePlaceReason also gives one for a missing path, so
 * that the write of a program's own file refuses a link, a folder or a special file in its place.
 */
#include "core/io/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace varno {

namespace {

// Each of these must exist as a folder; gameFolderSubFolders lists them in this order.
const char* const kGameFolderParts[] = {sub::maps, sub::enties, sub::inos, sub::tileSets,
                                        sub::spriteSets};

} // namespace

bool isGameFolder(const QString& dir) {
    // Without this, dataPath would turn "" into "/" plus the subfolder and look at the root.
    if (dir.isEmpty()) return false;
    for (const char* part : kGameFolderParts)
        if (!QFileInfo(dataPath(dir, part)).isDir()) return false;
    return true;
}

QString gameFolderSubFolders() {
    QStringList parts;
    for (const char* part : kGameFolderParts)
        parts << QLatin1String(part);
    const QString last = parts.takeLast();
    // For example, parts a, b and c give "a, b and c".
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString gameFolderOf(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    // A file starts the search from its own folder; cleanPath removes trailing slashes and ".."
    // parts.
    QString dir = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    for (;;) {
        if (isGameFolder(dir)) return dir;
        const QString up = QFileInfo(dir).path();
        // At the root, path() gives the same string back, which ends the climb.
        if (up == dir || up.isEmpty()) return {};
        dir = up;
    }
}

QString dataPath(const QString& appDir, const char* subPath) {
    QString dir = appDir;
    // Adds a slash so that "game" and "game/" give the same result; the overload that takes a name
    // appends it with no separator of its own.
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir + QLatin1String(subPath);
}

QString pathInFolder(const QString& dir, const QString& name) {
    const QDir folder(dir);
    const QString exact = folder.filePath(name);
    // An empty name gives the folder itself, and an exact match wins even when other files differ
    // from it only in case.
    if (name.isEmpty() || QFileInfo::exists(exact)) return exact;
    // The first by name, so that two names differing only in case give the
    // same choice every time. The entries are looked at as they come: a
    // sorted list of them (QDir::entryList) takes several times as long.
    QString chosen;
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString entry = it.fileName();
        // The comparison is in UTF-16 code-unit order: "Tile.bmp" and "tile.bmp" both match
        // "TILE.BMP", and "Tile.bmp" wins because 'T' comes before 't'.
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (chosen.isEmpty() || entry < chosen))
            chosen = entry;
    }
    // With no match, the exact path is returned even though it does not exist, so opening it fails
    // under the name that was asked for.
    return chosen.isEmpty() ? exact : folder.filePath(chosen);
}

QString dataPath(const QString& appDir, const char* subPath, const QString& name) {
    return dataPath(appDir, subPath) + name;
}

QString fileNamePart(const QString& path) {
    // Either separator counts; when there is none, -1 + 1 gives 0 and the whole path is returned.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool isBareName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

} // namespace varno

namespace varno {

namespace {

#ifdef Q_OS_UNIX
// Only a regular file gives an empty reason; every other kind gets a reason of its own.
QString kindReason(mode_t mode) {
    if (S_ISREG(mode)) return QString();
    if (S_ISDIR(mode)) return QStringLiteral("is a folder, not a file");
    if (S_ISFIFO(mode)) return QStringLiteral("is a pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("is a device, not a file");
    if (S_ISSOCK(mode)) return QStringLiteral("is a socket, not a file");
    if (S_ISLNK(mode)) return QStringLiteral("is a symbolic link, which is never followed here");
    return QStringLiteral("is not a regular file");
}
#endif

} // namespace

QString notAFileReason(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    // stat follows links, so a link to a regular file passes and a dangling link reads as not
    // found.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("file not found");
    return kindReason(st.st_mode);
#else
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("file not found");
    if (info.isDir()) return QStringLiteral("is a folder, not a file");
    return info.isFile() ? QString() : QStringLiteral("is not a regular file");
#endif
}

QString ownFilePlaceReason(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    // With lstat a link is reported as a link. A missing path, or any other lstat failure, gives
    // an empty reason, which lets a new file be created there.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return kindReason(st.st_mode);
#else
    const QFileInfo info(path);
    // The link test comes first because exists() follows the link, so a dangling link would
    // otherwise read as missing.
    if (info.isSymLink()) return QStringLiteral("is a symbolic link, which is never followed here");
    if (!info.exists()) return QString();
    if (info.isDir()) return QStringLiteral("is a folder, not a file");
    return info.isFile() ? QString() : QStringLiteral("is not a regular file");
#endif
}

} // namespace varno

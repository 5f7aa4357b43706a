#include "core/io/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace varno {

QString resolveAppDir() {
    const QString env = qEnvironmentVariable("VARNO_APPDIR");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataPath(const QString& appDir, const char* subPath) {
    QString dir = appDir;
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir + QLatin1String(subPath);
}

QString pathInFolder(const QString& dir, const QString& name) {
    const QDir folder(dir);
    const QString exact = folder.filePath(name);
    if (name.isEmpty() || QFileInfo::exists(exact)) return exact;
    // Sorted by name, so that two names differing only in case give the same
    // choice every time.
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
    return exact;
}

QString dataPath(const QString& appDir, const char* subPath, const QString& name) {
    return dataPath(appDir, subPath) + name;
}

QString fileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool isBareName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

} // namespace varno

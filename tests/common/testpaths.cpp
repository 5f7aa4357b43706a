// Where the test programs find the source tree's data and the build's
// programs: from the variables CTest sets, else from the program's folder.

#include "testpaths.h"

#include <QDir>
#include <QFileInfo>

namespace varno::test {

namespace {

// The folder above `start` (or `start` itself) that holds `rel`.
QString findAbove(const QString& start, const QString& rel) {
    QDir dir(start);
    do {
        if (QFileInfo::exists(dir.filePath(rel))) return dir.filePath(rel);
    } while (dir.cdUp());
    return QString();
}

QString programFolder() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString fromEnvOrAbove(const char* variable, const QString& rel) {
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty()) return set;
    const QString found = findAbove(programFolder(), rel);
    if (found.isEmpty())
        qFatal("%s is not set and no %s was found above %s", variable, qPrintable(rel),
               qPrintable(programFolder()));
    return found;
}

} // namespace

QString sampleGame() {
    return fromEnvOrAbove("VARNO_SAMPLE_GAME", QStringLiteral("data/sample-game"));
}

QString testData() {
    return fromEnvOrAbove("VARNO_TEST_DATA", QStringLiteral("tests/data"));
}

QString buildProgram(const char* variable, const char* name) {
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty()) return set;
    return QDir(programFolder()).filePath(QStringLiteral("../") + QLatin1String(name));
}

} // namespace varno::test

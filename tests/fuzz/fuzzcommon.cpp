#include "fuzzcommon.h"
#include "core/tiles/tileset.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace varno::fuzz {

namespace {

struct Named {
    const char* name;
    Target target;
};

std::vector<Named>& targets() {
    static std::vector<Named> all;
    return all;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TargetRegistration::TargetRegistration(const char* name, Target target) {
    targets().push_back({name, target});
}

Target target(const char* name) {
    for (const Named& t : targets())
        if (std::strcmp(t.name, name) == 0) return t.target;
    return nullptr;
}

QStringList targetNames() {
    QStringList names;
    for (const Named& t : targets())
        names << QString::fromLatin1(t.name);
    return names;
}

const QString& appDir() {
    // Map drawing needs fonts and a platform; none is shown.
    static const bool app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(app);
    // Removed when the process ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString from = varno::test::sampleGame();
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            const QString to = dir.filePath(QDir(from).relativeFilePath(src));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(src, to);
        }
        return dir.path();
    }();
    return path;
}

QString putInput(const QString& rel, const uint8_t* data, size_t size) {
    const QString path = appDir() + QLatin1Char('/') + rel;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        finding("cannot write the input file", path);
    return path;
}

void finding(const char* what, const QString& detail) {
    std::fprintf(stderr, "FINDING: %s %s\n", what, qPrintable(detail));
    std::abort();
}

void roundTrip(FileKind kind, const QString& rel, const uint8_t* data, size_t size) {
    LoadedFile first;
    first.kind = kind;
    first.path = putInput(rel, data, size);
    loadFile(first, appDir(), QString());
    if (!first.ok()) return;

    // Saved beside the input; the kind travels with the record, not the name.
    const QString out = first.path + QStringLiteral(".back");
    const QString firstOut = first.path + QStringLiteral(".again");
    Status st = saveFile(first, out);
    // A writer may refuse, with its reason, what its file cannot carry (a
    // double quote inside a text read as a bare value): the old file stays
    // and the user is told. Anything else is a finding.
    if (!st && st.kind == ErrorKind::Format) return;
    if (!st) finding("a file that read does not save", st.describe());
    const QByteArray saved = bytesOf(out);

    LoadedFile second;
    second.kind = kind;
    second.path = out;
    loadFile(second, appDir(), QString());
    if (!second.ok())
        finding("a saved file does not read back", second.problems.first().describe());
    st = saveFile(second, firstOut);
    if (!st) finding("a file read back does not save", st.describe());
    if (bytesOf(firstOut) != saved) finding("saving what was read back gives other bytes");
    if (kind == FileKind::TileSet) {
        // The tiles and the listed groups, which its dump shows, compared
        // as they are: a set of thousands of groups makes no JSON of them.
        const TileLibrary &a = first.state.tileLib, &b = second.state.tileLib;
        if (a.tiles != b.tiles || a.listedGroups() != b.listedGroups())
            finding("the file read back holds other content");
    } else if (kind != FileKind::Map && dumpFile(first) != dumpFile(second)) {
        finding("the file read back holds other content");
    }
    QFile::remove(firstOut);
}

} // namespace varno::fuzz

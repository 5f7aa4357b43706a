// Feeds files to a fuzz target without libFuzzer: `fuzz_replay TARGET PATH...`,
// where each path is a file or a folder of files (the seed corpus), each file
// one input. The normal build runs every target over its corpus this way, so
// every landing checks them.

#include "fuzzcommon.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

namespace {

int feed(varno::fuzz::Target target, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = f.readAll();
    std::printf("%s (%lld bytes)\n", qPrintable(path), qint64(bytes.size()));
    std::fflush(stdout);
    target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const varno::fuzz::Target target = argc > 1 ? varno::fuzz::target(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET PATH...; the targets: %s\n",
                     qPrintable(varno::fuzz::targetNames().join(QLatin1Char(' '))));
        return 2;
    }
    int failures = 0, inputs = 0;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QStringList files;
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            files.sort();
            for (const QString& file : files) {
                failures += feed(target, file);
                ++inputs;
            }
        } else {
            failures += feed(target, arg);
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return failures == 0 && inputs > 0 ? 0 : 1;
}

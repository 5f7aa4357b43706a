#include "cli/tool.h"

#include "cli/maprender.h"
#include "cli/refcheck.h"
#include "cli/samplegame.h"
#include "cli/toolfiles.h"
#include "io/atomicwrite.h"
#include "io/paths.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <memory>

namespace varno {

namespace {

const char* kUsage =
    "usage: varno-tool [--appdir DIR] [--entie-set FILE] [--kind KIND] COMMAND ...\n"
    "  check FILE...            read each file (.map .gef .tsf .ssf .ino prefabs.dat) and\n"
    "                           print every problem as FILE:LINE: what was expected, also\n"
    "                           what a file names that its sets lack\n"
    "  dump FILE                print the file's content as JSON\n"
    "  resave FILE OUT          read FILE and write it again to OUT\n"
    "  render MAP OUT.png [--zoom N]\n"
    "                           draw the whole map, tiles and objects, to a PNG (zoom 2..100, default 16)\n"
    "  make-sample DIR          write the sample game into DIR\n"
    "The game folder is --appdir, else VARNO_APPDIR, else the folder above the file's own\n"
    "sub-folder (maps/, gameenties/, ...). A prefab store reads the entie set given with\n"
    "--entie-set, else the only one in the game folder. --kind map|gef|tsf|ssf|ino|prefabs\n"
    "reads every file as that kind, whatever its name (a map saved as \"MyFirstMap\").\n";

struct Options {
    QString appDir;
    QString entieSet;
    FileKind kind = FileKind::Unknown; // Unknown: told by each file's name
    int zoom = 16;
    QStringList rest;
};

std::unique_ptr<LoadedFile> load(const QString& path, const Options& opt)
{
    auto file = std::make_unique<LoadedFile>();
    file->path = path;
    file->kind = opt.kind != FileKind::Unknown ? opt.kind : fileKindOf(path);
    QString appDir = opt.appDir;
    if (appDir.isEmpty()) appDir = qEnvironmentVariable("VARNO_APPDIR");
    if (appDir.isEmpty()) appDir = guessAppDir(path, file->kind);
    loadFile(*file, appDir, opt.entieSet);
    return file;
}

int reportProblems(const LoadedFile& file, QTextStream& err)
{
    for (const Status& s : file.problems) err << problemLine(s) << "\n";
    return file.ok() ? 0 : 1;
}

// Reads the options into `opt`; the command and its arguments go to
// opt.rest. Returns -1 to go on, else the exit status (--help, a bad option).
int readOptions(const QStringList& args, Options& opt, QTextStream& out, QTextStream& err)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kUsage;
            return 0;
        }
        if (a == QLatin1String("--appdir") || a == QLatin1String("--entie-set") ||
            a == QLatin1String("--zoom") || a == QLatin1String("--kind")) {
            if (i + 1 >= args.size()) {
                err << "varno-tool: " << a << " needs a value\n" << kUsage;
                return 2;
            }
            const QString value = args[++i];
            if (a == QLatin1String("--appdir")) opt.appDir = value;
            else if (a == QLatin1String("--entie-set")) opt.entieSet = value;
            else if (a == QLatin1String("--kind")) {
                opt.kind = fileKindNamed(value);
                if (opt.kind == FileKind::Unknown) {
                    err << "varno-tool: --kind is one of map, gef, tsf, ssf, ino, prefabs\n";
                    return 2;
                }
            } else {
                bool ok = false;
                opt.zoom = value.toInt(&ok);
                if (!ok) {
                    err << "varno-tool: --zoom needs a number\n";
                    return 2;
                }
            }
            continue;
        }
        opt.rest << a;
    }
    return -1;
}

} // namespace

bool toolNeedsGui(const QStringList& args)
{
    Options opt;
    QString ignored;
    QTextStream quiet(&ignored);
    return readOptions(args, opt, quiet, quiet) < 0 && opt.rest.value(0) == QLatin1String("render");
}

int runTool(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Options opt;
    if (const int status = readOptions(args, opt, out, err); status >= 0) return status;
    if (opt.rest.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString command = opt.rest.takeFirst();
    auto usage = [&](const char* what) {
        err << "varno-tool: " << what << "\n" << kUsage;
        return 2;
    };

    if (command == QLatin1String("check")) {
        if (opt.rest.isEmpty()) return usage("check needs at least one file");
        int status = 0;
        for (const QString& path : opt.rest) {
            auto file = load(path, opt);
            checkReferences(*file);
            status |= reportProblems(*file, err);
        }
        return status;
    }
    if (command == QLatin1String("dump")) {
        if (opt.rest.size() != 1) return usage("dump takes one file");
        auto file = load(opt.rest[0], opt);
        if (reportProblems(*file, err)) return 1;
        out << QString::fromUtf8(QJsonDocument(dumpFile(*file)).toJson(QJsonDocument::Indented));
        return 0;
    }
    if (command == QLatin1String("resave")) {
        if (opt.rest.size() != 2) return usage("resave takes a file and an output file");
        auto file = load(opt.rest[0], opt);
        if (reportProblems(*file, err)) return 1;
        const Status st = saveFile(*file, opt.rest[1]);
        if (!st) {
            err << problemLine(st) << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("render")) {
        if (opt.rest.size() != 2) return usage("render takes a map and an output PNG");
        auto file = load(opt.rest[0], opt);
        if (file->kind != FileKind::Map) return usage("render draws .map files");
        if (reportProblems(*file, err)) return 1;
        QImage image;
        Status st = renderMap(file->doc, file->state, opt.zoom, QGuiApplication::font(), image);
        if (st) st = writeImageAtomically(image, opt.rest[1], "PNG");
        if (!st) {
            err << "varno-tool: " << st.describe() << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("make-sample")) {
        if (opt.rest.size() != 1) return usage("make-sample takes a folder");
        const Status st = writeSampleGame(opt.rest[0]);
        if (!st) {
            err << problemLine(st) << "\n";
            return 1;
        }
        return 0;
    }
    return usage("unknown command");
}

} // namespace varno

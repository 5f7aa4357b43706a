#include "cli/tooltiled.h"

#include "cli/toolargs.h"
#include "cli/toolfiles.h"
#include "core/io/atomicwrite.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/map/mapcontent.h"
#include "core/map/mapfile.h"
#include "core/tmx/tiledmap.h"
#include "core/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace varno {

namespace {

// The map's tile set as Tiled names it: each picture by its path from the
// folder of `outPath`, the cell size the first picture's.
TiledTileSet tiledTiles(const Workspace& ws, const QString& outPath) {
    TiledTileSet set;
    set.name = QFileInfo(ws.tileSet).completeBaseName();
    const QDir outDir(QFileInfo(outPath).absolutePath());
    const QString bitmaps = dataPath(ws.appDir, sub::tiles);
    const TileLibrary& lib = ws.tileLib;
    set.tiles.resize(lib.tiles.size());
    for (size_t i = 0; i < lib.tiles.size() && i < lib.tilePics.size(); ++i) {
        const QImage& pic = lib.tilePics[i];
        if (pic.isNull()) continue;
        TiledTile& t = set.tiles[i];
        const QString file = QFileInfo(pathInFolder(bitmaps, lib.tiles[i].file)).absoluteFilePath();
        t.image = outDir.relativeFilePath(file);
        t.width = pic.width();
        t.height = pic.height();
        if (set.tileWidth == 0) {
            set.tileWidth = t.width;
            set.tileHeight = t.height;
        }
    }
    return set;
}

int exportMap(const ToolOptions& opt, QTextStream& err) {
    const QString& mapPath = opt.rest[1];
    const QString& outPath = opt.rest[2];
    LoadedFile file;
    file.path = mapPath;
    file.kind = opt.kindOf(mapPath);
    if (const QString appDir = toolAppDir(opt, mapPath, FileKind::Map); !appDir.isEmpty())
        loadFile(file, appDir, QString());
    else
        file.problems << noGameFolder(mapPath);
    for (const Status& s : file.problems)
        err << problemLine(s) << "\n";
    if (!file.ok()) return 1;
    TiledFormat format = TiledFormat::Tmx;
    tiledFormatOf(outPath, format);
    const Workspace& ws = file.state;
    QByteArray bytes;
    Status st = tiledMapBytes(file.doc, {ws.entiesSet, ws.tileSet, ws.spriteSet, ws.inoSet},
                              ws.entieLib, tiledTiles(ws, outPath), format, bytes);
    if (!st) {
        st.file = mapPath;
        err << problemLine(st) << "\n";
        return 2;
    }
    if (st = writeFileAtomically(outPath, bytes); !st) {
        err << problemLine(st) << "\n";
        return 1;
    }
    return 0;
}

// One of the four sets an imported map names.
struct SetChoice {
    const char* option;
    const char* property;
    const char* folder;
    const char* pattern;
    const QString& given;
};

int importMap(const ToolOptions& opt, QTextStream& err) {
    const QString& inPath = opt.rest[1];
    const QString& outPath = opt.rest[2];
    const QString appDir = toolAppDir(opt, outPath, FileKind::Map, false);
    if (appDir.isEmpty()) {
        err << problemLine(noGameFolder(outPath)) << "\n";
        return 1;
    }
    const SetChoice choices[4] = {
        {"--entie-set", tiled::entieSet, sub::enties, "*.gef", opt.entieSet},
        {"--tile-set", tiled::tileSet, sub::tileSets, "*.tsf", opt.tileSet},
        {"--sprite-set", tiled::spriteSet, sub::spriteSets, "*.ssf", opt.spriteSet},
        {"--ino-set", tiled::inoSet, sub::inos, "*.ino", opt.inoSet}};
    for (const SetChoice& c : choices)
        if (!c.given.isEmpty() && !isBareName(c.given)) {
            err << "varno-tool: " << c.option << ": import takes the file name of a set in the "
                << "game folder's " << c.folder << ", found \"" << escapedText(c.given) << "\"\n";
            return 2;
        }

    TiledFormat format = TiledFormat::Tmx;
    tiledFormatOf(inPath, format);
    TiledMapIn in;
    if (Status st = readTiledMapFile(inPath, format, in); !st) {
        err << problemLine(st) << "\n";
        return st.kind == ErrorKind::FileNotFound ? 1 : 2;
    }

    // Each set: the option, else the map's property (empty when the map
    // names none), else the only one of the game folder; a set named has
    // to be there.
    Workspace ws;
    ws.appDir = appDir;
    QString* const names[4] = {&ws.entiesSet, &ws.tileSet, &ws.spriteSet, &ws.inoSet};
    const QString* const fromMap[4] = {&in.names.entiesSet, &in.names.tileSet, &in.names.spriteSet,
                                       &in.names.inoSet};
    for (int i = 0; i < 4; ++i) {
        const SetChoice& c = choices[i];
        const QDir dir(dataPath(appDir, c.folder));
        QString name = !c.given.isEmpty() ? c.given : *fromMap[i];
        if (name.isEmpty() && in.gives(i)) continue;
        if (name.isEmpty()) {
            const QStringList only = dir.entryList({QLatin1String(c.pattern)}, QDir::Files);
            if (only.size() != 1) {
                err << escapedText(inPath) << ": the map names no set for " << c.option
                    << " (the property " << c.property << "), and the game folder's " << c.folder
                    << " holds " << (only.isEmpty() ? "none" : "several") << ": give " << c.option
                    << " NAME\n";
                return 2;
            }
            name = only.first();
        }
        if (!QFileInfo(pathInFolder(dir.path(), name)).isFile()) {
            err << escapedText(dir.filePath(name)) << ": file not found (the set that " << c.option
                << " names)\n";
            return 1;
        }
        *names[i] = name;
    }
    // A map that names no entie set has no objects that read.
    if (Status st = ws.entiesSet.isEmpty()
                        ? Status::success()
                        : readEntieSet(pathInFolder(dataPath(appDir, sub::enties), ws.entiesSet),
                                       ws.entieLib);
        !st) {
        err << problemLine(st) << "\n";
        return 1;
    }
    MapContent doc;
    if (Status st = tiledToMap(in, ws.entieLib, doc); !st) {
        err << problemLine(st) << "\n";
        return 2;
    }
    if (Status st = savemap(doc, ws, outPath); !st) {
        err << problemLine(st) << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int runTiledCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    ToolOptions opt;
    {
        QString ignored;
        QTextStream quiet(&ignored);
        if (readToolOptions(args, opt, quiet, quiet) >= 0) return -1;
    }
    const QString command = opt.rest.value(0);
    if (command != QLatin1String("export") && command != QLatin1String("import")) return -1;
    Q_UNUSED(out);
    auto usage = [&](const char* what) {
        err << "varno-tool: " << what << "\n" << kToolUsage;
        return 2;
    };
    TiledFormat format = TiledFormat::Tmx;
    if (command == QLatin1String("export")) {
        if (opt.rest.size() != 3)
            return usage("export takes a map and an output .tmx or .tmj file");
        if (opt.kindOf(opt.rest[1]) != FileKind::Map) return usage("export reads .map files");
        if (!tiledFormatOf(opt.rest[2], format)) return usage("export writes .tmx or .tmj files");
        return exportMap(opt, err);
    }
    if (opt.rest.size() != 3) return usage("import takes a .tmx or .tmj file and an output map");
    if (!tiledFormatOf(opt.rest[1], format)) return usage("import reads .tmx or .tmj files");
    if (opt.kindOf(opt.rest[2]) != FileKind::Map) return usage("import writes .map files");
    return importMap(opt, err);
}

} // namespace varno

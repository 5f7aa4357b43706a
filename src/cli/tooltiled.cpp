/*
 * Converts maps to and from Tiled's TMX and TMJ formats for the export and import commands. Export
 * loads the map with the tool's loader, lays out its tile set as Tiled tiles with picture paths
 * relative to the output, and writes the bytes atomically. Import checks its options, reads the
 * Tiled file and its tile sets, resolves the four set names, maps the cells to tiles (matching,
 * exporting or cutting a new tile set), builds the map and writes any new pictures, the new set
 * and the map last, removing what it wrote if a later write fails. Exit codes are 0 on success, 1
 * for files that cannot be read or written, 2 for refused input.
 */
#include "cli/tooltiled.h"

#include "cli/tiledtiles.h"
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
#include <QFile>
#include <QFileInfo>

namespace varno {

namespace {

// The map's tile set as Tiled names it: each picture by its path from the
// folder of `outPath`, the cell size the first picture's.
TiledTileSet tiledTiles(const Workspace& ws, const QString& outPath) {
    // The set's name is the tile set's file name without its extensions.
    TiledTileSet set;
    set.name = QFileInfo(ws.tileSet).completeBaseName();
    const QDir outDir(QFileInfo(outPath).absolutePath());
    const QString bitmaps = dataPath(ws.appDir, sub::tiles);
    const TileLibrary& lib = ws.tileLib;
    set.tiles.resize(lib.tiles.size());
    // The tile list keeps one entry per library tile so that indexes stay tile numbers; a tile
    // without a picture keeps a default entry.
    for (size_t i = 0; i < lib.tiles.size() && i < lib.tilePics.size(); ++i) {
        const QImage& pic = lib.tilePics[i];
        if (pic.isNull()) continue;
        TiledTile& t = set.tiles[i];
        // The path is made absolute first so that relativeFilePath gives a path from the output's
        // folder, as Tiled resolves it.
        const QString file = QFileInfo(pathInFolder(bitmaps, lib.tiles[i].file)).absoluteFilePath();
        t.image = outDir.relativeFilePath(file);
        t.width = pic.width();
        t.height = pic.height();
        // The cell size comes from the first tile that has a picture; later tiles keep their own
        // width and height.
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
    // A map whose game folder cannot be found gets one problem in place of being loaded, and that
    // problem is printed like any load problem.
    if (const QString appDir = toolAppDir(opt, mapPath, FileKind::Map); !appDir.isEmpty())
        loadFile(file, appDir, QString());
    else
        file.problems << noGameFolder(mapPath);
    for (const Status& s : file.problems)
        err << problemLine(s) << "\n";
    if (!file.ok()) return 1;
    TiledFormat format = TiledFormat::Tmx;
    // The format was checked by runTiledCommand, so the result is not tested again here.
    tiledFormatOf(outPath, format);
    const Workspace& ws = file.state;
    QByteArray bytes;
    Status st = tiledMapBytes(file.doc, {ws.entiesSet, ws.tileSet, ws.spriteSet, ws.inoSet},
                              ws.entieLib, tiledTiles(ws, outPath), format, bytes);
    // Conversion failures get the map's path so that the printed line names the input, and exit
    // with 2 as refused input.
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
    // The command-line option that names this set, used in messages.
    const char* option;
    // The Tiled map property that can name the set.
    const char* property;
    // The game-data subfolder holding sets of this kind.
    const char* folder;
    // File pattern used when the folder's only set is taken.
    const char* pattern;
    // A reference to the option's value, so a SetChoice must not outlive the options it was made
    // from.
    const QString& given;
};

// The warnings of what the map cannot carry, a line a kind, the first
// place of each; true when there were any.
bool printLosses(const TiledMapIn& in, bool strict, QTextStream& err) {
    bool any = false;
    for (int k = 0; k < TiledMapIn::LossKinds; ++k) {
        const TiledMapIn::Lost& lost = in.lost[k];
        if (lost.count == 0) continue;
        any = true;
        // Under --strict the line carries no "warning: " prefix, as the loss then fails the
        // import.
        const QString what = QStringLiteral("%1%2 %3, which the map cannot carry (the first here)")
                                 .arg(QLatin1String(strict ? "" : "warning: "))
                                 .arg(lost.count)
                                 .arg(tiledLossText(TiledMapIn::Loss(k)));
        // refuse() places the message at the first lost item, giving a problem line with the
        // input's file and place.
        err << problemLine(in.refuse(lost.first, what)) << "\n";
    }
    return any;
}

int importMap(const ToolOptions& opt, QTextStream& out, QTextStream& err) {
    const QString& inPath = opt.rest[1];
    const QString& outPath = opt.rest[2];
    // The game folder is found from the output map, since the imported map's sets must lie in it.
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
    // Set names are checked before any file is read, so a path given as a set name fails with 2
    // and no work done.
    for (const SetChoice& c : choices)
        if (!c.given.isEmpty() && !isBareName(c.given)) {
            err << "varno-tool: " << c.option << ": import takes the file name of a set in the "
                << "game folder's " << c.folder << ", found \"" << escapedText(c.given) << "\"\n";
            return 2;
        }
    const bool newSet = !opt.newTileSet.isEmpty();
    if (newSet && (!isBareName(opt.newTileSet) ||
                   !opt.newTileSet.endsWith(QLatin1String(".tsf"), Qt::CaseInsensitive))) {
        err << "varno-tool: --new-tile-set takes the file name of a new .tsf in the game "
            << "folder's " << sub::tileSets << ", found \"" << escapedText(opt.newTileSet)
            << "\"\n";
        return 2;
    }
    // A new tile set replaces the choice of tile set, so --match-tiles and --tile-set are refused
    // with it.
    if (newSet && (opt.matchTiles || !opt.tileSet.isEmpty())) {
        err << "varno-tool: --new-tile-set makes the map's tile set: it goes with neither "
            << (opt.matchTiles ? "--match-tiles" : "--tile-set") << "\n";
        return 2;
    }
    if (opt.flatten && !opt.layer.isEmpty()) {
        err << "varno-tool: --layer takes one layer, --flatten all visible ones: give one\n";
        return 2;
    }
    TiledImportOptions how;
    how.emptyTile = opt.emptyTile;
    how.layer = opt.layer;
    how.flatten = opt.flatten;
    how.skipUnknown = opt.skipUnknown;
    for (const QString& m : opt.entieFor) {
        const qsizetype eq = m.indexOf(u'=');
        // Each value is split at its first '=': "Door=Gate" gives the key "Door" and the value
        // "Gate".
        how.entieFor.insert(m.left(eq), m.mid(eq + 1));
    }

    TiledFormat format = TiledFormat::Tmx;
    tiledFormatOf(inPath, format);
    TiledMapIn in;
    if (Status st = readTiledMapFile(inPath, format, in); !st) {
        err << problemLine(st) << "\n";
        // A missing file exits with 1 and any other read failure with 2, a rule repeated for the
        // tile-set step below.
        return st.kind == ErrorKind::FileNotFound ? 1 : 2;
    }
    // Tile sets referenced by the Tiled file are read relative to its own folder.
    if (Status st = resolveTiledTileSets(in, QFileInfo(inPath).absolutePath()); !st) {
        err << problemLine(st) << "\n";
        return st.kind == ErrorKind::FileNotFound ? 1 : 2;
    }

    // Each set: the option, else the map's property (empty when the map
    // names none), else the only one of the game folder; a set named has
    // to be there. A new tile set is the one the map names.
    Workspace ws;
    ws.appDir = appDir;
    QString* const names[4] = {&ws.entiesSet, &ws.tileSet, &ws.spriteSet, &ws.inoSet};
    const QString* const fromMap[4] = {&in.names.entiesSet, &in.names.tileSet, &in.names.spriteSet,
                                       &in.names.inoSet};
    for (int i = 0; i < 4; ++i) {
        const SetChoice& c = choices[i];
        const QDir dir(dataPath(appDir, c.folder));
        // Index 1 is the tile set; a new one must not exist yet and is named without being read,
        // since import creates it.
        if (i == 1 && newSet) {
            if (QFileInfo::exists(pathInFolder(dir.path(), opt.newTileSet))) {
                err << escapedText(dir.filePath(opt.newTileSet))
                    << ": --new-tile-set names a tile set that is there already: give a new "
                       "name\n";
                return 2;
            }
            ws.tileSet = opt.newTileSet;
            continue;
        }
        QString name = !c.given.isEmpty() ? c.given : *fromMap[i];
        // With no name from the option or the map, a set for which in.gives(i) holds is left
        // unnamed.
        if (name.isEmpty() && in.gives(i)) continue;
        if (name.isEmpty()) {
            // The folder's only file of the set's pattern is taken; none or several is refused
            // with 2 and a request for the option.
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
        // A set named by the option, the map or the folder must exist as a file, else exit 1.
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

    // The cells, then the tiles they use, then the map.
    std::vector<uint32_t> gids;
    if (Status st = tiledCells(in, how, gids); !st) {
        err << problemLine(st) << "\n";
        return 2;
    }
    const QString bitmaps = dataPath(appDir, sub::tiles);
    // A new set cuts tiles, --match-tiles matches pictures against the set, and otherwise tile
    // numbers are taken as the set's own.
    const TiledTileMode mode = newSet           ? TiledTileMode::NewSet
                               : opt.matchTiles ? TiledTileMode::Match
                                                : TiledTileMode::Export;
    // The existing tile set is read only when one is named and not being created; with none the
    // library stays empty.
    if (!newSet && !ws.tileSet.isEmpty()) {
        if (Status st =
                ws.tileLib.read(pathInFolder(dataPath(appDir, sub::tileSets), ws.tileSet), bitmaps);
            !st) {
            err << problemLine(st) << "\n";
            return 1;
        }
    }
    QHash<uint32_t, uint8_t> tileOf;
    TiledNewTiles cut;
    TiledTilesReport tiles;
    if (Status st =
            mapTiledTiles(in, gids, mode, ws.tileLib, ws.tileSet, bitmaps, tileOf, cut, tiles);
        !st) {
        err << problemLine(st) << "\n";
        return st.kind == ErrorKind::FileNotFound ? 1 : 2;
    }
    // The empty-tile check below uses the library the map will use: the cut one for a new set.
    const TileLibrary& lib = newSet ? cut.lib : ws.tileLib;
    MapContent doc;
    TiledImportReport report;
    if (Status st = tiledToMap(in, gids, tileOf, ws.entieLib, how, doc, report); !st) {
        err << problemLine(st) << "\n";
        return 2;
    }
    // Swapping with an empty vector releases the cell list's memory before the write.
    std::vector<uint32_t>().swap(gids);
    // For example with tiles 0 to 99 and --empty-tile 120, a map with empty cells is refused,
    // since those cells would point past the set.
    if (report.emptyCells > 0 && opt.emptyTile > lib.highestTile()) {
        err << escapedText(inPath) << ": --empty-tile " << opt.emptyTile << ": the map's "
            << report.emptyCells << " empty cells would take a tile that "
            << escapedText(ws.tileSet.isEmpty() ? QStringLiteral("the tile set") : ws.tileSet)
            << " lacks (it has tiles 0 to " << lib.highestTile() << ")\n";
        return 2;
    }
    // Losses are always printed; only under --strict do they stop the import, before anything is
    // written.
    if (printLosses(in, opt.strict, err) && opt.strict) return 2;

    // Written last, each atomically: the new pictures, the new tile set
    // (which checks that its pictures read back), the map.
    std::vector<QString> written;
    // Removes the files written so far, so a failed later write leaves no new pictures or tile set
    // without a map.
    auto undo = [&] {
        for (const QString& f : written)
            QFile::remove(f);
    };
    if (newSet) {
        for (size_t i = 0; i < cut.files.size(); ++i) {
            const QString path = QDir(bitmaps).filePath(cut.files[i]);
            // Pictures are written before the set because writing the set checks that its pictures
            // read back.
            if (Status st = writeImageAtomically(cut.lib.tilePics[i], path, "BMP"); !st) {
                err << problemLine(st) << "\n";
                undo();
                return 1;
            }
            written.push_back(path);
        }
        const QString setPath = dataPath(appDir, sub::tileSets, opt.newTileSet);
        if (Status st = cut.lib.write(setPath, bitmaps); !st) {
            err << problemLine(st) << "\n";
            undo();
            return 1;
        }
        written.push_back(setPath);
    }
    // The map is written last, after every file it depends on.
    if (Status st = savemap(doc, ws, outPath); !st) {
        err << problemLine(st) << "\n";
        undo();
        return 1;
    }

    QStringList parts;
    parts << QStringLiteral("%1 cells").arg(report.cells);
    if (report.emptyCells > 0)
        parts.back() +=
            QStringLiteral(" (%1 empty, as tile %2)").arg(report.emptyCells).arg(opt.emptyTile);
    if (newSet)
        parts << QStringLiteral("%1 tiles cut into %2 (%3 with transparent pixels)")
                     .arg(tiles.used)
                     .arg(escapedText(opt.newTileSet))
                     .arg(cut.transparent);
    else
        parts << QStringLiteral("%1 tiles %2 %3")
                     .arg(tiles.used)
                     .arg(QLatin1String(opt.matchTiles ? "matched in" : "of"))
                     .arg(escapedText(ws.tileSet.isEmpty() ? QStringLiteral("no tile set")
                                                           : ws.tileSet));
    parts << QStringLiteral("%1 objects").arg(report.objects);
    // Skipped object types are joined and cut to 200 characters so a long list keeps the summary
    // line short.
    if (report.skipped > 0)
        parts.back() +=
            QStringLiteral(" (%1 skipped: %2)")
                .arg(report.skipped)
                .arg(shortenedText(report.skippedTypes.join(QStringLiteral(", ")), 200));
    QStringList lost;
    for (int k = 0; k < TiledMapIn::LossKinds; ++k)
        if (in.lost[k].count > 0)
            lost << QStringLiteral("%1 %2")
                        .arg(in.lost[k].count)
                        .arg(tiledLossText(TiledMapIn::Loss(k)));
    // One summary line on the output: cells, tiles, objects, and what the map could not carry, or
    // "nothing".
    out << escapedText(outPath) << ": imported " << parts.join(QStringLiteral(", ")) << "; lost: "
        << (lost.isEmpty() ? QStringLiteral("nothing") : lost.join(QStringLiteral(", "))) << "\n";
    return 0;
}

} // namespace

// Answers only export and import; any other command line, and any that the option reader ends
// itself, returns -1 without printing, leaving it to the caller.
int runTiledCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    ToolOptions opt;
    {
        // Options are read into a discarded stream so that nothing is printed here.
        QString ignored;
        QTextStream quiet(&ignored);
        // A non-negative result from the option reader is treated as the reader having settled the
        // line itself.
        if (readToolOptions(args, opt, quiet, quiet) >= 0) return -1;
    }
    const QString command = opt.rest.value(0);
    if (command != QLatin1String("export") && command != QLatin1String("import")) return -1;
    auto usage = [&](const char* what) {
        err << "varno-tool: " << what << "\n" << kToolUsage;
        return 2;
    };
    TiledFormat format = TiledFormat::Tmx;
    if (command == QLatin1String("export")) {
        if (opt.rest.size() != 3)
            return usage("export takes a map and an output .tmx or .tmj file");
        if (opt.kindOf(opt.rest[1]) != FileKind::Map) return usage("export reads .map files");
        // The output format is checked here, before the map is loaded.
        if (!tiledFormatOf(opt.rest[2], format)) return usage("export writes .tmx or .tmj files");
        return exportMap(opt, err);
    }
    if (opt.rest.size() != 3) return usage("import takes a .tmx or .tmj file and an output map");
    // Import checks both its input format and its output kind before reading any file.
    if (!tiledFormatOf(opt.rest[1], format)) return usage("import reads .tmx or .tmj files");
    if (opt.kindOf(opt.rest[2]) != FileKind::Map) return usage("import writes .map files");
    return importMap(opt, out, err);
}

} // namespace varno

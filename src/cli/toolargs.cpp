/*
 * Reads the tool's command line into ToolOptions and answers the questions asked before a command
 * runs: the kind of each file, the game folder it belongs to, and whether the command needs the
 * GUI application or picture support. readToolOptions is the one parser, and toolNeedsGui runs it
 * silently to find the command. toolNeedsPictures does not use it: it hands the raw arguments, as
 * bytes, to commandNeedsPictures, which has to know the same options that take a value so it can
 * pass over them.
 */
#include "cli/toolargs.h"

#include "cli/toolroute.h"
#include "core/io/paths.h"
#include "core/io/status.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace varno {

// Printed to standard output on --help, and to the error stream after an option that lacks its
// value.
const char* const kToolUsage =
    "usage: varno-tool [--appdir DIR] [--entie-set FILE] [--kind KIND] COMMAND ...\n"
    "  check [--jobs N] [--strict] [--format text|github|junit] FILE...\n"
    "                           read each file (.map .gef .tsf .ssf .ino prefabs.dat) and\n"
    "                           print every problem as FILE:LINE: what was expected, also\n"
    "                           what a file names that its sets lack; in maps, IDs used\n"
    "                           twice and targets no object carries as warnings (exit 0;\n"
    "                           --strict: problems). Files are read on N threads (default\n"
    "                           one a core), reported in the order given; --format github\n"
    "                           prints GitHub Actions annotations, --format junit a JUnit\n"
    "                           XML report (one test case a file), both on standard output\n"
    "  dump FILE                print the file's content as JSON\n"
    "  resave FILE OUT          read FILE and write it again to OUT\n"
    "  build FILE.json OUT      write OUT, of the kind its name tells, from JSON laid out as\n"
    "                           dump prints it; JSON that does not fit is refused with its\n"
    "                           path (exit 2) and nothing is written. FILE.json is a file\n"
    "                           of at most 256 MB, strict JSON, no key twice in an object\n"
    "  render MAP OUT.png [--zoom N] [--no-objects] [--sprites | --no-sprites]\n"
    "                           draw the whole map, tiles and objects, to a PNG (zoom 2..100, "
    "default 16);\n"
    "                           --no-objects draws the tiles alone; objects show their\n"
    "                           sprites unless --no-sprites\n"
    "  export MAP OUT.tmx|OUT.tmj\n"
    "                           write the map as a Tiled map (TMX or its JSON, TMJ)\n"
    "  import FILE.tmx|FILE.tmj OUT.map [--entie-set NAME] [--tile-set NAME]\n"
    "         [--sprite-set NAME] [--ino-set NAME] [--match-tiles | --new-tile-set NAME.tsf]\n"
    "         [--empty-tile N] [--layer NAME | --flatten] [--entie-for TYPE=ENTIE]...\n"
    "         [--skip-unknown] [--strict]\n"
    "                           write OUT.map from a Tiled map (any encoding, tile sets\n"
    "                           embedded or in .tsx files). Tiles: gid - 1 for the tile set\n"
    "                           export writes; --match-tiles takes the tile set's tiles of\n"
    "                           the same pixels; --new-tile-set cuts the tiles into new\n"
    "                           pictures and a new tile set. Empty cells take tile N (0).\n"
    "                           Several tile layers need --layer or --flatten (the topmost\n"
    "                           tile of the visible layers). Objects' types name enties\n"
    "                           (--entie-for maps one); --skip-unknown leaves out the rest.\n"
    "                           What the map cannot carry is a warning (--strict: refused,\n"
    "                           exit 2); a summary line follows the import\n"
    "  make-sample DIR          write the sample game into DIR\n"
    "  diff A.map B.map [PATH]  what changed from A to B: header, cells as rectangles, objects\n"
    "                           added, removed and changed; exit 0 equal, 1 different, 2 error\n"
    "  merge BASE OURS THEIRS OUT [PATH]\n"
    "                           three-way merge of maps into OUT (a git merge driver: %O %A %B\n"
    "                           %A %P); exit 0 clean, 1 conflicts (OUT holds ours for them,\n"
    "                           listed in PATH's or OUT's .conflicts.json), 2 error. PATH is the\n"
    "                           map's own path (git's %P), for its game folder\n"
    "The game folder is --appdir, else VARNO_APPDIR, else the nearest folder holding the\n"
    "file, or above it, that holds maps/, gameenties/, gameinos/, graph/tilesets/ and\n"
    "graph/spritesets/. A prefab store reads the entie set given with\n"
    "--entie-set, else the only one in the game folder. --kind map|gef|tsf|ssf|ino|prefabs\n"
    "reads every file as that kind, whatever its name (a map saved as \"MyFirstMap\").\n";

// The name is lowercased first, so PREFABS.DAT and A.MAP are recognised too. prefabs.dat is
// checked by its whole name before the suffix, because its dat suffix alone gives Unknown.
// suffix() is the part after the last dot, so a.b.map is a map and a name without a dot is
// Unknown.
FileKind fileKindOf(const QString& path) {
    const QString name = fileNamePart(path).toLower();
    if (name == QLatin1String("prefabs.dat")) return FileKind::Prefabs;
    const QString ext = QFileInfo(name).suffix();
    if (ext == QLatin1String("map")) return FileKind::Map;
    if (ext == QLatin1String("gef")) return FileKind::EntieSet;
    if (ext == QLatin1String("tsf")) return FileKind::TileSet;
    if (ext == QLatin1String("ssf")) return FileKind::SpriteSet;
    if (ext == QLatin1String("ino")) return FileKind::InoSet;
    return FileKind::Unknown;
}

// Unlike fileKindOf, the match is exact and case-sensitive, so MAP gives Unknown, which
// readToolOptions refuses.
FileKind fileKindNamed(const QString& name) {
    if (name == QLatin1String("map")) return FileKind::Map;
    if (name == QLatin1String("gef")) return FileKind::EntieSet;
    if (name == QLatin1String("tsf")) return FileKind::TileSet;
    if (name == QLatin1String("ssf")) return FileKind::SpriteSet;
    if (name == QLatin1String("ino")) return FileKind::InoSet;
    if (name == QLatin1String("prefabs")) return FileKind::Prefabs;
    return FileKind::Unknown;
}

// The first three sources are tried in order and the first non-empty one wins, so --appdir or
// VARNO_APPDIR overrides even a game folder that holds the file.
QString toolAppDir(const ToolOptions& opt, const QString& path, FileKind kind, bool reading) {
    if (!opt.appDir.isEmpty()) return opt.appDir;
    if (const QString env = qEnvironmentVariable("VARNO_APPDIR"); !env.isEmpty()) return env;
    if (const QString found = gameFolderOf(path); !found.isEmpty()) return found;
    // A prefab store needs the game folder only to find its entie set, so naming that set with
    // --entie-set lets it do without one.
    const bool needsNone = kind == FileKind::EntieSet || kind == FileKind::InoSet ||
                           kind == FileKind::Unknown ||
                           (kind == FileKind::Prefabs && !opt.entieSet.isEmpty());
    // When writing, a kind that needs a game folder gets the empty result, which the caller
    // answers with noGameFolder.
    if (needsNone || (reading && !notAFileReason(path).isEmpty()))
        return QFileInfo(path).absolutePath();
    return {};
}

Status noGameFolder(const QString& path) {
    return Status::failure(
        ErrorKind::FileNotFound, path, 0,
        QStringLiteral("no game folder (one holding %1) in %2 or above it; name it with "
                       "--appdir DIR")
            .arg(gameFolderSubFolders(), QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

// --kind applies to every file of the line, so check --kind map a b reads both files as maps,
// whatever their names.
FileKind ToolOptions::kindOf(const QString& path) const {
    return kind != FileKind::Unknown ? kind : fileKindOf(path);
}

// Options and their values may stand anywhere, before or after the command, and everything else
// keeps its order in rest. A repeated option overwrites its earlier value, except --entie-for,
// whose values accumulate.
int readToolOptions(const QStringList& args, ToolOptions& opt, QTextStream& out, QTextStream& err) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The scan ends here: arguments after --help are not read, but an error in an earlier
        // option has already returned 2.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kToolUsage;
            return 0;
        }
        if (a == QLatin1String("--no-objects")) {
            opt.noObjects = true;
            continue;
        }
        if (a == QLatin1String("--strict")) {
            opt.strict = true;
            continue;
        }
        // The conditional expression chooses which flag to set as an lvalue, so these three
        // options share one branch.
        if (a == QLatin1String("--match-tiles") || a == QLatin1String("--flatten") ||
            a == QLatin1String("--skip-unknown")) {
            (a == QLatin1String("--match-tiles") ? opt.matchTiles
             : a == QLatin1String("--flatten")   ? opt.flatten
                                                 : opt.skipUnknown) = true;
            continue;
        }
        // commandNeedsPictures (toolroute.cpp) reads these options too, to
        // pass over their values: an option added here goes there as well.
        if (a == QLatin1String("--appdir") || a == QLatin1String("--entie-set") ||
            a == QLatin1String("--zoom") || a == QLatin1String("--kind") ||
            a == QLatin1String("--tile-set") || a == QLatin1String("--sprite-set") ||
            a == QLatin1String("--ino-set") || a == QLatin1String("--jobs") ||
            a == QLatin1String("--new-tile-set") || a == QLatin1String("--empty-tile") ||
            a == QLatin1String("--layer") || a == QLatin1String("--entie-for") ||
            a == QLatin1String("--format")) {
            // An option that ends the line has no value to take, for example --zoom as the last
            // argument. Its error is followed by the whole usage.
            if (i + 1 >= args.size()) {
                err << "varno-tool: " << a << " needs a value\n" << kToolUsage;
                return 2;
            }
            // ++i consumes the value before any flag test, so a value that looks like an option,
            // as in --layer --flatten, becomes the layer name and does not set flatten.
            const QString value = args[++i];
            if (a == QLatin1String("--appdir"))
                opt.appDir = value;
            else if (a == QLatin1String("--entie-set"))
                opt.entieSet = value;
            else if (a == QLatin1String("--tile-set"))
                opt.tileSet = value;
            else if (a == QLatin1String("--sprite-set"))
                opt.spriteSet = value;
            else if (a == QLatin1String("--ino-set"))
                opt.inoSet = value;
            else if (a == QLatin1String("--new-tile-set"))
                opt.newTileSet = value;
            else if (a == QLatin1String("--layer"))
                opt.layer = value;
            else if (a == QLatin1String("--entie-for")) {
                // Only the presence of = is checked, so =x and x= pass; the pair is stored whole.
                if (value.indexOf(u'=') < 0) {
                    err << "varno-tool: --entie-for takes TYPE=ENTIE\n";
                    return 2;
                }
                opt.entieFor << value;
            } else if (a == QLatin1String("--format")) {
                if (value == QLatin1String("text"))
                    opt.format = CheckFormat::Text;
                else if (value == QLatin1String("github"))
                    opt.format = CheckFormat::Github;
                else if (value == QLatin1String("junit"))
                    opt.format = CheckFormat::Junit;
                else {
                    err << "varno-tool: --format is one of text, github, junit\n";
                    return 2;
                }
            } else if (a == QLatin1String("--empty-tile")) {
                // toInt fails on text such as 3x. A value of -1 or 256 is a number but lies
                // outside 0..255, the range a tile index can take. The value is stored before the
                // check, but a refused value ends parsing with 2.
                bool ok = false;
                opt.emptyTile = value.toInt(&ok);
                if (!ok || opt.emptyTile < 0 || opt.emptyTile > 255) {
                    err << "varno-tool: --empty-tile needs a tile from 0 to 255\n";
                    return 2;
                }
            } else if (a == QLatin1String("--kind")) {
                // Unknown is also kindOf's sign to go by each file's name, so a name fileKindNamed
                // does not know has to be refused here rather than stored.
                opt.kind = fileKindNamed(value);
                if (opt.kind == FileKind::Unknown) {
                    err << "varno-tool: --kind is one of map, gef, tsf, ssf, ino, prefabs\n";
                    return 2;
                }
            } else if (a == QLatin1String("--jobs")) {
                // 0 is refused even though ToolOptions reads 0 as one thread a core; that default
                // is reached only by leaving --jobs out.
                bool ok = false;
                opt.jobs = value.toInt(&ok);
                if (!ok || opt.jobs < 1) {
                    err << "varno-tool: --jobs needs a number from 1\n";
                    return 2;
                }
            } else {
                // The only option left in this branch is --zoom, and only that its value is an
                // integer is checked here.
                bool ok = false;
                opt.zoom = value.toInt(&ok);
                if (!ok) {
                    err << "varno-tool: --zoom needs a number\n";
                    return 2;
                }
            }
            continue;
        }
        // Both options set the same flag, so the later of --sprites and --no-sprites wins.
        if (a == QLatin1String("--sprites") || a == QLatin1String("--no-sprites")) {
            opt.sprites = a == QLatin1String("--sprites");
            continue;
        }
        // Anything else, including an unrecognised --option, is kept in rest in the order given.
        opt.rest << a;
    }
    return -1;
}

namespace {

// The options of a command line read without printing anything; false
// when the line ends with --help or an option error.
bool quietOptions(const QStringList& args, ToolOptions& opt) {
    // The usage or error text that would have been printed goes into this string, which is then
    // dropped.
    QString ignored;
    QTextStream quiet(&ignored);
    return readToolOptions(args, opt, quiet, quiet) < 0;
}

} // namespace

// A full parse, rather than a look at args[0], lets options come before the command, as in
// --appdir D render m.map out.png. A line with --help or a bad option answers false.
bool toolNeedsGui(const QStringList& args) {
    ToolOptions opt;
    // value(0) is an empty string when there is no command, which answers false.
    return quietOptions(args, opt) && opt.rest.value(0) == QLatin1String("render");
}

// bytes must outlive views, because each view points into one of its arrays. bytes is filled
// entirely before the first view is taken, so the views stay valid until commandNeedsPictures
// returns.
bool toolNeedsPictures(const QStringList& args) {
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(args.size()));
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<std::string_view> views;
    views.reserve(bytes.size());
    for (const QByteArray& b : bytes)
        views.emplace_back(b.constData(), size_t(b.size()));
    return commandNeedsPictures(views);
}

} // namespace varno

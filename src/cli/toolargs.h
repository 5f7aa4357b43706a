#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace varno {

// The kinds of data file, told by the file's name.
enum class FileKind { Unknown, Map, EntieSet, TileSet, SpriteSet, InoSet, Prefabs };
FileKind fileKindOf(const QString& path);
// The kind named on the command line (map, gef, tsf, ssf, ino, prefabs), for
// a file whose name does not tell; Unknown for any other name.
FileKind fileKindNamed(const QString& name);

// How check prints what it finds: lines of text on standard error (the
// default), GitHub Actions annotations or a JUnit XML report on standard
// output.
enum class CheckFormat { Text, Github, Junit };

// What `varno-tool --help` prints.
extern const char* const kToolUsage;

// The tool's command line, options read.
struct ToolOptions {
    QString appDir;
    QString entieSet;
    FileKind kind = FileKind::Unknown; // Unknown: told by each file's name
    int zoom = 16;
    bool noObjects = false; // render: the tiles alone
    // import: the set names the map gets (see tooltiled.h)
    QString tileSet;
    QString spriteSet;
    QString inoSet;
    // import: how the tiles, layers and objects of a Tiled map are taken
    // (see tooltiled.h).
    bool matchTiles = false;
    QString newTileSet;
    int emptyTile = 0;
    QString layer;
    bool flatten = false;
    QStringList entieFor; // TYPE=ENTIE, as given
    bool skipUnknown = false;
    // check: threads reading files (0: one a processor core), and whether
    // warnings count as problems.
    int jobs = 0;
    bool strict = false;
    CheckFormat format = CheckFormat::Text;
    // render: objects with a sprite show it (--sprites, the default, as the
    // editor starts) or are drawn without it (--no-sprites).
    bool sprites = true;
    QStringList rest; // the command and its arguments

    // The kind `path` is read as: --kind, else told by its name.
    FileKind kindOf(const QString& path) const;
};

struct Status;

// The game folder of `path` read or written as `kind`: --appdir, else
// VARNO_APPDIR, else the nearest game folder around the file
// (gameFolderOf). Without one: the file's own folder when the kind needs
// no game folder (an entie or ino set, a prefab store given --entie-set,
// a kind the tool does not know) or when `reading` a path that is no file
// to read (its reader then says what is wrong with it); else empty, and
// noGameFolder() tells why.
QString toolAppDir(const ToolOptions& opt, const QString& path, FileKind kind, bool reading = true);
// The problem of `path` without a game folder, one line naming the folder
// looked in and --appdir.
Status noGameFolder(const QString& path);

// Reads the options of `args` (program name excluded) into `opt`. Returns
// -1 to go on, else the exit status: 0 after printing the usage (--help),
// 2 after printing what is wrong with an option.
int readToolOptions(const QStringList& args, ToolOptions& opt, QTextStream& out, QTextStream& err);

// True when `args` name a command that draws text (render), which needs the
// GUI application; every other command runs on the core application.
bool toolNeedsGui(const QStringList& args);

// True when `args` name a command that reads or writes pictures
// (commandNeedsPictures of the same arguments in the local encoding).
bool toolNeedsPictures(const QStringList& args);

} // namespace varno

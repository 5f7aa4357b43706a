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

// The game folder a file most likely belongs to: the folder above its
// kind's own sub-folder, else the file's folder.
QString guessAppDir(const QString& path, FileKind kind);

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
    // render: objects with a sprite show it (--sprites, the default, as the
    // editor starts) or are drawn without it (--no-sprites).
    bool sprites = true;
    QStringList rest; // the command and its arguments

    // The kind `path` is read as: --kind, else told by its name.
    FileKind kindOf(const QString& path) const;
};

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

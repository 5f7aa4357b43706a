#pragma once

#include <QString>

namespace varno {

// The sub-folders that make a folder a game folder: maps/ and the folders
// of the four kinds of set, as gameFolderSubFolders() names them.
bool isGameFolder(const QString& dir);
// "maps/, gameenties/, gameinos/, graph/tilesets/ and graph/spritesets/",
// for messages that say what a game folder holds.
QString gameFolderSubFolders();
// The game folder of the file or folder at `path`: its own folder (a
// folder: itself) or the nearest one above it that is a game folder
// (isGameFolder); empty when there is none up to the root. The path is made
// absolute first; symbolic links are not resolved, so a map reached
// through a link belongs to the game folder around the link.
QString gameFolderOf(const QString& path);

// The fixed sub-folders of the game folder, each ending with '/'.
namespace sub {
inline constexpr const char* maps = "maps/";
inline constexpr const char* enties = "gameenties/";
inline constexpr const char* inos = "gameinos/";
inline constexpr const char* tiles = "graph/tiles/standart/";
inline constexpr const char* sprites = "graph/sprites/standart/";
inline constexpr const char* tileSets = "graph/tilesets/";
inline constexpr const char* spriteSets = "graph/spritesets/";
inline constexpr const char* prefabFile = "prefabs.dat";
} // namespace sub

// appDir joined with a sub-path with '/'.
QString dataPath(const QString& appDir, const char* subPath);
QString dataPath(const QString& appDir, const char* subPath, const QString& name);

// The path of the file `name` inside the folder `dir`. When dir/name does not
// exist with that exact letter case, a file of the folder whose name differs
// only in case is taken (game folders made on Windows name their files in any
// case); with neither, dir/name, so that a failure names the file as written.
QString pathInFolder(const QString& dir, const QString& name);

// The text after the last '/' or '\' of a path.
QString fileNamePart(const QString& path);

// True for a bare file name: not empty, no '/' or '\', not "." or "..".
// Names read from data files must pass this before they become paths.
bool isBareName(const QString& name);

} // namespace varno

namespace varno {

// Why `path` cannot be read as a file, in words that end "PATH: ..." in a
// message: "file not found", "is a folder, not a file", "is a pipe, not a
// file", "is a device, not a file", "is a socket, not a file"; empty for a
// regular file (reached through symbolic links, which a path the user names
// may take).
QString notAFileReason(const QString& path);

// Why a file of the program's own (a temporary file, a recovery copy, a
// conflict list) cannot be written at `path`: something other than a
// regular file is there under that very name, a symbolic link included,
// which is never followed nor replaced. Empty when nothing or a regular
// file is there.
QString ownFilePlaceReason(const QString& path);

} // namespace varno

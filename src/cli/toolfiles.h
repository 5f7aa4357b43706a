#pragma once

#include "io/status.h"
#include "map/mapdoc.h"
#include "shell/editorstate.h"

#include <QJsonObject>
#include <QList>
#include <QString>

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

// One file read by the tool: everything a reader gave, and every problem.
struct LoadedFile {
    FileKind kind = FileKind::Unknown;
    QString path;
    EditorState state;
    MapDoc doc;
    QList<Status> problems;
    bool ok() const { return problems.isEmpty(); }
};

// Reads `file` (its kind set) with the editor's reader; problems collects
// every failure, with file and line where there is one. `entieSetPath` is
// the entie set a prefab store needs (empty: the game folder's only one).
void loadFile(LoadedFile& file, const QString& appDir, const QString& entieSetPath);

// Writes what `file` holds with the writer of its kind.
Status saveFile(const LoadedFile& file, const QString& outPath);

// The file's content as JSON, keys named as the records and fields are.
QJsonObject dumpFile(const LoadedFile& file);

} // namespace varno

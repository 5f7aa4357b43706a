#pragma once

#include "io/status.h"

#include <QList>
#include <QString>

namespace varno {

class Dialogs;
class EditorState;
struct MapDoc;

// The question asked at each failing step while a map file is read.
inline constexpr const char* kMapOpenQuestion =
    "Somthin missin... Maybe you havn't got entieSet which is used in this map or there are "
    "error in entieset! Please reinstal this prog! Better close this map, because map can cause "
    "more errors! Do you want to close map?";
inline constexpr const char* kMapOpenTitle = "File open error";

// Title of the message that tells the user a map was not saved.
inline constexpr const char* kMapSaveFailedTitle = "Can't save map";

// What openmap leaves for the map window to do.
struct OpenMapResult {
    // The user chose to close the map: the window is to be hidden, and the
    // map keeps what was read before that.
    bool hidden = false;
    // The entie set named by the map was loaded: entie lists need refilling.
    bool entieSetReloaded = false;
    // Every step succeeded. Only then does the map remember its file, so
    // that File > Save never writes a half-read map over its source.
    bool complete = false;
    // Every failing step: what was expected and where.
    QList<Status> problems;
    // The window caption, name and path; empty when reading ended before
    // the name was read.
    QString caption;
};

// Writes the map to `path`: the names of the four loaded sets, name,
// description, size, the cells column by column, and the objects with the
// optional fields that their enties in the loaded entie set call for. The
// file is replaced only when every value was written; a map the reader
// would misread (an object whose entie the set lacks, a text holding a
// double quote) is refused with a status naming the object or the field.
Status savemap(const MapDoc& doc, const EditorState& state, const QString& path);

// How openmap reads the cells and objects: straight from the bytes where a
// value is plain, or every value through the generic value reader. Both
// give the same map and the same problems on the same lines; the generic
// way is kept to check the fast one against.
enum class MapReading { Fast, Generic };

// Reads the map at `path` into `doc`. Each of the four set names that
// differs from the loaded one (letter case counting) loads that set first.
// Up to the first object's discription values, each failing step asks
// kMapOpenQuestion: Yes ends reading (result.hidden), No skips the step.
// From there on a failing step silently skips the rest of its object.
// Each problem names the line where the value that failed starts.
OpenMapResult openmap(MapDoc& doc, EditorState& state, Dialogs& dialogs, const QString& path,
                      MapReading how = MapReading::Fast);

// The text that tells the user why a map was not saved, naming the file.
QString mapSaveFailedText(const Status& status);

} // namespace varno

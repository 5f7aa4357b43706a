#pragma once

#include "core/map/mapfile.h"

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

// Opens the map at `path` into `doc` as the editor does: the sets the map
// names are loaded into the editor's catalogues (a tile or sprite set that
// does not load tells the user why), and each failing step up to the first
// object's discription values asks kMapOpenQuestion: Yes ends reading
// (result.hidden), No skips the step.
OpenMapResult openmap(MapDoc& doc, EditorState& state, Dialogs& dialogs, const QString& path,
                      MapReading how = MapReading::Fast);

// The text that tells the user why a map was not saved, naming the file.
QString mapSaveFailedText(const Status& status);

} // namespace varno

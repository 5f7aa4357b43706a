#pragma once

#include "core/prefabs/prefabstore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace varno {

class Dialogs;
class EntieSet;
class MapDocument;

// The prefab store as the factory window and the map windows see it: the
// store, the entie set its objects are read and written with, and the game
// folder that holds the prefab file.
struct PrefabCatalogue {
    PrefabStore& prefabLib;
    const EntieSet& entieLib;
    const QString& appDir;
    // Called after every change of the store, so that every list of the
    // prefabs follows it; may be null or empty.
    const std::function<void(const PrefabChange&)>* prefabsChanged = nullptr;
};

// The line of an object in the factory's object list: its entie's name
// (or "?" and the entie number when the loaded set lacks it), then
// " | ID:" id " State:" state " Target:" target " TargetVal:" action.
QString prefabObjectLine(const MapObj& obj, const EntieSet& enties);

// The logic of the prefab factory window without widgets: its two lists,
// renaming, deleting, and loading and saving the prefab file with the
// messages the user sees. Each change of the store is passed to the
// catalogue's prefabsChanged, so that the map windows' lists follow it.
class PrefabFactory {
public:
    PrefabFactory(PrefabCatalogue cat, Dialogs& dialogs);

    // lstPrefabs: one line per prefab, "name[count]", in store order.
    QStringList prefabLines() const;
    // lstObjects for prefab p: one line per object; empty for no such prefab.
    QStringList objectLines(int p) const;

    // Asks for a new name of prefab p ("Enter prefab name:"); the answer is
    // taken even when empty (a cancel gives the empty name). A name the file
    // cannot hold is refused with a short message. True when p was renamed.
    bool rename(int p);
    // Deletes prefab p, the later ones moving down; false for no such prefab.
    bool remove(int p);
    // Replaces the store with the prefab file. A file that cannot be read up
    // to its first object shows the error message and leaves the store as it
    // was; later failures end one object or prefab each and are passed over.
    bool load();
    // Writes the store to the prefab file, replacing it only when every
    // value was written. A file the store was not loaded from or saved to
    // is replaced only after a question when the count at its head says it
    // holds prefabs (or it cannot be read as a prefab file); No leaves it.
    // A store the file cannot hold (an object whose entie the loaded set
    // lacks) or a failed write tells the user why and leaves the old file.
    bool save();

    QString filePath() const;

private:
    void changed(PrefabChange::Kind kind, int index = -1) const;

    PrefabCatalogue m_cat;
    Dialogs& m_dialogs;
};

// "MakePrefab": the window's clipboard becomes a new prefab named after the
// group of its first record, objects as copied (marks included). A
// clipboard never filled makes nothing. Returns the new prefab's index, or
// -1 when nothing was made.
int makePrefab(PrefabStore& store, const MapDoc& doc);

// What inserting prefab p with `suffix` would add to the map: copies of its
// objects at the view's corner, with IDs and targets g + "|" + old + suffix
// and the group g + suffix (g = the group of its first object). `objs` is
// empty when nothing can be inserted (no such prefab, a position outside the
// 16-bit range, too many objects). `existingGroup` is the group of the first
// map object already named g + suffix, when there is one.
struct PrefabInsertion {
    std::vector<MapObj> objs;
    bool groupExists = false;
    QString existingGroup;
};
PrefabInsertion prefabInsertion(const MapDoc& doc, const PrefabStore& store, int p,
                                const QString& suffix);

// "Insert prefab": inserts prefab p as one step of the document, after
// asking once whether to go on when its group already exists (No inserts
// nothing). A suffix the file cannot hold is refused with a message. True
// when objects were inserted.
bool insertPrefab(MapDocument& document, const PrefabStore& store, int p, const QString& suffix,
                  Dialogs& dialogs);

} // namespace varno

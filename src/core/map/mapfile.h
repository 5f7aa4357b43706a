#pragma once

#include "core/io/status.h"

#include <QList>
#include <QString>

namespace varno {

class EntieSet;
class SpriteLibrary;
class Workspace;
struct MapContent;

// What reading a map leaves for its window to do.
struct OpenMapResult {
    // Reading ended at a failing step (the user chose to close the map):
    // the window is to be hidden, and the map keeps what was read before.
    bool hidden = false;
    // The entie set named by the map was loaded: entie lists need refilling.
    bool entieSetReloaded = false;
    // Every step succeeded. Only then does the map remember its file, so
    // that File > Save never writes a half-read map over its source.
    bool complete = false;
    // Every failing step: what was expected and where.
    QList<Status> problems;
    // Reading got past the map's name and description (read, or their
    // step skipped).
    bool named = false;
    // The window caption, name and path, as the editor's openmap gives it;
    // empty when reading ended before the name.
    QString caption;
};

// The bare file names of a map's four sets, as its file starts with them.
struct MapSetNames {
    QString entiesSet;
    QString tileSet;
    QString spriteSet;
    QString inoSet;
    bool operator==(const MapSetNames&) const = default;
};

// The sets a map names, in the order of its first four values.
enum class MapSet { Entie, Tile, Sprite, Ino };

// What reading a map needs from whoever holds the sets: their loaded names,
// loading a set the map names, the entie and sprite sets that objects are
// read with, and whether to go on after a failing step.
class MapSets {
public:
    enum class Load {
        Loaded,
        // The step fails.
        Failed,
        // The set did not load, but reading goes on with the loaded one; the
        // map keeps the name it gave and does not count as read whole.
        KeptLoaded,
    };
    virtual ~MapSets() = default;
    // The bare file name of the loaded set of `kind`.
    virtual QString loadedName(MapSet kind) const = 0;
    // Loads the set of `kind` that the map names by `name`, taken from the
    // file as it stands.
    virtual Load load(MapSet kind, const QString& name) = 0;
    virtual const EntieSet& entieSet() const = 0;
    virtual const SpriteLibrary& spriteSet() const = 0;
    // Asked at each failing step up to the first object's discription
    // values: true ends reading there.
    virtual bool endReading() { return false; }
};

// The sets of a workspace: each set a map names is loaded into it from its
// folder in the game folder (a name that is not a bare file name fails the
// step); a tile or sprite set that does not load is kept loaded. Nothing is
// asked: every failing step goes on.
class WorkspaceMapSets : public MapSets {
public:
    explicit WorkspaceMapSets(Workspace& workspace) : m_workspace(workspace) {}
    QString loadedName(MapSet kind) const override;
    Load load(MapSet kind, const QString& name) override;
    const EntieSet& entieSet() const override;
    const SpriteLibrary& spriteSet() const override;

protected:
    // Replaces the workspace's set of `kind` by the file at `path`, as its
    // loader does (Workspace::loadTileSet, ...); a reader of many maps can
    // hand out a set it read before instead.
    virtual Status loadSet(MapSet kind, const QString& path);
    // Told when a tile or sprite set the map names did not load.
    virtual void setFailed(MapSet kind, const Status& status);

    Workspace& m_workspace;

private:
    QString& name(MapSet kind) const;
};

// Writes the map to `path`: the names of the four loaded sets, name,
// description, size, the cells column by column, and the objects with the
// optional fields that their enties in the loaded entie set call for. The
// file is replaced only when every value was written; a map the reader
// would misread (an object whose entie the set lacks, a text holding a
// double quote) is refused with a status naming the object or the field.
Status savemap(const MapContent& doc, const Workspace& sets, const QString& path);

// savemap with the set names and the entie set given as they are.
Status savemap(const MapContent& doc, const MapSetNames& names, const EntieSet& enties,
               const QString& path);

// How readMap reads the cells and objects: straight from the bytes where a
// value is plain, or every value through the generic value reader. Both
// give the same map and the same problems on the same lines; the generic
// way is kept to check the fast one against. Check is the fast way for a
// map that is only looked at, not edited or written (varno-tool check):
// every value is read and checked as the others do, with the same problems
// on the same lines, but the objects' discription values are not kept
// (each object's `values` stays empty) and equal texts are not shared,
// which costs a table lookup a text and pays only for a map kept open.
enum class MapReading { Fast, Generic, Check };

// Reads the map at `path` into `doc`, its content only. Each of the four set names that
// differs from the loaded one (letter case counting) loads that set first.
// Up to the first object's discription values, each failing step asks
// sets.endReading(): true ends reading (result.hidden), false skips the
// step. From there on a failing step silently skips the rest of its object.
// Each problem names the line where the value that failed starts.
OpenMapResult readMap(MapContent& doc, MapSets& sets, const QString& path,
                      MapReading how = MapReading::Fast);

} // namespace varno

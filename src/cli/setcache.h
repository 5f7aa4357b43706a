#pragma once

#include "core/io/status.h"
#include "core/map/mapfile.h"
#include "core/workspace.h"

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace varno {

// The sets that the files of one run of the tool read: each set file is
// read, and its pictures decoded, once, by the first file that names it,
// whatever thread reads that file; every other file gets a copy that shares
// the records and pictures (Qt's implicit sharing), which nobody changes.
class SetCache {
public:
    // Replaces the set of `kind` in `into` by the file at `path` (pictures
    // from into.appDir), as into.loadTileSet(path) and the others do: only
    // when the whole file read; on failure `into` stays as it was.
    Status load(MapSet kind, const QString& path, Workspace& into);

private:
    struct Entry {
        std::once_flag read;
        Workspace sets; // holds the one set of the entry's kind
        Status status;
    };
    // The entry of a set file read with a game folder, made empty.
    Entry& entry(MapSet kind, const QString& appDir, const QString& path);

    std::mutex m_mutex;
    std::map<std::tuple<int, QString, QString>, std::unique_ptr<Entry>> m_entries;
};

// The sets of a map read by the tool: WorkspaceMapSets whose sets come from
// `cache`.
class CachedMapSets : public WorkspaceMapSets {
public:
    CachedMapSets(Workspace& workspace, SetCache& cache)
        : WorkspaceMapSets(workspace), m_cache(cache) {}

protected:
    Status loadSet(MapSet kind, const QString& path) override {
        return m_cache.load(kind, path, m_workspace);
    }

private:
    SetCache& m_cache;
};

} // namespace varno

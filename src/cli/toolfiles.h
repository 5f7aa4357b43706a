#pragma once

#include "cli/setcache.h"
#include "cli/toolfile.h"
#include "core/io/status.h"
#include "core/map/mapcontent.h"
#include "core/workspace.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace varno {

// One file read by the tool, of any kind: everything a reader gave.
class LoadedFile : public ToolFile {
public:
    Workspace state;
    MapContent doc;
    // Where the sets it reads come from: shared by the files of one run, so
    // that each set is read once.
    std::shared_ptr<SetCache> sets = std::make_shared<SetCache>();

    void load(const QString& appDir, const QString& entieSetPath) override;
    void checkNames() override;
    QJsonObject dump() const override;
    Status save(const QString& outPath) const override;
    bool build(const JsonIn& json, const QString& appDir, const QString& entieSetPath) override;
};

// Reads `file` (its kind set) with the editor's reader, the sets it is or
// names taken from file.sets; problems collects every failure, with file
// and line where there is one. `entieSetPath` is the entie set a prefab
// store needs (empty: the game folder's only one).
void loadFile(LoadedFile& file, const QString& appDir, const QString& entieSetPath);

// Writes what `file` holds with the writer of its kind.
Status saveFile(const LoadedFile& file, const QString& outPath);

// The file's content as JSON, keys named as the records and fields are.
QJsonObject dumpFile(const LoadedFile& file);

} // namespace varno

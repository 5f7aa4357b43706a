#pragma once

#include "cli/toolargs.h"
#include "core/io/status.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace varno {

class EntieSet;
class JsonIn;
class InoSet;
class PrefabStore;
struct MapObj;

// One file read by the tool: its kind, its path and every problem met.
// Each program of the tool reads the kinds it knows through a subclass.
class ToolFile {
public:
    virtual ~ToolFile() = default;

    FileKind kind = FileKind::Unknown;
    QString path;
    QList<Status> problems;
    // Findings that a sound file can have (an ID used twice in a map): told,
    // and problems only with --strict.
    QList<Status> warnings;
    bool ok() const { return problems.isEmpty(); }
    // Set before load() when the file is read only to be checked: a reader
    // may then keep less of it (a map keeps no discription values), never
    // with other problems.
    bool onlyChecked = false;

    // Reads the file (kind and path set); problems collects every failure,
    // with file and line where there is one. `entieSetPath` is the entie set
    // a prefab store needs (empty: the game folder's only one).
    virtual void load(const QString& appDir, const QString& entieSetPath) = 0;
    // Adds what the file names that its sets lack, and its warnings (see
    // checkReferences).
    virtual void checkNames() = 0;
    // The file's content as JSON, keys named as the records and fields are.
    virtual QJsonObject dump() const = 0;
    // Writes what the file holds with the writer of its kind.
    virtual Status save(const QString& outPath) const = 0;
    // Takes the file's content (kind and path set) from `json`, laid out as
    // dump() writes it, with the sets it needs from `appDir` as load() reads
    // them. False when the JSON does not fit, with its fault recorded;
    // problems collects the sets that did not read.
    virtual bool build(const JsonIn& json, const QString& appDir, const QString& entieSetPath) = 0;
};

// The catalogues without pictures, as a program of the tool holds them.
struct TextSets {
    EntieSet& entieLib;
    InoSet& inoLib;
    PrefabStore& prefabLib;
};

// Reading, checking, dumping and writing of the kinds without pictures
// (entie set, ino set, prefab store) and the problem of an unknown kind,
// shared by every program of the tool.
void loadTextKind(ToolFile& file, const QString& appDir, const QString& entieSetPath,
                  const TextSets& sets);
void checkTextKind(ToolFile& file, const EntieSet& entieLib);
QJsonObject dumpTextKind(FileKind kind, const EntieSet& entieLib, const InoSet& inoLib,
                         const PrefabStore& prefabLib);
Status saveTextKind(const ToolFile& file, const EntieSet& entieLib, const InoSet& inoLib,
                    const PrefabStore& prefabLib, const QString& outPath);

// Building the kinds without pictures from JSON (see ToolFile::build); a
// kind this program does not write adds its problem, as loadTextKind does.
bool buildTextKind(ToolFile& file, const JsonIn& json, const QString& appDir,
                   const QString& entieSetPath, const TextSets& sets);
// Reads the entie set a prefab store needs: `entieSetPath`, else the game
// folder's only one. False with the problem added when there is none.
bool loadPrefabEntieSet(ToolFile& file, const QString& appDir, const QString& entieSetPath,
                        EntieSet& entieLib);
// A placed object from its JSON (objectJson's layout): its values one for
// each discription of its entie in `set`. False with the fault recorded.
bool objectFromJson(const JsonIn& in, const EntieSet& set, MapObj& o);

// A placed object as JSON, for the dumps of maps and prefab stores.
QJsonObject objectJson(const MapObj& o);
QJsonArray stringsJson(const QStringList& list);

// What a program of the tool can do beyond reading files: its own kind of
// file (for every kind it reads), and drawing (empty in a program that
// draws nothing; its command lines never name drawing).
struct ToolProgram {
    std::function<std::unique_ptr<ToolFile>()> newFile;
    // Draws the map `file` to `outPath`, its objects too when `objects`,
    // with their sprites or without; the status says why it did not.
    std::function<Status(const ToolFile& file, int zoom, bool objects, bool sprites,
                         const QString& outPath)>
        render;
    std::function<Status(const QString& dir)> makeSample;
    // The process ends right after the command: the last file read is left
    // for the system to take back at once instead of being freed piece by
    // piece (a large map holds tens of thousands of texts).
    bool processEnds = false;
};

// Runs the command line `args` (program name excluded) with `program`.
// Returns the exit status: 0 success, 1 failure, 2 usage.
int runToolProgram(const ToolProgram& program, const QStringList& args, QTextStream& out,
                   QTextStream& err);

} // namespace varno

/*
 * Holds the handling of the kinds without pictures that every program of the tool shares, plus the
 * command-line driver. loadTextKind reads a file and collects its failures in the file's problems.
 * checkTextKind then rereads an entie set line by line to find enum indexes the set lacks.
 * entieJson, inoJson, prefabJson and objectJson write the same keys that the readers of build
 * require, so a dump can be built back. runToolProgram parses the options, takes the first
 * remaining argument as the command, and dispatches it while holding at most one loaded file in
 * `last`.
 */
#include "cli/toolfile.h"

#include "cli/jsonin.h"
#include "cli/jsontext.h"
#include "cli/toolcheck.h"
#include "core/entie/entieset.h"
#include "core/ino/inoset.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/io/valuelinefile.h"
#include "core/map/mapcontent.h"
#include "core/prefabs/prefabstore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace varno {

namespace {

// Returns a path only when the enties data folder holds exactly one .gef file. None or several
// give an empty string, which loadPrefabEntieSet turns into a problem asking for --entie-set.
QString findEntieSet(const QString& appDir) {
    const QDir dir(dataPath(appDir, sub::enties));
    const QStringList sets = dir.entryList({QStringLiteral("*.gef")}, QDir::Files);
    return sets.size() == 1 ? dir.filePath(sets.first()) : QString();
}

} // namespace

bool loadPrefabEntieSet(ToolFile& file, const QString& appDir, const QString& entieSetPath,
                        EntieSet& entieLib) {
    // A given --entie-set path is used before any search of the game folder.
    const QString entiePath = entieSetPath.isEmpty() ? findEntieSet(appDir) : entieSetPath;
    if (entiePath.isEmpty()) {
        file.problems << Status::failure(
            ErrorKind::FileNotFound, file.path, 0,
            QStringLiteral("the prefab store needs its entie set: give --entie-set FILE"));
        return false;
    }
    // A read failure is added as it stands, and the store is then not read.
    if (Status s = readEntieSet(entiePath, entieLib); !s) {
        file.problems << s;
        return false;
    }
    return true;
}

void loadTextKind(ToolFile& file, const QString& appDir, const QString& entieSetPath,
                  const TextSets& sets) {
    // Only failures are kept; an ok status adds nothing.
    auto note = [&](const Status& s) {
        if (!s.ok()) file.problems << s;
    };
    switch (file.kind) {
    case FileKind::EntieSet:
        note(readEntieSet(file.path, sets.entieLib));
        break;
    case FileKind::InoSet:
        note(readInoSet(sets.inoLib, file.path));
        break;
    case FileKind::Prefabs: {
        if (!loadPrefabEntieSet(file, appDir, entieSetPath, sets.entieLib)) return;
        // Both the fatal status and each skipped record's status are added, so one read can add
        // several problems.
        const PrefabReadResult res = readPrefabs(file.path, sets.entieLib, sets.prefabLib);
        note(res.fatal);
        for (const Status& s : res.skipped)
            note(s);
        break;
    }
    // Unknown lists every name the tool recognises. Every other kind reaching the default case is
    // one with pictures, which this shared code does not read.
    case FileKind::Unknown:
        note(Status::failure(
            ErrorKind::Format, file.path, 0,
            QStringLiteral(
                "unknown kind of file (expected .map, .gef, .tsf, .ssf, .ino or prefabs.dat)")));
        break;
    default:
        // A kind with pictures: read by the program that decodes them.
        note(Status::failure(
            ErrorKind::Format, file.path, 0,
            QStringLiteral("this program reads no maps, tile sets or sprite sets")));
        break;
    }
}

// Discriptions naming an enum the set lacks (0 stands for a custom value,
// never for an enum). The entie part was read strictly, so walking it value
// by value stays in step with the file.
void checkTextKind(ToolFile& file, const EntieSet& set) {
    // Runs only on an entie set read without problems, since the walk below depends on its strict
    // layout. If the file does not reopen, it is skipped without a problem.
    if (file.kind != FileKind::EntieSet || !file.ok()) return;
    ValueLineReader r;
    if (!r.open(file.path)) return;
    AnyValue skip;
    r.readAny(skip); // the index of the last entie
    for (qsizetype i = 0; i < set.enties().size(); ++i) {
        const Entie& e = set.entie(i);
        // Name, width, height, two colours, three flags and the mark.
        for (int v = 0; v < 9; ++v)
            r.readAny(skip);
        // Each discription takes two values, its name then its enum index. The line number is
        // taken after the name is read, so the problem points where the enum value is read.
        for (qsizetype k = 0; k < e.discrCount(); ++k) {
            r.readAny(skip);
            const int line = r.line();
            r.readAny(skip);
            // QList::value gives 0 past the end, so a discription without an enum entry counts as
            // a custom value and is never reported.
            const int16_t enumIndex = e.discrEnums.value(k);
            if (enumIndex != 0 && !set.hasEnum(enumIndex))
                file.problems << Status::failure(
                    ErrorKind::Format, file.path, line,
                    QStringLiteral(
                        "entie %1 \"%2\": discription \"%3\" names enum %4, which the set lacks")
                        .arg(i)
                        .arg(e.name, e.discrNames.value(k))
                        .arg(enumIndex));
        }
    }
}

QJsonArray stringsJson(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

namespace {

// Casts each element to int, so lists of any integer type, such as the int16_t enum indexes,
// become JSON numbers.
template <typename Ints> QJsonArray numbers(const Ints& list) {
    QJsonArray a;
    for (auto v : list)
        a.append(int(v));
    return a;
}

// The keys and nesting match what entieFromJson requires, so this output can be fed back to build.
QJsonObject entieJson(const EntieSet& set) {
    QJsonArray enties;
    for (const Entie& e : set.enties())
        enties.append(QJsonObject{{"name", e.name},
                                  {"width", e.width},
                                  {"height", e.height},
                                  {"frameColor", e.frameColor},
                                  {"textColor", e.textColor},
                                  {"isLauncher", e.isLauncher},
                                  {"gotId", e.gotId},
                                  {"gotSprite", e.gotSprite},
                                  {"discrNames", stringsJson(e.discrNames)},
                                  {"discrEnums", numbers(e.discrEnums)}});
    QJsonArray enums;
    for (const EntieEnum& e : set.enums())
        enums.append(QJsonObject{{"name", e.name},
                                 {"valueNames", stringsJson(e.valueNames)},
                                 {"values", numbers(e.values)}});
    return QJsonObject{{"lastEntie", set.lastEntie()},
                       {"enties", enties},
                       {"lastEnum", set.lastEnum()},
                       {"enums", enums}};
}

// One array of inos per type, in type order, as inoFromJson expects; typeCount must then equal the
// number of types.
QJsonObject inoJson(const InoSet& set) {
    QJsonArray types, inos;
    for (const InoType& t : set.types)
        types.append(QJsonObject{{"name", t.name}, {"discrs", stringsJson(t.discrs)}});
    for (const QList<Ino>& list : set.inos) {
        QJsonArray of;
        for (const Ino& i : list)
            of.append(QJsonObject{{"name", i.name}, {"values", stringsJson(i.values)}});
        inos.append(of);
    }
    return QJsonObject{{"typeCount", set.typeCount()}, {"types", types}, {"inos", inos}};
}

// Walks the first store.count() prefabs by index, with the keys prefabFromJson requires.
QJsonObject prefabJson(const PrefabStore& store) {
    QJsonArray prefabs;
    for (int i = 0; i < store.count(); ++i) {
        QJsonArray objs;
        for (const MapObj& o : store.prefabs[size_t(i)].objs)
            objs.append(objectJson(o));
        prefabs.append(QJsonObject{{"name", store.prefabs[size_t(i)].name}, {"objs", objs}});
    }
    return QJsonObject{{"prefabs", prefabs}};
}

} // namespace

// Uses exactly the keys objectFromJson accepts, with values as texts.
QJsonObject objectJson(const MapObj& o) {
    return QJsonObject{{"id", o.id},
                       {"state", o.state},
                       {"target", o.target},
                       {"action", o.action},
                       {"sprite", o.sprite},
                       {"spriteByte1", o.spriteByte1},
                       {"spriteByte2", o.spriteByte2},
                       {"spriteByte3", o.spriteByte3},
                       {"x", o.x},
                       {"y", o.y},
                       {"w", o.w},
                       {"h", o.h},
                       {"entie", o.entie},
                       {"values", stringsJson(o.values)},
                       {"group", o.group}};
}

// Any other kind gives an empty object.
QJsonObject dumpTextKind(FileKind kind, const EntieSet& entieLib, const InoSet& inoLib,
                         const PrefabStore& prefabLib) {
    switch (kind) {
    case FileKind::EntieSet:
        return entieJson(entieLib);
    case FileKind::InoSet:
        return inoJson(inoLib);
    case FileKind::Prefabs:
        return prefabJson(prefabLib);
    default:
        return {};
    }
}

// Only the three text kinds have writers here. Any other kind gives a Format failure that names
// the file's own path, not outPath.
Status saveTextKind(const ToolFile& file, const EntieSet& entieLib, const InoSet& inoLib,
                    const PrefabStore& prefabLib, const QString& outPath) {
    switch (file.kind) {
    case FileKind::EntieSet:
        return writeEntieSet(entieLib, outPath);
    case FileKind::InoSet:
        return saveInos(inoLib, outPath);
    case FileKind::Prefabs:
        return writePrefabs(prefabLib, entieLib, outPath);
    default:
        break;
    }
    return Status::failure(ErrorKind::Format, file.path, 0, QStringLiteral("unknown kind of file"));
}

namespace {

// Prints every problem, one per line, and returns 1 when there was any, else 0, so callers can
// return it as the exit status.
int reportProblems(const ToolFile& file, QTextStream& err) {
    for (const Status& s : file.problems)
        err << problemLine(s) << "\n";
    return file.ok() ? 0 : 1;
}

// The file kept until the process ends; still reachable from here, so it
// is not taken for a leak.
ToolFile* g_keptFile = nullptr;

// Reads the JSON that build takes from `path` into `json`: a regular file
// (never a folder, pipe or device, which would not end or never open) of at
// most kMaxJsonBytes, read whole before any of it is taken. The exit status
// of a refusal, told on `err`; 0 when read.
int readBuildJson(const QString& path, JsonText& json, QTextStream& err) {
    if (const QString why = notAFileReason(path); !why.isEmpty()) {
        err << escapedText(path) << ": " << why << "\n";
        return 1;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        err << escapedText(path) << ": cannot read: " << in.errorString() << "\n";
        return 1;
    }
    const auto tooLarge = [&] {
        err << escapedText(path) << ": larger than " << (kMaxJsonBytes >> 20)
            << " MB, the most build reads\n";
        return 2;
    };
    // The size is checked before the buffer is allocated, so an oversized file is refused without
    // being read.
    if (in.size() > kMaxJsonBytes) return tooLarge();
    // Its size read at once; then on to its end, in case it is longer than
    // it said (it grew, or it is a file of the system that tells no size).
    QByteArray bytes(in.size(), Qt::Uninitialized);
    qint64 got = in.read(bytes.data(), bytes.size());
    // Keeps reading only while the reads so far have filled the buffer exactly, and checks each
    // chunk against kMaxJsonBytes before appending it. A system file that reports size 0 starts
    // with an empty buffer and is read wholly by this loop.
    for (char more[65536]; got >= 0 && got == bytes.size();) {
        const qint64 n = in.read(more, sizeof more);
        if (n <= 0) break;
        if (bytes.size() + n > kMaxJsonBytes) return tooLarge();
        bytes.append(more, n);
        got += n;
    }
    if (got < 0) {
        err << escapedText(path) << ": cannot read: " << in.errorString() << "\n";
        return 1;
    }
    // Drops the uninitialised tail when the file gave fewer bytes than its size said.
    bytes.truncate(got);
    JsonTextFault fault;
    // Exit statuses of a refusal: 1 when the file cannot be opened or read, 2 when it is too large
    // or not valid JSON.
    if (!json.read(std::move(bytes), fault)) {
        err << escapedText(path) << ": ";
        if (fault.notJson) err << "not JSON (at byte " << fault.offset << "): ";
        err << escapedText(fault.describe()) << "\n";
        return 2;
    }
    return 0;
}

} // namespace

int runToolProgram(const ToolProgram& program, const QStringList& args, QTextStream& out,
                   QTextStream& err) {
    ToolOptions opt;
    // A status of 0 or more means the options already ended the run; a negative one means go on.
    if (const int status = readToolOptions(args, opt, out, err); status >= 0) return status;
    if (opt.rest.isEmpty()) {
        err << kToolUsage;
        return 2;
    }
    // Taken off the list, so opt.rest then holds only the command's own arguments.
    const QString command = opt.rest.takeFirst();
    auto usage = [&](const char* what) {
        err << "varno-tool: " << what << "\n" << kToolUsage;
        return 2;
    };
    // The file read last; when the process ends after the command, it is
    // kept on return instead of freed.
    std::unique_ptr<ToolFile> last;
    // Declared after `last`, so its destructor runs first on every return. With processEnds set,
    // the file is released into g_keptFile, deleting any file kept before, instead of being freed
    // by `last`.
    struct Keep {
        std::unique_ptr<ToolFile>& file;
        bool keep;
        ~Keep() {
            if (keep && file) {
                delete g_keptFile;
                g_keptFile = file.release();
            }
        }
    } keep{last, program.processEnds};
    // A new file of the kind `path` tells, and its game folder (`reading`
    // it, or writing it); without one, the file has that problem.
    auto open = [&](const QString& path, QString& appDir, bool reading) -> ToolFile& {
        // Frees the previous file before making the new one, so two are never held at once.
        last.reset();
        last = program.newFile();
        last->path = path;
        last->kind = opt.kindOf(path);
        // `reading` is false for build, whose path is the file to be written.
        appDir = toolAppDir(opt, path, last->kind, reading);
        if (appDir.isEmpty()) last->problems << noGameFolder(path);
        return *last;
    };
    auto load = [&](const QString& path) -> ToolFile& {
        QString appDir;
        ToolFile& file = open(path, appDir, true);
        // With no game folder the file stays unloaded and carries only the noGameFolder problem,
        // which the caller then reports.
        if (!appDir.isEmpty()) file.load(appDir, opt.entieSet);
        return file;
    };

    if (command == QLatin1String("check")) {
        if (opt.rest.isEmpty()) return usage("check needs at least one file");
        // checkFiles reads opt.rest itself and makes its own files, so `last` stays empty here.
        return checkFiles(program, opt, out, err);
    }
    if (command == QLatin1String("dump")) {
        if (opt.rest.size() != 1) return usage("dump takes one file");
        const ToolFile& file = load(opt.rest[0]);
        if (reportProblems(file, err)) return 1;
        out << QString::fromUtf8(QJsonDocument(file.dump()).toJson(QJsonDocument::Indented));
        return 0;
    }
    if (command == QLatin1String("resave")) {
        if (opt.rest.size() != 2) return usage("resave takes a file and an output file");
        const ToolFile& file = load(opt.rest[0]);
        if (reportProblems(file, err)) return 1;
        const Status st = file.save(opt.rest[1]);
        if (!st) {
            err << problemLine(st) << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("build")) {
        if (opt.rest.size() != 2) return usage("build takes a JSON file and an output file");
        const QString& jsonPath = opt.rest[0];
        // Kept on the heap so it can be freed once the content is built, before the file is
        // written.
        auto json = std::make_unique<JsonText>();
        if (const int status = readBuildJson(jsonPath, *json, err)) return status;
        // The kind and game folder are the output's, as for a file read.
        QString appDir;
        // The only problem possible here is the missing game folder, and it is reported before any
        // building.
        ToolFile& file = open(opt.rest[1], appDir, false);
        if (reportProblems(file, err)) return 1;
        JsonFault fault;
        // A false return with no fault set means a needed set failed to read. That case reaches
        // the problems check below with status 1, while a JSON fault gives status 2.
        if (!file.build(JsonIn(*json, fault), appDir, opt.entieSet) && fault.isSet()) {
            err << escapedText(jsonPath) << ": " << escapedText(fault.describe()) << "\n";
            return 2;
        }
        json.reset(); // the file is written without it
        if (reportProblems(file, err)) return 1;
        // Written to the output path the file was opened with.
        const Status st = file.save(file.path);
        if (!st) {
            err << problemLine(st) << "\n";
            return 1;
        }
        return 0;
    }
    // In a program without render or makeSample, these commands fall through to "unknown command".
    if (command == QLatin1String("render") && program.render) {
        if (opt.rest.size() != 2) return usage("render takes a map and an output PNG");
        const ToolFile& file = load(opt.rest[0]);
        // The kind is checked before the problems, so a non-map is a usage error even when it
        // failed to load.
        if (file.kind != FileKind::Map) return usage("render draws .map files");
        if (reportProblems(file, err)) return 1;
        const Status st = program.render(file, opt.zoom, !opt.noObjects, opt.sprites, opt.rest[1]);
        if (!st) {
            err << "varno-tool: " << st.describe() << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("make-sample") && program.makeSample) {
        if (opt.rest.size() != 1) return usage("make-sample takes a folder");
        const Status st = program.makeSample(opt.rest[0]);
        if (!st) {
            err << problemLine(st) << "\n";
            return 1;
        }
        return 0;
    }
    return usage("unknown command");
}

} // namespace varno

/*
 * Runs the diff and merge commands of varno-tool on map files. Compare reads each map into a
 * LoadedFile and builds a MapVersion from it. diffMaps or mergeMaps then work on those versions,
 * and the result is printed to out while problems go to err. A merge also saves the merged map and
 * writes or removes a conflict list beside the map. A Compare told that the process ends hands its
 * files and merge to g_keptMaps from its destructor rather than freeing them. Exit statuses are 0
 * for equal or clean, 1 for different or conflicted, and 2 when a map cannot be read or saved.
 */
#include "cli/mapcompare.h"

#include "cli/toolargs.h"
#include "cli/toolfiles.h"
#include "core/io/atomicwrite.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/map/mapconflicts.h"
#include "core/map/mapfile.h"

#include <QFile>
#include <QJsonDocument>
#include <memory>

namespace varno {

namespace {

// The maps a command read, kept until the process ends when it ends right
// after (tens of thousands of texts are not freed one by one); reachable
// from here, so not taken for a leak.
struct KeptMaps {
    std::vector<std::unique_ptr<LoadedFile>> files;
    std::unique_ptr<MapMerge> merge;
};
// Replaced whole by each Compare that ends with the process.
KeptMaps* g_keptMaps = nullptr;

class Compare {
public:
    Compare(const ToolOptions& opt, QTextStream& out, QTextStream& err, bool processEnds)
        : m_opt(opt), m_out(out), m_err(err), m_processEnds(processEnds) {}
    // When the process ends right after, the files and merge go to g_keptMaps instead of being
    // destroyed, and any earlier kept set is freed; otherwise the members are destroyed as usual.
    ~Compare() {
        if (!m_processEnds) return;
        delete g_keptMaps;
        g_keptMaps = new KeptMaps{std::move(m_files), std::move(m_merge)};
    }

    int diff(const QStringList& rest);
    int merge(const QStringList& rest);

private:
    // Reads the map at `path` as a map, whatever its name, with the game
    // folder of --appdir, VARNO_APPDIR, else the one `named` (the map's own
    // path) lies in. The sets loaded for the map before are taken over, so
    // that each is loaded once. Null after printing its problems.
    LoadedFile* read(const QString& path, const QString& named);
    // Bundles the four set names, the map content and the entie set of a loaded file, in the form
    // diffMaps and mergeMaps take.
    static MapVersion version(const LoadedFile& f) {
        const Workspace& s = f.state;
        return MapVersion{{s.entiesSet, s.tileSet, s.spriteSet, s.inoSet}, f.doc, s.entieLib};
    }
    void printDiff(const MapDiff& d, const LoadedFile& a, const LoadedFile& b);
    void printConflicts(const MapConflicts& c, const LoadedFile& base, const LoadedFile& ours,
                        const LoadedFile& theirs);

    const ToolOptions& m_opt;
    QTextStream& m_out;
    QTextStream& m_err;
    bool m_processEnds;
    // Held by unique_ptr, so the pointers read() returns stay valid as later reads grow the
    // vector; a file whose read failed is kept too.
    std::vector<std::unique_ptr<LoadedFile>> m_files;
    std::unique_ptr<MapMerge> m_merge;
};

LoadedFile* Compare::read(const QString& path, const QString& named) {
    auto file = std::make_unique<LoadedFile>();
    file->kind = FileKind::Map;
    file->path = path;
    // git gives a merge driver its temporary files in the repository's top
    // folder and the map's own path (%P) as `named`, relative to that top.
    const QString appDir = toolAppDir(m_opt, named.isEmpty() ? path : named, FileKind::Map);
    // With no game folder the problem is recorded and the file is not loaded.
    if (appDir.isEmpty()) {
        file->problems << noGameFolder(named.isEmpty() ? path : named);
    } else {
        // Only the file read just before is compared for a shared game folder.
        if (!m_files.empty() && m_files.back()->state.appDir == appDir)
            file->state = m_files.back()->state; // the sets shared, their names kept
        file->load(appDir, QString());
    }
    // Problems are printed whether or not the file loaded.
    for (const Status& s : file->problems)
        m_err << problemLine(s) << "\n";
    const bool ok = file->ok();
    m_files.push_back(std::move(file));
    return ok ? m_files.back().get() : nullptr;
}

// A negative tile stands for a rectangle of mixed tiles.
QString tileText(int tile) {
    return tile < 0 ? QStringLiteral("mixed tiles") : QString::number(tile);
}

// span("row", "rows", 3, 3) gives "row 3"; with 3 and 5 it gives "rows 3-5".
QString span(const char* one, const char* many, int from, int to) {
    return from == to ? QStringLiteral("%1 %2").arg(QLatin1String(one)).arg(from)
                      : QStringLiteral("%1 %2-%3").arg(QLatin1String(many)).arg(from).arg(to);
}

// Size values are printed bare, other fields quoted.
QString headerValue(HeaderField field, const QString& value) {
    return field == HeaderField::Size ? value : quotedText(value);
}

void Compare::printDiff(const MapDiff& d, const LoadedFile& a, const LoadedFile& b) {
    if (!d.header.empty()) {
        m_out << "header:\n";
        for (const MapDiff::HeaderChange& h : d.header)
            m_out << "  " << headerFieldName(h.field) << ": " << headerValue(h.field, h.before)
                  << " -> " << headerValue(h.field, h.after) << "\n";
    }
    if (!d.cells.empty()) {
        // changedCells counts single cells; the rectangles group them.
        m_out << "cells: " << d.changedCells << " changed, in " << qint64(d.cells.size())
              << (d.cells.size() == 1 ? " rectangle" : " rectangles") << "\n";
        for (const MapDiff::CellRect& r : d.cells)
            m_out << "  " << span("row", "rows", r.row0, r.row1) << ", "
                  << span("column", "columns", r.col0, r.col1) << " (" << r.cells()
                  << (r.cells() == 1 ? " cell" : " cells") << "): " << tileText(r.before) << " -> "
                  << tileText(r.after) << "\n";
    }
    if (d.reordered) m_out << "objects: the objects of both maps come in another order\n";
    if (d.objects.empty()) return;
    int added = 0, removed = 0, changed = 0;
    // The conditional picks the counter to increment: Added, Removed, else Changed.
    for (const MapDiff::ObjectChange& c : d.objects)
        (c.kind == MapDiff::ObjectChange::Added     ? added
         : c.kind == MapDiff::ObjectChange::Removed ? removed
                                                    : changed)++;
    m_out << "objects: " << added << " added, " << removed << " removed, " << changed
          << " changed\n";
    const EntieSet& ea = a.state.entieLib;
    const EntieSet& eb = b.state.entieLib;
    for (const MapDiff::ObjectChange& c : d.objects) {
        switch (c.kind) {
        case MapDiff::ObjectChange::Removed:
            // c.a indexes the objects of map a and c.b those of b; a removed object exists only in
            // a, an added one only in b.
            m_out << "  removed object " << c.a << ": "
                  << objectIdentity(a.doc.objs[size_t(c.a)], ea) << "\n";
            break;
        case MapDiff::ObjectChange::Added:
            m_out << "  added object " << c.b << ": " << objectIdentity(b.doc.objs[size_t(c.b)], eb)
                  << "\n";
            break;
        case MapDiff::ObjectChange::Changed: {
            const MapObj& oa = a.doc.objs[size_t(c.a)];
            const MapObj& ob = b.doc.objs[size_t(c.b)];
            m_out << "  changed object " << c.a;
            // The new index is shown only when it differs from the old one.
            if (c.b != c.a) m_out << " (now " << c.b << ")";
            m_out << ": " << objectIdentity(oa, ea) << ", matched by " << matchText(c.how) << "\n";
            for (ObjField f : c.fields)
                m_out << "    " << objFieldName(f) << ": " << objFieldText(oa, f) << " -> "
                      << objFieldText(ob, f) << "\n";
            break;
        }
        }
    }
}

int Compare::diff(const QStringList& rest) {
    // rest.value(2) is empty when only two maps are given, and each map's own path then finds its
    // game folder. A map that cannot be read gives 2, its problems already printed; otherwise 0
    // means equal and 1 means different.
    const LoadedFile* a = read(rest[0], rest.value(2));
    if (!a) return 2;
    const LoadedFile* b = read(rest[1], rest.value(2));
    if (!b) return 2;
    const MapDiff d = diffMaps(version(*a), version(*b));
    printDiff(d, *a, *b);
    return d.equal() ? 0 : 1;
}

void Compare::printConflicts(const MapConflicts& c, const LoadedFile& base, const LoadedFile& ours,
                             const LoadedFile& theirs) {
    for (const MapConflicts::Header& h : c.header) {
        m_out << "conflict: " << headerFieldName(h.field) << ": base "
              << headerValue(h.field, h.base) << ", ours " << headerValue(h.field, h.ours)
              << ", theirs " << headerValue(h.field, h.theirs);
        // A size conflict keeps ours for the whole map.
        if (h.field == HeaderField::Size) m_out << "; the whole map is ours";
        m_out << "\n";
    }
    // A negative tile prints as none.
    auto tile = [](int t) { return t < 0 ? QStringLiteral("none") : QString::number(t); };
    for (const MapConflicts::Cell& cell : c.cells)
        m_out << "conflict: cell row " << cell.row << ", column " << cell.col << ": base "
              << tile(cell.base) << ", ours " << tile(cell.ours) << ", theirs " << tile(cell.theirs)
              << "\n";
    // sides and index both run base, ours, theirs, so one s picks the same side in each.
    const LoadedFile* sides[3] = {&base, &ours, &theirs};
    for (const MapConflicts::Object& o : c.objects) {
        const int index[3] = {o.base, o.ours, o.theirs};
        // Named as ours has it, else as theirs has it.
        const int side = o.ours >= 0 ? 1 : 2;
        const LoadedFile& named = *sides[side];
        m_out << "conflict: object ";
        // o.out is the object's index in the merged map, negative when it is not kept.
        if (o.out >= 0)
            m_out << o.out << " ";
        else
            m_out << "(not kept) ";
        m_out << objectIdentity(named.doc.objs[size_t(index[side])], named.state.entieLib)
              << ", matched by " << matchText(o.how) << ": ";
        switch (o.reason) {
        case MapConflicts::Object::ChangedBoth:
            m_out << "changed on both sides";
            break;
        case MapConflicts::Object::RemovedOursChangedTheirs:
            m_out << "removed in ours, changed in theirs";
            break;
        case MapConflicts::Object::ChangedOursRemovedTheirs:
            m_out << "changed in ours, removed in theirs";
            break;
        case MapConflicts::Object::AddedBoth:
            m_out << "added on both sides differently";
            break;
        }
        static const char* const names[3] = {"base", "ours", "theirs"};
        for (ObjField f : o.fields) {
            m_out << "; " << objFieldName(f);
            // Each field is printed for all three sides, with none where the object is absent
            // (index below 0).
            for (int s = 0; s < 3; ++s)
                m_out << (s ? ", " : " ") << names[s] << " "
                      << (index[s] >= 0 ? objFieldText(sides[s]->doc.objs[size_t(index[s])], f)
                                        : QStringLiteral("none"));
        }
        m_out << "\n";
    }
}

int Compare::merge(const QStringList& rest) {
    // rest holds BASE OURS THEIRS OUT, then optionally the map's own path.
    const QString& outPath = rest[3];
    const QString named = rest.value(4);
    // The conflict list goes beside the map PATH names, so PATH must name a
    // file: ".", ".." or a folder would put it beside the folder, outside.
    const QString& mapPath = named.isEmpty() ? outPath : named;
    // Refused with 2 before any map is read.
    if (!isBareName(fileNamePart(mapPath))) {
        m_err << "varno-tool merge: " << quotedText(mapPath) << " does not name a file\n";
        return 2;
    }
    // All three sides are read with the same `named`, so they share a game folder; any failed read
    // gives 2 with its problems printed.
    const LoadedFile* base = read(rest[0], named);
    if (!base) return 2;
    const LoadedFile* ours = read(rest[1], named);
    if (!ours) return 2;
    const LoadedFile* theirs = read(rest[2], named);
    if (!theirs) return 2;
    const MapVersion vb = version(*base), vo = version(*ours), vt = version(*theirs);
    // m_merge keeps the result alive past this call, for g_keptMaps when the process ends.
    m_merge = std::make_unique<MapMerge>(mergeMaps(vb, vo, vt));
    MapMerge& m = *m_merge;

    // Written with the entie set the merged map names, as read for a side
    // that names it, and the set names merged.
    const LoadedFile* with = ours;
    // Sides are tried ours, theirs, base; if none names the merged entie set, ours is used.
    for (const LoadedFile* f : {ours, theirs, base})
        if (f->state.entiesSet == m.sets[0]) {
            with = f;
            break;
        }
    // A copy of that side's workspace with the merged set names put in; m.sets runs in the order
    // version() builds it: entie, tile, sprite, ino.
    Workspace sets = with->state;
    sets.entiesSet = m.sets[0];
    sets.tileSet = m.sets[1];
    sets.spriteSet = m.sets[2];
    sets.inoSet = m.sets[3];
    // The merged content is moved into a MapContent on the heap for savemap and moved back right
    // after, because conflictsJson below reads m.merged.
    auto doc = std::make_unique<MapContent>();
    static_cast<MapContent&>(*doc) = std::move(m.merged);
    const Status st = savemap(*doc, sets, outPath);
    m.merged = std::move(static_cast<MapContent&>(*doc));
    // A failed save gives 2 and leaves any earlier conflict list where it is.
    if (!st) {
        m_err << problemLine(st) << "\n";
        return 2;
    }
    // The list's path comes from the map's own path when given, else from OUT.
    const QString listPath = conflictsPathFor(mapPath);
    if (m.conflicts.empty()) {
        // A list of an earlier merge names conflicts that are gone. Only a
        // file is removed: whatever else is there is not the list.
        if (ownFilePlaceReason(listPath).isEmpty() && QFile::remove(listPath))
            m_err << "varno-tool merge: no conflicts; the earlier list " << escapedText(listPath)
                  << " was removed\n";
        // For a git merge driver, status 0 reports a clean merge and any other status a conflicted
        // one.
        return 0;
    }

    printConflicts(m.conflicts, *base, *ours, *theirs);
    const QJsonObject list = conflictsJson(m.conflicts, vb, vo, vt, m.merged);
    // Never written through a link or into whatever else a repository put
    // under the list's name.
    const Status listed =
        writeOwnFileAtomically(listPath, QJsonDocument(list).toJson(QJsonDocument::Indented));
    // The summary goes to err whether or not the list was written, and the status is 1 either way.
    m_err << "varno-tool merge: " << m.conflicts.count()
          << (m.conflicts.count() == 1 ? " conflict" : " conflicts") << ", ours kept for "
          << (m.conflicts.count() == 1 ? "it" : "them");
    if (listed)
        m_err << "; listed in " << escapedText(listPath) << "\n";
    else
        m_err << "; the list was not written: " << problemLine(listed) << "\n";
    return 1;
}

} // namespace

// Returns -1 for what it does not take on: readToolOptions giving 0 or more, or a command other
// than diff and merge. Option messages are written to a string that is then dropped.
int runMapCompare(const QStringList& args, QTextStream& out, QTextStream& err, bool processEnds) {
    ToolOptions opt;
    {
        QString ignored;
        QTextStream quiet(&ignored);
        if (readToolOptions(args, opt, quiet, quiet) >= 0) return -1;
    }
    const QString command = opt.rest.value(0);
    const QStringList rest = opt.rest.mid(1);
    auto usage = [&](const char* what) {
        err << "varno-tool: " << what << "\n" << kToolUsage;
        return 2;
    };
    // Built before the command is checked; its destructor hands the maps it read to g_keptMaps
    // when processEnds.
    Compare compare(opt, out, err, processEnds);
    if (command == QLatin1String("diff")) {
        if (rest.size() != 2 && rest.size() != 3)
            return usage("diff takes two maps (and the map's own path)");
        return compare.diff(rest);
    }
    if (command == QLatin1String("merge")) {
        if (rest.size() != 4 && rest.size() != 5)
            return usage("merge takes BASE OURS THEIRS OUT (and the map's own path)");
        return compare.merge(rest);
    }
    return -1;
}

} // namespace varno

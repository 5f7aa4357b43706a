/*
 * Turns the prefab store into the factory window's list lines, renames and deletes prefabs, and
 * loads and saves the prefab file with the questions and messages the user sees, passing each
 * change of the store to the catalogue's callback. Prefabs come from a map window's object
 * clipboard and go back into a map: prefabInsertion builds shifted, renamed copies without
 * touching the map, and insertPrefab checks the suffix, asks about a clashing group and appends
 * the copies as one document step. The factory holds references only, through its catalogue, so
 * the store, entie set and game folder must outlive it.
 */
#include "editor/prefabs/prefabfactory.h"

#include "core/entie/entieset.h"
#include "core/io/cp1252.h"
#include "core/io/paths.h"
#include "editor/map/mapdocument.h"
#include "editor/ui/dialogs.h"

#include <QFileInfo>

#include <limits>

namespace varno {

namespace {

// Title of both messages insertPrefab may show: the refused suffix and the question about an
// existing group.
const QString kInsertTitle = QStringLiteral("Adding prefabs");

// True when v fits an int16_t, -32768 to 32767; positions are checked with it before they are
// narrowed, since a cast of 40000 would wrap instead of failing.
bool fits16(int v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

} // namespace

QString prefabObjectLine(const MapObj& obj, const EntieSet& enties) {
    const QString entie = enties.hasEntie(obj.entie)
                              ? enties.entie(obj.entie).name
                              : QLatin1Char('?') + QString::number(obj.entie);
    return entie + QStringLiteral(" | ID:") + obj.id + QStringLiteral(" State:") +
           QString::number(obj.state) + QStringLiteral(" Target:") + obj.target +
           QStringLiteral(" TargetVal:") + QString::number(obj.action);
}

PrefabFactory::PrefabFactory(PrefabCatalogue cat, Dialogs& dialogs)
    : m_cat(cat), m_dialogs(dialogs) {}

// Both the pointer and the function it points to are checked, so a catalogue with no callback or
// an empty one drops the notice; index -1, the default, is for changes not tied to one prefab,
// such as a load.
void PrefabFactory::changed(PrefabChange::Kind kind, int index) const {
    if (m_cat.prefabsChanged && *m_cat.prefabsChanged) (*m_cat.prefabsChanged)({kind, index});
}

// Built from appDir on each call rather than kept in the factory, so it always follows the
// catalogue's folder.
QString PrefabFactory::filePath() const {
    return dataPath(m_cat.appDir, sub::prefabFile);
}

QStringList PrefabFactory::prefabLines() const {
    QStringList lines;
    for (int i = 0; i < m_cat.prefabLib.count(); ++i)
        lines << m_cat.prefabLib.line(i);
    return lines;
}

// An index out of range returns the empty list without touching the store, so with no prefab
// chosen (-1) the object list is simply empty.
QStringList PrefabFactory::objectLines(int p) const {
    QStringList lines;
    if (p < 0 || p >= m_cat.prefabLib.count()) return lines;
    for (const MapObj& obj : m_cat.prefabLib.prefabs[size_t(p)].objs)
        lines << prefabObjectLine(obj, m_cat.entieLib);
    return lines;
}

// The range is checked before the dialog, so nothing is asked for a prefab that does not exist;
// the name is stored, and the change told, only after fileTextProblem finds nothing.
bool PrefabFactory::rename(int p) {
    if (p < 0 || p >= m_cat.prefabLib.count()) return false;
    const QString title = QStringLiteral("Edit prefab!");
    const QString name = m_dialogs.input(QStringLiteral("Enter prefab name:"), title);
    if (const QString problem = fileTextProblem(name); !problem.isEmpty()) {
        m_dialogs.message(problem, title, MsgIcon::Exclamation);
        return false;
    }
    m_cat.prefabLib.prefabs[size_t(p)].name = name;
    changed(PrefabChange::Kind::Renamed, p);
    return true;
}

// The store checks the index itself; the change is told with the old index p, which now names the
// prefab that moved down into its place, if any.
bool PrefabFactory::remove(int p) {
    if (!m_cat.prefabLib.remove(p)) return false;
    changed(PrefabChange::Kind::Removed, p);
    return true;
}

bool PrefabFactory::load() {
    // Prefabs made or changed since the last load or save are offered for
    // saving before the file replaces them.
    if (m_cat.prefabLib.isChanged()) {
        const MsgResult answer =
            m_dialogs.message(QStringLiteral("Save changes to the prefab set %1?")
                                  .arg(QFileInfo(filePath()).fileName()),
                              QString(), MsgIcon::Question, MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel) return false;
        if (answer == MsgResult::Yes && !save()) return false;
    }
    // Read into a fresh store: a file that fails leaves the prefabs in
    // memory as they were, rather than half replaced by empty records.
    PrefabStore loaded;
    const PrefabReadResult result = readPrefabs(filePath(), m_cat.entieLib, loaded);
    if (!result.fatal) {
        m_dialogs.message(prefabReadErrorText(), QStringLiteral("Error"), MsgIcon::Critical);
        return false;
    }
    // Only the prefab list is taken over from the fresh store; markSaved then records this file as
    // the store's own, so a later save() does not ask before replacing it.
    m_cat.prefabLib.prefabs = std::move(loaded.prefabs);
    m_cat.prefabLib.markSaved(filePath());
    // Replaced carries no index, since any prefab may have changed.
    changed(PrefabChange::Kind::Replaced);
    return true;
}

bool PrefabFactory::save() {
    // A file this editor never loaded may hold prefabs the store does not:
    // replacing them is asked first. The count at its head says so, whether
    // or not the prefabs behind it could be read with the loaded entie set.
    if (m_cat.prefabLib.savedPath() != filePath() && QFileInfo::exists(filePath())) {
        const QString fileName = QFileInfo(filePath()).fileName();
        const PrefabFileHead head = readPrefabFileHead(filePath());
        QString question;
        if (head.status && head.count > 0)
            question = QStringLiteral("%1 holds %2 prefab(s) that were not loaded. Replace them "
                                      "with the prefabs listed here?")
                           .arg(fileName)
                           .arg(head.count);
        else if (!head.status && !head.empty)
            question = QStringLiteral("%1 cannot be read as a prefab file (%2). Replace it with "
                                      "the prefabs listed here?")
                           .arg(fileName, head.status.describe());
        // An empty question means nothing worth keeping was found; otherwise any answer but Yes
        // stops before the file is touched.
        if (!question.isEmpty() &&
            m_dialogs.message(question, QStringLiteral("save prefabs"), MsgIcon::Question,
                              MsgButtons::YesNo) != MsgResult::Yes)
            return false;
    }
    const Status st = writePrefabs(m_cat.prefabLib, m_cat.entieLib, filePath());
    // Only a good write marks the store saved, so after a failure it still counts as changed and
    // is asked about again later.
    if (st) {
        m_cat.prefabLib.markSaved(filePath());
        return true;
    }
    // WriteFailed gets the critical icon; any other kind, such as a store the file cannot hold,
    // gets the exclamation icon.
    m_dialogs.message(QStringLiteral("The prefabs were not saved; the file keeps what it held.\n") +
                          st.describe(),
                      QStringLiteral("Error"),
                      st.kind == ErrorKind::WriteFailed ? MsgIcon::Critical : MsgIcon::Exclamation);
    return false;
}

// An empty clipboard returns -1 before the store is asked, so no prefab without objects is made.
int makePrefab(PrefabStore& store, const MapDoc& doc) {
    if (doc.objClipboard.empty()) return -1;
    return store.make(doc.objClipboard);
}

PrefabInsertion prefabInsertion(const MapDoc& doc, const PrefabStore& store, int p,
                                const QString& suffix) {
    PrefabInsertion result;
    // Each early return leaves objs empty, which callers take as nothing to insert.
    if (p < 0 || p >= store.count()) return result;
    const Prefab& prefab = store.prefabs[size_t(p)];
    if (prefab.objs.empty()) return result;
    // The map's objects and the prefab's together must stay within 32767, the int16_t maximum: a
    // map of 32760 objects takes a prefab of 7 but refuses one of 8.
    if (doc.objCount() + qsizetype(prefab.objs.size()) > std::numeric_limits<int16_t>::max())
        return result;
    // g comes from the first object only; every object's own group is replaced by g + suffix
    // below.
    const QString g = prefab.objs.front().group;
    const QString group = g + suffix;
    // Only the first clash is recorded; the search stops there.
    for (int i = 0; i < doc.objCount(); ++i) {
        if (doc.objs[size_t(i)].group == group) {
            result.groupExists = true;
            result.existingGroup = doc.objs[size_t(i)].group;
            break;
        }
    }
    std::vector<MapObj> objs;
    objs.reserve(prefab.objs.size());
    // obj is taken by value, so the prefab in the store keeps its own IDs and positions.
    for (MapObj obj : prefab.objs) {
        // Prefab positions are relative to the view's corner; camx and camy are turned into
        // hundredths by the factor 100. Example: obj.x 500 with camx 3 gives 800.
        const int x = obj.x + doc.camx * 100;
        const int y = obj.y + doc.camy * 100;
        // One object out of range drops the whole insertion, even when groupExists was already
        // set.
        if (!fits16(x) || !fits16(y)) return result;
        // IDs and targets get the same prefix and suffix, so links inside the prefab still meet:
        // with g "door", id "a", target "a" and suffix "2", both become "door|a2".
        obj.id = g + QLatin1Char('|') + obj.id + suffix;
        obj.target = g + QLatin1Char('|') + obj.target + suffix;
        obj.group = group;
        obj.x = int16_t(x);
        obj.y = int16_t(y);
        objs.push_back(std::move(obj));
    }
    result.objs = std::move(objs);
    return result;
}

bool insertPrefab(MapDocument& document, const PrefabStore& store, int p, const QString& suffix,
                  Dialogs& dialogs) {
    // The suffix goes into IDs, targets and the group, so it is checked before anything is built.
    if (const QString problem = fileTextProblem(suffix); !problem.isEmpty()) {
        dialogs.message(problem, kInsertTitle, MsgIcon::Exclamation);
        return false;
    }
    PrefabInsertion insertion = prefabInsertion(document.map(), store, p, suffix);
    // Every refusal of prefabInsertion ends here with no message.
    if (insertion.objs.empty()) return false;
    if (insertion.groupExists &&
        dialogs.message(QStringLiteral("Group named: '") + insertion.existingGroup +
                            QStringLiteral("' already exsists, add prefab anyway?"),
                        kInsertTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    // All copies go in one appendObjects call, so they form a single step of the document.
    document.appendObjects(QStringLiteral("insert prefab"), std::move(insertion.objs));
    return true;
}

} // namespace varno

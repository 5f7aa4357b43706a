#include "app/shell/autosaver.h"
#include "app/state/appstate.h"

#include "app/map/frmmap.h"
#include "app/shell/frmmapedit.h"
#include "core/entie/entieset.h"
#include "core/io/paths.h"
#include "editor/map/mapsettings.h"
#include "editor/session/editorstate.h"
#include "editor/session/mapopen.h"
#include "editor/ui/dialogs.h"

#include <algorithm>

namespace varno {

namespace {

// Catalogues come back before maps (a map's objects are read with the
// entie set), the entie set before the prefabs that use it.
int recoveryRank(const QString& kind) {
    static const QStringList order{QStringLiteral("entie"),  QStringLiteral("tile"),
                                   QStringLiteral("sprite"), QStringLiteral("ino"),
                                   QStringLiteral("prefab"), QStringLiteral("map")};
    const qsizetype i = order.indexOf(kind);
    return i < 0 ? int(order.size()) : int(i);
}

// A copy the index does not list is shown by its own file name.
QString entryLine(const RecoveryEntry& e) {
    const QString& name = e.listed ? e.name : e.file;
    if (e.kind == QLatin1String("map")) return QStringLiteral("Map %1").arg(name);
    return QStringLiteral("The %1 set %2")
        .arg(e.kind, name.isEmpty() ? QStringLiteral("Unnamed") : name);
}

// The line of a copy in the list offered, with the file it belongs to.
QString offeredLine(const RecoveryEntry& e) {
    if (!e.listed) return entryLine(e) + QStringLiteral(" (unknown original)");
    return entryLine(e) +
           (e.original.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.original));
}

} // namespace

AutoSaver::AutoSaver(FrmMapEdit& frame) : QObject(&frame), m_frame(frame) {
    m_timer.setInterval(autosaveSeconds() * 1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { saveCopies(true); });
}

void AutoSaver::start() {
    if (m_started) return;
    m_started = true;
    offerRecovery();
    m_timer.start();
    // What was recovered is modified again: it is copied at once.
    saveCopies(true);
}

int AutoSaver::idOf(const MapDocument* map) {
    auto it = m_ids.find(map);
    if (it == m_ids.end()) it = m_ids.insert(map, m_nextId++);
    return it.value();
}

void AutoSaver::saveCopies(bool write) {
    if (!m_started) return;
    if (!m_session.isOpen()) {
        if (!write || !m_session.create(recoveryRoot())) return;
    }
    EditorState& st = m_frame.state();
    const QList<RecoveryEntry> before = m_session.entries();
    QList<RecoveryEntry> entries;
    // A copy not written this time (a write that failed, or `write` false)
    // keeps the one written before, if there is one.
    auto keep = [&](const RecoveryEntry& e, auto writer) {
        // A copy is a file of the editor's own: a link or anything else
        // in its place is never written through.
        const QString path = m_session.pathOf(e.file);
        if (write && ownFilePlaceReason(path).isEmpty() && writer(path).ok()) {
            entries << e;
            return;
        }
        for (const RecoveryEntry& old : before)
            if (old.file == e.file) entries << (write ? old : e);
    };

    if (st.entieLib.isChanged())
        keep({QStringLiteral("entie"), QStringLiteral("entie.gef"), st.entieLib.savedPath(),
              st.entiesSet},
             [&](const QString& p) { return writeEntieSet(st.entieLib, p); });
    if (st.tileLib.isChanged())
        keep(
            {QStringLiteral("tile"), QStringLiteral("tile.tsf"), st.tileLib.savedPath(),
             st.tileSet},
            [&](const QString& p) { return st.tileLib.write(p, dataPath(st.appDir, sub::tiles)); });
    if (st.spriteLib.isChanged())
        keep({QStringLiteral("sprite"), QStringLiteral("sprite.ssf"), st.spriteLib.savedPath(),
              st.spriteSet},
             [&](const QString& p) {
                 return writeSpriteSet(st.spriteLib, p, dataPath(st.appDir, sub::sprites));
             });
    if (st.inoLib.isChanged())
        keep({QStringLiteral("ino"), QStringLiteral("ino.ino"), st.inoLib.savedPath(), st.inoSet},
             [&](const QString& p) { return saveInos(st.inoLib, p); });
    if (st.prefabLib.isChanged())
        keep({QStringLiteral("prefab"), QStringLiteral("prefabs.dat"), st.prefabLib.savedPath(),
              QString::fromLatin1(sub::prefabFile)},
             [&](const QString& p) { return writePrefabs(st.prefabLib, st.entieLib, p); });

    QHash<const MapDocument*, int> alive;
    for (const MapDocument* map : st.documents.all()) {
        const int id = idOf(map);
        alive.insert(map, id);
        if (!map->isModified()) continue;
        keep({QStringLiteral("map"), QStringLiteral("map%1.map").arg(id), map->map().filePath,
              map->caption()},
             [&](const QString& p) { return savemap(map->map(), st, p); });
    }
    m_ids = alive;
    if (entries != before) m_session.writeIndex(entries);
}

void AutoSaver::finish() {
    m_timer.stop();
    m_started = false;
    m_session.remove();
}

void AutoSaver::offerRecovery() {
    for (const QString& dir : RecoverySession::orphans(recoveryRoot()))
        recoverFolder(dir);
}

void AutoSaver::recoverFolder(const QString& dir) {
    Dialogs& dialogs = m_frame.dialogs();
    RecoverySession old;
    if (!old.adopt(dir)) return;
    if (const Status st = old.readIndex(); !st) {
        dialogs.message(QStringLiteral("Work left by an editor that did not end properly could "
                                       "not be listed; it is kept in %1\n%2")
                            .arg(dir, st.describe()),
                        QStringLiteral("Recover work"), MsgIcon::Exclamation);
        old.release();
        return;
    }
    // Nothing that could be offered: only the folder's own files go.
    QList<RecoveryEntry> entries = old.entries();
    if (entries.isEmpty()) {
        old.removeIfSpent();
        return;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RecoveryEntry& a, const RecoveryEntry& b) {
                         return recoveryRank(a.kind) < recoveryRank(b.kind);
                     });
    QStringList lines;
    for (const RecoveryEntry& e : entries)
        lines << offeredLine(e);
    const std::optional<QList<int>> picked = dialogs.chooseItems(
        QStringLiteral("The editor did not end properly last time. Tick what to recover; what is "
                       "left unticked is discarded."),
        QStringLiteral("Recover work"), lines);
    if (!picked) {
        // Later: everything stays for the next start.
        old.release();
        return;
    }
    QList<RecoveryEntry> kept;
    QStringList failed;
    for (int i = 0; i < entries.size(); ++i) {
        if (!picked->contains(i)) continue;
        if (!recover(old, entries[i])) {
            kept << entries[i];
            failed << entryLine(entries[i]);
        }
    }
    // The copies recovered and those left unticked go; the others stay, and
    // so does the folder while anything is left in it.
    old.writeIndex(kept);
    if (kept.isEmpty()) {
        old.removeIfSpent();
        return;
    }
    old.release();
    dialogs.message(QStringLiteral("These could not be read back and are kept in %1:\n%2")
                        .arg(dir, failed.join(u'\n')),
                    QStringLiteral("Recover work"), MsgIcon::Exclamation);
}

bool AutoSaver::recover(const RecoverySession& old, const RecoveryEntry& e) {
    EditorState& st = m_frame.state();
    Dialogs& dialogs = m_frame.dialogs();
    const QString copy = old.pathOf(e.file);
    if (e.kind == QLatin1String("map")) {
        FrmMap* map = m_frame.newMapWindow();
        const bool whole = map->openmap(copy);
        // The map belongs to its own file, and differs from it; a copy that
        // read only in part never becomes the target of File > Save.
        map->view().filePath = whole ? e.original : QString();
        map->document().contentReplaced(true);
        map->setCaption(mapCaption(map->doc()));
        return whole;
    }
    if (e.kind == QLatin1String("entie")) {
        EntieSet set;
        const Status s = readEntieSet(copy, set);
        if (!s) return false;
        st.entieLib = std::move(set);
        st.entieLib.markUnsaved(e.original);
        st.entiesSet = e.listed ? e.name : QString();
        if (st.entieSetChanged) st.entieSetChanged();
        return true;
    }
    if (e.kind == QLatin1String("tile")) {
        if (!openTileSet(st.tiles(), dialogs, copy)) return false;
        st.tileSet = e.listed ? e.name : QString();
        st.tileLib.markUnsaved(e.original);
        return true;
    }
    if (e.kind == QLatin1String("sprite")) {
        if (!openSpriteSet(st.sprites(), dialogs, copy)) return false;
        st.spriteSet = e.listed ? e.name : QString();
        st.spriteLib.markUnsaved(e.original);
        return true;
    }
    if (e.kind == QLatin1String("ino")) {
        if (!openInos(st.inos(), copy)) return false;
        st.inoSet = e.listed ? e.name : QString();
        st.inoLib.markUnsaved(e.original);
        return true;
    }
    if (e.kind == QLatin1String("prefab")) {
        PrefabStore fresh;
        if (!readPrefabs(copy, st.entieLib, fresh).fatal.ok()) return false;
        st.prefabLib.prefabs = std::move(fresh.prefabs);
        st.prefabLib.markUnsaved(e.original);
        for (FrmMap* map : m_frame.mapWindows())
            map->prefabsRefresh();
        return true;
    }
    return false;
}

} // namespace varno

#pragma once

#include "core/io/status.h"

#include <QList>
#include <QLockFile>
#include <QString>
#include <memory>

namespace varno {

// One document kept in a recovery folder: a modified map or a changed
// catalogue, copied there by the autosave.
struct RecoveryEntry {
    // "map", or the catalogue: "entie", "tile", "sprite", "ino", "prefab".
    QString kind;
    // The copy's file name inside the session folder.
    QString file;
    // The file the document belongs to; empty for a map never saved.
    QString original;
    // What the user is shown: a map's caption, a set's file name.
    QString name;
    // False for a copy that the index does not list (the editor ended after
    // the copy was written and before the index was): its original and its
    // name are unknown, and it stays out of the index when it is written.
    bool listed = true;

    bool operator==(const RecoveryEntry&) const = default;
};

// The kind of document a copy's file name tells ("map" for "map3.map",
// "tile" for "tile.tsf", "prefab" for "prefabs.dat"); empty for any other.
QString recoveryKindOf(const QString& fileName);

// The autosave interval: VARNO_AUTOSAVE_SECONDS when it holds a whole
// number of seconds from 1, else 60.
int autosaveSeconds();

// The folder of every editor's recovery copies, in the user's data
// location (never the game folder, so a game build never ships it).
QString recoveryRoot();

// One editor's recovery folder: a folder of its own under recoveryRoot(),
// held by a lock file while the editor runs, with the copies and an index
// of what they are. A folder whose lock is no longer held was left by an
// editor that ended without cleaning up: a crash or a killed process.
class RecoverySession {
public:
    RecoverySession() = default;
    ~RecoverySession();
    RecoverySession(const RecoverySession&) = delete;
    RecoverySession& operator=(const RecoverySession&) = delete;

    // Makes a new folder under `root` and locks it.
    Status create(const QString& root);
    // Takes over the folder `dir` left by an editor that is gone; false when
    // another editor holds it.
    bool adopt(const QString& dir);
    bool isOpen() const { return !m_dir.isEmpty(); }
    const QString& folder() const { return m_dir; }
    QString pathOf(const QString& file) const;

    // The index as last written or read.
    const QList<RecoveryEntry>& entries() const { return m_entries; }
    // Reads the index of an adopted folder, a missing index as an empty one,
    // and adds the copies the index does not list (listed false), by the
    // kind their file names tell, after the listed ones.
    Status readIndex();
    // Writes the index of the listed entries atomically and removes the
    // copies of the entries it had that `entries` no longer holds, with the
    // unfinished writes of them that a killed editor left.
    Status writeIndex(const QList<RecoveryEntry>& entries);
    // Removes the folder with everything in it and lets go of the lock:
    // the clean end of the editor that made it.
    void remove();
    // For an adopted folder whose entries are all gone (recovered or
    // discarded): removes the index and the lock, then the folder when
    // nothing else is left in it, and lets go of it. Any other file stays
    // where it is. Returns whether the folder is gone.
    bool removeIfSpent();
    // Lets go of the folder and keeps it as it is (copies kept for later).
    void release();

    // Folders under `root` that no running editor holds.
    static QStringList orphans(const QString& root);

private:
    // Adds an unlisted entry for each copy in the folder that no entry names.
    void addUnlisted();

    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    QList<RecoveryEntry> m_entries;
};

} // namespace varno

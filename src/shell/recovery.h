#pragma once

#include "io/status.h"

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

    bool operator==(const RecoveryEntry&) const = default;
};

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
    // Reads the index of an adopted folder; a missing index is an empty one.
    Status readIndex();
    // Writes the index atomically and removes the copies it no longer names.
    Status writeIndex(const QList<RecoveryEntry>& entries);
    // Removes the folder with everything in it and lets go of the lock.
    void remove();
    // Lets go of the folder and keeps it as it is (copies kept for later).
    void release();

    // Folders under `root` that no running editor holds.
    static QStringList orphans(const QString& root);

private:
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    QList<RecoveryEntry> m_entries;
};

} // namespace varno

#pragma once

#include "editor/session/recovery.h"

#include <QHash>
#include <QObject>
#include <QTimer>

namespace varno {

class FrmMap;
class MapDocument;
class FrmMapEdit;

// Keeps the work of a running editor safe from a crash: every interval
// (autosaveSeconds()) each modified map and each changed catalogue is
// copied into this editor's recovery folder, and a save or a closed window
// drops its copy. At start it offers what an editor that did not end
// properly left behind.
class AutoSaver : public QObject {
    Q_OBJECT
public:
    explicit AutoSaver(FrmMapEdit& frame);

    // Offers what earlier editors left, then starts the interval.
    void start();
    // Writes a copy of every modified map and changed catalogue and the
    // index; with `write` false only drops the copies of documents that
    // are saved or gone.
    void saveCopies(bool write = true);
    // A clean end: the folder and its copies go.
    void finish();

    const RecoverySession& session() const { return m_session; }

private:
    void offerRecovery();
    void recoverFolder(const QString& dir);
    // Reopens one document from its copy; false when the copy did not read.
    bool recover(const RecoverySession& old, const RecoveryEntry& entry);
    int idOf(const MapDocument* map);

    FrmMapEdit& m_frame;
    QTimer m_timer;
    RecoverySession m_session;
    QHash<const MapDocument*, int> m_ids;
    int m_nextId = 1;
    bool m_started = false;
};

} // namespace varno

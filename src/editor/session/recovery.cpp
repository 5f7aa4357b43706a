/*
 * Keeps autosaved copies of changed documents in a folder of each editor's own under recoveryRoot,
 * held by a QLockFile so that folders left by a dead editor can be told from live ones. A running
 * editor calls create, then writeIndex after each autosave. A later editor finds unlocked folders
 * with orphans, takes one over with adopt and lists its copies with readIndex; writing a shorter
 * index deletes the copies dropped from it. remove ends a clean session, removeIfSpent ends an
 * adopted one once it is empty, and release leaves the files in place. m_dir, m_lock and m_entries
 * are set and cleared together.
 */
#include "editor/session/recovery.h"

#include "core/io/atomicwrite.h"
#include "core/io/paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cstring>
#include <utility>

namespace varno {

namespace {

// Fixed names inside every session folder, beside the copies.
constexpr const char* kIndexFile = "index.json";
constexpr const char* kLockFile = "session.lock";

} // namespace

QString recoveryKindOf(const QString& fileName) {
    // Matching is case-blind, so "MAP3.MAP" is a map.
    const QString name = fileName.toLower();
    if (name == QLatin1String(sub::prefabFile)) return QStringLiteral("prefab");
    static const std::pair<const char*, const char*> kinds[] = {
        {".map", "map"}, {".gef", "entie"}, {".tsf", "tile"}, {".ssf", "sprite"}, {".ino", "ino"}};
    for (const auto& [suffix, kind] : kinds)
        if (name.size() > qsizetype(std::strlen(suffix)) && name.endsWith(QLatin1String(suffix)))
            return QString::fromLatin1(kind);
    return QString();
}

int autosaveSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VARNO_AUTOSAVE_SECONDS", &ok);
    // An unset or non-numeric variable fails ok, and "0" or "-5" fails the lower bound; both give
    // 60, while "90" gives 90.
    return ok && seconds >= 1 ? seconds : 60;
}

QString recoveryRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/varno-mapedit/recovery");
}

RecoverySession::~RecoverySession() {
    release();
}

Status RecoverySession::create(const QString& root) {
    // Any folder held before is let go with its files kept.
    release();
    // UTC time to the second plus the process id, so two editors started in the same second still
    // get different folders.
    const QString name =
        QStringLiteral("%1-%2")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss")))
            .arg(QCoreApplication::applicationPid());
    const QString dir = QDir(root).filePath(name);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir))
        return Status::failure(ErrorKind::WriteFailed, dir, 0,
                               QStringLiteral("the recovery folder could not be made"));
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QLatin1String(kLockFile)));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return Status::failure(ErrorKind::WriteFailed, dir, 0,
                               QStringLiteral("the recovery folder could not be locked"));
    // The members are set only once the lock is held; on a failure the session stays closed,
    // because release ran first.
    m_dir = dir;
    m_lock = std::move(lock);
    m_entries.clear();
    return Status::success();
}

bool RecoverySession::adopt(const QString& dir) {
    release();
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QLatin1String(kLockFile)));
    // A lock whose process is gone counts as stale at once, whatever its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    m_dir = dir;
    m_lock = std::move(lock);
    m_entries.clear();
    return true;
}

QString RecoverySession::pathOf(const QString& file) const {
    return QDir(m_dir).filePath(file);
}

Status RecoverySession::readIndex() {
    m_entries.clear();
    QFile f(pathOf(QLatin1String(kIndexFile)));
    // A missing index is no failure; only the unlisted copies are added.
    if (!f.exists()) {
        addUnlisted();
        return Status::success();
    }
    if (!f.open(QIODevice::ReadOnly))
        return Status::failure(ErrorKind::FileNotFound, f.fileName(), 0, f.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (!doc.isArray())
        return Status::failure(
            ErrorKind::Format, f.fileName(), 0,
            QStringLiteral("the recovery index cannot be read: %1").arg(error.errorString()));
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        // Missing keys read as empty strings; listed keeps its default of true.
        RecoveryEntry e{o.value(QLatin1String("kind")).toString(),
                        o.value(QLatin1String("file")).toString(),
                        o.value(QLatin1String("original")).toString(),
                        o.value(QLatin1String("name")).toString()};
        // A copy's name is a bare name inside this folder, never a path.
        if (e.file.isEmpty() || e.file.contains(u'/') || e.file.contains(u'\\') ||
            e.file.startsWith(u'.'))
            continue;
        m_entries << e;
    }
    addUnlisted();
    return Status::success();
}

void RecoverySession::addUnlisted() {
    const QDir dir(m_dir);
    // Hidden files are included, and the kind comes from the suffix: an unlisted "tile.tsf"
    // becomes {"tile", "tile.tsf", "", "", false}.
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString kind = recoveryKindOf(file);
        if (kind.isEmpty()) continue;
        bool listed = false;
        for (const RecoveryEntry& e : std::as_const(m_entries))
            listed = listed || e.file == file;
        if (!listed) m_entries << RecoveryEntry{kind, file, QString(), QString(), false};
    }
}

Status RecoverySession::writeIndex(const QList<RecoveryEntry>& entries) {
    QJsonArray list;
    for (const RecoveryEntry& e : entries)
        if (e.listed)
            list.append(QJsonObject{{QStringLiteral("kind"), e.kind},
                                    {QStringLiteral("file"), e.file},
                                    {QStringLiteral("original"), e.original},
                                    {QStringLiteral("name"), e.name}});
    // The index is written first; copies are deleted only after it succeeded, so a failed write
    // leaves the old index and every copy in place.
    const Status st =
        writeOwnFileAtomically(pathOf(QLatin1String(kIndexFile)), QJsonDocument(list).toJson());
    if (!st) return st;
    // Copies the index no longer names: documents saved or closed since,
    // or recovered or discarded. Writes of them that a killed editor left
    // unfinished go with them.
    for (const RecoveryEntry& old : std::as_const(m_entries)) {
        bool kept = false;
        for (const RecoveryEntry& e : entries)
            kept = kept || e.file == old.file;
        if (kept) continue;
        // A failure to delete is ignored here.
        QFile::remove(pathOf(old.file));
        removeStaleSavingFiles(pathOf(old.file));
    }
    m_entries = entries;
    return st;
}

void RecoverySession::remove() {
    if (m_dir.isEmpty()) return;
    const QString dir = m_dir;
    // The lock file lies inside the folder, so the lock is let go before the folder is removed
    // recursively.
    if (m_lock) m_lock->unlock();
    m_lock.reset();
    m_dir.clear();
    m_entries.clear();
    QDir(dir).removeRecursively();
}

bool RecoverySession::removeIfSpent() {
    if (m_dir.isEmpty()) return false;
    const QString dir = m_dir;
    // The index is deleted only when no entry is left; otherwise it stays with the copies.
    if (m_entries.isEmpty()) {
        // The index is the folder's own, and so are the temporary files of
        // its writes that a killed editor left.
        const QString index = pathOf(QLatin1String(kIndexFile));
        QFile::remove(index);
        removeStaleSavingFiles(index);
    }
    const bool spent = m_entries.isEmpty();
    // Releasing first lets the lock go, so that rmdir, which removes only an empty folder, can
    // succeed.
    release();
    // Only an empty folder goes: a copy or any other file keeps it.
    return spent && QDir().rmdir(dir);
}

void RecoverySession::release() {
    if (m_lock) m_lock->unlock();
    m_lock.reset();
    m_dir.clear();
    m_entries.clear();
}

QStringList RecoverySession::orphans(const QString& root) {
    QStringList found;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.filePath(name);
        QLockFile probe(QDir(path).filePath(QLatin1String(kLockFile)));
        // tryLock succeeds when nobody holds the lock or its holder's process is gone; the probe
        // lets go at once, so adopt must lock again, and it can still fail there.
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0)) continue; // a running editor holds it
        probe.unlock();
        found << path;
    }
    return found;
}

} // namespace varno

/*
 * Keeps the editor's memory between runs in one INI file through EditorSettings, which opens a
 * fresh QSettings on each call and does nothing when the file name is empty. withRecent builds the
 * recent lists: it puts a path first and drops other spellings of the same file. RecentMapsMenu
 * rebuilds its numbered entries from those lists on each aboutToShow. When one is chosen, it
 * checks that the map file or game folder is still there before calling the open callback, and
 * takes a stale entry off the list. Free helpers collect maps from the command line and from
 * drops, and derive a file dialog's folder key.
 */
#include "app/state/recentmaps.h"

#include "core/io/paths.h"
#include "editor/ui/dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace varno {

namespace {

const QString kRecent = QStringLiteral("recentMaps");
const QString kRecentGames = QStringLiteral("recentGameFolders");
const QString kGeometry = QStringLiteral("frame/geometry");
const QString kState = QStringLiteral("frame/state");
const QString kFolders = QStringLiteral("lastFolders/");

// Making the path absolute and cleaned lets "maps/../a.map" match the absolute path of a.map.
// Relative paths resolve against the current directory, and symbolic links are not resolved.
QString samePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString defaultSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/varno-mapedit/settings.ini");
}

QStringList withRecent(const QStringList& recent, const QString& path, int limit) {
    const QString key = samePath(path);
    // The new path goes in first in its cleaned form, and the others stay as written. For recent
    // {a, b, c}, path b and limit 2, the result is {b, a}. The new path is kept even with a limit
    // below one.
    QStringList list{key};
    for (const QString& entry : recent)
        if (samePath(entry) != key && list.size() < limit) list << entry;
    return list;
}

QStringList EditorSettings::recentMaps() const {
    if (!enabled()) return {};
    // A settings file may hold more (written by hand, or by another
    // program): only the first entries are ever listed.
    QStringList list = QSettings(m_file, QSettings::IniFormat).value(kRecent).toStringList();
    if (list.size() > kRecentMaps) list.resize(kRecentMaps);
    return list;
}

void EditorSettings::setRecentMaps(const QStringList& paths) {
    if (!enabled()) return;
    // The whole list is overwritten, not merged.
    QSettings(m_file, QSettings::IniFormat).setValue(kRecent, paths);
}

void EditorSettings::addRecentMap(const QString& path) {
    // The list read back is already cut to 8, and withRecent cuts again, so the stored list never
    // grows past 8.
    setRecentMaps(withRecent(recentMaps(), path, kRecentMaps));
}

void EditorSettings::removeRecentMap(const QString& path) {
    QStringList list = recentMaps();
    // Comparing cleaned forms removes the path under any spelling.
    list.removeIf([&](const QString& entry) { return samePath(entry) == samePath(path); });
    setRecentMaps(list);
}

QStringList EditorSettings::recentGameFolders() const {
    if (!enabled()) return {};
    QStringList list = QSettings(m_file, QSettings::IniFormat).value(kRecentGames).toStringList();
    if (list.size() > kRecentGameFolders) list.resize(kRecentGameFolders);
    return list;
}

void EditorSettings::addRecentGameFolder(const QString& path) {
    if (!enabled()) return;
    // The list is read and written directly, without a setter of its own.
    QSettings(m_file, QSettings::IniFormat)
        .setValue(kRecentGames, withRecent(recentGameFolders(), path, kRecentGameFolders));
}

void EditorSettings::removeRecentGameFolder(const QString& path) {
    if (!enabled()) return;
    QStringList list = recentGameFolders();
    list.removeIf([&](const QString& entry) { return samePath(entry) == samePath(path); });
    QSettings(m_file, QSettings::IniFormat).setValue(kRecentGames, list);
}

QStringList EditorSettings::recent(RecentKind kind) const {
    return kind == RecentKind::Maps ? recentMaps() : recentGameFolders();
}

QByteArray EditorSettings::frameGeometry() const {
    if (!enabled()) return {};
    return QSettings(m_file, QSettings::IniFormat).value(kGeometry).toByteArray();
}

QByteArray EditorSettings::frameState() const {
    if (!enabled()) return {};
    return QSettings(m_file, QSettings::IniFormat).value(kState).toByteArray();
}

void EditorSettings::setFrameLayout(const QByteArray& geometry, const QByteArray& state) {
    if (!enabled()) return;
    // One QSettings object writes both values together.
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(kGeometry, geometry);
    settings.setValue(kState, state);
}

QString EditorSettings::lastFolder(const QString& key) const {
    if (!enabled() || key.isEmpty()) return {};
    // Keys live under "lastFolders/", so the key "map" is stored as "lastFolders/map".
    return QSettings(m_file, QSettings::IniFormat).value(kFolders + key).toString();
}

void EditorSettings::setLastFolder(const QString& key, const QString& folder) {
    if (!enabled() || key.isEmpty()) return;
    QSettings(m_file, QSettings::IniFormat).setValue(kFolders + key, folder);
}

QStringList commandLineMaps(const QStringList& arguments) {
    QStringList maps;
    // Starting at 1 skips the program's name. Arguments are made absolute against the current
    // directory, but whether the files exist is not checked here.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        maps << QFileInfo(arguments[i]).absoluteFilePath();
    return maps;
}

QStringList droppedMapFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // URLs that are not local files are skipped.
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // The extension is matched case-insensitively, so "A.MAP" counts; a folder named "x.map"
        // fails isFile.
        if (path.endsWith(QStringLiteral(".map"), Qt::CaseInsensitive) && QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

QString fileDialogKey(const FileDialogSetup& setup) {
    // A default suffix, when set, wins over the filter.
    if (!setup.defaultSuffix.isEmpty()) return setup.defaultSuffix;
    // The last pattern of the filter names the kind: "*.bmp" gives "bmp".
    QString pattern = setup.filter.section(u'|', -1).trimmed();
    if (pattern.startsWith(QStringLiteral("*."))) pattern = pattern.mid(2);
    // Lowercasing makes "*.BMP" and "*.bmp" share one key.
    return pattern == QStringLiteral("*") ? QString() : pattern.toLower();
}

RecentMapsMenu::RecentMapsMenu(QMenu* menu, const QString& settingsFile, Dialogs& dialogs,
                               std::function<void(const QString&)> open, RecentKind kind)
    : QObject(menu), m_menu(menu), m_kind(kind), m_settings(settingsFile), m_dialogs(dialogs),
      m_open(std::move(open)) {
    // The disabled placeholder stands in for an empty list.
    m_none = menu->addAction(QStringLiteral("(none)"));
    m_none->setEnabled(false);
    connect(menu, &QMenu::aboutToShow, this, &RecentMapsMenu::refresh);
    refresh();
}

void RecentMapsMenu::refresh() {
    for (QAction* entry : m_entries) {
        m_menu->removeAction(entry);
        entry->deleteLater();
    }
    m_entries.clear();
    // The file is read anew on each refresh, so entries written since are listed.
    const QStringList paths = m_settings.recent(m_kind);
    const QString name = m_kind == RecentKind::Maps ? QStringLiteral("recentMap%1")
                                                    : QStringLiteral("recentGameFolder%1");
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // Native separators are shown, and ampersands are doubled so that they show literally.
        const QString shown = QDir::toNativeSeparators(path).replace(u'&', QStringLiteral("&&"));
        // Each entry gets its number as an access key; the lists hold at most 8 entries, so
        // numbers run 1 to 8.
        QAction* entry = m_menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        entry->setObjectName(name.arg(i + 1));
        // The path is captured by value, so the slot does not depend on the list it came from.
        connect(entry, &QAction::triggered, this, [this, path] { choose(path); });
        m_entries << entry;
    }
    m_none->setVisible(m_entries.isEmpty());
}

void RecentMapsMenu::choose(const QString& path) {
    // A folder that no longer passes isGameFolder is taken off the list and reported instead of
    // being opened.
    if (m_kind == RecentKind::GameFolders && !isGameFolder(path)) {
        m_settings.removeRecentGameFolder(path);
        m_dialogs.message(QStringLiteral("%1 is no game folder any more; it was taken off the "
                                         "recent game folders.")
                              .arg(QDir::toNativeSeparators(path)),
                          QStringLiteral("Recent game folders"), MsgIcon::Exclamation);
        // Rebuilding while the chosen entry is still handling its signal works because refresh
        // frees the old entries with deleteLater.
        refresh();
        return;
    }
    // A map file that has gone is handled the same way: taken off the list and reported.
    if (m_kind == RecentKind::Maps && !QFileInfo(path).isFile()) {
        m_settings.removeRecentMap(path);
        m_dialogs.message(
            QStringLiteral("The map %1 is not there any more; it was taken off the recent maps.")
                .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Recent maps"), MsgIcon::Exclamation);
        refresh();
        return;
    }
    // The open callback runs only for a path that passed its kind's check.
    m_open(path);
}

} // namespace varno

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QMimeData;

namespace varno {

class Dialogs;
struct FileDialogSetup;

// The editor's settings file: `varno-mapedit/settings.ini` in the user's
// configuration folder ($XDG_CONFIG_HOME, by default ~/.config), never in
// the game folder.
QString defaultSettingsFile();

// The two lists of recent things the File menu shows.
enum class RecentKind { Maps, GameFolders };

// What the editor remembers between runs, in one settings file: the recent
// maps and game folders, the main frame's size, place and docks, and the
// last folder of each file dialog. Without a file (an empty name) nothing
// is read or written.
class EditorSettings {
public:
    static constexpr int kRecentMaps = 8;
    static constexpr int kRecentGameFolders = 8;

    explicit EditorSettings(const QString& file) : m_file(file) {}
    bool enabled() const { return !m_file.isEmpty(); }

    // The maps last opened or saved, the latest first.
    QStringList recentMaps() const;
    void setRecentMaps(const QStringList& paths);
    // Puts `path` first in the list of recent maps (once, at most 8).
    void addRecentMap(const QString& path);
    void removeRecentMap(const QString& path);

    // The game folders last opened, the latest first (the first is the one
    // the editor opens at its next start), at most 8.
    QStringList recentGameFolders() const;
    void addRecentGameFolder(const QString& path);
    void removeRecentGameFolder(const QString& path);

    // The list of `kind`, as the functions above give it.
    QStringList recent(RecentKind kind) const;

    // The frame's geometry and its docks and toolbars, as Qt saves them.
    QByteArray frameGeometry() const;
    QByteArray frameState() const;
    void setFrameLayout(const QByteArray& geometry, const QByteArray& state);

    // The folder a file dialog of kind `key` was last left in (empty: none).
    QString lastFolder(const QString& key) const;
    void setLastFolder(const QString& key, const QString& folder);

private:
    QString m_file;
};

// The list `recent` with `path` first and no other entry for the same file,
// cut to `limit` entries.
QStringList withRecent(const QStringList& recent, const QString& path, int limit);

// The maps named on a command line (its arguments after the program's
// name), as absolute paths.
QStringList commandLineMaps(const QStringList& arguments);

// The local .map files among dropped data, in order.
QStringList droppedMapFiles(const QMimeData* data);

// The name under which a file dialog's last folder is kept: the extension
// its files take ("map", "tsf", "bmp").
QString fileDialogKey(const FileDialogSetup& setup);

// File > Recent maps: the maps last opened or saved, the latest first,
// listed anew each time the menu opens. Choosing one opens it; a file that
// is gone is said so and taken off the list. With RecentKind::GameFolders,
// File > Recent game folders, alike: a folder that is no game folder any
// more is said so and taken off.
class RecentMapsMenu : public QObject {
    Q_OBJECT
public:
    RecentMapsMenu(QMenu* menu, const QString& settingsFile, Dialogs& dialogs,
                   std::function<void(const QString&)> open, RecentKind kind = RecentKind::Maps);

    // Lists the maps as the settings hold them now.
    void refresh();
    QList<QAction*> entries() const { return m_entries; }

private:
    void choose(const QString& path);

    QMenu* m_menu;
    RecentKind m_kind;
    EditorSettings m_settings;
    Dialogs& m_dialogs;
    std::function<void(const QString&)> m_open;
    QList<QAction*> m_entries;
    QAction* m_none = nullptr;
};

} // namespace varno

/*
 * Works out which game folder the editor uses and moves it from one folder to another.
 * startGameFolder picks the folder at launch from a pinned path, the maps given on the command
 * line, or the last folder. offerGameFolder and chooseGameFolder loop on dialogs until they have a
 * usable folder or the user gives up, and copySampleGame writes a sample game under a name not yet
 * taken. A switch goes through enterGameFolder: dropCatalogues empties every catalogue, keeping
 * the callbacks that windows installed and firing each change notice afterwards, before appDir
 * changes and the new folder's start sets load.
 */
#include "editor/session/gamefolder.h"

#include "core/io/paths.h"
#include "core/samplegame.h"
#include "editor/session/editorstate.h"
#include "editor/session/startsets.h"
#include "editor/ui/dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace varno {

namespace {

// Used for messages only: the path is cleaned and given native separators, so "C:/games/./x/" is
// shown as "C:\games\x" on Windows.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// %1 is the chosen path as shown and %2 the subfolder names that gameFolderSubFolders gives.
const QString kNotAGameFolder =
    QStringLiteral("%1 is not a game folder: a game folder holds the folders %2.");

} // namespace

QString startGameFolder(const QString& pinned, const QStringList& maps, const QString& last) {
    // A pinned folder wins without an isGameFolder check; it is made absolute against the current
    // directory.
    if (!pinned.isEmpty()) return QDir(pinned).absolutePath();
    // The first map that lies in a game folder decides; maps in no game folder are passed over.
    for (const QString& map : maps)
        if (const QString folder = gameFolderOf(map); !folder.isEmpty()) return folder;
    // The last folder counts only while it still passes isGameFolder, so a folder deleted or
    // emptied since then falls through to empty.
    if (isGameFolder(last)) return QDir::cleanPath(QDir(last).absolutePath());
    return {};
}

QString otherGameFolder(const QString& mapPath, const QString& current) {
    const QString folder = gameFolderOf(mapPath);
    if (folder.isEmpty()) return {};
    // Made absolute and cleaned like gameFolderOf's result, so "games/x/" and the absolute path of
    // the same folder already compare equal as text.
    const QString here =
        current.isEmpty() ? QString() : QDir::cleanPath(QDir(current).absolutePath());
    // The same folder, also when named through another path to it.
    if (folder == here || (!here.isEmpty() && QFileInfo(folder).canonicalFilePath() ==
                                                  QFileInfo(here).canonicalFilePath()))
        return {};
    return folder;
}

QString switchGameFolderQuestion(const QString& mapPath, const QString& other,
                                 const QString& current) {
    // With no folder open, the question says "no game folder" in place of a quoted path.
    const QString now = current.isEmpty()
                            ? QStringLiteral("no game folder")
                            : QStringLiteral("the game folder %1").arg(shown(current));
    // %2 appears twice, and both places get the other folder's path.
    return QStringLiteral("The map %1 belongs to the game folder %2, and %3 is open.\n\n"
                          "Switch to %2? The open maps and sets close first.")
        .arg(fileNamePart(mapPath), shown(other), now);
}

QString frameCaption(const QString& folder) {
    const QString base = QStringLiteral("Varno Map Editor v0.1");
    if (folder.isEmpty()) return base;
    // A root such as "/" has an empty file name, so the whole shown path becomes the caption's
    // tail.
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return base + QStringLiteral(" - ") + (name.isEmpty() ? shown(folder) : name);
}

void dropCatalogues(EditorState& state) {
    // The sets' own callbacks, which their windows set, stay with them.
    auto tilesReplaced = std::move(state.tileLib.replaced);
    auto spritesChanged = std::move(state.spriteLib.setChanged);
    auto inosReloaded = std::move(state.inoLib.reloaded);
    // Each catalogue is reset by assigning a fresh object, which also wipes its callback; the
    // three callbacks saved above are moved back right after.
    state.entieLib = EntieSet();
    state.entiesSet.clear();
    state.tileLib = TileLibrary();
    state.tileLib.replaced = std::move(tilesReplaced);
    state.tileSet.clear();
    // The selection goes back to 0 along with the emptied tile set, and selSprite likewise further
    // on.
    state.selTile = 0;
    state.spriteLib = SpriteLibrary();
    state.spriteLib.setChanged = std::move(spritesChanged);
    state.spriteSet.clear();
    state.selSprite = 0;
    state.inoLib = InoSet();
    state.inoLib.reloaded = std::move(inosReloaded);
    state.inoSet.clear();
    state.prefabLib = PrefabStore();
    // The notices fire only after every catalogue is reset, so a listener that looks at another
    // catalogue already finds it empty.
    if (state.tileLib.replaced) state.tileLib.replaced(true);
    if (state.spriteLib.setChanged) state.spriteLib.setChanged(true);
    if (state.inoLib.reloaded) state.inoLib.reloaded();
    for (const std::function<void()>* told : {&state.entieSetChanged, &state.tileSetChanged,
                                              &state.spriteSetChanged, &state.inoSetChanged})
        if (*told) (*told)();
    if (state.prefabsChanged) state.prefabsChanged({PrefabChange::Kind::Replaced, -1});
}

void enterGameFolder(EditorState& state, Dialogs& dialogs, const QString& folder) {
    // The catalogues are dropped before appDir changes, and the start sets load only after it is
    // set.
    dropCatalogues(state);
    state.appDir = folder;
    loadStartSets(state, dialogs);
}

Status copySampleGame(const QString& parent, QString& made) {
    const QDir dir(parent);
    QString name = QStringLiteral("varno-sample-game");
    // Tries names until one is free: with "varno-sample-game" and "varno-sample-game 2" both
    // taken, it ends on "varno-sample-game 3".
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("varno-sample-game %1").arg(n);
    // made is set before writing, so on failure it still names the attempted folder for the
    // message.
    made = dir.filePath(name);
    return writeSampleGame(made);
}

QString chooseGameFolder(Dialogs& dialogs, const QString& current) {
    // After a rejected choice the dialog reopens at that choice instead of at current.
    QString start = current;
    for (;;) {
        const FileChoice choice = dialogs.chooseFolder(QStringLiteral("Open game folder"), start);
        if (choice.cancelled) return {};
        // A folder that is itself a game folder is returned cleaned but not made absolute.
        if (isGameFolder(choice.path)) return QDir::cleanPath(choice.path);
        // A map's own folder or one inside the game folder: the game
        // folder around it.
        if (const QString around = gameFolderOf(choice.path); !around.isEmpty()) return around;
        dialogs.message(kNotAGameFolder.arg(shown(choice.path), gameFolderSubFolders()),
                        QStringLiteral("Open game folder"), MsgIcon::Exclamation);
        start = choice.path;
    }
}

QString offerGameFolder(Dialogs& dialogs, const QString& home) {
    const QString text =
        QStringLiteral(
            "No game folder is open. A game folder holds the game's maps and sets in the folders "
            "%1.\n\nChoose the folder of your game, or make a copy of the sample game to try the "
            "editor on.")
            .arg(gameFolderSubFolders());
    for (;;) {
        const int answer = dialogs.chooseButton(text, QStringLiteral("Game folder"),
                                                {QStringLiteral("Choose game folder..."),
                                                 QStringLiteral("Copy the sample game..."),
                                                 QStringLiteral("Quit")});
        // Answer 0 chooses a folder, 1 copies the sample game, and any other answer ends with an
        // empty result.
        if (answer == 0) {
            if (const QString folder = chooseGameFolder(dialogs, home); !folder.isEmpty())
                return folder;
            // A cancelled folder choice leads back to the three-button question and does not quit.
            continue;
        }
        if (answer != 1) return {};
        const FileChoice where = dialogs.chooseFolder(
            QStringLiteral("Folder to make the copy of the sample game in"), home);
        // Cancelling the target folder also leads back to the question.
        if (where.cancelled) continue;
        QString made;
        if (const Status st = copySampleGame(where.path, made); !st) {
            dialogs.message(QStringLiteral("The sample game could not be copied to %1.\n%2")
                                .arg(shown(made), st.describe()),
                            QStringLiteral("Copy the sample game"), MsgIcon::Exclamation);
            continue;
        }
        return made;
    }
}

} // namespace varno

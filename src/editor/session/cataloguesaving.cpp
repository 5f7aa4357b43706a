/*
 * Decides for each of the editor's five catalogues whether it has unsaved changes, asks the user
 * whether to save them, and writes them to their file. Every kind is routed by a switch on
 * CatalogueKind, so one catalogue's change flag, saved path, set name, save dialog and writer are
 * looked up in matching helpers. maybeSaveCatalogues walks the kinds in their fixed order;
 * confirmSetsReplacedBy reads the set names at the head of a map file and asks only about the sets
 * that opening it would replace.
 */
#include "editor/session/cataloguesaving.h"

#include "core/io/paths.h"
#include "core/io/valuelinefile.h"
#include "editor/session/commands.h"
#include "editor/session/editorstate.h"
#include "editor/ui/dialogs.h"

namespace varno {

namespace {

// The word for the catalogue in the question, and its file name.
QString kindWord(CatalogueKind kind) {
    switch (kind) {
    case CatalogueKind::Entie:
        return QStringLiteral("entie");
    case CatalogueKind::Tile:
        return QStringLiteral("tile");
    case CatalogueKind::Sprite:
        return QStringLiteral("sprite");
    case CatalogueKind::Ino:
        return QStringLiteral("ino");
    case CatalogueKind::Prefab:
        return QStringLiteral("prefab");
    }
    return QString();
}

QString savedPath(const EditorState& state, CatalogueKind kind) {
    switch (kind) {
    case CatalogueKind::Entie:
        return state.entieLib.savedPath();
    case CatalogueKind::Tile:
        return state.tileLib.savedPath();
    case CatalogueKind::Sprite:
        return state.spriteLib.savedPath();
    case CatalogueKind::Ino:
        return state.inoLib.savedPath();
    case CatalogueKind::Prefab:
        // The prefab store's path is its fixed file in the game folder, not a path recorded at
        // load or save.
        return dataPath(state.appDir, sub::prefabFile);
    }
    return QString();
}

QString catalogueName(const EditorState& state, CatalogueKind kind) {
    QString name;
    switch (kind) {
    case CatalogueKind::Entie:
        name = state.entiesSet;
        break;
    case CatalogueKind::Tile:
        name = state.tileSet;
        break;
    case CatalogueKind::Sprite:
        name = state.spriteSet;
        break;
    case CatalogueKind::Ino:
        name = state.inoSet;
        break;
    case CatalogueKind::Prefab:
        name = QString::fromLatin1(sub::prefabFile);
        break;
    }
    // A set saved under a name of its own but never loaded has no set name.
    if (name.isEmpty()) name = fileNamePart(savedPath(state, kind));
    return name.isEmpty() ? QStringLiteral("Unnamed") : name;
}

FileDialogSetup saveDialog(const EditorState& state, CatalogueKind kind) {
    switch (kind) {
    case CatalogueKind::Tile:
        return tileSetFileDialog(state.appDir);
    case CatalogueKind::Sprite:
        return spriteSetFileDialog(state.appDir);
    case CatalogueKind::Entie:
        return entieSetFileDialog(state.appDir);
    default:
        return inoSetFileDialog(state.appDir);
    }
}

// Writes the catalogue to `path`, telling the user of a failure.
bool saveCatalogue(EditorState& state, Dialogs& dialogs, CatalogueKind kind, const QString& path) {
    // Tile, sprite and prefab saves report their own failures and return at once; only the entie
    // and ino writers leave their Status for the shared message below.
    Status st;
    switch (kind) {
    case CatalogueKind::Tile:
        return bool(saveTileSet(state.tiles(), dialogs, path));
    case CatalogueKind::Sprite:
        return saveSpriteSet(state.sprites(), dialogs, path);
    case CatalogueKind::Entie:
        st = writeEntieSet(state.entieLib, path);
        // markSaved runs only after a good write, so a failed one keeps the set counting as
        // changed.
        if (st) state.entieLib.markSaved(path);
        break;
    case CatalogueKind::Ino:
        st = saveInos(state.inoLib, path);
        if (st) state.inoLib.markSaved(path);
        break;
    case CatalogueKind::Prefab:
        // The factory's save: it asks before it replaces prefabs the store
        // never loaded, and tells the user of a failure itself.
        return PrefabFactory(state.prefabs(), dialogs).save();
    }
    if (!st)
        dialogs.message(QStringLiteral("The %1 set was not saved; the file keeps what it held.\n%2")
                            .arg(kindWord(kind), st.describe()),
                        QString(), MsgIcon::Exclamation);
    return st.ok();
}

} // namespace

bool catalogueChanged(const EditorState& state, CatalogueKind kind) {
    switch (kind) {
    case CatalogueKind::Entie:
        return state.entieLib.isChanged();
    case CatalogueKind::Tile:
        return state.tileLib.isChanged();
    case CatalogueKind::Sprite:
        return state.spriteLib.isChanged();
    case CatalogueKind::Ino:
        return state.inoLib.isChanged();
    case CatalogueKind::Prefab:
        return state.prefabLib.isChanged();
    }
    return false;
}

QString catalogueQuestion(const EditorState& state, CatalogueKind kind) {
    return QStringLiteral("Save changes to the %1 set %2?")
        .arg(kindWord(kind), catalogueName(state, kind));
}

bool maybeSaveCatalogue(EditorState& state, Dialogs& dialogs, CatalogueKind kind) {
    // An unchanged catalogue is never asked about and lets the caller go on.
    if (!catalogueChanged(state, kind)) return true;
    const MsgResult answer = dialogs.message(catalogueQuestion(state, kind), QString(),
                                             MsgIcon::Question, MsgButtons::YesNoCancel);
    // No lets the caller go on without saving; any answer but Yes or No, such as Cancel, stops it.
    if (answer == MsgResult::No) return true;
    if (answer != MsgResult::Yes) return false;
    QString path = savedPath(state, kind);
    // A set with no file of its own has an empty path; the user then chooses one, and a cancelled
    // dialog stops the caller like Cancel.
    if (path.isEmpty()) {
        const FileChoice choice = dialogs.saveFile(saveDialog(state, kind));
        if (choice.cancelled) return false;
        path = choice.path;
    }
    return saveCatalogue(state, dialogs, kind, path);
}

bool maybeSaveCatalogues(EditorState& state, Dialogs& dialogs) {
    // The kinds go in kCatalogueKinds order, entie, tile, sprite, ino, prefab; a Cancel on tiles
    // leaves sprites, inos and prefabs unasked.
    for (CatalogueKind kind : kCatalogueKinds)
        if (!maybeSaveCatalogue(state, dialogs, kind)) return false;
    return true;
}

bool confirmSetsReplacedBy(EditorState& state, Dialogs& dialogs, const QString& mapPath) {
    // The first four values of a map name its entie, tile, sprite and ino sets.
    ValueLineReader r;
    // A map that cannot be opened, or that ends before its four set names, lets the open go on;
    // its own reader reports the problem.
    if (!r.open(mapPath)) return true;
    // loaded and kinds follow the order in which the map names its sets, so each value read is
    // compared with the matching loaded name.
    const QString loaded[4] = {state.entiesSet, state.tileSet, state.spriteSet, state.inoSet};
    const CatalogueKind kinds[4] = {CatalogueKind::Entie, CatalogueKind::Tile,
                                    CatalogueKind::Sprite, CatalogueKind::Ino};
    for (int i = 0; i < 4; ++i) {
        AnyValue value;
        if (!r.readAny(value)) return true;
        // A set the map names the same as the loaded one is kept by the open and not asked about;
        // a different name asks only when that set changed.
        if (value.text != loaded[i] && !maybeSaveCatalogue(state, dialogs, kinds[i])) return false;
    }
    return true;
}

} // namespace varno

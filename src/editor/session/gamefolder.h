#pragma once

#include "core/io/status.h"

#include <QString>
#include <QStringList>

namespace varno {

class Dialogs;
class EditorState;

// The game folder the editor starts on: `pinned` (VARNO_APPDIR) when set;
// else the game folder of the first of `maps` (named on the command line)
// that is in one; else `last`, the folder used last, while it is still a
// game folder; else empty (the editor then offers to choose one or to copy
// the sample game, offerGameFolder).
QString startGameFolder(const QString& pinned, const QStringList& maps, const QString& last);

// The game folder of the map at `mapPath` when it is another than
// `current`; empty when the map is in `current`, or in no game folder at
// all (it then opens with the sets of `current`, as any file does).
QString otherGameFolder(const QString& mapPath, const QString& current);

// The question asked before the map at `mapPath` of the game folder
// `other` opens while `current` is open.
QString switchGameFolderQuestion(const QString& mapPath, const QString& other,
                                 const QString& current);

// The main frame's caption with the game folder `folder` open:
// "Varno Map Editor v0.1 - " and the folder's name.
QString frameCaption(const QString& folder);

// Drops every catalogue (entie, tile, sprite and ino set, prefab store):
// each is as at an editor's start, nothing loaded and nothing changed, and
// each change is told. The caller asked about changed ones first.
void dropCatalogues(EditorState& state);

// Makes `folder` the game folder: the catalogues dropped, then those of
// the new folder loaded as at start (loadStartSets). The caller closed the
// maps and asked about changed catalogues and maps first.
void enterGameFolder(EditorState& state, Dialogs& dialogs, const QString& folder);

// Writes a copy of the sample game into a new folder inside `parent`
// ("varno-sample-game", or with " 2", " 3", ... where that name is taken);
// `made` gets its path. A failure says which file could not be written.
Status copySampleGame(const QString& parent, QString& made);

// At a start without a game folder: asks whether to choose one or to make
// a copy of the sample game (and where), and does it. The game folder to
// open, or empty when the user chose to quit (the editor does nothing
// without one: every file it reads and writes is in a game folder). A
// chosen folder that is no game folder, a cancelled folder dialog, or a
// copy that failed, is said where needed and asked again.
QString offerGameFolder(Dialogs& dialogs, const QString& home);

// Asks for a game folder (File > Open game folder...), starting in
// `current`: the chosen folder, or empty on cancel; a folder that is no
// game folder is said and asked again.
QString chooseGameFolder(Dialogs& dialogs, const QString& current);

} // namespace varno

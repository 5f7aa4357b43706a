#pragma once

#include "editor/ui/dialogs.h"

namespace varno {

// The file dialog settings of the document and library commands.
// Map files: File > Open and File > Save As... (and the toolbar buttons).
// The map file dialog: "MyFirstMap" in the maps folder, or, given the file
// of the map the command acts on, that file's name and folder.
FileDialogSetup mapFileDialog(const QString& appDir, const QString& mapFile = QString());
// Tiles > Save this tile set, Tiles > Open tile set.
FileDialogSetup tileSetFileDialog(const QString& appDir);
// Sprites > Save this sprite set, Sprites > Open sprite set.
FileDialogSetup spriteSetFileDialog(const QString& appDir);
// Saving a changed entie or ino set that has no file yet, as their editors'
// Save as... does.
FileDialogSetup entieSetFileDialog(const QString& appDir);
FileDialogSetup inoSetFileDialog(const QString& appDir);

} // namespace varno

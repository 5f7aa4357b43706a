/*
 * Builds the file dialog settings for maps, tile sets and sprite sets: each starts in its own data
 * folder under the game folder and comes with its own filter and proposed file name.
 */
#include "shell/commands.h"

#include "io/paths.h"

namespace varno {

FileDialogSetup mapFileDialog(const QString& appDir)
{
    FileDialogSetup setup;
    setup.filter = QStringLiteral("All Files (*.*)|*.*|Map Files (*.map)|*.map");
    // filterIndex counts from 1, so 2 preselects the second description and pattern pair of the
    // filter string, the map files.
    setup.filterIndex = 2;
    setup.initialDir = dataPath(appDir, sub::maps);
    setup.fileName = QStringLiteral("MyFirstMap");
    return setup;
}

FileDialogSetup tileSetFileDialog(const QString& appDir)
{
    FileDialogSetup setup;
    setup.filter = QStringLiteral("Tile set files (*.tsf)|*.tsf");
    setup.filterIndex = 1;
    setup.initialDir = dataPath(appDir, sub::tileSets);
    setup.fileName = QStringLiteral("standart");
    return setup;
}

FileDialogSetup spriteSetFileDialog(const QString& appDir)
{
    FileDialogSetup setup;
    setup.filter = QStringLiteral("sprite set files (*.ssf)|*.ssf");
    setup.filterIndex = 1;
    setup.initialDir = dataPath(appDir, sub::spriteSets);
    setup.fileName = QStringLiteral("standart.ssf");
    return setup;
}

} // namespace varno

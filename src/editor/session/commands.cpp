/*
 * Builds the file dialog settings for maps and for tile, sprite, entie and ino sets, each starting
 * in its own folder under the game folder with a default name and suffix.
 */
#include "editor/session/commands.h"

#include "core/io/paths.h"

#include <QFileInfo>

namespace varno {

namespace {

// The filter is a list of description|pattern pairs, and filterIndex counts them from 1, so the
// map dialog's 2 preselects Map Files.
FileDialogSetup setup(const char* filter, int filterIndex, const QString& dir, const char* name,
                      const char* suffix) {
    FileDialogSetup s;
    s.defaultSuffix = QString::fromLatin1(suffix);
    s.filter = QString::fromLatin1(filter);
    s.filterIndex = filterIndex;
    s.initialDir = dir;
    s.fileName = QString::fromLatin1(name);
    return s;
}

} // namespace

FileDialogSetup mapFileDialog(const QString& appDir, const QString& mapFile) {
    FileDialogSetup s = setup("All Files (*.*)|*.*|Map Files (*.map)|*.map", 2,
                              dataPath(appDir, sub::maps), "MyFirstMap", "map");
    if (!mapFile.isEmpty()) {
        // The map's own name and folder.
        const QFileInfo file(mapFile);
        s.initialDir = file.absolutePath();
        // An ending of map in any case is dropped, since defaultSuffix is "map": Town.MAP gives
        // Town, while level.txt keeps its full name.
        s.fileName = file.suffix().compare(QLatin1String("map"), Qt::CaseInsensitive) == 0
                         ? file.completeBaseName()
                         : file.fileName();
    }
    return s;
}

FileDialogSetup tileSetFileDialog(const QString& appDir) {
    return setup("Tile set files (*.tsf)|*.tsf", 1, dataPath(appDir, sub::tileSets), "standart",
                 "tsf");
}

FileDialogSetup spriteSetFileDialog(const QString& appDir) {
    return setup("sprite set files (*.ssf)|*.ssf", 1, dataPath(appDir, sub::spriteSets),
                 "standart.ssf", "ssf");
}

FileDialogSetup entieSetFileDialog(const QString& appDir) {
    return setup("Entie Files (*.gef)|*.gef", 1, dataPath(appDir, sub::enties), "Velmir_Engine",
                 "gef");
}

FileDialogSetup inoSetFileDialog(const QString& appDir) {
    return setup("Ino Files (*.ino)|*.ino", 1, dataPath(appDir, sub::inos), "", "ino");
}

} // namespace varno

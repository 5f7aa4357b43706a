/*
 * Runs one command line of the tool. The map comparison and Tiled commands are tried first. Any
 * other command goes to the generic tool program, which this file supplies with three things: how
 * to make a file object, how to render a loaded map to a PNG, and how to write the sample game.
 */
#include "cli/tool.h"

#include "cli/mapcompare.h"
#include "cli/maprender.h"
#include "cli/toolfiles.h"
#include "cli/tooltiled.h"
#include "core/io/imageload.h"
#include "core/samplegame.h"

#include <QGuiApplication>

namespace varno {

int runTool(const QStringList& args, QTextStream& out, QTextStream& err, bool processEnds) {
    // Each of these runners returns a negative status when the command is not one it handles, and
    // then the line falls through to the next runner.
    if (const int status = runMapCompare(args, out, err, processEnds); status >= 0) return status;
    if (const int status = runTiledCommand(args, out, err); status >= 0) return status;
    ToolProgram program;
    program.processEnds = processEnds;
    // The files of one command line share the sets they read.
    program.newFile = [sets = std::make_shared<SetCache>()] {
        auto file = std::make_unique<LoadedFile>();
        file->sets = sets;
        return file;
    };
    program.render = [](const ToolFile& file, int zoom, bool objects, bool sprites,
                        const QString& outPath) {
        const auto& map = static_cast<const LoadedFile&>(file);
        MapLook look;
        look.toggles.drawSprites = sprites;
        QImage image;
        look.objects = objects;
        Status st = renderMap(map.doc, map.state, zoom, QGuiApplication::font(), image, look);
        // The picture is written only when rendering succeeded, so the status returned is the
        // first one that failed.
        if (st) st = writeImageAtomically(image, outPath, "PNG");
        return st;
    };
    program.makeSample = writeSampleGame;
    return runToolProgram(program, args, out, err);
}

} // namespace varno

#pragma once

#include <QStringList>
#include <QTextStream>

namespace varno {

// varno-tool's commands for the Tiled map editor's formats (core/tmx):
//
//   export MAP OUT.tmx|OUT.tmj
//     the map, read with its sets, as a Tiled map; its tile pictures named
//     by paths relative to OUT.
//   import FILE.tmx|FILE.tmj OUT.map [--entie-set NAME] [--tile-set NAME]
//                                    [--sprite-set NAME] [--ino-set NAME]
//                                    [--match-tiles | --new-tile-set NAME.tsf]
//                                    [--empty-tile N] [--layer NAME | --flatten]
//                                    [--entie-for TYPE=ENTIE]... [--skip-unknown]
//                                    [--strict]
//     the map of a Tiled map. Each set the map names is the option's, else
//     the map property's, else the game folder's only set of its kind; each
//     is a file name of the game folder. The tiles are gid - 1 in a map of
//     the shape export writes, else matched by their pixels with the tile
//     set's or cut into a new tile set; the objects' types (or
//     --entie-for's) are enties of the entie set. What the map cannot carry
//     is a warning (a refusal with --strict), and a summary line is printed.
//
// Exit status: 0 done, 1 a file that does not read or write (the input, a
// set, the output), 2 a usage error or what the formats cannot carry, with
// nothing written. Returns -1 when `args` name neither command (or their
// options do not read), for runToolProgram to answer.
int runTiledCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace varno

# The core: records, files, catalogues, the map content with its reader and
# writer, and the drawing of cells and objects. No widgets and no dialogs.
#
# varno_text needs QtCore alone, so that varno-tool's text commands start
# without loading QtGui. The fast kernels (kernels/) need only the standard
# library and live there too, since the map's values are read with one.
target_sources(varno_text PRIVATE
  src/core/io/status.cpp
  src/core/io/status.h
  src/core/io/textconv.cpp
  src/core/io/textconv.h
  src/core/io/cp1252.cpp
  src/core/io/cp1252.h
  src/core/io/valuelinefile.cpp
  src/core/io/valuelinefile.h
  src/core/io/atomicwrite.cpp
  src/core/io/atomicwrite.h
  src/core/io/savedmark.h
  src/core/io/paths.cpp
  src/core/io/paths.h
  src/core/entie/entieset.cpp
  src/core/entie/entieset.h
  src/core/ino/inoset.cpp
  src/core/ino/inoset.h
  src/core/prefabs/prefabstore.cpp
  src/core/prefabs/prefabstore.h
  src/core/map/mapcontent.cpp
  src/core/map/mapcontent.h
  src/core/map/viewport.h
  src/core/map/mapconflicts.cpp
  src/core/map/mapconflicts.h
  src/core/map/mapmatch.cpp
  src/core/map/mapmatch.h
  src/core/map/mapmerge.cpp
  src/core/map/mapmerge.h
  src/core/map/objectids.cpp
  src/core/map/objectids.h
  src/core/map/mapvalues.cpp
  src/core/map/mapvalues.h
  src/core/kernels/simd.cpp
  src/core/kernels/simd.h
  src/core/kernels/plaincells.cpp
  src/core/kernels/plaincells.h
  src/core/kernels/zoom2row.cpp
  src/core/kernels/zoom2row.h
  src/core/kernels/labelpixels.cpp
  src/core/kernels/labelpixels.h
  src/core/tmx/tiledmap.cpp
  src/core/tmx/tiledmap.h
  src/core/tmx/tiledformats.h
  src/core/tmx/tmxformat.cpp
  src/core/tmx/tmjformat.cpp
)
target_sources(varno_core PRIVATE
  src/core/draw/colors.cpp
  src/core/draw/colors.h
  src/core/io/imageload.cpp
  src/core/io/imageload.h
  src/core/map/mapfile.cpp
  src/core/map/mapfile.h
  src/core/map/mapview.cpp
  src/core/map/mapview.h
  src/core/objects/objectindex.cpp
  src/core/objects/objectindex.h
  src/core/objects/objectsprites.cpp
  src/core/objects/objectsprites.h
  src/core/objects/overlay.cpp
  src/core/objects/overlay.h
  src/core/sprites/spriteframes.cpp
  src/core/sprites/spriteframes.h
  src/core/sprites/spriteset.cpp
  src/core/sprites/spriteset.h
  src/core/tiles/tileset.cpp
  src/core/tiles/tileset.h
  src/core/workspace.cpp
  src/core/workspace.h
  src/core/workspacemaps.cpp
)

# The headless editor: map documents and their undo commands, the canvas's
# pointer and key logic, the logic behind the panels and catalogue windows,
# opening and saving with the user's questions asked through Dialogs, and
# recovery. QtGui, no widgets.
target_sources(varno_editor PRIVATE
  src/editor/entie/entieedit.cpp
  src/editor/entie/entieedit.h
  src/editor/ino/inoeditor.cpp
  src/editor/ino/inoeditor.h
  src/editor/map/mapcamera.cpp
  src/editor/map/mapcamera.h
  src/editor/map/mapdocument.cpp
  src/editor/map/mapdocuments.cpp
  src/editor/map/mapdocuments.h
  src/editor/map/mapopen.cpp
  src/editor/map/mapopen.h
  src/editor/map/mapdocument.h
  src/editor/map/mapsettings.cpp
  src/editor/map/mapsettings.h
  src/editor/map/tilepaint.cpp
  src/editor/map/tilepaint.h
  src/editor/objects/canvasobjects.cpp
  src/editor/objects/canvasobjects.h
  src/editor/objects/clipboard.cpp
  src/editor/objects/clipboard.h
  src/editor/objects/groups.cpp
  src/editor/objects/groups.h
  src/editor/objects/objectpanel.cpp
  src/editor/objects/objectpanel.h
  src/editor/objects/selection.cpp
  src/editor/objects/selection.h
  src/editor/prefabs/prefabfactory.cpp
  src/editor/prefabs/prefabfactory.h
  src/editor/session/cataloguesaving.cpp
  src/editor/session/cataloguesaving.h
  src/editor/session/commands.cpp
  src/editor/session/commands.h
  src/editor/session/editorstate.h
  src/editor/session/recovery.cpp
  src/editor/session/recovery.h
  src/editor/sprites/spritecommands.cpp
  src/editor/sprites/spritecommands.h
  src/editor/tiles/tilelogic.cpp
  src/editor/tiles/tilelogic.h
  src/editor/tiles/tileops.cpp
  src/editor/tiles/tileops.h
  src/editor/ui/dialogs.cpp
  src/editor/ui/dialogs.h
  src/editor/ui/pictureimport.cpp
  src/editor/ui/pictureimport.h
  src/editor/ui/scripteddialogs.cpp
  src/editor/ui/scripteddialogs.h
)

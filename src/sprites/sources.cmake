target_sources(varno_core PRIVATE
  src/sprites/spriteset.h src/sprites/spriteset.cpp
  src/sprites/spriteframes.h src/sprites/spriteframes.cpp
  src/sprites/spritecommands.h src/sprites/spritecommands.cpp)
target_sources(varno_widgets PRIVATE
  src/sprites/frmsprites.h src/sprites/frmsprites.cpp)

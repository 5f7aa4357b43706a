target_sources(varno_core PRIVATE
  src/ui/dialogs.h src/ui/dialogs.cpp
  src/ui/scripteddialogs.h src/ui/scripteddialogs.cpp
  src/ui/colors.h src/ui/colors.cpp
  src/ui/filefilter.h src/ui/filefilter.cpp
  src/ui/pictureimport.h src/ui/pictureimport.cpp
  src/ui/framepace.h src/ui/framepace.cpp)
target_sources(varno_widgets PRIVATE
  src/ui/qtdialogs.h src/ui/qtdialogs.cpp)
target_sources(varno_widgets PRIVATE
  src/ui/picturebox.h src/ui/picturebox.cpp
  src/ui/textfit.h src/ui/textfit.cpp
  src/ui/placement.h)

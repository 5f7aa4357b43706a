varno_add_test_program(tests_sprites SOURCES
  sprites/tst_spriteset.cpp
  sprites/tst_spritecommands.cpp
  sprites/tst_frmsprites.cpp
  sprites/tst_spritemenu.cpp
  sprites/spritefixture.h)

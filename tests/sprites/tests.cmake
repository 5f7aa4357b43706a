varno_add_test(test_spriteset SOURCES sprites/tst_spriteset.cpp sprites/spritefixture.h)
varno_add_test(test_spritecommands SOURCES sprites/tst_spritecommands.cpp sprites/spritefixture.h)
varno_add_test(test_frmsprites SOURCES sprites/tst_frmsprites.cpp sprites/spritefixture.h WIDGETS)
varno_add_test(test_spritemenu SOURCES sprites/tst_spritemenu.cpp sprites/spritefixture.h WIDGETS)

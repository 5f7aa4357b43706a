#pragma once

#include <QString>

namespace varno::test {

// data/sample-game of the source tree: $VARNO_SAMPLE_GAME, else found above
// the program's folder.
QString sampleGame();
// tests/data of the source tree: $VARNO_TEST_DATA, else found the same way.
QString testData();
// A program of the build (varno-tool, varno-tool-pictures): the variable
// given, else the program of that name in the build folder above this one.
QString buildProgram(const char* variable, const char* name);

} // namespace varno::test

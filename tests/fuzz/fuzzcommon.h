#pragma once

#include "cli/toolfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: each reads its input with a reader and, when
// that succeeds, writes it with the matching writer, reads it back and stops
// the run on any difference.
namespace varno::fuzz {

// A game folder holding a copy of the sample game, made once per process.
const QString& appDir();

// Writes `data` to `rel` under appDir() and gives the full path.
QString putInput(const QString& rel, const uint8_t* data, size_t size);

// Stops the run, naming what went wrong: a finding.
[[noreturn]] void finding(const char* what, const QString& detail = QString());

// A fuzz target: gives 0 for every input; a finding stops the process.
using Target = int (*)(const uint8_t* data, size_t size);

// Registers a target under a name (see VARNO_FUZZ_TARGET).
struct TargetRegistration {
    TargetRegistration(const char* name, Target target);
};

// The target registered under `name`, or null.
Target target(const char* name);

// The names of the registered targets.
QStringList targetNames();

// Reads the input as a file of `kind` at `rel`; on success saves it, reads
// the copy, saves that and demands the same bytes and the same content.
void roundTrip(FileKind kind, const QString& rel, const uint8_t* data, size_t size);

} // namespace varno::fuzz

// Defines the fuzz target `name` (the body follows, with `data` and `size`):
// the replay program runs it by name, and a libFuzzer program is built for
// each one with -DVARNO_FUZZ_TARGET_NAME.
#define VARNO_FUZZ_TARGET(name)                                                                    \
    static int varnoFuzz_##name(const uint8_t* data, size_t size);                                 \
    static const varno::fuzz::TargetRegistration varnoFuzzRegistration_##name(#name,               \
                                                                              &varnoFuzz_##name);  \
    static int varnoFuzz_##name(const uint8_t* data, size_t size)

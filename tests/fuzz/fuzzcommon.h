#pragma once

#include "cli/toolfiles.h"

#include <QByteArray>
#include <QString>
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

// Reads the input as a file of `kind` at `rel`; on success saves it, reads
// the copy, saves that and demands the same bytes and the same content.
void roundTrip(FileKind kind, const QString& rel, const uint8_t* data, size_t size);

} // namespace varno::fuzz

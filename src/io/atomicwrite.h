#pragma once

#include "io/status.h"

#include <QByteArray>
#include <QString>

namespace varno {

// The name of the temporary file a save of `path` writes before it replaces
// `path`: the target's name with ".saving" added, in the target's folder.
QString savingFileName(const QString& path);

// Writes `data` to `path` safely: the bytes go to savingFileName(path) first
// (a stale one, left by a save that was killed, is removed), every write, the
// flush to disk and the close are checked, and only then does the file take
// the target's place in one rename. On any failure (a full disk or a file-size
// limit included) the old file stays byte for byte as it was, no temporary
// file is left and the Status names the file and the reason. A target that
// is a symbolic link is written through the link; an existing target keeps its
// permissions. Every writer of the project saves through this function.
Status writeFileAtomically(const QString& path, const QByteArray& data);

} // namespace varno

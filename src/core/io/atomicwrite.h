#pragma once

#include "core/io/status.h"

#include <QByteArray>
#include <QString>

namespace varno {

// What every temporary name of a save of `path` starts with: the target's
// name with ".saving" added, in the target's folder. Each save adds a
// suffix of its own ("-" and six letters or digits), so that two saves of
// one file never write into each other's temporary file.
QString savingFilePrefix(const QString& path);

// The file name a save's temporary file is named after: "a.map" for
// "a.map.saving-x1Y2z3" (and for "a.map.saving", the one name that older
// saves used); empty when `fileName` is not a temporary name.
QString savingTargetName(const QString& fileName);

// Removes the temporary files that saves of `path` left beside it when they
// were killed before their end. A temporary file that a running save holds,
// in this process or in another, is never touched: each save keeps its own
// locked while it writes.
void removeStaleSavingFiles(const QString& path);

// Writes `data` to `path` safely: the bytes go to a temporary file of a
// name unique to this write (savingFilePrefix(path) and a suffix) first,
// every write, the flush to disk and the close are checked, and only then
// does the file take the target's place in one rename. Stale temporary
// files of the target (removeStaleSavingFiles) are removed first. On any
// failure (a full disk or a file-size limit included) the old file stays
// byte for byte as it was, this write's temporary file is removed and the
// Status names the file and the reason. Two writes of one target at once
// both succeed, and the target holds whole the one renamed last. A target
// that is a symbolic link is written through the link; an existing target
// keeps its permissions. Every writer of the project saves through this
// function.
Status writeFileAtomically(const QString& path, const QByteArray& data);

// Writes a file of the program's own beside another (a recovery copy, a
// conflict list) as writeFileAtomically does, but never through whatever is
// at `path`: a symbolic link, a folder or a special file there is refused
// (the Status says which) and left as it is, so the write never leaves
// `path`'s folder. `path` must name a file ("." and ".." do not).
Status writeOwnFileAtomically(const QString& path, const QByteArray& data);

} // namespace varno

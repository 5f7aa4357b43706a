#pragma once

#include <QString>
#include <optional>

namespace varno {

class Dialogs;

// True when the file at `path` lies directly in `folder`.
bool fileIsInFolder(const QString& path, const QString& folder);

// Brings a picture picked at `picked` into `folder`, where the game reads
// tiles or sprite sheets from, and returns the bare name to store. A picture
// already in the folder is taken as it is. One from elsewhere is copied in
// under its own name when the user agrees; a different file of that name in
// the folder is replaced only after a second question. Declining either
// question, or a copy that fails (the user is told), gives nothing, so the
// caller keeps the old picture. `what` names the picture in the questions
// ("tile 4", "sprite 2").
std::optional<QString> bringPictureIn(Dialogs& dialogs, const QString& picked,
                                      const QString& folder, const QString& what);

// Copies `picked` into `folder` under its own name without the first
// question (the next files of a series the user agreed to copy). The same
// bytes already there count as copied; a different file of that name is
// replaced only after a question. Nothing when declined or failed.
std::optional<QString> copyPictureIn(Dialogs& dialogs, const QString& picked,
                                     const QString& folder);

} // namespace varno

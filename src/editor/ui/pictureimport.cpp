/*
 * Brings a picture picked anywhere on disk into the folder where the game looks for it, copying it
 * when the user agrees. bringPictureIn returns the bare name straight away when the file is
 * already in that folder; otherwise it asks, then hands over to copyPictureIn. The copy reads the
 * source, skips the write when an identical file is already there, asks before replacing a
 * different one, and writes through QSaveFile. Every result is the bare name to store in a set, or
 * nothing when the picture was refused or the copy failed.
 */
#include "editor/ui/pictureimport.h"

#include "core/io/paths.h"
#include "editor/ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace varno {

namespace {

bool readAll(const QString& path, QByteArray& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    out = file.readAll();
    // A read error that occurs after the file opened makes this false, even though out may hold
    // part of the data.
    return file.error() == QFileDevice::NoError;
}

// Writes bytes to path through a file beside it, so a failed copy leaves an
// old file of that name as it was.
bool writeAll(const QString& path, const QByteArray& bytes, QString& why) {
    QSaveFile file(path);
    // If the open, a short write or the commit fails, QSaveFile throws away its temporary file,
    // and why receives its error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool fileIsInFolder(const QString& path, const QString& folder) {
    // Canonical paths resolve symbolic links and ".." parts. A folder that does not exist gives an
    // empty path, and the empty check makes that case false.
    const QString dir = QFileInfo(path).absoluteDir().canonicalPath();
    return !dir.isEmpty() && dir == QDir(folder).canonicalPath();
}

std::optional<QString> bringPictureIn(Dialogs& dialogs, const QString& picked,
                                      const QString& folder, const QString& what) {
    const QString name = fileNamePart(picked);
    if (!isBareName(name) || !QFileInfo(picked).isFile()) return std::nullopt;
    // A picture that is already in the folder is used as it is, with no question and no copy.
    if (fileIsInFolder(picked, folder)) return name;

    const QString shownFolder = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const MsgResult copy = dialogs.message(
        QStringLiteral("The picture %1 for %2 is not in the folder %3, where the game looks "
                       "for it: a set naming it could not be opened again.\nCopy it there?")
            .arg(name, what, shownFolder),
        QStringLiteral("Copy the picture"), MsgIcon::Question, MsgButtons::YesNo);
    // Any answer other than Yes leaves the picture out.
    if (copy != MsgResult::Yes) return std::nullopt;
    return copyPictureIn(dialogs, picked, folder);
}

std::optional<QString> copyPictureIn(Dialogs& dialogs, const QString& picked,
                                     const QString& folder) {
    const QString name = fileNamePart(picked);
    if (!isBareName(name)) return std::nullopt;
    const QString shownFolder = QDir::toNativeSeparators(QDir::cleanPath(folder));
    QByteArray bytes;
    if (!readAll(picked, bytes)) {
        dialogs.message(QStringLiteral("The picture %1 could not be read.").arg(picked),
                        QStringLiteral("Copy the picture"), MsgIcon::Critical);
        return std::nullopt;
    }
    const QString target = QDir(folder).filePath(name);
    QByteArray present;
    if (QFileInfo::exists(target) && readAll(target, present)) {
        // Identical contents count as done: nothing is written and the existing name is returned.
        if (present == bytes) return name;
        const MsgResult replace = dialogs.message(
            QStringLiteral("The folder %1 already holds a different picture named %2.\nReplace "
                           "it? Every tile or sprite using %2 then shows the new picture.")
                .arg(shownFolder, name),
            QStringLiteral("Copy the picture"), MsgIcon::Exclamation, MsgButtons::YesNo);
        if (replace != MsgResult::Yes) return std::nullopt;
    }
    QString why;
    // mkpath creates the folder, and any missing parents, before the first picture is copied into
    // it.
    if (!QDir().mkpath(folder) || !writeAll(target, bytes, why)) {
        dialogs.message(QStringLiteral("The picture %1 could not be copied to %2.\n%3")
                            .arg(name, shownFolder, why),
                        QStringLiteral("Copy the picture"), MsgIcon::Critical);
        return std::nullopt;
    }
    return name;
}

} // namespace varno

/*
 * Sprite-set commands called from the editor's menus: opening and saving a set through the set's
 * read and write functions, adding sprites and groups, and storing typed sprite options. Each
 * works on the SpriteLibrary it is given, or on a SpriteCatalogue whose references point into the
 * editor-wide state, and tells the user about failures through Dialogs. Sheets are always read
 * from or written to the game's sprite folder, found from appDir.
 */
#include "editor/sprites/spritecommands.h"

#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/sprites/spriteset.h"
#include "editor/ui/dialogs.h"

namespace varno {

void tellSpriteSetReadFailed(Dialogs& dialogs, const Status& status) {
    dialogs.message(QString::fromLatin1(kSpriteSetReadError) + u'\n' + status.describe(),
                    QStringLiteral("Error apeared!"), MsgIcon::Critical);
}

bool openSpriteSet(SpriteCatalogue cat, Dialogs& dialogs, const QString& path) {
    // replaceSpriteSet gets the library, the name string to update and the sheet folder; the
    // callback below fires only when it succeeds.
    const Status st =
        replaceSpriteSet(cat.spriteLib, cat.spriteSet, path, dataPath(cat.appDir, sub::sprites));
    if (!st) {
        tellSpriteSetReadFailed(dialogs, st);
        return false;
    }
    // The callback may be empty, so it is tested before it is called.
    if (cat.spriteSetChanged) cat.spriteSetChanged();
    return true;
}

bool saveSpriteSet(SpriteCatalogue cat, Dialogs& dialogs, const QString& path) {
    const Status st = writeSpriteSet(cat.spriteLib, path, dataPath(cat.appDir, sub::sprites));
    if (st) {
        // The library is marked as saved to this path only after a successful write.
        cat.spriteLib.markSaved(path);
        return true;
    }
    dialogs.message(QStringLiteral("The sprite set was not saved:\n%1").arg(st.describe()),
                    QStringLiteral("Can't save sprite set"),
                    st.kind == ErrorKind::Format ? MsgIcon::Exclamation : MsgIcon::Critical);
    return false;
}

// Returns the new sprite's index, or -1 when there is no group or the index limit is reached; only
// the no-group case shows a message.
int addSprite(SpriteLibrary& lib, Dialogs& dialogs, int selectedGroup) {
    if (lib.spriteGroups.isEmpty()) {
        dialogs.message(QStringLiteral("Create sprite group first"));
        return -1;
    }
    // Sprite indices are 16-bit wherever they are stored.
    if (lib.highestSprite() >= kMaxSpriteIndex) return -1;
    // A group index outside the list is stored as -1, meaning the sprite belongs to no group.
    if (selectedGroup < 0 || selectedGroup >= lib.spriteGroups.size()) selectedGroup = -1;
    return lib.appendSprite(int16_t(selectedGroup));
}

int addSpriteGroup(SpriteLibrary& lib, Dialogs& dialogs, int index) {
    // 999 is the value that means a new group is appended; any index from 0 to size-1 renames that
    // group instead.
    const bool append = index == 999;
    if (!append && (index < 0 || index >= lib.spriteGroups.size())) return -1;
    // The group count is stored in 16 bits.
    if (append && lib.spriteGroups.size() > 32767) return -1;

    const QString name = dialogs.input(QStringLiteral("Enter name for new sprite group:"),
                                       QStringLiteral("New spriteGroup"));
    // The name checks run in this order, and the first one that fails ends the command with its
    // own message.
    if (name.size() > 8) {
        dialogs.message(QStringLiteral("Please enter string to 8 charters long"),
                        QStringLiteral("Can't create sprite group"), MsgIcon::Information);
        return -1;
    }
    if (name.isEmpty()) {
        dialogs.message(QStringLiteral("Damn... you entered nothing!"),
                        QStringLiteral("Can't add spritegroup"), MsgIcon::Exclamation);
        return -1;
    }
    if (name.contains(u' ')) {
        dialogs.message(QStringLiteral("Huh... please write spritegroup without <spaces>"),
                        QStringLiteral("Can't add spritegroup"), MsgIcon::Exclamation);
        return -1;
    }
    // The duplicate check is case-sensitive, so "Trees" may sit beside "trees".
    if (lib.spriteGroups.contains(name, Qt::CaseSensitive)) {
        dialogs.message(QStringLiteral("Such group already exsist"),
                        QStringLiteral("Can't add spriteGroup"), MsgIcon::Exclamation);
        return -1;
    }
    if (append) {
        lib.spriteGroups.append(name);
        return int(lib.spriteGroups.size()) - 1;
    }
    // A rename replaces the name in place, so sprites keep the same group index.
    lib.spriteGroups[index] = name;
    return index;
}

void storeSpriteOptions(SpriteRec& rec, const QString& colText, const QString& rowText, int rop) {
    // A text that is not a number, or a number that does not fit a byte,
    // leaves the field as it was.
    auto store = [](const QString& text, uint8_t& field) {
        if (!isNumeric(text)) return;
        const Conv<uint8_t> conv = toByte(text);
        if (conv.ok()) field = conv.value;
    };
    store(colText, rec.cols);
    store(rowText, rec.rows);
    // rop is taken only when it is a valid index into kRopNames; -1 or any index past the end
    // keeps the old value.
    if (rop >= 0 && rop < int(kRopNames.size())) rec.rop = uint8_t(rop);
}

} // namespace varno

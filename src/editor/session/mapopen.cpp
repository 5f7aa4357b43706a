#include "editor/session/mapopen.h"

#include "editor/session/editorstate.h"
#include "editor/sprites/spritecommands.h"
#include "editor/tiles/tileops.h"
#include "editor/ui/dialogs.h"

namespace varno {

namespace {

// The editor's catalogues, with the user asked and told.
class EditorMapSets : public WorkspaceMapSets {
public:
    EditorMapSets(EditorState& state, Dialogs& dialogs)
        : WorkspaceMapSets(state), m_dialogs(dialogs) {}

    bool endReading() override {
        return m_dialogs.message(QString::fromLatin1(kMapOpenQuestion),
                                 QString::fromLatin1(kMapOpenTitle), MsgIcon::None,
                                 MsgButtons::YesNo) == MsgResult::Yes;
    }

protected:
    void setFailed(MapSet kind, const Status& status) override {
        if (kind == MapSet::Tile)
            tellTileSetReadFailed(m_dialogs, status);
        else
            tellSpriteSetReadFailed(m_dialogs, status);
    }

private:
    Dialogs& m_dialogs;
};

} // namespace

OpenMapResult openmap(MapDoc& doc, EditorState& state, Dialogs& dialogs, const QString& path,
                      MapReading how) {
    EditorMapSets sets(state, dialogs);
    // The sets the map names are said loaded once, after the whole read.
    const CatalogueEvents::Hold hold(state.events());
    OpenMapResult result = readMap(doc, sets, path, how);
    // What the window keeps of the read: the file only when every step
    // succeeded, so File > Save never writes a half-read map over it; no
    // selection among the objects read; a caption once the name was read.
    if (result.complete)
        doc.filePath = path;
    else if (!result.hidden)
        doc.filePath.clear();
    doc.OBJselected = -1;
    doc.markedCount = 0;
    if (result.named) result.caption = doc.mapName + QStringLiteral(" | ") + path;
    return result;
}

QString mapSaveFailedText(const Status& status) {
    return QStringLiteral("The map was not saved.\n%1").arg(status.describe());
}

} // namespace varno

#pragma once

#include "core/prefabs/prefabstore.h"
#include "core/sprites/spriteset.h"
#include "core/tiles/tileset.h"
#include "core/workspace.h"
#include "editor/map/canvastiles.h"
#include "editor/map/mapdocuments.h"
#include "editor/prefabs/prefabfactory.h"
#include "editor/session/catalogueevents.h"
#include "editor/sprites/spritecommands.h"
#include "editor/tiles/tileops.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace varno {

// The editor-wide state: the workspace's catalogues, the open map documents
// and the tile and the sprite chosen in their windows. One object, made at start and handed to
// every window and command.
class EditorState : public Workspace {
public:
    // Every change the workspace tells is said again by events(). A copy
    // of the state says its changes through the same object.
    EditorState() {
        auto events = m_events;
        using Set = CatalogueEvents::Set;
        entieSetChanged = [events] { events->tellChanged(Set::Entie); };
        tileSetChanged = [events] { events->tellChanged(Set::Tile); };
        spriteSetChanged = [events] { events->tellChanged(Set::Sprite); };
        inoSetChanged = [events] { events->tellChanged(Set::Ino); };
        prefabsChanged = [events](const PrefabChange& change) {
            emit events->prefabsChanged(change);
        };
    }

    // The catalogues' changes as signals, for the windows.
    CatalogueEvents& events() const { return *m_events; }

    int16_t selTile = 0;
    int16_t selSprite = 0;
    // The tile tool of the map canvases and the brush's stamp.
    PaintTools paintTools;
    // Called after a tile was picked from a map (Alt + press): selTile holds
    // it, and the tile window shows it as chosen.
    std::function<void(int tile)> tilePicked;

    // The open map documents.
    MapDocuments documents;

    // Each catalogue as its windows and loaders see it: the set with its file
    // name (and chosen entry), bound to the members above.
    TileCatalogue tiles() { return {tileLib, tileSet, selTile, appDir, tileSetChanged}; }
    SpriteCatalogue sprites() {
        return {spriteLib, spriteSet, selSprite, appDir, spriteSetChanged};
    }
    EntieCatalogue enties() { return {entieLib, entiesSet, appDir, entieSetChanged}; }
    InoCatalogue inos() { return {inoLib, inoSet, appDir, &inoSetChanged}; }
    PrefabCatalogue prefabs() { return {prefabLib, entieLib, appDir, &prefabsChanged}; }

private:
    std::shared_ptr<CatalogueEvents> m_events = std::make_shared<CatalogueEvents>();
};

} // namespace varno

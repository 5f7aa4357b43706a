#pragma once

#include "core/prefabs/prefabstore.h"

#include <QObject>

namespace varno {

// What became of the loaded catalogues, for every window that shows them:
// each load of a set (tiles, sprites, enties, inos) and each change of the
// prefab store says so once. Windows connect with themselves as the
// context, so a window that goes stops listening by itself.
class CatalogueEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The entie set was replaced: lists of enties are to be refilled.
    void entieSetChanged();
    // A tile set was loaded or a tile took another picture: every cell is
    // to be drawn anew.
    void tileSetChanged();
    // A sprite set was loaded: objects are to be drawn with its frames.
    void spriteSetChanged();
    // An ino set was loaded.
    void inoSetChanged();
    // The prefab store changed (made, renamed, removed, loaded).
    void prefabsChanged(const varno::PrefabChange& change);
};

} // namespace varno

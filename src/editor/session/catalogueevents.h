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

    enum class Set { Entie, Tile, Sprite, Ino };
    // Says that the set of `kind` changed (was loaded): now, or once the
    // last Hold ends.
    void tellChanged(Set kind);

    // While one lives, loads are noted, not said; when the last one ends,
    // each kind loaded meanwhile is said once (reading a map loads its sets
    // one after the other, and the windows redraw once, after it).
    class Hold {
    public:
        explicit Hold(CatalogueEvents& events) : m_events(events) { ++m_events.m_holds; }
        ~Hold() { m_events.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CatalogueEvents& m_events;
    };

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

private:
    void release();
    void say(Set kind);

    int m_holds = 0;
    bool m_noted[4] = {};
};

} // namespace varno

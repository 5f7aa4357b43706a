/*
 * Holds back catalogue-change signals while any Hold lives and emits each noted kind once when the
 * last Hold ends; with no Hold, the signal is emitted at once.
 */
#include "editor/session/catalogueevents.h"

namespace varno {

void CatalogueEvents::tellChanged(Set kind) {
    if (m_holds > 0)
        m_noted[int(kind)] = true;
    else
        say(kind);
}

void CatalogueEvents::release() {
    // Inner Holds only count down; the last one says the noted kinds in enum order, whatever order
    // they were loaded in, clearing each note before its signal.
    if (--m_holds > 0) return;
    for (Set kind : {Set::Entie, Set::Tile, Set::Sprite, Set::Ino})
        if (m_noted[int(kind)]) {
            m_noted[int(kind)] = false;
            say(kind);
        }
}

void CatalogueEvents::say(Set kind) {
    switch (kind) {
    case Set::Entie:
        emit entieSetChanged();
        break;
    case Set::Tile:
        emit tileSetChanged();
        break;
    case Set::Sprite:
        emit spriteSetChanged();
        break;
    case Set::Ino:
        emit inoSetChanged();
        break;
    }
}

} // namespace varno

/*
 * Keeps one read of each set file for the whole run and hands out copies of it. entry() finds or
 * makes the file's slot under a mutex. load() lets the first caller fill that slot through
 * call_once while later callers wait, then copies the kind's records into the caller's workspace.
 * A failed read is remembered as well, so every later caller naming that file gets the same
 * failure, and its workspace is left as it was.
 */
#include "cli/setcache.h"

#include <QDir>
#include <QFileInfo>

namespace varno {

SetCache::Entry& SetCache::entry(MapSet kind, const QString& appDir, const QString& path) {
    // Two spellings of one file (relative, with "..") are one entry.
    auto key = std::make_tuple(int(kind), QDir::cleanPath(QFileInfo(appDir).absoluteFilePath()),
                               QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // The lock covers only the map lookup: the read itself runs after it is released, so different
    // set files can be read at the same time.
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::unique_ptr<Entry>& e = m_entries[std::move(key)];
    if (!e) e = std::make_unique<Entry>();
    return *e;
}

Status SetCache::load(MapSet kind, const QString& path, Workspace& into) {
    Entry& e = entry(kind, into.appDir, path);
    // The first caller reads; the others wait for it and share what it read.
    std::call_once(e.read, [&] {
        // appDir is part of the key, so every caller sharing this entry resolves pictures from the
        // same folder.
        e.sets.appDir = into.appDir;
        switch (kind) {
        case MapSet::Entie:
            e.status = e.sets.loadEntieSet(path);
            break;
        case MapSet::Tile:
            e.status = e.sets.loadTileSet(path);
            break;
        case MapSet::Sprite:
            e.status = e.sets.loadSpriteSet(path);
            break;
        case MapSet::Ino:
            e.status = e.sets.loadInoSet(path);
            break;
        }
    });
    if (!e.status) return e.status;
    // Copies of the entry's set: its records and pictures are shared, and
    // only read, from here on.
    const Workspace& from = e.sets;
    switch (kind) {
    case MapSet::Entie:
        into.entieLib = from.entieLib;
        into.entiesSet = from.entiesSet;
        // When the workspace has this callback set, it is told that the entie set changed, as with
        // tile sets below; sprite and ino sets call none.
        if (into.entieSetChanged) into.entieSetChanged();
        break;
    case MapSet::Tile:
        into.tileLib.tiles = from.tileLib.tiles;
        into.tileLib.tilePics = from.tileLib.tilePics;
        into.tileLib.tileGroups = from.tileLib.tileGroups;
        into.tileLib.groupCount = from.tileLib.groupCount;
        into.tileLib.markSaved(path);
        into.tileSet = from.tileSet;
        if (into.tileSetChanged) into.tileSetChanged();
        break;
    case MapSet::Sprite:
        into.spriteLib.sprites = from.spriteLib.sprites;
        into.spriteLib.spritePics = from.spriteLib.spritePics;
        into.spriteLib.spriteGroups = from.spriteLib.spriteGroups;
        into.spriteLib.markSaved(path);
        into.spriteSet = from.spriteSet;
        break;
    case MapSet::Ino:
        into.inoLib = from.inoLib;
        into.inoSet = from.inoSet;
        break;
    }
    return e.status;
}

} // namespace varno

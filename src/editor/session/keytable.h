#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <Qt>
#include <vector>

namespace varno {

// Where a row of the key table acts.
enum class KeyPlace {
    Mouse,  // a gesture on a map canvas (described, made by the canvas)
    Canvas, // a key on a map canvas that has the keyboard focus
    Tool,   // a key on a map canvas that chooses a tile tool
    Menu,   // a menu entry's shortcut, anywhere in the main frame
};

// One row of the key table: the keys or the gesture, and what it does.
struct KeyRow {
    KeyPlace place;
    // The command the keys run: a menu entry's object name ("saveMapAs"), a
    // canvas command ("deleteMarked") or a tool ("toolBrush"); empty for a
    // gesture.
    QString command;
    // Keys in QKeySequence's portable text, several joined by "; "
    // ("Ctrl+A; Ctrl+Shift+S"); for a gesture, its description.
    QString keys;
    QString what;
    // A canvas key that acts whatever modifier keys are held with it.
    bool anyModifiers = false;
};

// Every gesture and key of the map canvas, the tools and the menus. The
// shortcuts of the menus, the tool keys and the canvas keys are made from
// this table, and Help > Keys and mouse lists it, so the two cannot part.
const std::vector<KeyRow>& keyTable();

// The keys of `command` as the table gives them (none when it has none).
QList<QKeySequence> keysOf(const QString& command);

// The canvas or tool command of a key pressed on a map canvas with
// `modifiers` held, or an empty text.
QString canvasCommandForKey(int key, Qt::KeyboardModifiers modifiers);

// A title for each place, as the help lists it.
QString keyPlaceTitle(KeyPlace place);

} // namespace varno

/*
 * Holds the one table of the map editor's mouse gestures and key bindings and answers every key
 * lookup from it. keyTable builds the table once, on first use, and keeps it until exit. keysOf
 * gives a command's shortcuts, canvasCommandForKey maps a key pressed on a map canvas to a canvas
 * or tool command, and keyPlaceTitle names each place for the help. Keys are kept as portable text
 * joined by "; " and are parsed into QKeySequence at each lookup. Row order matters: within a pass
 * of the canvas lookup, the first matching row wins.
 */
#include "editor/session/keytable.h"

namespace varno {

namespace {

// A gesture row has an empty command, and its keys field holds the description; anyModifiers keeps
// its default of false.
KeyRow mouse(const char* gesture, const char* what) {
    return {KeyPlace::Mouse, QString(), QString::fromLatin1(gesture), QString::fromLatin1(what)};
}

// All texts are read as Latin-1.
KeyRow key(KeyPlace place, const char* command, const char* keys, const char* what,
           bool anyModifiers = false) {
    return {place, QString::fromLatin1(command), QString::fromLatin1(keys),
            QString::fromLatin1(what), anyModifiers};
}

// The table itself: add a row here to give a command keys (and list them).
std::vector<KeyRow> makeTable() {
    const KeyPlace Canvas = KeyPlace::Canvas, Tool = KeyPlace::Tool, Menu = KeyPlace::Menu;
    // Example of how the rows interact: "camera" takes Up with any modifiers, while "nudge" names
    // Ctrl+Up, so Ctrl+Up nudges and Shift+Up still moves the view.
    return {
        mouse("Left press, left drag", "paint with the chosen tool; on an object: pick it"),
        mouse("Left drag on a picked object", "move it, or every marked object"),
        mouse("Shift + left drag on a picked object", "move only that object"),
        mouse("Ctrl + left click on an object", "mark or unmark that one object"),
        mouse("Alt + left press", "take the cell's tile as the selected tile"),
        mouse("Right press on empty canvas", "let go of the object: back to painting tiles"),
        mouse("Right press and drag on a sizable object", "resize it"),
        mouse("Right drag", "draw a band that marks the objects whose corner is inside"),
        mouse("Middle drag", "move the view"),
        mouse("Wheel, Shift + wheel", "scroll the view up and down, sideways"),
        mouse("Ctrl + wheel", "zoom around the cell under the pointer"),
        mouse("Press on a map window that is not active", "bring it to the front, nothing else"),

        key(Canvas, "camera", "Up; Down; Left; Right", "move the view one cell", true),
        key(Canvas, "deleteMarked", "Del", "delete the marked objects", true),
        key(Canvas, "cancel", "Esc",
            "let go of the object; leave Place object for the brush; cancel a shape being "
            "dragged, drop the cell selection or the stamp (also from the tiles or the objects "
            "list)",
            true),
        key(Canvas, "nudge", "Ctrl+Up; Ctrl+Down; Ctrl+Left; Ctrl+Right",
            "move the marked objects one alignment step (one pixel's worth without aligning)"),

        key(Tool, "toolBrush", "B", "Brush: paint the selected tile, or the stamp"),
        key(Tool, "toolShapeFill", "P", "Shape fill: fill a dragged rectangle"),
        key(Tool, "toolBucketFill", "F", "Bucket fill: fill the joined cells of one tile"),
        key(Tool, "toolSelectCells", "R", "Select cells: drag a rectangle of cells"),
        key(Tool, "toolPlaceObject", "O",
            "Place object: a press puts an object of the chosen entie there"),

        key(Menu, "newMap", "Ctrl+N", "File > New"),
        key(Menu, "openMap", "Ctrl+O", "File > Open"),
        key(Menu, "saveMap", "Ctrl+S", "File > Save..."),
        key(Menu, "saveMapAs", "Ctrl+A; Ctrl+Shift+S", "File > Save As..."),
        key(Menu, "exitEditor", "Ctrl+E", "File > Exit"),
        key(Menu, "editUndo", "Ctrl+Z", "Edit > Undo"),
        key(Menu, "editRedo", "Ctrl+Y; Ctrl+Shift+Z", "Edit > Redo"),
        key(Menu, "copyTileMap", "Ctrl+Shift+C",
            "Edit > Copy > Tile map: the selected cells become the stamp"),
        key(Menu, "copyObjects", "Ctrl+C", "Edit > Copy > Object: copy the marked objects"),
        key(Menu, "pasteObjects", "Ctrl+V", "Edit > Paste"),
        key(Menu, "pasteObjectsAtPointer", "Ctrl+Shift+V",
            "Edit > Paste at pointer: the copied objects' corner at the pointer"),
        key(Menu, "toggleGrid", "Ctrl+G", "View > Show grid"),
        key(Menu, "nextWindow", "Ctrl+Tab", "Window > Next window"),
        key(Menu, "previousWindow", "Ctrl+Shift+Tab", "Window > Previous window"),
        key(Menu, "showKeys", "F1", "Help > Keys and mouse"),
    };
}

// Splits on exactly "; ", so "Ctrl+A; Ctrl+Shift+S" gives two sequences, and an empty keys text
// gives an empty list.
QList<QKeySequence> sequences(const QString& keys) {
    QList<QKeySequence> list;
    for (const QString& part : keys.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        list << QKeySequence(part, QKeySequence::PortableText);
    return list;
}

} // namespace

const std::vector<KeyRow>& keyTable() {
    // A function-local static: built on the first call, and C++ makes that first build happen once
    // even across threads.
    static const std::vector<KeyRow> table = makeTable();
    return table;
}

QList<QKeySequence> keysOf(const QString& command) {
    for (const KeyRow& row : keyTable())
        if (row.place != KeyPlace::Mouse && row.command == command) return sequences(row.keys);
    return {};
}

QString canvasCommandForKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeySequence pressed(QKeyCombination(held, Qt::Key(key)));
    // A row naming the keys held wins over one that takes any modifiers.
    for (const bool exact : {true, false}) {
        for (const KeyRow& row : keyTable()) {
            if (row.place != KeyPlace::Canvas && row.place != KeyPlace::Tool) continue;
            // The second pass considers only rows that take any modifiers.
            if (!exact && !row.anyModifiers) continue;
            for (const QKeySequence& s : sequences(row.keys)) {
                // Exact pass: Ctrl+Up equals nudge's "Ctrl+Up", giving "nudge". Any-modifier pass:
                // for Shift+Up no row matches exactly, then camera's "Up" has one key whose key
                // code is Up, giving "camera". That pass ignores the row key's own modifiers and
                // single-key sequences only.
                if (exact ? s == pressed : s.count() == 1 && s[0].key() == Qt::Key(key))
                    return row.command;
            }
        }
    }
    return {};
}

QString keyPlaceTitle(KeyPlace place) {
    switch (place) {
    case KeyPlace::Mouse:
        return QStringLiteral("Mouse on a map");
    case KeyPlace::Canvas:
        return QStringLiteral("Keys on a map");
    case KeyPlace::Tool:
        return QStringLiteral("Tile tools (keys on a map, the tiles or the objects list)");
    case KeyPlace::Menu:
        return QStringLiteral("Menus");
    }
    // Reached only for a value outside the four places; gives an empty title.
    return {};
}

} // namespace varno

#pragma once

#include "editor/map/mapdocument.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

namespace varno {

class Dialogs;
class EditorState;
struct Entie;

// The object creation panel of a map window without its widgets: the form
// for a new object and the property editor of the selected one. It keeps
// what the panel shows (the entie list and the chosen entie, the four text
// boxes, the discription lines, the enum value names, which controls are
// on, the sprite sheet of the selected object and the preview's frame) and
// turns the window's events into steps of the map document. The window
// forwards events and shows this state; it never writes an object itself.
//
// A box's text is written into the selected object whenever it changes,
// typed or set here. A write that leaves the object as it was, or that
// would write a field the object's entie does not carry (its ID without the
// ID option, its target and action without the launcher option), pushes
// nothing: picking an object is never an edit.
class ObjectPanel {
public:
    // The four text boxes that write through.
    enum Box { ObjName, State, Target, Action, BoxCount };
    // The boxes of the selected object's place and size, in hundredths of a
    // cell as the map file stores them. They show the object as it is and
    // write when a typed value is committed (Enter, or the box let go of).
    enum Extent { PosX, PosY, SizeW, SizeH, ExtentCount };

    ObjectPanel(MapDocument& document, const EditorState& state, Dialogs& dialogs);

    // What the panel shows --------------------------------------------------
    // The names in the entie list (CBobj); item i is entie i.
    const QStringList& entieItems() const { return m_items; }
    // The chosen item of the entie list, -1 for none.
    int chosenEntie() const { return m_chosen; }
    // False while an object is loaded: its kind cannot be changed.
    bool entieChoiceEnabled() const { return m_choiceEnabled; }
    QString boxText(Box box) const { return m_boxes[box]; }
    QString customText() const { return m_custom; }
    // One line per discription of the chosen entie, and the chosen line.
    const QStringList& discrLines() const { return m_lines; }
    int discrRow() const { return m_row; }
    // The value names of the chosen discription's enum, and the chosen one.
    const QStringList& enumItems() const { return m_enumItems; }
    int enumRow() const { return m_enumRow; }
    // The ID and state boxes follow the entie's ID option, target and action
    // its launcher option; the sprite preview and its timer its sprite option.
    bool idBoxesEnabled() const { return m_idEnabled; }
    bool launcherBoxesEnabled() const { return m_launcherEnabled; }
    bool spriteShown() const { return m_spriteShown; }
    bool animating() const { return m_spriteShown; }
    // The sheet of the selected object's sprite and the preview's frame
    // counter (it carries over from one object to the next).
    const QImage& sheet() const { return m_sheet; }
    int animFrame() const { return m_frame; }
    // The selected object's value for a place or size box, empty with none.
    QString extentText(Extent extent) const;
    // X and Y with an object selected; W and H only when its entie stores a
    // size of its own (width above 1000, as the map file decides).
    bool extentEnabled(Extent extent) const;

    // Events ----------------------------------------------------------------
    // Item i of the entie list becomes the name of entie i of the loaded set;
    // items the set no longer has go. The chosen item stays chosen.
    void refreshEntieList();
    // The user chose item `index` of the entie list.
    void chooseEntie(int index);
    // Rebuilds the discription lines and the control states for the chosen
    // entie (the lines show the selected object's values).
    void refreshObjectType();
    // "Create object": a new object of the chosen entie with its corner at
    // the centre of a canvas of `canvas` pixels; it becomes the selected one
    // and the boxes are set for the next object. Tells the user when there
    // are no enties. True when an object was made.
    bool createObject(QSize canvas);
    // The object tool's press: an object with the values "Create object"
    // gives, its corner at canvas point (x, y), as the step "place object";
    // nothing is selected and the boxes are set for the next object. True
    // when an object was made.
    bool placeObject(double x, double y);
    // The text of a box changed (typed, or set by the window). Text that a
    // map file cannot hold is refused with a message: false, and the box
    // keeps its previous text.
    bool setBoxText(Box box, const QString& text);
    // A typed place or size committed: a number that fits 16 bits (rounded
    // half to even) becomes the field as one step, "move object" or "resize
    // object". False when the text is refused or the box is off; a value the
    // object already has writes nothing.
    bool setExtent(Extent extent, const QString& text);
    // The free value box changed; nothing is written until Enter.
    void setCustomText(const QString& text) { m_custom = text; }
    // Loads the selected object (OBJselected) into the panel; called by the
    // pick.
    void loadSelected();
    // After a release with nothing selected: the boxes for a new object and
    // the entie list enabled again.
    void resetForNewObject();
    // A click on discription line k: its enum's value names are listed.
    void chooseDiscription(int k);
    // A double-click on the chosen line: asks for the value as text.
    void typeValue();
    // Value name j of the listed enum chosen: its number becomes the value.
    void chooseEnumValue(int j);
    // Enter in the free value box: its text becomes the value.
    void customEnter();
    // A double-click on the preview: the sprite chosen in the sprite window
    // becomes the selected object's sprite.
    void assignSprite();
    // The document's objects changed (an edit, an undo): boxes and lines that
    // show a value the selected object no longer has show its value again.
    void followDocument();

    // Preview ---------------------------------------------------------------
    // One timer tick: the frame counter steps on. True when the selected
    // object has a sprite whose frame can be drawn.
    bool tick();
    // Draws the current frame into the preview picture `box`, stretched 10
    // pixels past it to the right and at the bottom and cut off there.
    // False, drawing nothing, when there is no frame to draw.
    bool drawPreview(QImage& box) const;

private:
    // Makes the object for createObject and placeObject: corner in
    // hundredths; `select` makes it the selected object (OBJcontrol 123).
    bool addObject(QPoint corner, bool select, const QString& text);
    const Entie* chosenEntieRecord() const;
    const Entie* entieOf(const MapObj& obj) const;
    // The selected object, read only: changes go through the document.
    const MapObj* selectedObject() const;
    // The loaded sheet of a sprite; a null image when there is none.
    QImage sheetOf(int sprite) const;
    // Sets a box as the program does: a changed text writes through.
    void putBox(Box box, const QString& text);
    // The write-back rule of one box applied to an object; false when it
    // leaves the object as it was.
    bool writeBack(MapObj& obj, Box box, const QString& text) const;
    void writeSelected(Box box, const QString& text);
    QString lineFor(int k) const;
    void rebuildLines();
    void setValue(int k, const QString& value, const QString& line, const QString& undoText);
    bool refused(const QString& text) const;

    MapDocument& m_document;
    const EditorState& m_state;
    Dialogs& m_dialogs;

    QStringList m_items;
    int m_chosen = -1;
    bool m_choiceEnabled = true;
    std::array<QString, BoxCount> m_boxes{QStringLiteral("Obj:0"), QStringLiteral("5"),
                                          QStringLiteral("vakuum"), QStringLiteral("0")};
    QString m_custom = QStringLiteral("1");
    QStringList m_lines;
    int m_row = -1;
    QStringList m_enumItems;
    int m_enumRow = -1;
    bool m_idEnabled = true;
    bool m_launcherEnabled = true;
    bool m_spriteShown = false;
    QImage m_sheet;
    int m_frame = 0;
};

} // namespace varno

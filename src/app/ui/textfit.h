#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QListWidget;
class QWidget;

namespace varno {

// One text that its control cannot show whole.
struct ClippedText {
    QString control; // the control's object name
    QString text;
    int needed = 0;    // pixels the text takes, with the control's own margins
    int available = 0; // pixels the control has for it
};

// Every text of `window` that its control cuts at the control's font: label
// captions, button, check box and group box texts, the text in each text box
// and combo box, the lines of each list, and for a text box marked by
// holdsValues() the widest value it holds. Hidden controls count too: they
// show later. A text box's value wider than the box counts as readable when
// the box shows its start and its tooltip holds it whole; so does a list line
// whose tooltip holds it whole.
QList<ClippedText> clippedTexts(const QWidget* window);

// Marks a text box as holding values up to `widest` (such as "-32768" or
// "255"), so that clippedTexts() checks that value against its width.
void holdsValues(QLineEdit* box, const QString& widest);

// Keeps a text box readable with a value longer than the box: its tooltip
// follows its text, and once the user leaves it, it shows the value's start.
void keepValueReadable(QLineEdit* box);
// Puts a value into a text box as the program shows it, raising none of its
// signals: the box shows the value's start (unless the user is typing in
// it) and the whole value in its tooltip.
void showValue(QLineEdit* box, const QString& text);
// Gives every line of `list` its whole text as its tooltip, for lines wider
// than the list.
void showLinesWhole(QListWidget* list);

// The dialog font the catalogue windows are laid out for: their controls sit
// at fixed pixel places, sized for a small dialog font.
void useDialogFont(QWidget* window);

} // namespace varno

#pragma once

#include <QList>
#include <QString>

class QLineEdit;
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
// and combo box, and for a text box marked by holdsValues() the widest value
// it holds. Hidden controls count too: they show later.
QList<ClippedText> clippedTexts(const QWidget* window);

// Marks a text box as holding values up to `widest` (such as "-32768" or
// "255"), so that clippedTexts() checks that value against its width.
void holdsValues(QLineEdit* box, const QString& widest);

// The dialog font the catalogue windows are laid out for: their controls sit
// at fixed pixel places, sized for a small dialog font.
void useDialogFont(QWidget* window);

} // namespace varno

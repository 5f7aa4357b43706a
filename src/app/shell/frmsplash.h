#pragma once

#include <QDialog>

namespace varno {

// The about box: the credits and an OK button that hides it. It is
// application-modal and centred on the screen while shown.
class FrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit FrmSplash(QWidget* parent = nullptr);

    // Shows the box centred on the screen, in front of the main frame.
    void showCentred();
    // The main frame was minimised (true) or restored (false).
    void followFrame(bool frameMinimised);
};

// The credits text of the about box.
QString creditsText();

} // namespace varno

/*
 * Builds the fixed-size about box: a read-only text box with the credits centred, a rule, and an
 * OK button. OK only hides the dialog, so the same object can be shown again later. showCentred
 * rewinds the text to its top and places the box in the middle of the primary screen before
 * bringing it to the front. followFrame keeps a box that is already shown in step with the main
 * frame: off the screen while the frame is minimised, centred again once it is restored.
 */
#include "app/shell/frmsplash.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace varno {

QString creditsText() {
    return QStringLiteral("Varno Map Editor v0.1\n"
                          "\n"
                          "* Varno Design Group *\n"
                          "\n"
                          "Programming: the Varno editor team\n"
                          "Toolbar icons: drawn by the Varno editor team\n"
                          "Special thanks: to every level designer who tried it first\n"
                          "\n"
                          "Contact: editor@varno.example\n"
                          "\n"
                          "Varno Games, 2002");
}

FrmSplash::FrmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("About Us"));
    setFixedSize(312, 213);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);

    auto* text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("txtCreatorz"));
    text->setGeometry(8, 8, 297, 153);
    text->setReadOnly(true);
    text->setPlainText(creditsText());
    // Alignment applies to every paragraph the cursor covers, so selecting all first centres each
    // credit line rather than only the one under the cursor.
    text->selectAll();
    text->setAlignment(Qt::AlignCenter);
    // The box opens at its first line.
    text->moveCursor(QTextCursor::Start);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(8, 167, 297, 3);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setGeometry(224, 176, 81, 33);
    // Hiding, not closing or accepting, keeps the widget and its text alive for the next
    // showCentred.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void FrmSplash::showCentred() {
    if (auto* text = findChild<QTextEdit*>(QStringLiteral("txtCreatorz"))) {
        text->moveCursor(QTextCursor::Start);
        text->ensureCursorVisible();
    }
    // Without a primary screen the box keeps its last position and is still shown.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
}

// A box that is hidden stays hidden. While the frame is minimised the box is moved fully above and
// to the left of the origin instead of being hidden, so it is still visible when the frame is
// restored and is then centred again.
void FrmSplash::followFrame(bool frameMinimised) {
    if (!isVisible()) return;
    if (frameMinimised)
        move(-width(), -height());
    else
        showCentred();
}

} // namespace varno

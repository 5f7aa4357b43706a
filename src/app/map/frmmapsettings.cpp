/*
 * A modal dialog for a map's name, width, height and description. showFor fills the boxes from the
 * map document's settings texts and centres the dialog on the primary screen. OK collects the four
 * texts and hands them to that document's applySettings, while Cancel only hides the dialog.
 * followFrame moves a visible dialog out of view while the main frame is minimised and centres it
 * again when the frame returns.
 */
#include "app/map/frmmapsettings.h"

#include "app/map/frmmap.h"
#include "app/ui/placement.h"
#include "core/io/textconv.h"
#include "editor/map/mapsettings.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace varno {

namespace {} // namespace

// The flags give a title bar and close button only, and the size is fixed. The box texts set here
// stay until a showFor with a map replaces them.
FrmMapSettings::FrmMapSettings(EditorState& state, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_state(state), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmMapSettings"));
    setWindowTitle(QStringLiteral("Map settings"));
    setFixedSize(294, 231);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);

    auto* frame =
        place(new QGroupBox(QStringLiteral("Map Options"), this), "Frame2", 8, 4, 278, 186);
    place(new QLabel(QStringLiteral("Name:"), frame), "Label3", 8, 22, 50, 17);
    m_txtMapname =
        place(new QLineEdit(QStringLiteral("Unnamed"), frame), "txtMapname", 64, 20, 206, 21);
    place(new QLabel(QStringLiteral("Width:"), frame), "Label1", 8, 50, 50, 17);
    m_TxTmapW = place(new QLineEdit(QStringLiteral("45"), frame), "TxTmapW", 64, 48, 65, 21);
    m_TxTmapW->setAlignment(Qt::AlignCenter);
    place(new QLabel(QStringLiteral("Height:"), frame), "Label2", 144, 50, 50, 17);
    m_TxTmapH = place(new QLineEdit(QStringLiteral("45"), frame), "TxTmapH", 205, 48, 65, 21);
    m_TxTmapH->setAlignment(Qt::AlignCenter);
    place(new QLabel(QStringLiteral("Discription:"), frame), "Label4", 8, 78, 80, 17);
    m_txtdiscr = place(new QPlainTextEdit(frame), "txtdiscr", 8, 96, 262, 82);
    m_txtdiscr->setPlainText(QStringLiteral("Simple map\n"));

    auto* ok = place(new QPushButton(QStringLiteral("OK"), this), "cmdOk", 120, 198, 81, 25);
    ok->setDefault(true);
    auto* cancel =
        place(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", 205, 198, 81, 25);
    connect(ok, &QPushButton::clicked, this, &FrmMapSettings::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void FrmMapSettings::showFor(FrmMap* map) {
    m_map = map;
    // With a null map the boxes keep whatever they last held, and the dialog is still shown.
    if (map) {
        const MapSettingsTexts texts = mapSettingsTexts(map->doc());
        m_TxTmapW->setText(texts.mapW);
        m_TxTmapH->setText(texts.mapH);
        m_txtMapname->setText(texts.mapName);
        m_txtdiscr->setPlainText(texts.discr);
    }
    showCentred();
}

void FrmMapSettings::showCentred() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The dialog is centred within the primary screen's geometry using integer division: on a
        // 1920×1080 screen at the origin, a 294×231 dialog goes to (813, 424).
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    show();
    raise();
    activateWindow();
}

void FrmMapSettings::followFrame(bool frameMinimised) {
    // A hidden dialog stays hidden whatever the frame does.
    if (!isVisible()) return;
    // Moving by the dialog's own width and height places it wholly above and to the left of the
    // origin, still visible but off-screen.
    if (frameMinimised)
        move(-width(), -height());
    else
        showCentred();
}

void FrmMapSettings::okClicked() {
    const MapSettingsTexts texts{m_txtMapname->text(), m_TxTmapW->text(), m_TxTmapH->text(),
                                 m_txtdiscr->toPlainText()};
    // Without its map window the dialog has nothing to apply to and stays open.
    if (isNumeric(texts.mapW) && isNumeric(texts.mapH) && !m_map) return;
    if (m_map) {
        // One undo step; the window redraws and renames itself from the
        // document's signals.
        m_map->document().applySettings(texts);
    }
    hide();
}

} // namespace varno

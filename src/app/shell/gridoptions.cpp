/*
 * A dialog that edits the grid colour and the map background colour on copies taken from AppState.
 * Each colour button opens Dialogs::chooseColor on the current copy, stores the answer back as the
 * int32_t form, and repaints both swatches. OK writes the copies into AppState through apply and
 * then accepts. Cancel rejects and leaves AppState as it was.
 */
#include "app/shell/gridoptions.h"

#include "app/state/appstate.h"
#include "core/draw/colors.h"
#include "editor/ui/dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace varno {

GridOptions::GridOptions(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_state(state), m_dialogs(dialogs), m_grid(state.gridcolor),
      m_back(state.gridbackcolor) {
    setObjectName(QStringLiteral("frmGridOptions"));
    setWindowTitle(QStringLiteral("Grid options"));
    auto* layout = new QGridLayout(this);
    auto* gridButton = new QPushButton(QStringLiteral("Grid colour..."), this);
    gridButton->setObjectName(QStringLiteral("cmdGridColor"));
    auto* backButton = new QPushButton(QStringLiteral("Background colour..."), this);
    backButton->setObjectName(QStringLiteral("cmdBackColor"));
    m_gridSwatch = new QLabel(this);
    m_backSwatch = new QLabel(this);
    for (QLabel* swatch : {m_gridSwatch, m_backSwatch}) {
        swatch->setFixedSize(40, 20);
        // Without auto-fill the label does not paint its Window colour, and the swatch would show
        // no colour.
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
    }
    layout->addWidget(gridButton, 0, 0);
    layout->addWidget(m_gridSwatch, 0, 1);
    layout->addWidget(backButton, 1, 0);
    layout->addWidget(m_backSwatch, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(gridButton, &QPushButton::clicked, this, &GridOptions::chooseGridColor);
    connect(backButton, &QPushButton::clicked, this, &GridOptions::chooseBackColor);
    // apply runs before accept, so the state already holds the new colours when exec returns.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    showSwatches();
}

void GridOptions::chooseGridColor() {
    // An empty result (the colour dialog was cancelled) keeps the old colour; the swatches are
    // repainted either way.
    if (auto color = m_dialogs.chooseColor(colorFromStored(m_grid)))
        m_grid = storedFromColor(*color);
    showSwatches();
}

void GridOptions::chooseBackColor() {
    if (auto color = m_dialogs.chooseColor(colorFromStored(m_back)))
        m_back = storedFromColor(*color);
    showSwatches();
}

void GridOptions::apply() {
    m_state.gridcolor = m_grid;
    m_state.gridbackcolor = m_back;
}

void GridOptions::showSwatches() {
    // The swatch shows the stored value converted back to a QColor, so the user sees the colour as
    // it will be saved.
    auto paint = [](QLabel* swatch, int32_t stored) {
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Window, colorFromStored(stored));
        swatch->setPalette(pal);
    };
    paint(m_gridSwatch, m_grid);
    paint(m_backSwatch, m_back);
}

} // namespace varno

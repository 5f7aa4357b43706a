#pragma once

#include <QDialog>

class QLabel;

namespace varno {

class Dialogs;
class AppState;

// View > Grid options: sets the grid colour and the map background colour
// through the colour dialog. OK stores both, Cancel neither.
class GridOptions : public QDialog {
    Q_OBJECT
public:
    GridOptions(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);

    void chooseGridColor();
    void chooseBackColor();
    void apply();

private:
    void showSwatches();

    AppState& m_state;
    Dialogs& m_dialogs;
    int32_t m_grid;
    int32_t m_back;
    QLabel* m_gridSwatch = nullptr;
    QLabel* m_backSwatch = nullptr;
};

} // namespace varno

#pragma once

#include <QWidget>

class QTableWidget;

namespace varno {

// Help > Keys and mouse: every gesture and key of the map canvas, the tile
// tools and the menus' shortcuts, listed from the key table the bindings
// are made from. A window beside the frame that can be resized.
class FrmKeys : public QWidget {
    Q_OBJECT
public:
    explicit FrmKeys(QWidget* parent = nullptr);

    // The list: a title row for each place, then one row a binding with
    // the keys (or the gesture) and what it does.
    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table = nullptr;
};

} // namespace varno

#pragma once

#include "core/io/status.h"
#include "editor/tiles/tilelogic.h"
#include "editor/tiles/tileops.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace varno {

class Dialogs;
class PictureBox;

// The tile window: the group list, a grid of tile boxes showing the tiles of
// the selected group, and the option boxes of the tile last clicked.
// Closing it only hides it.
class FrmTiles : public QWidget {
    Q_OBJECT
public:
    // The tag that tells the tile window apart from map windows ("321").
    static constexpr const char* kTag = "123";
    // The boxes laid out when a set is read: 3 columns, 6 rows.
    static constexpr int kPreparedBoxes = 18;

    FrmTiles(TileCatalogue cat, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmTiles() override;

    // Reads a tile set and refreshes the window; failures are reported.
    Status openTileSet(const QString& path);
    // Writes the tile set; failures are reported.
    Status saveTileSet(const QString& path);
    // Appends a tile to the selected group with the options in the boxes.
    void addTile();
    // Asks for a group name; 999 appends a new group, a listed index renames it.
    void addTileGroup(int index);
    // Writes the option boxes into tile `index`.
    void applyTileOptions(int index);

    // Shows the tiles of the group selected in LstGroup.
    void showGroup();
    // Selects the tile shown in box k: options, caption and selTile.
    void selectTile(int box);
    // Chooses tile t as a click on its box does, first showing its group
    // when another group is shown; a tile outside the set only becomes
    // selTile.
    void chooseTile(int t);
    // Gives the tile in box k a bitmap (one file or a numbered series).
    void giveBitmap(int box);

    int boxCount() const { return int(m_PBtile.size()); }
    QScrollArea* tileScroll() const { return m_tileScroll; }
    PictureBox* tileBox(int k) const { return m_PBtile.at(size_t(k)); }
    // The tile index held in the Tag of box k.
    int boxTile(int k) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // Makes boxes 0..17 exist, visible, at their grid places.
    void prepareBoxes();
    // Makes at least n boxes exist and the scrolled grid tall enough for them.
    void ensureBoxes(int n);
    // The group selected in LstGroup, or -1. A current row that nobody
    // selected (the list took focus) is no choice.
    int selectedGroup() const;
    // Marks the box showing the chosen tile, and only that one.
    void markChosenTile();
    PictureBox* newBox();
    void placeBox(int k);
    void refillGroupList();
    void setsReplaced(bool complete);
    void nameGroup(int index, bool append);
    TileOptionTexts optionTexts() const;
    void showRefusal(const Refusal& refusal);
    // Brings the series starting at `picked` into the tile folder; false
    // when the user declined or the first file could not be copied.
    bool bringSeriesIn(const QString& picked, const QString& folder, int t);

    TileCatalogue m_cat;
    Dialogs& m_dialogs;

    QGroupBox* m_frameAllTiles = nullptr;
    QListWidget* m_LstGroup = nullptr;
    // The tile boxes sit in a grid that scrolls, so a group of any size can
    // be seen and picked.
    QScrollArea* m_tileScroll = nullptr;
    QWidget* m_tileGrid = nullptr;
    std::vector<PictureBox*> m_PBtile;
    QGroupBox* m_Frame1 = nullptr;
    QLabel* m_lblName = nullptr;
    std::array<QLineEdit*, kTileOptionBoxes> m_TxtTileOp{};
    std::array<QCheckBox*, 2> m_ChkTileOp{};
    QPushButton* m_cmdChangeTile = nullptr;
    bool m_framed = false;
};

} // namespace varno

#pragma once

#include "editor/sprites/spritecommands.h"
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace varno {

class Dialogs;
class PictureBox;

// The sprite window: the group list, the sprites of the selected group, the
// options of the selected sprite and its animated preview. It works on
// the sprite set it is given and lives for the whole run; closing it only hides it, and
// the preview keeps running.
class FrmSprites : public QWidget {
    Q_OBJECT
public:
    FrmSprites(SpriteCatalogue cat, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmSprites() override;

    // Reads a sprite set; the lists follow through the library's change hook.
    bool openSpriteSet(const QString& path);
    // Writes the sprite set; failures are told to the user.
    bool saveSpriteSet(const QString& path);
    // Appends a sprite to the selected group, lists the group again and
    // selects its first entry.
    void addSprite();
    // Asks for a group name: 999 appends a new group, a listed index renames it.
    void addSpriteGroup(int index);

    // Lists the sprites of the group selected in LstGroup.
    void listGroup();
    // Shows the sprite selected in LstSprites (its first entry when none is).
    void selectSprite();
    // Stores the option controls into the selected sprite.
    void storeOptions();
    // Asks for a sheet file and gives it to the selected sprite.
    void giveSheet();
    // One preview step: advance the frame counter and draw its frame.
    void t1Tick();

    // The frame counter held in the Tag of t1.
    int frameCounter() const { return m_frame; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void refillGroupList();
    void setChanged(bool groupsReplaced);
    // The sprite index of the selected LstSprites entry, or -1.
    int selectedSprite() const;

    SpriteCatalogue m_cat;
    Dialogs& m_dialogs;

    QLabel* m_Label1 = nullptr;
    QListWidget* m_LstGroup = nullptr;
    QLabel* m_Label2 = nullptr;
    QListWidget* m_LstSprites = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLineEdit* m_TxTCol = nullptr;
    QLineEdit* m_TxTRow = nullptr;
    QLabel* m_Label4 = nullptr;
    QComboBox* m_CBrops = nullptr;
    PictureBox* m_PBsprite = nullptr;
    QLabel* m_Label5 = nullptr;
    QListWidget* m_LstStates = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_cmdChange = nullptr;
    PictureBox* m_PBhide = nullptr;
    QTimer* m_t1 = nullptr;

    // The sprite the preview shows: the last one selected when a tick came.
    int m_previewSprite = 0;
    int m_frame = 0;
    bool m_placed = false;
};

} // namespace varno

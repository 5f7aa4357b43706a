#pragma once

#include "core/entie/entieset.h"
#include "editor/entie/entieedit.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenuBar;

namespace varno {

class Dialogs;
class PictureBox;

// The entie editor: a top-level window in which the user builds the entie
// set. The text boxes, check boxes, colour boxes and the two lists hold one
// entie and one enum being edited; nothing reaches the set until the user
// adds or renames. Exit hides the window and keeps its state; closing it
// with its close box starts afresh at the next showing.
class FrmEntieEdit : public QWidget {
    Q_OBJECT
public:
    FrmEntieEdit(EntieCatalogue cat, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FrmEntieEdit() override;

    // Refills the three combos from the set (entie and enum names in index
    // order). Also done whenever the window is shown or comes to the front
    // and the set's names differ from the combos.
    void refreshSetLists();

    // The file last opened or saved here; empty when none.
    const QString& currentFile() const { return m_currentFile; }

    // The menu commands: File > Open, Save as..., Save and Exit, and
    // Settings > "Set thease enties as default".
    void openFile();
    void saveFileAs();
    void saveFile();
    void exitWindow();
    void setAsDefault();

    // Asked before File > Open replaces the loaded set (set by the main
    // frame): false stops the open. Empty: nothing is asked.
    std::function<bool()> confirmReplace;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildMenus(QMenuBar* bar);
    void loadInitialState();
    bool combosMatchSet() const;

    // Events.
    void chooseEntie(int index);
    void selectDiscription(int row);
    void chooseDiscriptionEnum(int index);
    void addDiscription();
    void renameDiscription();
    void deleteDiscription();
    void pickColor(int box);
    void addEntie();
    void renameEntie();
    void chooseEnum(int index);
    void selectValue(int row);
    void addValue();
    void renameValue();
    void deleteValue();
    void applyValue();
    void addEnum();
    void renameEnum();
    void saveFile(const QString& path);

    // The window's procedures.
    bool applyEntie(int index);
    void applyEnum(int index);
    void putDiscription(qsizetype at);
    void putValue(qsizetype at);

    // The working copy and the widgets that show it.
    EntieForm formFromWindow() const;
    void showForm(const EntieForm& form);
    void setColor(int box, int32_t stored);
    void showDiscriptions();
    void showValues();
    void refuse(const EntieCheck& refusal);

    EntieCatalogue m_cat;
    Dialogs& m_dialogs;

    QComboBox* m_CBenties = nullptr;
    QLineEdit* m_TxTname = nullptr;
    QLineEdit* m_TxTwidth = nullptr;
    QLineEdit* m_TxTheight = nullptr;
    std::array<QCheckBox*, 4> m_Chk{};
    std::array<PictureBox*, 2> m_PBcolor{};
    QListWidget* m_lstDiscrip = nullptr;
    QComboBox* m_CBaEnum = nullptr;
    QLineEdit* m_TxTenum = nullptr;
    QComboBox* m_CBenum = nullptr;
    QListWidget* m_lstEnums = nullptr;
    QLineEdit* m_txtValue = nullptr;

    std::array<int32_t, 2> m_colors{};
    QList<DiscrEntry> m_discr;
    QList<ValueEntry> m_values;
    QString m_currentFile;
    // Set by the close box: the next showing starts afresh.
    bool m_unloaded = true;
};

} // namespace varno

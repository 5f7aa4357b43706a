#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;

namespace varno {

class Dialogs;
class EditorState;
class FrmMap;

// The map settings dialog: name, size and description of one map window.
// It exists once per main frame, is application-modal and stays centred on
// the screen while shown; it keeps no state besides its texts.
class FrmMapSettings : public QDialog {
    Q_OBJECT
public:
    FrmMapSettings(EditorState& state, Dialogs& dialogs, QWidget* parent = nullptr);

    // Fills the texts from the map window and shows the dialog for it.
    void showFor(FrmMap* map);
    // The main frame was minimised (true: the dialog moves off the screen)
    // or restored (false: it comes back to the centre).
    void followFrame(bool frameMinimised);
    // The map window the dialog was shown for, null once it is gone.
    FrmMap* target() const { return m_map; }

private:
    void showCentred();
    void okClicked();

    EditorState& m_state;
    Dialogs& m_dialogs;
    QPointer<FrmMap> m_map;
    QLineEdit* m_txtMapname = nullptr;
    QLineEdit* m_TxTmapW = nullptr;
    QLineEdit* m_TxTmapH = nullptr;
    QPlainTextEdit* m_txtdiscr = nullptr;
};

} // namespace varno

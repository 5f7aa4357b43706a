// The map window's object creation panel: its controls, their events
// handed to the panel's rules (ObjectPanel), and the panel's state shown in
// the controls without raising events.

#include "app/map/frmmap.h"

#include "app/state/appstate.h"
#include "app/ui/framepace.h"
#include "app/ui/picturebox.h"
#include "app/ui/placement.h"
#include "app/ui/textfit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace varno {

namespace {

QLabel* panelLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    return place(new QLabel(text, parent), name, x, y, w, 16);
}

} // namespace

void FrmMap::buildObjectPanel() {
    m_objCreation = place(new QGroupBox(this), "ObjCreation", 368, 2, 137, 321);
    useDialogFont(m_objCreation);
    QWidget* p = m_objCreation;
    m_CBobj = place(new QComboBox(p), "CBobj", 8, 10, 121, 21);
    panelLabel(p, "lblObjName", QStringLiteral("ID:"), 8, 35, 40);
    m_TxTobjname = place(new QLineEdit(QStringLiteral("Obj:0"), p), "TxTobjname", 48, 33, 81, 19);
    panelLabel(p, "lblState", QStringLiteral("State:"), 8, 55, 40);
    m_TxTstate = place(new QLineEdit(QStringLiteral("5"), p), "TxTstate", 48, 53, 81, 19);
    panelLabel(p, "lblTarget", QStringLiteral("Target's ID:"), 8, 75, 62);
    m_TxTtarget = place(new QLineEdit(QStringLiteral("vakuum"), p), "TxTtarget", 70, 73, 59, 19);
    panelLabel(p, "lblAction", QStringLiteral("Action:"), 8, 95, 40);
    m_TxTaction = place(new QLineEdit(QStringLiteral("0"), p), "TxTaction", 48, 93, 81, 19);
    // The selected object's place and size in hundredths, two to a row.
    const char* const extentNames[] = {"TxTposX", "TxTposY", "TxTposW", "TxTposH"};
    const char* const extentLabels[] = {"X:", "Y:", "W:", "H:"};
    for (int k = 0; k < ObjectPanel::ExtentCount; ++k) {
        const int x = k % 2 == 0 ? 8 : 71, y = k < 2 ? 113 : 133;
        auto* caption =
            panelLabel(p, "lblExtent", QString::fromLatin1(extentLabels[k]), x, y + 2, 14);
        m_extentBoxes[k] = place(new QLineEdit(p), extentNames[k], x + 14, y, 44, 19);
        caption->setBuddy(m_extentBoxes[k]);
        m_extentBoxes[k]->setToolTip(QStringLiteral("Hundredths of a cell"));
        m_extentBoxes[k]->setEnabled(false);
    }
    m_LSTdiscr = place(new QListWidget(p), "LSTdiscr", 8, 154, 121, 42);
    m_cbEnumVal = place(new QComboBox(p), "cbEnumVal", 8, 197, 121, 20);
    m_TxTcustom = place(new QLineEdit(QStringLiteral("1"), p), "TxTcustom", 8, 218, 121, 19);
    // Values can be longer than the boxes: each shows its start and holds
    // the whole value in its tooltip.
    for (QLineEdit* box : {m_TxTobjname, m_TxTstate, m_TxTtarget, m_TxTaction, m_TxTcustom})
        keepValueReadable(box);
    // Beside the preview the caption takes two lines.
    m_lblSprite =
        place(new QLabel(QStringLiteral("Entie sprite:"), p), "lblSprite", 8, 244, 62, 36);
    m_lblSprite->setWordWrap(true);
    m_lblSprite->hide();
    // The preview is 57 pixels square, border included.
    m_PBsprite = place(new PictureBox(p), "PBsprite", 72, 238, 57, 57);
    m_PBsprite->hide();
    m_PBhide = place(new PictureBox(p), "PBhide", 0, 0, 1, 1);
    m_PBhide->hide();
    m_tmrAnimate = new QTimer(this);
    m_tmrAnimate->setObjectName(QStringLiteral("tmrAnimate"));
    m_tmrAnimate->setInterval(5);
    // A frame advances at most once per display frame, so it can be watched.
    paceToDisplayFrames(*m_tmrAnimate);
    m_cmdRefresh = place(new QPushButton(QStringLiteral("<R>"), p), "cmdRefresh", 8, 297, 33, 21);
    m_cmdCRobj =
        place(new QPushButton(QStringLiteral("Create object"), p), "cmdCRobj", 44, 297, 85, 21);
}

void FrmMap::wireObjectPanel() {
    // A choice by the user or by other code: the panel follows; its own
    // refills raise nothing.
    connect(m_CBobj, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_panel.chooseEntie(index);
        showPanel();
        // Another kind lets go of the object just made.
        emit editStateChanged();
    });
    const std::pair<ObjectPanel::Box, QLineEdit*> boxes[] = {{ObjectPanel::ObjName, m_TxTobjname},
                                                             {ObjectPanel::State, m_TxTstate},
                                                             {ObjectPanel::Target, m_TxTtarget},
                                                             {ObjectPanel::Action, m_TxTaction}};
    for (const auto& [box, edit] : boxes)
        connect(
            edit, &QLineEdit::textEdited, this,
            [this, box = box, edit = edit](const QString& text) { boxEdited(box, edit, text); });
    connect(m_LSTdiscr, &QListWidget::currentRowChanged, this, [this](int row) {
        m_panel.chooseDiscription(row);
        showPanel();
    });
    connect(m_LSTdiscr, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_panel.chooseDiscription(m_LSTdiscr->row(item));
        m_panel.typeValue();
        showPanel();
    });
    connect(m_cbEnumVal, &QComboBox::activated, this, [this](int j) {
        m_panel.chooseEnumValue(j);
        showPanel();
    });
    connect(m_TxTcustom, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_panel.setCustomText(text); });
    connect(m_TxTcustom, &QLineEdit::returnPressed, this, [this] {
        m_panel.customEnter();
        showPanel();
    });
    connect(m_PBsprite, &PictureBox::doubleClicked, this, [this] {
        m_panel.assignSprite();
        showPanel();
    });
    connect(m_cmdCRobj, &QPushButton::clicked, this, [this] {
        m_panel.createObject(m_cad->size());
        // The new object is selected once it is made.
        m_canvas.objects().followDocument();
        showGroupLine();
        showPanel();
        emit editStateChanged();
    });
    for (int k = 0; k < ObjectPanel::ExtentCount; ++k) {
        connect(m_extentBoxes[k], &QLineEdit::editingFinished, this,
                [this, k] { extentCommitted(ObjectPanel::Extent(k)); });
        // Enter hands the keys back to the map, so undo and the arrows act
        // on it rather than on the box's text.
        connect(m_extentBoxes[k], &QLineEdit::returnPressed, this, [this] { m_cad->setFocus(); });
    }
    connect(m_tmrAnimate, &QTimer::timeout, this, &FrmMap::animateTick);
    // An undo or redo shows the selected object's values again.
    connect(&m_document, &MapDocument::objectsChanged, this, [this] {
        m_panel.followDocument();
        showPanel();
    });
}

void FrmMap::boxEdited(ObjectPanel::Box box, QLineEdit* edit, const QString& text) {
    if (m_panel.setBoxText(box, text)) return;
    // Refused: the box shows what it held before.
    const QSignalBlocker quiet(edit);
    edit->setText(m_panel.boxText(box));
}

void FrmMap::extentCommitted(ObjectPanel::Extent extent) {
    QLineEdit* box = m_extentBoxes[extent];
    // Leaving a box that was not typed in commits nothing.
    if (!box->isModified()) return;
    box->setModified(false);
    // A refused text, or one the value rounds back to, gives way to the
    // object's value.
    m_panel.setExtent(extent, box->text());
    showExtent();
}

void FrmMap::showExtent() {
    for (int k = 0; k < ObjectPanel::ExtentCount; ++k) {
        QLineEdit* box = m_extentBoxes[k];
        const auto extent = ObjectPanel::Extent(k);
        box->setEnabled(m_panel.extentEnabled(extent));
        if (box->hasFocus() && box->isModified()) continue;
        const QString text = m_panel.extentText(extent);
        if (box->text() != text) box->setText(text);
    }
}

void FrmMap::showPanel() {
    const auto setText = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) showValue(edit, text);
    };
    {
        const QSignalBlocker quiet(m_CBobj);
        const QStringList& items = m_panel.entieItems();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i < m_CBobj->count())
                m_CBobj->setItemText(int(i), items[i]);
            else
                m_CBobj->addItem(items[i]);
        }
        while (m_CBobj->count() > items.size())
            m_CBobj->removeItem(m_CBobj->count() - 1);
        m_CBobj->setCurrentIndex(m_panel.chosenEntie());
        m_CBobj->setEnabled(m_panel.entieChoiceEnabled());
    }
    setText(m_TxTobjname, m_panel.boxText(ObjectPanel::ObjName));
    setText(m_TxTstate, m_panel.boxText(ObjectPanel::State));
    setText(m_TxTtarget, m_panel.boxText(ObjectPanel::Target));
    setText(m_TxTaction, m_panel.boxText(ObjectPanel::Action));
    setText(m_TxTcustom, m_panel.customText());
    m_TxTobjname->setEnabled(m_panel.idBoxesEnabled());
    m_TxTstate->setEnabled(m_panel.idBoxesEnabled());
    m_TxTtarget->setEnabled(m_panel.launcherBoxesEnabled());
    m_TxTaction->setEnabled(m_panel.launcherBoxesEnabled());
    {
        const QSignalBlocker quiet(m_LSTdiscr);
        const QStringList& lines = m_panel.discrLines();
        if (m_LSTdiscr->count() != lines.size()) {
            m_LSTdiscr->clear();
            m_LSTdiscr->addItems(lines);
        } else {
            for (int k = 0; k < lines.size(); ++k)
                if (m_LSTdiscr->item(k)->text() != lines[k]) m_LSTdiscr->item(k)->setText(lines[k]);
        }
        showLinesWhole(m_LSTdiscr);
        m_LSTdiscr->setCurrentRow(m_panel.discrRow());
    }
    {
        const QSignalBlocker quiet(m_cbEnumVal);
        QStringList shown;
        for (int j = 0; j < m_cbEnumVal->count(); ++j)
            shown << m_cbEnumVal->itemText(j);
        if (shown != m_panel.enumItems()) {
            m_cbEnumVal->clear();
            m_cbEnumVal->addItems(m_panel.enumItems());
        }
        m_cbEnumVal->setCurrentIndex(m_panel.enumRow());
    }
    m_lblSprite->setVisible(m_panel.spriteShown());
    m_PBsprite->setVisible(m_panel.spriteShown());
    if (m_PBhide->image().cacheKey() != m_panel.sheet().cacheKey()) {
        m_PBhide->setImage(m_panel.sheet());
        m_PBhide->resize(m_panel.sheet().isNull() ? QSize(1, 1) : m_panel.sheet().size());
    }
    if (m_panel.animating() && !m_tmrAnimate->isActive()) m_tmrAnimate->start();
    if (!m_panel.animating() && m_tmrAnimate->isActive()) m_tmrAnimate->stop();
}

void FrmMap::animateTick() {
    if (!m_panel.tick()) return;
    // Until the first frame the box keeps its last picture.
    if (m_PBsprite->image().size() != m_PBsprite->size())
        m_PBsprite->clear(m_PBsprite->palette().color(QPalette::Window));
    if (m_panel.drawPreview(m_PBsprite->image())) m_PBsprite->update();
}

void FrmMap::loadSelectedObject() {
    m_panel.loadSelected();
    showPanel();
}

void FrmMap::refreshObjectType() {
    m_panel.refreshObjectType();
    showPanel();
}

void FrmMap::resetPanelForNewObject() {
    m_panel.resetForNewObject();
    showPanel();
}

} // namespace varno

/*
 * Measures, for each control of a window, whether its font and style leave room for its text, and
 * gives helpers that make long values readable instead of cut. clippedTexts() walks the window and
 * hands each control to the check for its type, which compares the pixels a text needs with the
 * pixels the control gives it. The helpers mark controls in ways those checks read back:
 * holdsValues() stores a dynamic property, and keepValueReadable(), showValue() and
 * showLinesWhole() make a tooltip equal to the text, which the line-edit and list checks accept as
 * readable.
 */
#include "app/ui/textfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace varno {

namespace {

// Name of the dynamic property that holdsValues() writes and checkLineEdit() reads.
constexpr const char* kWidestValue = "widestValue";

// The text a control shows, without the & that marks a shortcut.
QString shown(QString text) {
    // A doubled && is a literal ampersand: it is parked as a placeholder so that removing the
    // single shortcut marks spares it, then put back as one &. "&File && Edit" becomes "File &
    // Edit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QChar(1), u'&');
    return text;
}

// Only a text needing more pixels than it gets is recorded; equal sizes fit.
void check(QList<ClippedText>& out, const QWidget* w, const QString& text, int needed,
           int available) {
    if (needed > available) out.append({w->objectName(), text, needed, available});
}

void checkLabel(QList<ClippedText>& out, const QLabel* label) {
    const QString text = shown(label->text());
    // Rich text is skipped, since its markup would be measured as plain characters.
    if (text.isEmpty() || label->textFormat() == Qt::RichText) return;
    const QFontMetrics fm(label->font());
    // The label's margin lies inside its contents rectangle, so it comes off every side before
    // measuring.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    if (label->wordWrap()) {
        // Wrapped text is laid out in the label's width with a very tall rectangle, so the
        // bounding box shows the height the lines take and any width a single word still
        // overflows.
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                           Qt::TextWordWrap | int(label->alignment()), text);
        // A single word wider than the label is cut even when wrapping.
        check(out, label, text, need.width(), room.width());
        check(out, label, text, need.height(), room.height());
        return;
    }
    // Without wrapping, each line must fit the width on its own, and the lines stack one font
    // height each: "a\nbb" needs twice fm.height().
    for (const QString& line : text.split(u'\n'))
        check(out, label, line, fm.horizontalAdvance(line), room.width());
    check(out, label, text, fm.height() * int(text.count(u'\n') + 1), room.height());
}

void checkButton(QList<ClippedText>& out, const QAbstractButton* button) {
    const QString text = shown(button->text());
    if (text.isEmpty()) return;
    // A tool button that shows only its icon shows no text to cut.
    if (auto* tool = qobject_cast<const QToolButton*>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return;
    const QFontMetrics fm(button->font());
    const QStyle* style = button->style();
    // The text shares the button's width with what the style draws beside it: a check box's
    // indicator and label spacing, a radio button's indicator and spacing, or a frame on both
    // sides plus a fixed allowance for any other button.
    int frame = 0;
    if (qobject_cast<const QCheckBox*>(button))
        frame = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    else if (qobject_cast<const QRadioButton*>(button))
        frame = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    else
        frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 4;
    // Button texts are taken as one line: the whole width, one font height.
    check(out, button, text, fm.horizontalAdvance(text) + frame, button->width());
    check(out, button, text, fm.height(), button->height());
}

void checkGroupBox(QList<ClippedText>& out, const QGroupBox* box) {
    const QString text = shown(box->title());
    if (text.isEmpty()) return;
    const QFontMetrics fm(box->font());
    // The title sits inside the frame, a few pixels in from each side.
    check(out, box, text, fm.horizontalAdvance(text) + 16, box->width());
}

// The width a line edit leaves for its text: its frame and Qt's fixed
// margin of 2 pixels on each side.
int lineEditRoom(const QLineEdit* edit) {
    // The frame is what the style's contents rectangle leaves out of the widget, so it follows the
    // style in use; a frameless box has none.
    const QMargins m = edit->textMargins();
    int frame = 0;
    if (edit->hasFrame()) {
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
        const QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
        frame = edit->width() - r.width();
    }
    return edit->width() - frame - 4 - m.left() - m.right();
}

void checkLineEdit(QList<ClippedText>& out, const QLineEdit* edit) {
    const QFontMetrics fm(edit->font());
    const int room = lineEditRoom(edit);
    // A value longer than any box fits is read from its start, and whole in
    // the tooltip.
    const bool showsStart = edit->cursorPosition() == 0 && edit->toolTip() == edit->text();
    // Only normal echo mode shows the value as typed, so a password box's value is not measured.
    if (!edit->text().isEmpty() && edit->echoMode() == QLineEdit::Normal && !showsStart)
        check(out, edit, edit->text(), fm.horizontalAdvance(edit->text()), room);
    // The widest value from holdsValues() is checked even while the box is empty, so the box is
    // sized for values it holds later.
    const QString widest = edit->property(kWidestValue).toString();
    if (!widest.isEmpty()) check(out, edit, widest, fm.horizontalAdvance(widest), room);
    check(out, edit, edit->text(), fm.height(), edit->height() - 2);
}

void checkComboBox(QList<ClippedText>& out, const QComboBox* combo) {
    const QString text = combo->currentText();
    // An editable combo box is skipped; a fixed one is measured against the edit field the style
    // reserves, which is narrower than the box.
    if (text.isEmpty() || combo->isEditable()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    const QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                   QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics fm(combo->font());
    check(out, combo, text, fm.horizontalAdvance(text), r.width());
}

// Each line of a list against the width the list shows it in; a line whose
// tooltip holds it whole is read there.
void checkList(QList<ClippedText>& out, const QListWidget* list) {
    // The delegate's size hint is the width the view draws a line at, not just the text's advance,
    // so it is compared with the viewport.
    const int room = list->viewport()->width();
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.widget = list;
    opt.font = list->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    const QAbstractItemDelegate* delegate = list->itemDelegate();
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const QString text = item->text();
        if (text.isEmpty() || item->toolTip() == text) continue;
        const QModelIndex index = list->model()->index(i, 0);
        check(out, list, text, delegate->sizeHint(opt, index).width(), room);
    }
}

// Shows a text box's start again when the user leaves it for another
// control (not for a menu or another window).
class ValueStartOnLeave : public QObject {
public:
    using QObject::QObject;
    // Returns false every time, so the focus-out still reaches the box. Menu and window-switch
    // focus changes keep the cursor, so the user comes back to the same spot.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            auto* box = qobject_cast<QLineEdit*>(watched);
            if (box && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                box->setCursorPosition(0);
        }
        return false;
    }
};

} // namespace

QList<ClippedText> clippedTexts(const QWidget* window) {
    QList<ClippedText> out;
    // The window itself counts first, then all its descendants, hidden or not.
    QList<const QWidget*> widgets{window};
    for (const QWidget* w : window->findChildren<const QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        // One check per control, by the first type that matches; every button kind falls to
        // checkButton().
        if (auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(out, label);
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            checkButton(out, button);
        else if (auto* box = qobject_cast<const QGroupBox*>(w))
            checkGroupBox(out, box);
        else if (auto* edit = qobject_cast<const QLineEdit*>(w))
            checkLineEdit(out, edit);
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            checkComboBox(out, combo);
        else if (auto* list = qobject_cast<const QListWidget*>(w))
            checkList(out, list);
    }
    return out;
}

void holdsValues(QLineEdit* box, const QString& widest) {
    box->setProperty(kWidestValue, widest);
}

void keepValueReadable(QLineEdit* box) {
    // The tooltip starts equal to the text and follows each textChanged, which is what
    // checkLineEdit() looks for.
    box->setToolTip(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, &QWidget::setToolTip);
    // The filter is a child of the box, so it is deleted with it.
    box->installEventFilter(new ValueStartOnLeave(box));
}

void showValue(QLineEdit* box, const QString& text) {
    {
        // Blocking signals keeps the program's own value from looking like a user's edit; it also
        // stops keepValueReadable()'s tooltip connection, so the tooltip is set by hand once the
        // block ends.
        const QSignalBlocker quiet(box);
        box->setText(text);
        if (!box->hasFocus()) box->setCursorPosition(0);
    }
    box->setToolTip(text);
}

void showLinesWhole(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->toolTip() != item->text()) item->setToolTip(item->text());
    }
}

void useDialogFont(QWidget* window) {
    QFont font = window->font();
    // Only the point size changes. Qt passes a widget's font on to children that set none of their
    // own, so the whole window follows.
    font.setPointSize(8);
    window->setFont(font);
}

} // namespace varno

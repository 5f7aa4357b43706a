#pragma once

#include "core/entie/entieset.h"

#include <QList>
#include <QString>
#include <optional>

namespace varno {

// The rules of the entie editor that need no widget: the working entie and
// enum, the labels of their list entries, the checks on typed names and
// numbers, and storing the working copy into the set.

// A refusal to show the user (with the exclamation icon).
struct EntieRefusal {
    QString text;
    QString title;
};
using EntieCheck = std::optional<EntieRefusal>;

// One discription being edited: its name exactly as entered, its enum and
// the label the list shows.
struct DiscrEntry {
    QString name;
    int16_t enumIndex = 0;
    QString label;
};

// One enum value being edited. The label keeps the number as typed into the
// value box until the enum is listed again.
struct ValueEntry {
    QString name;
    int32_t number = 0;
    QString label;
};

// name + "(" + enumName + ")"; name + "(custom)".
QString discrLabel(const QString& name, const QString& enumName);
QString customDiscrLabel(const QString& name);
// The label of a discription whose enum the set lacks: "name(missing enum N)".
QString missingEnumDiscrLabel(const QString& name, int enumIndex);
// name + "<" + numberText + ">".
QString valueLabel(const QString& name, const QString& numberText);

// The discriptions of an entie as the editor lists them when the entie is
// chosen: up to the first empty name or the first enum index the set does
// not have; enum index 0 is labelled "(custom)", others with the enum's name.
QList<DiscrEntry> listDiscriptions(const Entie& entie, const EntieSet& set);
// The values of an enum up to the first empty name, labelled with the number.
QList<ValueEntry> listValues(const EntieEnum& e);

// Checks a typed discription or value name against the names listed: it
// must not be empty, hold no blank and be new (exact comparison).
EntieCheck checkEntryName(const QString& answer, const QStringList& listed);

// Puts a typed discription name at position `at` of the list: appended with
// enum 0 when `at` is the list's size, else a new name for that entry.
EntieCheck putDiscription(QList<DiscrEntry>& list, qsizetype at, const QString& answer,
                          const EntieSet& set);
// The same for a value name (a new value has the number 0).
EntieCheck putValue(QList<ValueEntry>& list, qsizetype at, const QString& answer);

// Checks the text of the value box and gives it to the selected value
// (`selected` -1 for none): a number rounded half to even, within the 16
// bits the set stores; the label shows the text as typed.
EntieCheck applyValueText(QList<ValueEntry>& list, qsizetype selected, const QString& text);

// The entie being edited, as the window shows it.
struct EntieForm {
    QString name = QStringLiteral("SimpleObject");
    QString widthText = QStringLiteral("50");
    QString heightText = QStringLiteral("50");
    bool sizable = false;
    bool gotId = false;
    bool isLauncher = false;
    bool gotSprite = false;
    int32_t frameColor = 0xFF0000; // blue
    int32_t textColor = 0xFFFFFF;  // white
    QList<DiscrEntry> discriptions;
};

// What the window shows when an entie is chosen.
EntieForm formFromEntie(const Entie& entie, const EntieSet& set);

// Stores the form into `target`. The size texts must be numbers whose
// stored value (with 1000 added for a sizable entie) fits 16 bits; else
// nothing is stored. An empty discription list leaves the entie's
// discriptions as they were.
EntieCheck storeEntie(const EntieForm& form, Entie& target);

// Stores the name and, when the list is not empty, the values of the enum
// being edited. Numbers were checked to fit 16 bits when they were applied.
void storeEnum(const QString& name, const QList<ValueEntry>& values, EntieEnum& target);

} // namespace varno

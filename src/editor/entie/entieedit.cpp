/*
 * Converts between a stored entie or enum and the editor's working copy, and checks each typed
 * name, number and size before it reaches that copy or the stored data. listDiscriptions and
 * listValues turn the stored parallel arrays into labelled entries; putDiscription, putValue and
 * applyValueText then change those entries one answer at a time, each returning a refusal and
 * changing nothing when its check fails. formFromEntie and storeEntie carry the other fields both
 * ways, shifting sizes by kSizableAdd for a sizable entie. storeEntie writes nothing into its
 * target until both sizes pass.
 */
#include "editor/entie/entieedit.h"

#include "core/io/textconv.h"

#include <limits>

namespace varno {

namespace {

const QString kCantAddDiscription = QStringLiteral("Can't add discription");
const QString kCantApplyValue = QStringLiteral("Can't apply value");
const QString kCantApplyEntie = QStringLiteral("Can't apply entie");

// The stored 16-bit size from a typed size, or why it cannot be stored.
EntieCheck storedSize(const QString& text, bool sizable, const QString& what, int16_t& out) {
    const Conv<double> typed = toReal(text);
    if (!typed.ok())
        return EntieRefusal{QStringLiteral("Please enter number for %1").arg(what.toLower()),
                            kCantApplyEntie};
    // For a sizable entie the offset is added before rounding, so the typed size is what the user
    // sees and the shifted one is what is stored; roundHalfEven turns a typed 2.5 into 2 and 3.5
    // into 4.
    const int add = sizable ? kSizableAdd : 0;
    const double stored = roundHalfEven(typed.value + add);
    // The bounds in the message are given in typed terms, with the offset taken back off, so a
    // plain entie reads "from -32768 to 32767".
    if (stored < std::numeric_limits<int16_t>::min() ||
        stored > std::numeric_limits<int16_t>::max())
        return EntieRefusal{QStringLiteral("%1 must be from %2 to %3")
                                .arg(what)
                                .arg(int(std::numeric_limits<int16_t>::min()) - add)
                                .arg(int(std::numeric_limits<int16_t>::max()) - add),
                            kCantApplyEntie};
    // The range check above makes this conversion exact.
    out = int16_t(stored);
    return std::nullopt;
}

// Collects the names that checkEntryName compares a new answer against.
template <typename Entry> QStringList namesOf(const QList<Entry>& list) {
    QStringList names;
    for (const Entry& e : list)
        names.append(e.name);
    return names;
}

} // namespace

QString discrLabel(const QString& name, const QString& enumName) {
    return name + u'(' + enumName + u')';
}

QString customDiscrLabel(const QString& name) {
    return name + QStringLiteral("(custom)");
}

QString valueLabel(const QString& name, const QString& numberText) {
    return name + u'<' + numberText + u'>';
}

QString missingEnumDiscrLabel(const QString& name, int enumIndex) {
    return discrLabel(name, QStringLiteral("missing enum %1").arg(enumIndex));
}

QList<DiscrEntry> listDiscriptions(const Entie& entie, const EntieSet& set) {
    QList<DiscrEntry> list;
    // Name k pairs with enum k, so extra entries in the longer of the two arrays are not listed.
    const qsizetype n = qMin(entie.discrNames.size(), entie.discrEnums.size());
    for (qsizetype k = 0; k < n; ++k) {
        const QString& name = entie.discrNames[k];
        const int16_t enumIndex = entie.discrEnums[k];
        // An empty name ends the list: entries after it are not listed even when their names are
        // set.
        if (name.isEmpty()) break;
        // A discription naming an enum the set lacks is still saved with the
        // entie, so it is listed too, marked, where it can be mended.
        QString label = enumIndex == 0           ? customDiscrLabel(name)
                        : set.hasEnum(enumIndex) ? discrLabel(name, set.enumAt(enumIndex).name)
                                                 : missingEnumDiscrLabel(name, enumIndex);
        list.append({name, enumIndex, label});
    }
    return list;
}

QList<ValueEntry> listValues(const EntieEnum& e) {
    QList<ValueEntry> list;
    const qsizetype n = qMin(e.valueNames.size(), e.values.size());
    for (qsizetype k = 0; k < n; ++k) {
        const QString& name = e.valueNames[k];
        if (name.isEmpty()) break;
        // The label is built from the stored number, so it always shows the value as the set holds
        // it.
        list.append({name, e.values[k], valueLabel(name, textOf(int(e.values[k])))});
    }
    return list;
}

// The checks run in this order and only the first failing one is reported; only the plain space
// character counts as a blank.
EntieCheck checkEntryName(const QString& answer, const QStringList& listed) {
    if (answer.isEmpty())
        return EntieRefusal{QStringLiteral("Damn... you entered nothing!"), kCantAddDiscription};
    if (answer.contains(u' '))
        return EntieRefusal{QStringLiteral("Huh... please write discriptions without <spaces>"),
                            kCantAddDiscription};
    // The list includes the entry being renamed, so entering an entry's own name again is refused
    // as a duplicate.
    if (listed.contains(answer, Qt::CaseSensitive))
        return EntieRefusal{QStringLiteral("Such discription already exsist"), kCantAddDiscription};
    return std::nullopt;
}

EntieCheck putDiscription(QList<DiscrEntry>& list, qsizetype at, const QString& answer,
                          const EntieSet& set) {
    // A position past the end gives neither a refusal nor a change.
    if (at < 0 || at > list.size()) return std::nullopt;
    if (EntieCheck r = checkEntryName(answer, namesOf(list))) return r;
    // A new entry starts with enum index 0, so it is labelled "(custom)" unless the set reports an
    // enum 0.
    if (at == list.size()) list.append(DiscrEntry{});
    DiscrEntry& entry = list[at];
    entry.name = answer;
    // An existing entry keeps its enum index; only its name and label are renewed.
    entry.label = set.hasEnum(entry.enumIndex)
                      ? discrLabel(answer, set.enumAt(entry.enumIndex).name)
                  : entry.enumIndex == 0 ? customDiscrLabel(answer)
                                         : missingEnumDiscrLabel(answer, entry.enumIndex);
    return std::nullopt;
}

EntieCheck putValue(QList<ValueEntry>& list, qsizetype at, const QString& answer) {
    if (at < 0 || at > list.size()) return std::nullopt;
    if (EntieCheck r = checkEntryName(answer, namesOf(list))) return r;
    // A new value starts at number 0, so its label reads "name<0>".
    if (at == list.size()) list.append(ValueEntry{});
    ValueEntry& entry = list[at];
    entry.name = answer;
    entry.label = valueLabel(answer, textOf(int(entry.number)));
    return std::nullopt;
}

EntieCheck applyValueText(QList<ValueEntry>& list, qsizetype selected, const QString& text) {
    if (text.isEmpty())
        return EntieRefusal{QStringLiteral("Damn... you entered nothing!"), kCantApplyValue};
    // The text is checked before the selection, so empty or non-numeric text is refused even with
    // nothing selected, while a valid number with nothing selected is dropped without a refusal.
    if (!isNumeric(text))
        return EntieRefusal{QStringLiteral("Please enter number"), kCantApplyValue};
    if (selected < 0 || selected >= list.size()) return std::nullopt;
    // The set stores value numbers in 16 bits: a number that would not come
    // back as typed is refused here, where it was typed.
    const Conv<int32_t> number = to32(text);
    // For example "40000" passes isNumeric but lies above 32767 and is refused here, so
    // storeEnum's 16-bit conversion never meets it.
    if (!number.ok() || number.value < std::numeric_limits<int16_t>::min() ||
        number.value > std::numeric_limits<int16_t>::max())
        return EntieRefusal{QStringLiteral("Please enter number from -32768 to 32767"),
                            kCantApplyValue};
    ValueEntry& entry = list[selected];
    entry.number = number.value;
    // The label keeps the text as typed rather than the converted number, so it can differ from
    // what listValues shows when the enum is listed again.
    entry.label = valueLabel(entry.name, text);
    return std::nullopt;
}

EntieForm formFromEntie(const Entie& entie, const EntieSet& set) {
    EntieForm form;
    form.name = entie.name;
    form.sizable = isSizable(entie);
    // The reverse of storedSize's shift: a stored width W is shown as W minus kSizableAdd for a
    // sizable entie.
    const int sub = form.sizable ? kSizableAdd : 0;
    form.widthText = textOf(int(entie.width) - sub);
    form.heightText = textOf(int(entie.height) - sub);
    // A flag reads as set only when it is stored as exactly 1.
    form.gotId = entie.gotId == 1;
    form.isLauncher = entie.isLauncher == 1;
    form.gotSprite = entie.gotSprite == 1;
    form.frameColor = entie.frameColor;
    form.textColor = entie.textColor;
    form.discriptions = listDiscriptions(entie, set);
    return form;
}

// Both sizes are checked, and the sizable minimum too, before the first field is written, so a
// refusal leaves the target as it was.
EntieCheck storeEntie(const EntieForm& form, Entie& target) {
    int16_t width = 0;
    int16_t height = 0;
    if (EntieCheck r = storedSize(form.widthText, form.sizable, QStringLiteral("Width"), width))
        return r;
    if (EntieCheck r = storedSize(form.heightText, form.sizable, QStringLiteral("Height"), height))
        return r;
    // A sizable entie is told by its stored width above kSizableAdd, and its
    // objects in a map by sizes of at least 1: a default of 0 or less would
    // store a plain entie, whose objects lose their size when saved.
    if (form.sizable && (width <= kSizableAdd || height <= kSizableAdd))
        return EntieRefusal{QStringLiteral("A sizable entie needs a default width and height of "
                                           "at least 1: an object of it could not keep its size "
                                           "in a map"),
                            kCantApplyEntie};
    target.name = form.name;
    target.width = width;
    target.height = height;
    target.gotId = form.gotId ? 1 : 0;
    target.isLauncher = form.isLauncher ? 1 : 0;
    target.gotSprite = form.gotSprite ? 1 : 0;
    target.frameColor = form.frameColor;
    target.textColor = form.textColor;
    // An empty list keeps the stored discriptions, so the form cannot clear them all.
    if (!form.discriptions.isEmpty()) {
        target.discrNames.clear();
        target.discrEnums.clear();
        // Both arrays are rebuilt in one pass, so they end with the same length.
        for (const DiscrEntry& d : form.discriptions) {
            target.discrNames.append(d.name);
            target.discrEnums.append(d.enumIndex);
        }
    }
    return std::nullopt;
}

// The name is always written; an empty value list keeps the stored values.
void storeEnum(const QString& name, const QList<ValueEntry>& values, EntieEnum& target) {
    target.name = name;
    if (values.isEmpty()) return;
    target.valueNames.clear();
    target.values.clear();
    for (const ValueEntry& v : values) {
        target.valueNames.append(v.name);
        // Numbers reach this list either from stored 16-bit values or through applyValueText's
        // range check, so this conversion keeps each number.
        target.values.append(int16_t(v.number));
    }
}

} // namespace varno

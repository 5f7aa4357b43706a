/*
 * Keeps the selections and working lists of the ino editor and applies each selection or Enter to
 * the InoSet it refers to. Two separate chains share that set: the type side (selected type,
 * working discriptions, selected discription) defines types, and the ino side (listed type, its
 * inos, the selected ino's values) edits inos. Each index is -1 for none and is checked against
 * the set again before use, because the set can change between calls. The working lists are filled
 * only by the selections that build them, so they can show an older state of the set.
 */
#include "editor/ino/inoeditor.h"

#include "core/ino/inoset.h"

namespace varno {

// The editor keeps a reference, so the set must outlive it.
InoEditor::InoEditor(InoSet& set) : m_set(set) {}

QStringList InoEditor::typeNames() const {
    QStringList names;
    names.reserve(m_set.typeCount());
    for (const InoType& type : m_set.types)
        names.append(type.name);
    return names;
}

bool InoEditor::validType(int t) const {
    return t >= 0 && t < m_set.typeCount();
}

std::optional<QString> InoEditor::selectType(int t) {
    // The working discriptions and their selection are cleared even when t is not a valid type.
    m_type = validType(t) ? t : -1;
    m_discrs.clear();
    m_discr = -1;
    if (m_type < 0) return std::nullopt;
    const InoType& type = m_set.types[m_type];
    // A type without discriptions leaves the name box alone.
    if (type.discrs.isEmpty() || type.discrs.first().isEmpty()) return std::nullopt;
    // The discriptions are copied, so editing them changes the set only when enterTypeName stores
    // them.
    m_discrs = type.discrs;
    return type.name;
}

QString InoEditor::selectDiscr(int k) {
    if (k < 0 || k >= m_discrs.size()) {
        m_discr = -1;
        return QString();
    }
    m_discr = k;
    return m_discrs[k];
}

bool InoEditor::deleteDiscr() {
    if (m_discr < 0 || m_discr >= m_discrs.size()) return false;
    m_discrs.removeAt(m_discr);
    m_discr = -1;
    return true;
}

std::optional<QString> InoEditor::enterDiscr(const QString& d) {
    // An empty text gets the same "already exsist" message as a duplicate, and the duplicate check
    // includes the selected entry itself.
    if (d.isEmpty() || m_discrs.contains(d)) return discrExistsMessage(d);
    if (m_discr < 0 || m_discr >= m_discrs.size()) {
        m_discrs.append(d);
    } else {
        m_discrs[m_discr] = d;
    }
    // The selection is cleared after an append as well as after a replacement.
    m_discr = -1;
    return std::nullopt;
}

bool InoEditor::enterTypeName(const QString& n) {
    // An empty name would make a type that no list entry can be told from.
    if (n.isEmpty()) return false;
    // The name is looked up first, so entering the name of an existing type redefines that type
    // instead of renaming the selected one.
    int target = int(typeNames().indexOf(n));
    if (target < 0) {
        if (!validType(m_type)) {
            m_type = -1;
            target = m_set.addType(n, {});
            // A negative index means the set added no type.
            if (target < 0) return false;
        } else {
            target = m_type;
            m_type = -1;
        }
    }
    InoType& type = m_set.types[target];
    type.name = n;
    // The inos of the type keep their value lists; enterIno and enterValue fit them to the new
    // discriptions later.
    type.discrs = m_discrs;
    return true;
}

void InoEditor::selectInoType(int t) {
    m_inoType = validType(t) ? t : -1;
    m_inoList.clear();
    m_ino = -1;
    if (m_inoType < 0) return;
    const QList<Ino>& inos = m_set.inos[m_inoType];
    // Each entry carries the ino's index in the set, as in "[0]name".
    for (int i = 0; i < inos.size(); ++i)
        m_inoList.append(inoEntry(i, inos[i].name));
}

void InoEditor::selectIno(int i) {
    // An invalid ino leaves the selection and the value list as they were.
    if (!validType(m_inoType) || i < 0 || i >= m_set.inos[m_inoType].size()) return;
    m_ino = i;
    const QStringList& discrs = m_set.types[m_inoType].discrs;
    // values[k] is read for every discription, so this relies on fittedValues giving at least that
    // many entries.
    const QStringList values = fittedValues(m_set.inos[m_inoType][i].values, int(discrs.size()));
    m_valueList.clear();
    for (int k = 0; k < discrs.size(); ++k)
        m_valueList.append(valueEntry(discrs[k], values[k]));
    m_value = -1;
}

bool InoEditor::enterIno(const QString& s) {
    if (!validType(m_inoType)) return false;
    QList<Ino>& inos = m_set.inos[m_inoType];
    int i = m_ino;
    // With no valid selection a new ino is appended; m_ino stays -1, so the next Enter adds
    // another ino rather than renaming this one.
    if (i < 0 || i >= inos.size()) {
        i = int(inos.size());
        inos.append(Ino{});
        m_ino = -1;
    }
    Ino& ino = inos[i];
    ino.name = s;
    ino.values = fittedValues(ino.values, int(m_set.types[m_inoType].discrs.size()));
    // The list entry at i is replaced, or appended when the list is shorter than the set's inos.
    if (i < m_inoList.size())
        m_inoList[i] = inoEntry(i, s);
    else
        m_inoList.append(inoEntry(i, s));
    return true;
}

std::optional<QString> InoEditor::selectValue(int k) {
    m_value = (k >= 0 && k < m_valueList.size()) ? k : -1;
    if (m_value < 0 || !validType(m_inoType) || m_ino < 0 || m_ino >= m_set.inos[m_inoType].size())
        return std::nullopt;
    const QStringList& values = m_set.inos[m_inoType][m_ino].values;
    // A value list shorter than the entry gives an empty text.
    return k < values.size() ? values[k] : QString();
}

bool InoEditor::enterValue(const QString& v) {
    if (!validType(m_inoType) || m_ino < 0 || m_ino >= m_set.inos[m_inoType].size() || m_value < 0)
        return false;
    const QStringList& discrs = m_set.types[m_inoType].discrs;
    const int k = m_value;
    // The list may still show a discription that the type lost since.
    if (k >= discrs.size()) return false;
    Ino& ino = m_set.inos[m_inoType][m_ino];
    // A value list too short for entry k is fitted to the type's discriptions first.
    if (k >= ino.values.size()) ino.values = fittedValues(ino.values, int(discrs.size()));
    ino.values[k] = v;
    if (k < m_valueList.size()) m_valueList[k] = valueEntry(discrs[k], v);
    return true;
}

// The working discriptions and their selection are left as they were.
void InoEditor::setReplaced() {
    m_type = -1;
    m_inoType = -1;
    m_inoList.clear();
    m_ino = -1;
    m_valueList.clear();
    m_value = -1;
}

QString InoEditor::discrExistsMessage(const QString& d) {
    return QStringLiteral("Discription named '") + d + QStringLiteral("' already exsist");
}

// For example inoEntry(3, "door") gives "[3]door".
QString InoEditor::inoEntry(int i, const QString& name) {
    return QStringLiteral("[") + QString::number(i) + QStringLiteral("]") + name;
}

// For example valueEntry("hp", "10") gives "hp=(10)".
QString InoEditor::valueEntry(const QString& discr, const QString& value) {
    return discr + QStringLiteral("=(") + value + QStringLiteral(")");
}

} // namespace varno

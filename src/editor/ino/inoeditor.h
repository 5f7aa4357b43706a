#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace varno {

class InoSet;

// The logic of the ino editor window, without widgets: the contents and
// selections of its five lists and what each selection and each Enter does
// to the set. Every Enter writes straight into the set.
//
// The two lists of type names (lstInos and lstType) always show the set's
// types in index order, so they are read from the set itself. The working
// list of discriptions, the list of inos and the list of values are kept
// here and refreshed only by the selections that fill them.
class InoEditor {
public:
    explicit InoEditor(InoSet& set);

    // The entries of lstInos and lstType: the type names in index order.
    QStringList typeNames() const;

    // Type side -----------------------------------------------------------

    // lstInos: the selected type, -1 for none.
    int selectedType() const { return m_type; }
    // Selects type t: the working discriptions become the type's ones. Gives
    // the text for txtName, or nothing when the type has no discriptions or
    // its first one is empty (txtName keeps its text then).
    std::optional<QString> selectType(int t);

    // lstDiscr: the working discriptions that the next type definition takes.
    const QStringList& discrList() const { return m_discrs; }
    int selectedDiscr() const { return m_discr; }
    // Selects entry k of lstDiscr; gives the text for txtDiscr.
    QString selectDiscr(int k);
    // Removes the selected discription (the Delete key); false without one.
    bool deleteDiscr();
    // Enter in txtDiscr: appends d, or replaces the selected entry by it and
    // clears the selection. Gives the refusal message for an empty text or a
    // name already in the list, and changes nothing then.
    std::optional<QString> enterDiscr(const QString& d);

    // Enter in txtName: defines a type named n with the working discriptions.
    // The type of that name when there is one, else the selected type (which
    // is renamed, and the selection cleared), else a new type. Its inos stay
    // as they are. An empty name, or a new type in a full set, does nothing;
    // returns false then.
    bool enterTypeName(const QString& n);

    // Ino side ------------------------------------------------------------

    // lstType: the type whose inos are listed, -1 for none.
    int selectedInoType() const { return m_inoType; }
    // Selects type t: lstTinos lists its inos as "[i]name", none selected.
    void selectInoType(int t);

    // lstTinos and its selection.
    const QStringList& inoList() const { return m_inoList; }
    int selectedIno() const { return m_ino; }
    // Selects ino i of the listed type: lstvalues lists "discription=(value)".
    void selectIno(int i);
    // Enter in txtino: renames the selected ino, or adds one when none is
    // selected, and fits its values to the type's discriptions. Nothing
    // happens when no type is selected in lstType; returns false then.
    bool enterIno(const QString& s);

    // lstvalues and its selection.
    const QStringList& valueList() const { return m_valueList; }
    int selectedValue() const { return m_value; }
    // Selects entry k of lstvalues; gives the text for txtvalue when an ino
    // is selected, else nothing.
    std::optional<QString> selectValue(int k);
    // Enter in txtvalue: stores v as value k of the selected ino, k being the
    // entry selected in lstvalues. Needs a type, an ino and an entry selected
    // and k within the type's discriptions; returns false otherwise.
    bool enterValue(const QString& v);

    // After the set was replaced: the type lists lose their selections, and
    // the ino and value lists, which showed the old set, are emptied. The
    // working discriptions stay.
    void setReplaced();

    // The refusal shown by enterDiscr.
    static QString discrExistsMessage(const QString& d);
    // One entry of lstTinos and of lstvalues.
    static QString inoEntry(int i, const QString& name);
    static QString valueEntry(const QString& discr, const QString& value);

private:
    bool validType(int t) const;

    InoSet& m_set;
    int m_type = -1;
    QStringList m_discrs;
    int m_discr = -1;
    int m_inoType = -1;
    QStringList m_inoList;
    int m_ino = -1;
    QStringList m_valueList;
    int m_value = -1;
};

} // namespace varno

#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace varno {

class JsonText;

// The first thing found wrong in a JSON input: where (a path such as
// "objs[3].x", empty for the whole document) and what was expected there.
struct JsonFault {
    QString path;
    QString message;
    bool isSet() const { return !message.isEmpty(); }
    // "objs[3].x: expected a number from -32768 to 32767"
    QString describe() const;
};

// One value of a JSON input and its path. Every check that fails records
// the first fault only and returns false; the caller stops there. A value
// refers to the text it is read from, which outlives it.
class JsonIn {
public:
    // The value the whole of `text` is.
    JsonIn(const JsonText& text, JsonFault& fault);

    const QString& path() const;

    // An object with exactly these fields: a missing one or one more is a
    // fault (the missing one is named before any extra one).
    bool object(std::initializer_list<const char*> fields) const;
    // The field `name` of an object checked with object().
    JsonIn field(const char* name) const;

    // An array; `size` is its length.
    bool array(qsizetype& size) const;
    // An array of exactly `size` entries; `what` says what they are.
    bool arrayOf(qsizetype size, const QString& what) const;
    // Entry `i` of an array.
    JsonIn at(qsizetype i) const;

    // A whole number from `min` to `max`.
    bool integer(qint64 min, qint64 max, qint64& out) const;
    template <typename T> bool integer(T& out) const {
        static_assert(std::is_integral_v<T>);
        qint64 v = 0;
        if (!integer(qint64(std::numeric_limits<T>::min()), qint64(std::numeric_limits<T>::max()),
                     v))
            return false;
        out = T(v);
        return true;
    }
    // A text the data files can hold: no double quote, only characters of
    // their code page.
    bool text(QString& out) const;
    // An array of such texts.
    bool texts(QStringList& out) const;

    // Records `message` as the fault at this value; returns false.
    bool fail(const QString& message) const;

private:
    JsonIn(const JsonText* text, qsizetype at, QString path, qsizetype index, JsonFault* fault)
        : m_text(text), m_at(at), m_path(std::move(path)), m_index(index), m_fault(fault) {}
    JsonIn member(qsizetype at, const QString& key) const;

    const JsonText* m_text;
    qsizetype m_at; // where the value is in the text; -1 when it is not there
    // The path; while m_index is not -1, the entry of an array at that index
    // is still to be added to it (an entry's path is made when asked for).
    mutable QString m_path;
    mutable qsizetype m_index;
    JsonFault* m_fault;
    // The entry at() found last: its index and where it is.
    mutable qsizetype m_lastIndex = -1, m_lastAt = -1;
};

} // namespace varno

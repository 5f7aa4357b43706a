/*
 * Reads a parsed JSON text as a tree of JsonIn values, each carrying its path so that a failed
 * check can name where it failed. A caller starts at the root, steps into fields and entries with
 * field() and at(), and checks each value with object(), array(), integer() or text(). Every
 * failing check goes through fail() into the one shared JsonFault, which keeps the first message
 * only. A field or entry that is not there gets position -1 but still has its path.
 */
#include "cli/jsonin.h"

#include "cli/jsontext.h"
#include "core/io/cp1252.h"

#include <cmath>

namespace varno {

QString JsonFault::describe() const {
    return (path.isEmpty() ? QStringLiteral("the document") : path) + QStringLiteral(": ") +
           message;
}

bool JsonIn::fail(const QString& message) const {
    if (!m_fault->isSet()) {
        m_fault->path = path();
        m_fault->message = message;
    }
    return false;
}

JsonIn::JsonIn(const JsonText& text, JsonFault& fault)
    : JsonIn(&text, text.root(), QString(), -1, &fault) {}

const QString& JsonIn::path() const {
    // An entry's index joins the path only when the path is first asked for: at(3) on "objs"
    // stores 3, and path() then makes "objs[3]" once.
    if (m_index != -1) {
        m_path += QStringLiteral("[%1]").arg(m_index);
        m_index = -1;
    }
    return m_path;
}

JsonIn JsonIn::member(qsizetype at, const QString& key) const {
    // At the root a key stands alone ("x"); below, it joins with a dot ("objs[3].x").
    return JsonIn(m_text, at, path().isEmpty() ? key : path() + u'.' + key, -1, m_fault);
}

bool JsonIn::object(std::initializer_list<const char*> fields) const {
    if (m_text->kind(m_at) != JsonKind::Object) return fail(QStringLiteral("expected an object"));
    // Each field is one bit of found, hence at most 64.
    Q_ASSERT(fields.size() <= 64);
    // One walk over the keys: the fields found, and the first key (in the
    // order of texts) that is none of them.
    quint64 found = 0;
    qsizetype extra = -1;
    QString extraKey;
    for (qsizetype key = m_text->firstEntry(m_at); key >= 0;
         key = m_text->nextEntry(m_text->memberValue(key))) {
        int k = 0;
        for (const char* name : fields) {
            if (m_text->stringIs(key, name)) break;
            ++k;
        }
        if (k < int(fields.size())) {
            found |= quint64(1) << k;
        } else if (const QString name = m_text->string(key); extra < 0 || name < extraKey) {
            extra = key;
            extraKey = name;
        }
    }
    int k = 0;
    for (const char* name : fields)
        if (!(found & quint64(1) << k++)) return field(name).fail(QStringLiteral("missing"));
    if (extra >= 0) {
        QStringList names;
        for (const char* name : fields)
            names << QLatin1String(name);
        return member(m_text->memberValue(extra), extraKey)
            .fail(QStringLiteral("not a field here (the fields are %1)")
                      .arg(names.join(QStringLiteral(", "))));
    }
    return true;
}

JsonIn JsonIn::field(const char* name) const {
    qsizetype value = -1;
    // The first key with the name wins; no object or no such key leaves -1.
    if (m_text->kind(m_at) == JsonKind::Object)
        for (qsizetype key = m_text->firstEntry(m_at); key >= 0 && value < 0;
             key = m_text->nextEntry(m_text->memberValue(key)))
            if (m_text->stringIs(key, name)) value = m_text->memberValue(key);
    return member(value, QLatin1String(name));
}

bool JsonIn::array(qsizetype& size) const {
    if (m_text->kind(m_at) != JsonKind::Array) return fail(QStringLiteral("expected an array"));
    size = m_text->count(m_at);
    return true;
}

bool JsonIn::arrayOf(qsizetype size, const QString& what) const {
    qsizetype n = 0;
    if (!array(n)) return false;
    if (n != size)
        return fail(QStringLiteral("expected %1 %2, found %3").arg(size).arg(what).arg(n));
    return true;
}

JsonIn JsonIn::at(qsizetype i) const {
    // From the entry found last when it is not past i, else from the first:
    // reading the entries in order passes over each once.
    qsizetype at = -1;
    if (m_text->kind(m_at) == JsonKind::Array && i >= 0) {
        qsizetype k = 0;
        // The cache lives in the array's own JsonIn, so a loop calling at() on one value, as
        // texts() does, walks the array once.
        if (m_lastIndex >= 0 && m_lastIndex <= i) {
            k = m_lastIndex;
            at = m_lastAt;
        } else {
            at = m_text->firstEntry(m_at);
        }
        for (; k < i && at >= 0; ++k)
            at = m_text->nextEntry(at);
        if (at >= 0) {
            m_lastIndex = i;
            m_lastAt = at;
        }
    }
    // -1 marks no pending index, so a negative index goes into the path at once.
    if (i < 0) return JsonIn(m_text, at, path() + QStringLiteral("[%1]").arg(i), -1, m_fault);
    return JsonIn(m_text, at, path(), i, m_fault);
}

bool JsonIn::integer(qint64 min, qint64 max, qint64& out) const {
    // A whole number of the range, also when written with a fraction or an
    // exponent (3.0, 3e0) or past a double's precision, as the nearest
    // double is.
    const auto refuse = [&] {
        return fail(QStringLiteral("expected a number from %1 to %2").arg(min).arg(max));
    };
    if (m_text->kind(m_at) != JsonKind::Number) return refuse();
    constexpr qint64 exact = qint64(1) << 53; // doubles hold every whole number up to it
    qint64 v = 0;
    // A written integer within 2^53 either way is taken exactly; anything else goes through the
    // double: "3e0" gives 3, "3.5" is refused as not whole.
    if (m_text->plainInteger(m_at, v) && v <= exact && v >= -exact) {
        if (v < min || v > max) return refuse();
        out = v;
        return true;
    }
    double d = 0;
    if (!m_text->number(m_at, d) || !std::isfinite(d) || d != std::floor(d) || d < double(min) ||
        d > double(max))
        return refuse();
    out = qint64(d);
    return true;
}

bool JsonIn::text(QString& out) const {
    if (m_text->kind(m_at) != JsonKind::String) return fail(QStringLiteral("expected a text"));
    out = m_text->string(m_at);
    if (QString why = fileTextProblem(out); !why.isEmpty()) {
        // "A double quote cannot be stored in the file." as part of a line.
        why[0] = why[0].toLower();
        if (why.endsWith(u'.')) why.chop(1);
        return fail(QStringLiteral("expected a text the file can hold (%1)").arg(why));
    }
    return true;
}

bool JsonIn::texts(QStringList& out) const {
    qsizetype n = 0;
    if (!array(n)) return false;
    out.clear();
    // On a bad entry, out keeps the entries read before it.
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        QString s;
        if (!at(i).text(s)) return false;
        out << s;
    }
    return true;
}

} // namespace varno

#include "cli/jsonin.h"

#include "core/io/cp1252.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace varno {

QString JsonFault::describe() const {
    return (path.isEmpty() ? QStringLiteral("the document") : path) + QStringLiteral(": ") +
           message;
}

bool JsonIn::fail(const QString& message) const {
    if (!m_fault->isSet()) {
        m_fault->path = m_path;
        m_fault->message = message;
    }
    return false;
}

bool JsonIn::object(std::initializer_list<const char*> fields) const {
    if (!m_value.isObject()) return fail(QStringLiteral("expected an object"));
    const QJsonObject o = m_value.toObject();
    for (const char* name : fields)
        if (!o.contains(QLatin1String(name))) return field(name).fail(QStringLiteral("missing"));
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char* name : fields)
            known = known || it.key() == QLatin1String(name);
        if (!known) {
            QStringList names;
            for (const char* name : fields)
                names << QLatin1String(name);
            return JsonIn(it.value(), m_path.isEmpty() ? it.key() : m_path + u'.' + it.key(),
                          *m_fault)
                .fail(QStringLiteral("not a field here (the fields are %1)")
                          .arg(names.join(QStringLiteral(", "))));
        }
    }
    return true;
}

JsonIn JsonIn::field(const char* name) const {
    const QString key = QLatin1String(name);
    return JsonIn(m_value.toObject().value(key), m_path.isEmpty() ? key : m_path + u'.' + key,
                  *m_fault);
}

bool JsonIn::array(qsizetype& size) const {
    if (!m_value.isArray()) return fail(QStringLiteral("expected an array"));
    size = m_value.toArray().size();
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
    return JsonIn(m_value.toArray().at(i), m_path + QStringLiteral("[%1]").arg(i), *m_fault);
}

bool JsonIn::integer(qint64 min, qint64 max, qint64& out) const {
    const double d = m_value.toDouble();
    if (!m_value.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(min) ||
        d > double(max))
        return fail(QStringLiteral("expected a number from %1 to %2").arg(min).arg(max));
    out = qint64(d);
    return true;
}

bool JsonIn::text(QString& out) const {
    if (!m_value.isString()) return fail(QStringLiteral("expected a text"));
    out = m_value.toString();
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
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        QString s;
        if (!at(i).text(s)) return false;
        out << s;
    }
    return true;
}

} // namespace varno

// Fuzz target: the JSON reader of build. A text it takes must be one that
// Qt's JSON parser takes too (the reader is the stricter), with the same
// values: the same kinds, texts, numbers and keys. Qt's parser refuses what
// the reader lets a value refuse later: a number beyond the doubles and a
// value other than an array or object at the top; and it drops a byte order
// mark that starts a string without escapes, which the reader keeps (such
// texts are not compared). The arrays from the top
// down are also read through JsonIn, entry by entry.

#include "cli/jsonin.h"
#include "cli/jsontext.h"
#include "fuzzcommon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

using namespace varno;

// Whether a number of the text (at or under `at`) is beyond the doubles.
bool hasHugeNumber(const JsonText& text, qsizetype at) {
    switch (text.kind(at)) {
    case JsonKind::Number: {
        double d = 0;
        return !text.number(at, d);
    }
    case JsonKind::Array:
        for (qsizetype e = text.firstEntry(at); e >= 0; e = text.nextEntry(e))
            if (hasHugeNumber(text, e)) return true;
        return false;
    case JsonKind::Object:
        for (qsizetype k = text.firstEntry(at); k >= 0; k = text.nextEntry(text.memberValue(k)))
            if (hasHugeNumber(text, text.memberValue(k))) return true;
        return false;
    default:
        return false;
    }
}

void same(const JsonText& text, qsizetype at, const QJsonValue& value, const QString& path) {
    switch (text.kind(at)) {
    case JsonKind::Missing:
        fuzz::finding("a value is missing", path);
    case JsonKind::String:
        if (!value.isString() || value.toString() != text.string(at))
            fuzz::finding("a string differs", path);
        return;
    case JsonKind::Number: {
        double d = 0;
        text.number(at, d);
        if (!value.isDouble() || value.toDouble() != d) fuzz::finding("a number differs", path);
        qint64 v = 0;
        if (text.plainInteger(at, v) && double(v) != d)
            fuzz::finding("a whole number reads as another", path);
        return;
    }
    case JsonKind::Literal:
        if (!(value.isBool() || value.isNull())) fuzz::finding("a literal differs", path);
        return;
    case JsonKind::Array: {
        const QJsonArray a = value.toArray();
        if (!value.isArray() || text.count(at) != a.size())
            fuzz::finding("an array differs in length", path);
        qsizetype i = 0;
        for (qsizetype e = text.firstEntry(at); e >= 0; e = text.nextEntry(e), ++i)
            same(text, e, a.at(i), path + QStringLiteral("[%1]").arg(i));
        return;
    }
    case JsonKind::Object: {
        const QJsonObject o = value.toObject();
        if (!value.isObject() || text.count(at) != o.size())
            fuzz::finding("an object differs in its keys", path);
        QSet<QString> keys;
        for (qsizetype k = text.firstEntry(at); k >= 0; k = text.nextEntry(text.memberValue(k))) {
            const QString key = text.string(k);
            if (keys.contains(key) || !o.contains(key))
                fuzz::finding("an object differs in its keys", path);
            keys.insert(key);
            same(text, text.memberValue(k), o.value(key), path + u'.' + key);
        }
        return;
    }
    }
}

// `in` when it is an array, and the arrays in it, entry by entry.
void walk(const JsonIn& in, int depth) {
    qsizetype n = 0;
    if (depth > kMaxJsonDepth) fuzz::finding("deeper than the reader allows");
    if (!in.array(n)) return;
    for (qsizetype i = 0; i < n; ++i)
        walk(in.at(i), depth + 1);
    qint64 v = 0;
    QString s;
    // Past the end nothing; back in the middle, its own path.
    if (in.at(n).integer(0, 0, v) || in.at(n).text(s)) fuzz::finding("an entry past the end");
    if (n > 0 && in.at(n / 2).path() != in.path() + QStringLiteral("[%1]").arg(n / 2))
        fuzz::finding("an entry's path is wrong", in.path());
}

} // namespace

VARNO_FUZZ_TARGET(json) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    JsonText text;
    JsonTextFault fault;
    if (!text.read(bytes, fault)) {
        if (fault.message.isEmpty() || fault.offset < 0 || fault.offset > bytes.size())
            fuzz::finding("a refusal without its place", fault.describe());
        return 0;
    }
    JsonFault walkFault;
    walk(JsonIn(text, walkFault), 0);
    const JsonKind top = text.kind(text.root());
    if ((top != JsonKind::Array && top != JsonKind::Object) || hasHugeNumber(text, text.root()))
        return 0;
    if (bytes.contains("\"\xEF\xBB\xBF")) return 0;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        fuzz::finding("a text taken that Qt refuses", error.errorString());
    same(text, text.root(), doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()),
         QString());
    return 0;
}

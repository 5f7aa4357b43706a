// Fuzz target: the value-line reader. Every typed read runs over the input;
// then its values, read as texts, are written as strings, read back and must
// come out the same.

#include "core/io/valuelinefile.h"
#include "fuzzcommon.h"

VARNO_FUZZ_TARGET(valueline) {
    using namespace varno;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Each typed read in turn, so that every number path and the count check
    // meet the bytes.
    ValueLineReader typed;
    typed.openBytes(bytes, QStringLiteral("input"));
    for (int i = 0; !typed.atEnd(); ++i) {
        const int line = typed.line();
        Status st;
        int16_t v16 = 0;
        int32_t v32 = 0;
        uint8_t v8 = 0;
        AnyValue any;
        qint64 count = 0;
        CountRule rule;
        rule.lastIndex = i % 2;
        rule.roundFractions = i % 3 == 0;
        rule.quotedNumbers = i % 5 == 0;
        rule.valuesEach = 1 + i % 13;
        switch (i % 5) {
        case 0:
            st = typed.read16(v16);
            break;
        case 1:
            st = typed.read32(v32);
            break;
        case 2:
            st = typed.readByte(v8);
            break;
        case 3:
            st = typed.readAny(any);
            break;
        default:
            st = typed.readCount(QStringLiteral("count"), rule, count);
            break;
        }
        if (typed.line() < line) fuzz::finding("the line number went back");
        if (!st && st.kind == ErrorKind::PastEnd) break;
    }

    ValueLineReader in;
    in.openBytes(bytes, QStringLiteral("input"));
    QStringList values;
    while (!in.atEnd()) {
        QString text;
        if (!in.readString(text)) break;
        values << text;
    }
    ValueLineWriter out(QStringLiteral("unused"));
    for (const QString& v : values) {
        if (v.contains(u'"')) return 0; // the writer refuses it, rightly
        out.writeString(v);
    }
    ValueLineReader back;
    back.openBytes(out.bytes(), QStringLiteral("back"));
    for (const QString& v : values) {
        QString text;
        const Status st = back.readString(text);
        if (!st) fuzz::finding("a written string does not read back", st.describe());
        if (text != v) fuzz::finding("a written string reads back changed", v.left(80));
    }
    if (!back.atEnd()) fuzz::finding("the written file holds more values than were written");
    return 0;
}

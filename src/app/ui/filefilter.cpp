/*
 * Converts a '|'-separated filter text into Qt name filters by walking it in description and
 * pattern pairs.
 */
#include "app/ui/filefilter.h"

namespace varno {

QStringList qtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // A final description with no pattern after it is dropped. "Text (*.txt)|*.txt;*.log" gives
    // "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        // Drop a trailing "(...)" from the description: Qt adds its own.
        const qsizetype open = description.lastIndexOf(u'(');
        // open > 0 keeps a description that begins with '('.
        if (open > 0 && description.endsWith(u')')) description = description.left(open).trimmed();
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return result;
}

} // namespace varno

/*
 * Turns what check found in each file into three report forms: plain lines, GitHub Actions
 * workflow commands and a JUnit XML document. Problems come before warnings in each, and the
 * strict flag of each CheckFindings decides whether a warning is written as a problem. Every file
 * name and message goes through escapedText() before reaching any form.
 */
#include "cli/checkreport.h"

#include "core/io/textconv.h"

#include <QXmlStreamWriter>

namespace varno {

namespace {

QString warningLine(const Status& s) {
    const QString file = escapedText(s.file);
    // A status with no line number (0 or less) names the file alone: "a.txt: warning: text" rather
    // than "a.txt:4: warning: text".
    const QString where = s.line > 0 ? QStringLiteral("%1:%2").arg(file).arg(s.line) : file;
    return QStringLiteral("%1: warning: %2").arg(where, escapedText(s.message));
}

// Escapes of a workflow command's message (its data).
QString githubData(QString text) {
    // % goes first; escaped later, it would turn the %0D and %0A just written into %250D and
    // %250A. "50%\n" becomes "50%25%0A".
    text.replace(u'%', QStringLiteral("%25"));
    text.replace(u'\r', QStringLiteral("%0D"));
    text.replace(u'\n', QStringLiteral("%0A"));
    return text;
}

// Escapes of a workflow command's property value.
QString githubProperty(const QString& text) {
    // A property value also escapes : and , since these separate a command's properties: "a,b"
    // becomes "a%2Cb".
    QString value = githubData(text);
    value.replace(u':', QStringLiteral("%3A"));
    value.replace(u',', QStringLiteral("%2C"));
    return value;
}

QString githubLine(const char* command, const CheckFindings& findings, const Status& s) {
    // The file as given on the command line (a path from the repository's
    // top in a workflow), so that the annotation lands on it; the texts are
    // escaped as in the plain lines, so no control character reaches the log.
    const QString file = s.file.isEmpty() ? findings.path : s.file;
    QString line = QStringLiteral("::%1 file=%2")
                       .arg(QLatin1String(command), githubProperty(escapedText(file)));
    if (s.line > 0) line += QStringLiteral(",line=%1").arg(s.line);
    // A status with no message falls back to the text of its kind, so the annotation still says
    // something. A full line reads "::error file=a.txt,line=3::text".
    const QString text = escapedText(s.message.isEmpty() ? errorKindText(s.kind) : s.message);
    return line + QStringLiteral("::") + githubData(text) + u'\n';
}

} // namespace

QString checkTextLines(const CheckFindings& findings) {
    QString text;
    for (const Status& s : findings.problems)
        text += problemLine(s) + u'\n';
    for (const Status& s : findings.warnings)
        text += (findings.strict ? problemLine(s) : warningLine(s)) + u'\n';
    return text;
}

QString checkGithubLines(const CheckFindings& findings) {
    QString text;
    for (const Status& s : findings.problems)
        text += githubLine("error", findings, s);
    for (const Status& s : findings.warnings)
        text += githubLine(findings.strict ? "error" : "warning", findings, s);
    return text;
}

void writeCheckJunit(const QList<CheckFindings>& files, QTextStream& out) {
    // Failures count files, as tests do: one test per file.
    qsizetype failures = 0;
    for (const CheckFindings& f : files)
        if (f.failed()) ++failures;
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    const QString suite = QStringLiteral("varno-tool check");
    // The same four attributes go on both <testsuites> and its single <testsuite>, the run being
    // one suite.
    auto counts = [&] {
        w.writeAttribute(QStringLiteral("name"), suite);
        w.writeAttribute(QStringLiteral("tests"), QString::number(files.size()));
        w.writeAttribute(QStringLiteral("failures"), QString::number(failures));
        w.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    };
    w.writeStartElement(QStringLiteral("testsuites"));
    counts();
    w.writeStartElement(QStringLiteral("testsuite"));
    counts();
    w.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    for (const CheckFindings& f : files) {
        // Texts escaped as in the plain lines: no control character, which
        // XML 1.0 cannot carry, reaches the report.
        const QString path = escapedText(f.path);
        w.writeStartElement(QStringLiteral("testcase"));
        w.writeAttribute(QStringLiteral("classname"), suite);
        w.writeAttribute(QStringLiteral("name"), path);
        w.writeAttribute(QStringLiteral("file"), path);
        QString failed;
        for (const Status& s : f.problems)
            failed += problemLine(s) + u'\n';
        QString told;
        for (const Status& s : f.warnings)
            (f.strict ? failed : told) += (f.strict ? problemLine(s) : warningLine(s)) + u'\n';
        if (!failed.isEmpty()) {
            // Counts every line in the failure: 2 problems and 3 warnings under strict give "5
            // problems".
            const qsizetype count = f.problems.size() + (f.strict ? f.warnings.size() : 0);
            w.writeStartElement(QStringLiteral("failure"));
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("problem"));
            w.writeAttribute(QStringLiteral("message"),
                             count == 1 ? QStringLiteral("1 problem")
                                        : QStringLiteral("%1 problems").arg(count));
            w.writeCharacters(failed);
            w.writeEndElement();
        }
        if (!told.isEmpty()) w.writeTextElement(QStringLiteral("system-out"), told);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    out << xml;
}

} // namespace varno

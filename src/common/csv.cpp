/*
 * Writes and reads semicolon-separated text. field quotes a value only when needed, and line and
 * lines join fields and rows. exportLine first passes each field through neutralised, and document
 * puts the UTF-8 byte order mark before such export lines. parse undoes the quoting, and writeFile
 * hands document's bytes to output::writeWholeFile.
 */
#include "csv.h"

#include "outputfiles.h"

#include "failures.h"
#include "fileerror.h"

#include <QDir>
#include <QRegularExpression>

#include <utility>

namespace csv {

QString field(const QString &text)
{
    // For example, a;b is written as "a;b", and say "hi" is written as "say ""hi""".
    const bool quoted = text.contains(Separator) || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n')
                        || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString line(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &f : fields)
        written << field(f);
    return written.join(Separator);
}

QString lines(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows)
        out += line(row) + QStringLiteral("\r\n");
    return out;
}

QString neutralised(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !formulaStarts.contains(text.front()))
        return text;
    // "-472 000,00" and "+84 %" are numbers, which the spreadsheet must read as such.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9 \u00A0]*([.,][0-9]+)?( ?%)?$"));
    // For example, "-472 000,00" and "50 %" match and stay as they are, while "=SUM(A1)" fails and
    // is written as '=SUM(A1).
    if (number.match(text).hasMatch())
        return text;
    return u'\'' + text;
}

QString exportLine(const QStringList &fields)
{
    QStringList safe;
    safe.reserve(fields.size());
    for (const QString &f : fields)
        safe << neutralised(f);
    return line(safe);
}

QByteArray document(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows)
        out += exportLine(row) + QStringLiteral("\r\n");
    return "\xEF\xBB\xBF" + out.toUtf8();
}

QList<QStringList> parse(QStringView text)
{
    QList<QStringList> rows;
    QStringList row;
    qsizetype at = 0;
    while (at < text.size()) {
        QString value;
        if (text[at] == u'"') {
            // Up to the quote that is not doubled; everything between is the field's.
            ++at;
            for (;;) {
                // Inside quotes, separators and line breaks belong to the value, and only a quote
                // ends the search.
                const qsizetype quote = text.indexOf(u'"', at);
                // An unclosed quote takes the rest of the text as the field.
                if (quote < 0) {
                    value += text.mid(at);
                    at = text.size();
                    break;
                }
                value += text.mid(at, quote - at);
                at = quote + 1;
                // A quote followed by a second quote is an escaped quote; any other character, or
                // the end of the text, closes the field.
                if (at >= text.size() || text[at] != u'"')
                    break;
                value += u'"';
                ++at;
            }
        }
        // An unquoted field, or what follows a closing quote, runs to the separator or the line's end.
        qsizetype end = at;
        while (end < text.size() && text[end] != Separator && text[end] != u'\n')
            ++end;
        QStringView rest = text.mid(at, end - at);
        // A CR just before the separator or an LF is dropped; a CR at the very end of the text
        // stays in the field.
        if (rest.endsWith(u'\r') && end < text.size())
            rest.chop(1);
        value += rest;
        row << value;
        at = end + 1;
        // A row closes at an LF and at the end of the text, so in "a;b" the field b reaches the
        // end and closes the row.
        if (end >= text.size() || text[end] == u'\n')
            rows << std::exchange(row, {});
    }
    if (!row.isEmpty()) // the text ends with a separator: an empty last field
        rows << (row << QString());
    return rows;
}

void writeFile(const QString &path, const QList<QStringList> &rows)
{
    output::writeWholeFile(path, document(rows), QStringLiteral("CSV"));
}

} // namespace csv

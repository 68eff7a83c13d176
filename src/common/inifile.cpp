/*
 * Reads and edits INI text in UTF-8, or in Windows-1250 when UTF-8 does not decode. parse builds a
 * flat list of section, key and value entries, and value looks them up case-insensitively, with
 * the first match winning. withValue edits the raw file bytes line by line, so comments, order,
 * the byte order mark and the encoding are kept. format writes a new file with a single section in
 * UTF-8 with CRLF line ends.
 */
#include "inifile.h"

#include "db/textcodec.h"

#include <QFile>
#include <QStringDecoder>

IniFile IniFile::read(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty IniFile, so every lookup gives its fallback.
    if (!file.open(QIODevice::ReadOnly))
        return IniFile();
    return parse(file.readAll());
}

QByteArray IniFile::withValue(const QByteArray &contents, const QString &section, const QString &key,
                              const QString &value)
{
    const bool bom = contents.startsWith("\xEF\xBB\xBF");
    const QByteArray bytes = bom ? contents.mid(3) : contents;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 makes the whole text Windows-1250, and it is written back in that
    // encoding.
    const bool win1250 = utf8.hasError();
    if (win1250)
        text = db::fromWin1250(bytes);
    // CRLF is kept when present and is used for empty text; otherwise LF is used. A mixed file is
    // split on CRLF only.
    const QString lineEnd =
        text.contains(QStringLiteral("\r\n")) || text.isEmpty() ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(lineEnd);
    const QString newLine = key + u'=' + value;
    qsizetype sectionStart = -1;
    bool inSection = false;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A later header of the same section turns matching back on, but only the first header
            // is remembered for insertion.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            if (inSection && sectionStart < 0)
                sectionStart = i;
        } else if (inSection && !line.startsWith(u';')
                   && line.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0
                   && line.contains(u'=')) {
            // Only the first matching key is replaced, and the whole line, spacing and quotes
            // included, becomes key=value.
            lines[i] = newLine;
            done = true;
        }
    }
    if (!done && sectionStart >= 0) {
        // A missing key goes right after the first header of its section; for example, Host=x
        // lands on the line after [Settings].
        lines.insert(sectionStart + 1, newLine);
    } else if (!done) {
        // The empty element left by a final line end is removed, then added again after the new
        // section, so the text still ends with a line end.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines << u'[' + section + u']' << newLine << QString();
    }
    const QString result = lines.join(lineEnd);
    return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + (win1250 ? db::toWin1250(result) : result.toUtf8());
}

IniFile IniFile::parse(const QByteArray &contents)
{
    QByteArray bytes = contents;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = db::fromWin1250(bytes);

    IniFile ini;
    QString section;
    bool inSection = false;
    // Split on LF only; trimmed() removes the CR of a CRLF line.
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView raw : lines) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without ']' takes the rest of the line as the section name.
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            inSection = true;
            continue;
        }
        // Entries before the first header are ignored.
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines with no '=' and lines with an empty key.
        if (eq <= 0)
            continue;
        QStringView value = line.mid(eq + 1).trimmed();
        // One pair of surrounding quotes is stripped, so " a " keeps its blanks.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // Duplicate keys are all stored, and value() returns the first one.
        ini.m_entries.append({section, line.left(eq).trimmed().toString(), value.toString()});
    }
    return ini;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    for (const Entry &e : m_entries) {
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    }
    return std::nullopt;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return value(section, key).value_or(fallback);
}

QByteArray IniFile::format(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    QString text = u'[' + section + QStringLiteral("]\r\n");
    for (const auto &[key, value] : values) {
        // Values with blanks at either end, or already wrapped in quotes, are quoted so that parse
        // gives back the same text; for example, " x" is written as key=" x".
        const bool quoted =
            value != value.trimmed() || (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'));
        text += key + u'=' + (quoted ? u'"' + value + u'"' : value) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

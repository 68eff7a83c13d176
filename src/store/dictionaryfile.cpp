/*
 * Turns the bytes of a dictionary file into text lines and checks them as four-line entries (name,
 * code, group code, kind). dictionaryLines picks UTF-8 or Windows-1250 once for the whole file and
 * splits it on line feeds. dictionaryEntries groups complete runs of four lines and drops any
 * tail. dictionaryFault looks at the same bytes and lines and returns the first problem it finds
 * as a Polish message, or an empty string when the file can be loaded. readDictionaryFile reads
 * and splits a file without running those checks.
 */
#include "dictionaryfile.h"

#include "common/failures.h"
#include "db/textcodec.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace store {

namespace {

constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

bool isAscii(QByteArrayView bytes)
{
    // The cast is needed because char may be signed; any byte of 0x80 or above makes the text
    // non-ASCII.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValidUtf8(QByteArrayView bytes)
{
    // The decoder is stateless and decodes the whole view at once, so hasError covers every byte,
    // including a sequence cut off at the end.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString numberLineFault(const QString &line, qsizetype lineNumber)
{
    bool ok = false;
    // Spaces around the number are accepted. QString::toInt also fails on a value outside int's
    // range, so such a line is refused too. The message quotes the untrimmed line.
    line.trimmed().toInt(&ok);
    if (ok)
        return {};
    return QStringLiteral("Wiersz %1 powinien zawierać liczbę całkowitą, a zawiera „%2”.").arg(lineNumber).arg(line);
}

} // namespace

bool isUtf8Dictionary(QByteArrayView contents)
{
    // Pure ASCII is treated as Windows-1250, which gives the same text for those bytes. Non-ASCII
    // bytes that are not valid UTF-8 are also read as Windows-1250.
    return contents.startsWith(Utf8Bom) || (!isAscii(contents) && isValidUtf8(contents));
}

QStringList dictionaryLines(QByteArrayView contents)
{
    const bool utf8 = isUtf8Dictionary(contents);
    // The encoding is chosen before the mark is cut, because the mark alone is enough to choose
    // UTF-8.
    if (contents.startsWith(Utf8Bom))
        contents = contents.sliced(Utf8Bom.size());
    // The file's own byte-order mark is gone; one at the start of a line is a
    // character of that line.
    QStringDecoder fromUtf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const auto decoded = [&](const QByteArray &line) {
        return utf8 ? QString(fromUtf8.decode(line)) : db::fromWin1250(line);
    };
    QStringList lines;
    QByteArray line;
    bool open = false; // a line has begun and is not ended yet
    // A carriage return never reaches a line: before a line feed it belongs to the
    // line end, anywhere else it is dropped.
    for (const char c : contents) {
        if (c == '\n') {
            lines << decoded(line);
            line.clear();
            open = false;
        } else if (c != '\r') {
            line += c;
            open = true;
        }
    }
    // A last line with no final line feed is kept. A file that ends with a line feed adds no empty
    // line: "a\nb\n" and "a\nb" both give ["a","b"].
    if (open)
        lines << decoded(line);
    return lines;
}

QList<DictionaryEntry> dictionaryEntries(const QStringList &lines)
{
    QList<DictionaryEntry> entries;
    entries.reserve(lines.size() / 4);
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4)
        entries.append({lines[i], lines[i + 1], lines[i + 2], lines[i + 3]});
    return entries;
}

QStringList dictionaryNameLines(const QStringList &lines)
{
    QStringList names;
    names.reserve((lines.size() + 3) / 4);
    for (qsizetype i = 0; i < lines.size(); i += 4)
        names << lines[i];
    return names;
}

QString dictionaryFault(QByteArrayView contents, const QStringList &lines)
{
    // The checks run from the bytes to the lines to each entry, and the first fault found is
    // returned.
    if (contents.startsWith("\xFF\xFE") || contents.startsWith("\xFE\xFF"))
        return QStringLiteral("Plik jest zapisany w kodowaniu UTF-16. Zapisz go ponownie jako UTF-8 albo Windows-1250 "
                              "(ANSI) i wczytaj jeszcze raz.");
    if (contents.contains('\0'))
        return QStringLiteral("Plik nie jest plikiem tekstowym. Wybierz plik słownika zapisany jako tekst.");
    if (std::all_of(lines.begin(), lines.end(), [](const QString &line) { return line.trimmed().isEmpty(); }))
        return QStringLiteral("Plik jest pusty.");
    const QList<DictionaryEntry> entries = dictionaryEntries(lines);
    if (entries.isEmpty())
        return QStringLiteral("Plik nie zawiera ani jednego pełnego wpisu: każdy wpis to cztery wiersze (nazwa, kod, "
                              "kod grupy – 0 dla grupy, rodzaj).");
    // A file cut in the middle of an entry is not taken with that entry dropped.
    for (qsizetype line = 4 * entries.size(); line < lines.size(); ++line) {
        if (!lines[line].trimmed().isEmpty())
            return QStringLiteral("Plik kończy się niepełnym wpisem (wiersze %1–%2): każdy wpis to cztery wiersze "
                                  "(nazwa, kod, kod grupy – 0 dla grupy, rodzaj). Plik mógł zostać ucięty; wczytaj "
                                  "go ponownie w całości.")
                .arg(4 * entries.size() + 1)
                .arg(lines.size());
    }
    bool anyGroup = false;
    QHash<int, qsizetype> codes; // KOD -> the line it stands on
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const DictionaryEntry &e = entries[i];
        const qsizetype first = 4 * i + 1; // line numbers count from 1
        if (e.name.trimmed().isEmpty())
            return QStringLiteral("Wpis w wierszu %1 nie ma nazwy.").arg(first);
        if (e.name.size() > DictionaryNameLength)
            return QStringLiteral("Nazwa w wierszu %1 ma %2 znaków, a mieści się najwyżej %3.")
                .arg(first)
                .arg(e.name.size())
                .arg(DictionaryNameLength);
        if (!db::fitsWin1250(e.name))
            return QStringLiteral("Nazwa w wierszu %1 („%2”) zawiera znak spoza polskiego alfabetu, którego nie da się "
                                  "zapisać w bazie danych.")
                .arg(first)
                .arg(e.name);
        // Checks kod, grupa and rodzaj in that order and returns the first fault; the offset turns
        // first into that line's number.
        for (const auto &[line, offset] : {std::pair{&e.kod, 1}, std::pair{&e.grupa, 2}, std::pair{&e.rodzaj, 3}}) {
            QString fault = numberLineFault(*line, first + offset);
            if (!fault.isEmpty())
                return fault;
        }
        const int kod = e.kod.trimmed().toInt();
        const int grupa = e.grupa.trimmed().toInt();
        if (kod < 0 || grupa < 0)
            return QStringLiteral("Wpis „%1” (wiersz %2) ma ujemny kod: kody są liczbami dodatnimi.")
                .arg(e.name)
                .arg(kod < 0 ? first + 1 : first + 2);
        // codes holds the kod line of the first entry with each code, so the message names both
        // the earlier line and the current one.
        if (const auto known = codes.constFind(kod); known != codes.cend())
            return QStringLiteral("Kod %1 występuje dwa razy: w wierszach %2 i %3. Każdy wpis słownika musi mieć "
                                  "własny kod.")
                .arg(kod)
                .arg(*known)
                .arg(first + 1);
        codes.insert(kod, first + 1);
        anyGroup = anyGroup || grupa == 0;
    }
    if (!anyGroup)
        return QStringLiteral("Plik nie zawiera żadnej grupy (wpisu z 0 w trzecim wierszu), więc żaden składnik nie "
                              "miałby swojej grupy.");
    // A component without its group (or a list entry without its component) would
    // belong nowhere.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int grupa = entries[i].grupa.trimmed().toInt();
        // A nonzero grupa is checked only after all codes are collected, so it may point to an
        // entry later in the file. 4 * i + 3 is the grupa line of entry i.
        if (grupa != 0 && !codes.contains(grupa))
            return QStringLiteral("Wpis „%1” (wiersz %2) należy do wpisu o kodzie %3, którego nie ma w pliku.")
                .arg(entries[i].name)
                .arg(4 * i + 3)
                .arg(grupa);
    }
    return {};
}

QStringList readDictionaryFile(const QString &path)
{
    QFile file(path);
    // Open and read failures are thrown, not returned. Their text comes from explainFileFailure
    // under a Polish heading that names the path.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(explainFileFailure(path, file, FileAccess::Read)
                                     .text(QStringLiteral("Nie można otworzyć pliku słownika %1: ").arg(path))
                                     .toStdString());
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(explainFileFailure(path, file, FileAccess::Read)
                                     .text(QStringLiteral("Nie można odczytać pliku słownika %1: ").arg(path))
                                     .toStdString());
    return dictionaryLines(contents);
}

} // namespace store

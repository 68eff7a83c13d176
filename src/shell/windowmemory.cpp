/*
 * Keeps two values of the window between runs in one section of an ini file: the period opened
 * last, as two ISO dates joined by a space, and a folder. Each reader reads the file anew and
 * returns nothing when the value is missing or unusable. Each remember call first compares with
 * what is stored and writes only on a change.
 */
#include "windowmemory.h"

#include "common/apppaths.h"
#include "common/inifile.h"
#include "common/outputfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace windowmemory {

namespace {

const QString Section = QStringLiteral("Okno");
const QString PeriodKey = QStringLiteral("OstatniOkres");
const QString FolderKey = QStringLiteral("OstatniFolder");

QString memoryFile()
{
    return AppPaths::file(QStringLiteral("okno.ini"));
}

// Reads the whole file, replaces the one key and writes the file back whole, so other keys are
// kept. An unreadable file leaves the contents empty, so the new file holds only this key.
void store(const QString &key, const QString &value)
{
    QFile file(memoryFile());
    QByteArray contents;
    if (file.open(QIODevice::ReadOnly))
        contents = file.readAll();
    file.close();
    try {
        output::writeWholeFile(memoryFile(), IniFile::withValue(contents, Section, key, value),
                               QStringLiteral("ustawień okna"));
    } catch (const std::exception &) {
        // Only a convenience is lost: the next start proposes nothing.
    }
}

} // namespace

std::optional<store::StoredPeriod> lastOpenedPeriod()
{
    // A missing key splits into one empty string: size 1, nothing. A value such as two ISO days
    // joined by a space gives two parts.
    const QStringList days = IniFile::read(memoryFile()).value(Section, PeriodKey, QString()).split(u' ');
    if (days.size() != 2)
        return std::nullopt;
    const store::StoredPeriod period{QDate::fromString(days[0], Qt::ISODate), QDate::fromString(days[1], Qt::ISODate)};
    if (!period.first.isValid() || !period.last.isValid())
        return std::nullopt;
    return period;
}

void rememberOpenedPeriod(const store::StoredPeriod &period)
{
    if (lastOpenedPeriod() != period)
        store(PeriodKey, period.first.toString(Qt::ISODate) + u' ' + period.last.toString(Qt::ISODate));
}

QString lastFolder()
{
    const QString folder = IniFile::read(memoryFile()).value(Section, FolderKey, QString());
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberFolder(const QString &folder)
{
    if (!folder.isEmpty() && folder != lastFolder())
        store(FolderKey, QDir::cleanPath(folder));
}

} // namespace windowmemory

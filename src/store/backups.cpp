/*
 * Makes backups of the reporting database and restores them through db::backupDatabase and
 * db::restoreDatabase, and names, finds and rotates the backup files. On this computer both
 * directions write a hidden temporary file beside the target, check it against the engine's
 * report, flush it to disk and only then rename it. Any exception removes the temporary. Over a
 * server the server writes the file itself, and only the byte count it reports is checked. File
 * names carry the database's name, the moment, a number within the second and a reason tag, and
 * nameOrder, isAutomaticBackupName and rotateAutomaticBackups read them back.
 */
#include "backups.h"

#include "common/apppaths.h"
#include "common/fileerror.h"
#include "common/inifile.h"
#include "db/connection.h"
#include "db/query.h"
#include "periods.h"
#include "schemacheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace store {

namespace {

const QString Section = QStringLiteral("Settings");
const QString MomentFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString Extension = QStringLiteral(".fbk");
const QString TemporaryPrefix = QStringLiteral(".tervala-");
const QString DailyRecord = QStringLiteral(".ostatnia-kopia-dnia");

// The tag backupFileName puts after "_auto-". ByHand gives none, so a hand-made name has no
// "_auto-", never matches isAutomaticBackupName and is never rotated. Each tag uses only
// lower-case letters and hyphens, as that pattern requires.
QString reasonTag(BackupReason reason)
{
    switch (reason) {
    case BackupReason::ByHand:
        return QString();
    case BackupReason::DailyStart:
        return QStringLiteral("start-dnia");
    case BackupReason::DeletePeriod:
        return QStringLiteral("usuwanie-okresu");
    case BackupReason::OverwriteImport:
        return QStringLiteral("przykrycie-okresu");
    case BackupReason::SchemaUpgrade:
        return QStringLiteral("uaktualnienie-schematu");
    case BackupReason::DictionaryLoad:
        return QStringLiteral("wczytanie-slownika");
    }
    return QString();
}

// For "C:\Dane\baza.fdb" the last section is "baza.fdb" and completeBaseName gives "baza";
// "a.b.fdb" keeps "a.b". A path ending in a separator gives an empty section and so the fallback
// name.
QString databaseBaseName(const QString &databasePath)
{
    // A server's Windows path is split at either separator.
    QString name = databasePath.section(QRegularExpression(QStringLiteral(R"([\\/])")), -1);
    name = QFileInfo(name).completeBaseName();
    return name.isEmpty() ? QStringLiteral("baza") : name;
}

// The folder's path joined as the computer that reads it writes paths.
QString joinServerPath(const QString &folder, const QString &name)
{
    // For "D:\Kopie" and "x.fbk" this gives "D:\Kopie\x.fbk". For "/srv/kopie/" it gives
    // "/srv/kopie/x.fbk", without a doubled slash.
    const QChar separator = folder.contains(u'\\') ? u'\\' : u'/';
    return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

// Writes what the engine wrote through to the disk before the file takes its
// name: a rename survives a power cut only with the content it names.
void syncFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened is passed over without a sync, and the caller's rename still
    // follows.
    if (!file.open(QIODevice::ReadWrite))
        return;
#ifdef Q_OS_WIN
    _commit(file.handle());
#else
    ::fsync(file.handle());
#endif
}

// "closing file, committing, and finishing. 1024 bytes written"
qint64 reportedBytes(const QStringList &lines)
{
    // Returns the first number found before "bytes written", or -1 when no line carries one. -1
    // then fails the SmallestBackup checks in backupReportingDatabase.
    static const QRegularExpression written(QStringLiteral(R"((\d+) bytes written)"));
    for (const QString &line : lines) {
        const auto match = written.match(line);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return -1;
}

// "restoring data for table OKRES" followed by "   12 records restored".
QList<TableRows> reportedRestoredRows(const QStringList &lines)
{
    static const QRegularExpression table(QStringLiteral(R"(restoring data for table (\S+))"));
    static const QRegularExpression records(QStringLiteral(R"((\d+) records? restored)"));
    // A count line is credited to the table named last before it. A count before any table line is
    // ignored, and a table without a count line keeps 0. The list is returned sorted by table
    // name.
    QList<TableRows> rows;
    for (const QString &line : lines) {
        if (const auto m = table.match(line); m.hasMatch())
            rows.append({m.captured(1), 0});
        else if (const auto r = records.match(line); r.hasMatch() && !rows.isEmpty())
            rows.last().rows = r.captured(1).toLongLong();
    }
    std::sort(rows.begin(), rows.end(), [](const TableRows &a, const TableRows &b) { return a.table < b.table; });
    return rows;
}

// The smallest backup the engine writes, of an empty database, is a kilobyte.
constexpr qint64 SmallestBackup = 1024;

// Deletes leftover temporaries of one kind, hidden ones included. With kind "kopia-" only backup
// temporaries match, never a restore's.
void removeStaleTemporaries(const QString &folder, const QString &kind)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({TemporaryPrefix + kind + u'*'}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

// A database that a killed restore was creating leaves Firebird's lock file of the
// killed process behind, named after the file's identity on the disk and possibly
// still locked. A new database given the same identity (the disk reuses a deleted
// file's) would wait for that lock forever, so such a file is kept, emptied.
void emptyStaleRestores(const QString &folder, const QString &own)
{
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList({TemporaryPrefix + QStringLiteral("odtwarzanie-*")}, QDir::Files | QDir::Hidden)) {
        // The name of the restore that just succeeded is passed in and skipped. Every other
        // restore temporary is truncated to zero bytes but kept.
        if (name != own)
            QFile(dir.filePath(name)).resize(0);
    }
}

} // namespace

// The local folder is always the home's Kopie. Kopie in TV.ini replaces the default of 20 only
// when it parses as a whole number of zero or more, so "abc" or "-3" leave 20.
BackupSettings backupSettings(const IniFile &ini)
{
    BackupSettings settings;
    settings.localFolder = AppPaths::file(QStringLiteral("Kopie"));
    settings.serverFolder = ini.value(Section, QStringLiteral("Kopie_serwer"), QString()).trimmed();
    bool ok = false;
    const int keep = ini.value(Section, QStringLiteral("Kopie"), QString()).trimmed().toInt(&ok);
    if (ok && keep >= 0)
        settings.keep = keep;
    return settings;
}

QString backupReasonText(BackupReason reason)
{
    switch (reason) {
    case BackupReason::ByHand:
        return QStringLiteral("na żądanie");
    case BackupReason::DailyStart:
        return QStringLiteral("pierwsze uruchomienie dnia");
    case BackupReason::DeletePeriod:
        return QStringLiteral("przed usunięciem okresu");
    case BackupReason::OverwriteImport:
        return QStringLiteral("przed przykryciem okresu importem");
    case BackupReason::SchemaUpgrade:
        return QStringLiteral("przed uaktualnieniem schematu");
    case BackupReason::DictionaryLoad:
        return QStringLiteral("przed wczytaniem słownika");
    }
    return QString();
}

// For "/data/baza.fdb", DeletePeriod and number 3 the name is "baza_", the moment in MomentFormat,
// "_3_auto-usuwanie-okresu.fbk". Number 1 or less adds no suffix, and nameOrder reads a missing
// suffix back as 1.
QString backupFileName(const QString &databasePath, const QDateTime &when, BackupReason reason, int number)
{
    const QString tag = reasonTag(reason);
    return databaseBaseName(databasePath) + u'_' + when.toString(MomentFormat)
           + (number > 1 ? u'_' + QString::number(number) : QString())
           + (tag.isEmpty() ? QString() : QStringLiteral("_auto-") + tag) + Extension;
}

bool isAutomaticBackupName(const QString &fileName, const QString &databasePath)
{
    // Group 1 is everything before the moment and must equal this database's base name. Automatic
    // backups of another database in the same folder therefore never match.
    static const QRegularExpression automatic(
        QStringLiteral(R"(^(.*)_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(_\d+)?_auto-[a-z-]+\.fbk$)"));
    const auto match = automatic.match(fileName);
    return match.hasMatch() && match.captured(1) == databaseBaseName(databasePath);
}

namespace {
// The moment and the number within its second that a backup's name carries.
std::pair<QDateTime, int> nameOrder(const QString &fileName)
{
    // A name without a number counts as 1, so the unnumbered first backup of a second sorts before
    // its "_2". A name that does not match gives a null moment and 0.
    static const QRegularExpression moment(
        QStringLiteral(R"(_(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)(?:_(\d+))?(_auto-[a-z-]+)?\.fbk$)"));
    const auto match = moment.match(fileName);
    if (!match.hasMatch())
        return {QDateTime(), 0};
    return {QDateTime::fromString(match.captured(1), MomentFormat),
            match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()};
}
} // namespace

// Null when the name carries no moment. restoreReportingDatabase then falls back to the file's
// last change.
QDateTime backupMomentFromName(const QString &fileName)
{
    return nameOrder(fileName).first;
}

BackupOutcome backupReportingDatabase(const db::Connection &ksu, const BackupSettings &settings, BackupReason reason,
                                      const QString &file, const db::ServiceProgress &progress)
{
    const db::ServiceLogin login{ksu.host(), ksu.user(), ksu.password()};
    const QDateTime now = QDateTime::currentDateTime();
    BackupOutcome outcome;
    // A non-empty host means the server's engine writes the file on its own disk. This computer
    // can neither measure nor rename that file.
    if (!ksu.host().isEmpty()) {
        // The server's folder: named in TV.ini, else the database's own folder there.
        QString folder = settings.serverFolder;
        // The folder is cut at the later of the last slash or backslash, since the server's path
        // may use either. "D:\Dane\baza.fdb" gives "D:\Dane".
        if (folder.isEmpty())
            folder = ksu.path().left(std::max(ksu.path().lastIndexOf(u'/'), ksu.path().lastIndexOf(u'\\')));
        // A database named by an alias says nothing of the server's folders.
        if (folder.isEmpty() && file.isEmpty())
            throw FileError(QStringLiteral("Nie wiadomo, w którym folderze serwera zapisać kopię zapasową bazy %1: "
                                           "podaj go w pliku TV.ini (klucz Kopie_serwer w sekcji [Settings]).")
                                .arg(ksu.path()));
        outcome.onServer = true;
        // The server replaces an existing file and this computer cannot look, so the
        // name carries the millisecond as its number within the second: two backups
        // started in one second (two users) never write one file.
        outcome.file = file.isEmpty()
                           ? joinServerPath(folder, backupFileName(ksu.path(), now, reason, now.time().msec() + 2))
                           : file;
        // The name was built with msec + 2: millisecond 0 ends in "_2" and millisecond 999 in
        // "_1001", so nameOrder still orders the server's backups within a second.
        const db::ServiceRun run = db::backupDatabase(login, ksu.path(), outcome.file, progress);
        outcome.bytes = reportedBytes(run.lines);
        // Only the engine's report can be checked here. A report without the byte line gives -1
        // and fails.
        if (outcome.bytes < SmallestBackup)
            throw db::Error(QStringLiteral("Kopia zapasowa %1 na serwerze jest niepełna: serwer podał %2 bajtów.")
                                .arg(outcome.file)
                                .arg(outcome.bytes));
        return outcome;
    }

    if (file.isEmpty()) {
        // mkpath also makes missing parent folders and succeeds when the folder already exists.
        if (!QDir().mkpath(settings.localFolder))
            throw FileError(QStringLiteral("Nie można utworzyć folderu kopii zapasowych %1.")
                                .arg(QDir::toNativeSeparators(settings.localFolder)));
        // Numbering starts at 2 and rises until a name is free, so a third backup in one second
        // gets "_3".
        outcome.file = QDir(settings.localFolder).filePath(backupFileName(ksu.path(), now, reason));
        // Two backups within one second get a number.
        for (int n = 2; QFileInfo::exists(outcome.file); ++n)
            outcome.file = QDir(settings.localFolder).filePath(backupFileName(ksu.path(), now, reason, n));
    } else {
        outcome.file = QFileInfo(file).absoluteFilePath();
    }
    // A file the caller named is refused when it exists, never replaced.
    if (QFileInfo::exists(outcome.file))
        throw FileError(QStringLiteral("Plik %1 już istnieje; kopia zapasowa nigdy go nie zastępuje. Podaj inną nazwę.")
                            .arg(QDir::toNativeSeparators(outcome.file)));
    const QFileInfo target(outcome.file);
    if (!target.dir().exists())
        throw FileError(QStringLiteral("Folder %1 nie istnieje.").arg(QDir::toNativeSeparators(target.path())));
    // Leftovers of earlier killed backups in the target's folder are removed before a new
    // temporary is made.
    removeStaleTemporaries(target.path(), QStringLiteral("kopia-"));
    // The temporary is the prefix, "kopia-" and the target's own name, in the target's folder, so
    // the rename never moves the file to another folder.
    const QString temporary = target.dir().filePath(TemporaryPrefix + QStringLiteral("kopia-") + target.fileName());
    try {
        const db::ServiceRun run = db::backupDatabase(login, ksu.path(), temporary, progress);
        outcome.bytes = reportedBytes(run.lines);
        const qint64 size = QFileInfo(temporary).size();
        // Both must hold: the engine reported at least SmallestBackup bytes, and the file on disk
        // has exactly that size. A missing temporary has size 0 and fails.
        if (outcome.bytes < SmallestBackup || size != outcome.bytes)
            throw FileError(QStringLiteral("Kopia zapasowa jest niepełna: plik ma %1 bajtów, a Firebird zapisał %2.")
                                .arg(size)
                                .arg(outcome.bytes));
        syncFile(temporary);
        // QFile::rename does not overwrite. A file that appeared at the target in the meantime
        // makes this fail rather than be replaced.
        if (!QFile::rename(temporary, outcome.file))
            throw FileError(QStringLiteral("Nie można nadać kopii zapasowej nazwy %1.")
                                .arg(QDir::toNativeSeparators(outcome.file)));
    } catch (...) {
        // Whatever failed, the engine run, a check or the rename, no partial temporary is left.
        // The original exception is rethrown unchanged.
        QFile::remove(temporary);
        throw;
    }
    return outcome;
}

// Lists the .fbk files directly in the folder and keeps those this database's automatic pattern
// accepts. It sorts them oldest first and deletes the first size minus keep. With keep 20 and 23
// files, indexes 0 to 2 go. With keep 0 all go, and with fewer files than keep none go. A file
// that cannot be removed is skipped and left out of the returned names.
QStringList rotateAutomaticBackups(const QString &folder, const QString &databasePath, int keep)
{
    QDir dir(folder);
    QFileInfoList automatic;
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*") + Extension}, QDir::Files)) {
        if (isAutomaticBackupName(info.fileName(), databasePath))
            automatic << info;
    }
    // Oldest first: by the moment in the name, then by the number within a second.
    std::sort(automatic.begin(), automatic.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return nameOrder(a.fileName()) < nameOrder(b.fileName()); });
    QStringList deleted;
    for (qsizetype i = 0; i + keep < automatic.size(); ++i) {
        if (QFile::remove(automatic[i].filePath()))
            deleted << automatic[i].fileName();
    }
    return deleted;
}

// A missing or unreadable record makes the backup due. So does content that is not an ISO date,
// because the null date never equals today.
bool dailyBackupDue(const BackupSettings &settings, QDate today)
{
    QFile record(QDir(settings.localFolder).filePath(DailyRecord));
    if (!record.open(QIODevice::ReadOnly))
        return true;
    return QDate::fromString(QString::fromLatin1(record.readAll().trimmed()), Qt::ISODate) != today;
}

// The record is truncated and rewritten, so it holds only the last day written. That is the value
// dailyBackupDue compares with today.
void recordDailyBackup(const BackupSettings &settings, QDate today)
{
    if (!QDir().mkpath(settings.localFolder))
        return;
    // A lost record only means one more backup tomorrow morning.
    QFile record(QDir(settings.localFolder).filePath(DailyRecord));
    if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
        record.write(today.toString(Qt::ISODate).toLatin1());
}

QList<TableRows> countTableRows(db::Connection &connection)
{
    // User tables only: system flag 0 (null counts as 0) and no view BLR. Names are trimmed
    // because the engine pads them with spaces.
    db::Query tables(connection, QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                                "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                                "order by rdb$relation_name"));
    tables.execute();
    QStringList names;
    // Each name is placed between double quotes in the count query, so it must be upper-case
    // letters, digits, _ or $. Any other name stops the count with db::Error.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    while (tables.next()) {
        const QString name = tables.value(0).toString();
        if (!plain.match(name).hasMatch())
            throw db::Error(QStringLiteral("Nieoczekiwana nazwa tabeli w bazie danych: %1").arg(name));
        names << name;
    }
    // All names are read and this cursor is closed before the counts run, so one cursor is open at
    // a time.
    tables.closeCursor();
    QList<TableRows> rows;
    for (const QString &name : names) {
        db::Query count(connection, QStringLiteral("select count(*) from \"%1\"").arg(name));
        count.execute();
        // count(*) returns exactly one row, so a single next() reaches the value.
        count.next();
        rows.append({name, count.value(0).toInt()});
        count.closeCursor();
    }
    return rows;
}

// Merges both lists by table name in a sorted map. A table on one side only keeps 0 on the other.
// Expected OKRES 12 and actual OKRES 11 give one line with 12 first and 11 second, and lines come
// out in name order.
QStringList rowCountDifferences(const QList<TableRows> &expected, const QList<TableRows> &actual)
{
    QMap<QString, std::pair<qint64, qint64>> rows;
    for (const TableRows &t : expected)
        rows[t.table].first = t.rows;
    for (const TableRows &t : actual)
        rows[t.table].second = t.rows;
    QStringList differences;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it->first != it->second)
            differences << QStringLiteral("%1: %2 w kopii, %3 w bazie").arg(it.key()).arg(it->first).arg(it->second);
    }
    return differences;
}

RestoreOutcome restoreReportingDatabase(const QString &backupFile, const QString &newPath,
                                        const db::ServiceProgress &progress)
{
    // The backup must be an existing file. The target must not exist, but its folder must.
    const QFileInfo source(backupFile);
    if (!source.isFile())
        throw FileError(QStringLiteral("Nie ma pliku kopii zapasowej %1.").arg(QDir::toNativeSeparators(backupFile)));
    const QFileInfo target(newPath);
    if (target.exists())
        throw FileError(QStringLiteral("Plik %1 już istnieje. Kopia jest odtwarzana tylko do nowego pliku: podaj "
                                       "ścieżkę, pod którą nie ma jeszcze żadnego pliku.")
                            .arg(QDir::toNativeSeparators(newPath)));
    if (!target.dir().exists())
        throw FileError(QStringLiteral("Folder %1 nie istnieje.").arg(QDir::toNativeSeparators(target.path())));
    // A name of its own: the file a killed restore left is never reused (see emptyStaleRestores).
    const QString temporary = target.dir().filePath(TemporaryPrefix
                                                    + QStringLiteral("odtwarzanie-%1-%2-")
                                                          .arg(QCoreApplication::applicationPid())
                                                          .arg(QDateTime::currentMSecsSinceEpoch())
                                                    + target.fileName());
    RestoreOutcome outcome;
    outcome.database = target.absoluteFilePath();
    try {
        // The restore writes only the temporary, so newPath stays absent until every check below
        // has passed.
        const db::ServiceRun run =
            db::restoreDatabase(db::ServiceLogin{}, source.absoluteFilePath(), temporary, progress);
        outcome.reportedRows = reportedRestoredRows(run.lines);
        {
            db::Connection restored;
            restored.setDatabase(QString(), temporary);
            restored.open();
            const SchemaCheck check = checkReportingSchema(restored);
            // NotReporting stops the restore, Older is reported through olderSchema, and any other
            // state passes.
            if (check.state == SchemaState::NotReporting)
                throw db::Error(
                    QStringLiteral("Kopia %1 nie jest kopią bazy danych programu Tervala (brak tabeli OKRES).")
                        .arg(QDir::toNativeSeparators(backupFile)));
            outcome.olderSchema = check.state == SchemaState::Older;
            db::Query periods(restored, QStringLiteral("select ODK, DOK from OKRES order by ODK, DOK"));
            periods.execute();
            // Each period becomes its two dates in FormatDateYMD joined by an en dash, in the
            // order of the query.
            while (periods.next())
                outcome.periods << FormatDateYMD(periods.value(0).toDate()) + QStringLiteral(" – ")
                                       + FormatDateYMD(periods.value(1).toDate());
            periods.closeCursor();
            outcome.tableRows = countTableRows(restored);
            restored.close();
        }
        syncFile(temporary);
        // newPath is checked again for a file that appeared during the restore. Either failure
        // lands in the catch, which removes the temporary.
        if (QFileInfo::exists(newPath) || !QFile::rename(temporary, newPath))
            throw FileError(QStringLiteral("Nie można nadać odtworzonej bazie danych nazwy %1.")
                                .arg(QDir::toNativeSeparators(newPath)));
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // Other restores' leftovers in the folder are emptied only after this restore's rename
    // succeeded.
    emptyStaleRestores(target.path(), QFileInfo(temporary).fileName());
    const QDateTime named = backupMomentFromName(source.fileName());
    // The moment in the name takes precedence. A backup named another way takes the file's last
    // modification time.
    outcome.backupMoment = named.isValid() ? named : source.lastModified();
    return outcome;
}

} // namespace store

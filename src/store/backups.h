#pragma once

#include "db/backupservice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class IniFile;
namespace db {
class Connection;
}

namespace store {

// Where backups go and how many automatic ones are kept, from TV.ini's [Settings]:
// `Kopie` the number of automatic backups kept (default 20), `Kopie_serwer` the
// folder on the Firebird server into which the server writes them (default: the
// folder of the database on the server). On this computer they go to the home's
// folder Kopie.
struct BackupSettings
{
    QString localFolder;
    QString serverFolder;
    int keep = 20;
};
BackupSettings backupSettings(const IniFile &ini);

// Why an automatic backup is made; its name says it ("auto-usuwanie-okresu").
enum class BackupReason { ByHand, DailyStart, DeletePeriod, OverwriteImport, SchemaUpgrade, DictionaryLoad };
// The reason as the user reads it ("przed usunięciem okresu").
QString backupReasonText(BackupReason reason);

// baza_2026-12-12_10-15-00.fbk, or baza_2026-12-12_10-15-00_auto-usuwanie-okresu.fbk
// for an automatic one: the database file's name, the moment and the reason; a
// second backup within the same second gets "_2" after the moment, and so on.
QString backupFileName(const QString &databasePath, const QDateTime &when, BackupReason reason, int number = 1);
// True for a name that backupFileName gave an automatic backup of this database.
bool isAutomaticBackupName(const QString &fileName, const QString &databasePath);
// The moment a backup file name of ours carries; null for another name.
QDateTime backupMomentFromName(const QString &fileName);

struct BackupOutcome
{
    QString file;          // where it was written: a path on this computer or on the server
    bool onServer = false; // written by the server (file is the server's path)
    qint64 bytes = 0;      // the size the engine reported, checked against the file's on this computer
};

// Backs the reporting database of `ksu` up. `file` empty: a new file named by
// backupFileName in the backup folder (made when missing). On this computer the
// engine writes a hidden temporary file beside the target, which takes the
// target's name only when the engine said it finished and the file's size is the
// one it reported, so that a killed or failed backup leaves nothing that looks
// complete. Over a server the server writes the file (the path is its path) and
// finishes it even when this program goes away. Throws db::Error or FileError in
// Polish. An existing file on this computer is never replaced; the server's
// backups carry the millisecond in their names, since the server would replace a
// file of the same name.
BackupOutcome backupReportingDatabase(const db::Connection &ksu, const BackupSettings &settings, BackupReason reason,
                                      const QString &file = QString(), const db::ServiceProgress &progress = {});

// Deletes the oldest automatic backups of this database in the folder on this
// computer beyond the `keep` newest; backups made by hand are never deleted. The
// names of the deleted files.
QStringList rotateAutomaticBackups(const QString &folder, const QString &databasePath, int keep);

// True when no automatic backup of the day was made yet from this home (the day
// is recorded in the backup folder, since a server's folder cannot be listed).
bool dailyBackupDue(const BackupSettings &settings, QDate today);
void recordDailyBackup(const BackupSettings &settings, QDate today);

struct TableRows
{
    QString table;
    qint64 rows = 0;
};
// Every user table of a database with its number of rows, by name.
QList<TableRows> countTableRows(db::Connection &connection);

// "TABELA: 12 w kopii, 11 w bazie" for each table whose rows differ; a table
// missing on one side counts as empty there (the engine names no empty table).
QStringList rowCountDifferences(const QList<TableRows> &expected, const QList<TableRows> &actual);

// What a restored database holds.
struct RestoreOutcome
{
    QString database;              // the new database file
    QStringList periods;           // "2013-01-01 – 2013-06-30", in date order
    QDateTime backupMoment;        // from the backup's name, else the file's last change
    bool olderSchema = false;      // the schema upgrade is needed before use
    QList<TableRows> tableRows;    // of the restored database
    QList<TableRows> reportedRows; // as the engine reported restoring them
};

// Restores `backupFile` into the new database file `newPath` on this computer
// (embedded engine): never over an existing file, and through a hidden temporary
// file beside it that takes its name only when the restore finished and the
// result opened as a reporting database of a known schema. A killed restore
// leaves no database at `newPath`, only its hidden file, which the next restore
// empties but keeps (Firebird's lock of the killed process is tied to it).
// Throws db::Error or FileError in Polish.
RestoreOutcome restoreReportingDatabase(const QString &backupFile, const QString &newPath,
                                        const db::ServiceProgress &progress = {});

} // namespace store

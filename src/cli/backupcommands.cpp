/*
 * Runs the backup and restore commands. runBackup either checks a backup file with --verify, by
 * restoring it into a temporary folder and comparing the row counts the engine reported with those
 * the restored database holds, or connects to the reporting database, holds its busy gate and
 * writes a backup by hand. runRestore restores a backup into a new database file. Each command
 * prints details to the console, shows its outcome through Messages, and returns 0 on success, 1
 * on failure or a usage error's status.
 */
#include "backupcommands.h"

#include "commandsupport.h"
#include "common/failures.h"
#include "common/messages.h"
#include "store/backups.h"
#include "store/datamodule.h"
#include "workflow/backupworkflow.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

using command::print;

namespace {

// The captions of the messages shown by backup and by restore.
const QString BackupCaption = QStringLiteral("Kopia zapasowa");
const QString RestoreCaption = QStringLiteral("Przywracanie z kopii");

QString momentText(const QDateTime &moment)
{
    // Day, month, year, hours, minutes and seconds with a Polish locale, whatever the system's
    // locale.
    return QLocale(QLocale::Polish, QLocale::Poland).toString(moment, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

void printRestored(const store::RestoreOutcome &outcome)
{
    print(QStringLiteral("Data kopii: %1").arg(momentText(outcome.backupMoment)));
    // With periods, their count is written in brackets and each follows on its own indented line;
    // with none, a single "brak" line.
    print(outcome.periods.isEmpty() ? QStringLiteral("Okresy: brak")
                                    : QStringLiteral("Okresy (%1):").arg(outcome.periods.size()));
    for (const QString &period : outcome.periods)
        print(QStringLiteral("  ") + period);
}

// Restores the file into a temporary folder and compares what the engine reported
// restoring, table by table, with what the restored database holds.
int verifyBackup(const QString &file, Messages &messages)
{
    // The temporary folder is removed with the QTemporaryDir when the function returns, taking the
    // restored database with it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        messages.showError(QStringLiteral("Nie można utworzyć folderu tymczasowego: %1").arg(scratch.errorString()),
                           BackupCaption);
        return 1;
    }
    store::RestoreOutcome outcome;
    try {
        outcome = store::restoreReportingDatabase(file, scratch.filePath(QStringLiteral("sprawdzenie.fdb")));
    } catch (const std::exception &e) {
        messages.showError(QStringLiteral("Kopia %1 nie daje się odtworzyć.\r%2")
                               .arg(QDir::toNativeSeparators(file), explainFailure(e).text()),
                           BackupCaption);
        return 1;
    }
    // The actual rows of each table are printed before the comparison, so an incomplete backup's
    // counts are still shown.
    for (const store::TableRows &table : outcome.tableRows)
        print(QStringLiteral("%1: %2").arg(table.table).arg(table.rows));
    printRestored(outcome);
    // A non-empty list of differences means that some table holds a row count other than the one
    // the engine reported.
    const QStringList differences = store::rowCountDifferences(outcome.reportedRows, outcome.tableRows);
    if (!differences.isEmpty()) {
        // The lines of the message are separated with '\r', as in the program's other messages.
        messages.showError(QStringLiteral("Kopia %1 jest niepełna: liczby wierszy się nie zgadzają.\r%2")
                               .arg(QDir::toNativeSeparators(file), differences.join(u'\r')),
                           BackupCaption);
        return 1;
    }
    messages.showInformation(QStringLiteral("Kopia %1 jest kompletna: odtworzona baza ma wszystkie wiersze każdej "
                                            "tabeli.")
                                 .arg(QDir::toNativeSeparators(file)),
                             BackupCaption);
    return 0;
}

} // namespace

int runBackup(const QStringList &arguments, Messages &messages)
{
    QStringList args = arguments;
    // removeAll drops every "--verify", wherever it stands, so the rest of args holds only paths.
    const bool verify = args.removeAll(QStringLiteral("--verify")) > 0;
    // With --verify exactly one path is needed, without it at most one: "backup --verify" and
    // "backup a b" are both usage errors.
    if (verify ? args.size() != 1 : args.size() > 1)
        return command::usageError(
            QStringLiteral("backup przyjmuje jedną ścieżkę pliku kopii albo żadnej; --verify wymaga pliku kopii."));
    if (verify)
        return verifyBackup(args.first(), messages);
    store::DataModule dm;
    if (!command::connectReportingDatabase(dm, messages))
        return 1;
    // The hold lives until the function returns, so the gate is held over the whole backup.
    store::BusyGate::Hold hold(dm.reportingGate);
    const store::BackupSettings settings = backup::currentSettings();
    try {
        // args.value(0) is an empty path when none was given, which asks for the default place.
        const store::BackupOutcome outcome =
            store::backupReportingDatabase(dm.KSU, settings, store::BackupReason::ByHand, args.value(0));
        messages.showInformation(backup::writtenText(outcome, dm.KSU), BackupCaption);
        return 0;
    } catch (const std::exception &e) {
        messages.showError(QStringLiteral("Nie udało się wykonać kopii zapasowej bazy danych %1.\r%2")
                               .arg(dm.KSU.databaseName(), backup::failureText(e, dm.KSU, settings)),
                           BackupCaption);
        return 1;
    }
}

int runRestore(const QStringList &args, Messages &messages)
{
    // Both paths are required, and a path of only spaces counts as missing.
    if (args.size() != 2 || args[0].trimmed().isEmpty() || args[1].trimmed().isEmpty())
        return command::usageError(
            QStringLiteral("restore wymaga dwóch ścieżek: pliku kopii i nowego pliku bazy danych."));
    try {
        const store::RestoreOutcome outcome = store::restoreReportingDatabase(args[0], args[1]);
        messages.showInformation(
            QStringLiteral("Odtworzono bazę danych %1 z kopii %2.")
                .arg(QDir::toNativeSeparators(outcome.database), QDir::toNativeSeparators(args[0])),
            RestoreCaption);
        printRestored(outcome);
        // The restore still succeeds with an older schema; the message only tells the reader to
        // upgrade it before use.
        if (outcome.olderSchema)
            print(QStringLiteral("Schemat odtworzonej bazy jest starszy niż wymaga program: po wskazaniu jej w TV.ini "
                                 "(Path_ksu) uruchom „Instalacja wersji” (tervala upgrade-schema)."));
        return 0;
    } catch (const std::exception &e) {
        messages.showError(QStringLiteral("Nie odtworzono bazy danych z kopii %1.\r%2")
                               .arg(QDir::toNativeSeparators(args[0]), explainFailure(e).text()),
                           RestoreCaption);
        return 1;
    }
}

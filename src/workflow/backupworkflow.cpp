/*
 * Makes the automatic backups of the reporting database and words their outcome and failures in
 * Polish. AutomaticBackup holds the connection, the message display and a WithoutBackup policy.
 * before, beforeSchemaUpgrade and atDailyStart each read TV.ini's backup settings through
 * currentSettings and call make, which runs the backup off the window's thread and then rotates
 * local copies. A failure goes through failureText, which starts from the general failure
 * explanation and replaces its cause and hint when the disk is full, the user lacks the owner's or
 * SYSDBA's rights, or a server backup gave no hint.
 */
#include "backupworkflow.h"

#include "common/apppaths.h"
#include "common/failures.h"
#include "common/inifile.h"
#include "common/messages.h"
#include "common/offthread.h"
#include "db/connection.h"
#include "db/error.h"
#include "store/schemacheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace backup {

namespace {

// The caption of every message box shown here.
const QString Caption = QStringLiteral("Kopia zapasowa");

// An engine that stopped writing for want of space says so with the system's
// error number; a disk left with less than the database's size is full to us.
bool diskFull(const std::exception &error, const db::Connection &ksu, const store::BackupSettings &settings)
{
    // First the engine's own word: a status argument equal to ENOSPC as decimal text marks a write
    // stopped for want of space, whether the database is local or on a server.
    if (const auto *e = dynamic_cast<const db::Error *>(&error)) {
        for (const db::Error::Status &status : e->status()) {
            if (status.arguments.contains(QString::number(ENOSPC)))
                return true;
        }
    }
    // With a server named, its disk cannot be measured from here, so only the status check above
    // can find it full.
    if (!ksu.host().isEmpty())
        return false;
    // A folder that does not exist yet cannot be measured, so the home folder stands in; the limit
    // is the database file's size, but at least 64 KiB. Example: a 10 MB database with 5 MB free
    // is full; a missing file (size 0) is full only below 65536 bytes.
    const QStorageInfo disk(QFileInfo::exists(settings.localFolder) ? settings.localFolder : AppPaths::home());
    return disk.isValid() && disk.bytesAvailable() < std::max<qint64>(QFileInfo(ksu.path()).size(), 65536);
}

} // namespace

store::BackupSettings currentSettings()
{
    return store::backupSettings(IniFile::read(AppPaths::settingsFile()));
}

QString writtenText(const store::BackupOutcome &outcome, const db::Connection &ksu)
{
    // The server's path is shown as the server reported it, without local separators, since it
    // names a file on the server and not on this computer.
    if (outcome.onServer)
        return QStringLiteral("Kopia zapasowa bazy danych zapisana przez serwer %1 w pliku %2 (ścieżka na serwerze), "
                              "%3 bajtów.")
            .arg(ksu.host(), outcome.file)
            .arg(outcome.bytes);
    return QStringLiteral("Kopia zapasowa bazy danych zapisana w pliku %1, %2 bajtów.")
        .arg(QDir::toNativeSeparators(outcome.file))
        .arg(outcome.bytes);
}

QString failureText(const std::exception &error, const db::Connection &ksu, const store::BackupSettings &settings)
{
    Failure failure = explainFailure(error);
    // The checks are tried in order and the first that matches sets the message: a full disk, then
    // the missing owner's rights, then the server's folder hint.
    if (diskFull(error, ksu, settings)) {
        failure.cause = ksu.host().isEmpty() ? QStringLiteral("Na dysku z folderem kopii %1 brakuje miejsca.")
                                                   .arg(QDir::toNativeSeparators(settings.localFolder))
                                             : QStringLiteral("Na dysku serwera brakuje miejsca na kopię.");
        failure.hint = QStringLiteral("Zwolnij miejsce na dysku (na przykład usuń stare kopie z folderu kopii).");
    } else if (QString::fromUtf8(error.what()).contains(QStringLiteral("SYSDBA or owner of the database"))) {
        // The engine's services make a backup only for the owner or SYSDBA, as the
        // schema upgrade and some other work need them too.
        failure.cause = QStringLiteral("Kopię zapasową bazy danych może wykonać tylko jej właściciel (użytkownik, "
                                       "który ją utworzył) albo SYSDBA.");
        failure.hint = QStringLiteral("Poproś o tę operację właściciela bazy danych albo administratora (SYSDBA).");
    } else if (failure.hint.isEmpty() && !ksu.host().isEmpty()) {
        failure.hint = QStringLiteral("Sprawdź, czy folder kopii na serwerze istnieje i czy serwer Firebird może w nim "
                                      "zapisywać (klucz Kopie_serwer w pliku TV.ini).");
    }
    return failure.text();
}

AutomaticBackup::AutomaticBackup(db::Connection &ksu, Messages &messages, WithoutBackup policy)
    : m_ksu(ksu), m_messages(messages), m_policy(policy)
{
}

store::BackupOutcome AutomaticBackup::make(const store::BackupSettings &settings, store::BackupReason reason)
{
    // The engine writes for a while: the window draws itself meanwhile.
    store::BackupOutcome outcome =
        runOffThread([&] { return store::backupReportingDatabase(m_ksu, settings, reason); });
    // Copies written by the server are left alone; only a local backup prunes its folder down to
    // settings.keep.
    if (!outcome.onServer)
        store::rotateAutomaticBackups(settings.localFolder, m_ksu.path(), settings.keep);
    return outcome;
}

bool AutomaticBackup::before(store::BackupReason reason)
{
    // Skip returns before the settings are even read, so a broken TV.ini cannot stop the
    // operation.
    if (m_policy == WithoutBackup::Skip)
        return true;
    const store::BackupSettings settings = currentSettings();
    try {
        make(settings, reason);
        return true;
    } catch (const std::exception &e) {
        const QString text =
            QStringLiteral("Nie udało się wykonać automatycznej kopii zapasowej bazy danych (%1), więc operacja "
                           "nie została rozpoczęta; baza danych jest bez zmian.\r%2\r")
                .arg(store::backupReasonText(reason), failureText(e, m_ksu, settings));
        // Ask leaves the choice to the user; every other policy here, Refuse, stops the operation
        // and names --bez-kopii.
        if (m_policy == WithoutBackup::Ask)
            return m_messages.askYesNo(text + QStringLiteral("Czy kontynuować bez kopii zapasowej?"), Caption);
        m_messages.showError(text
                                 + QStringLiteral("Usuń przyczynę i powtórz polecenie albo dodaj opcję --bez-kopii, "
                                                  "aby wykonać je bez kopii zapasowej."),
                             Caption);
        return false;
    }
}

bool AutomaticBackup::beforeSchemaUpgrade()
{
    // Only an Older schema triggers a backup; any other state lets the upgrade go on without one,
    // through the short-circuit of the or.
    return store::checkReportingSchema(m_ksu).state != store::SchemaState::Older
           || before(store::BackupReason::SchemaUpgrade);
}

void AutomaticBackup::atDailyStart()
{
    const store::BackupSettings settings = currentSettings();
    const QDate today = QDate::currentDate();
    if (m_policy == WithoutBackup::Skip || !store::dailyBackupDue(settings, today))
        return;
    try {
        make(settings, store::BackupReason::DailyStart);
        // The day is recorded only after a backup that succeeded, so a failure leaves it due and
        // the next start tries again, as the warning says.
        store::recordDailyBackup(settings, today);
    } catch (const std::exception &e) {
        m_messages.showWarning(QStringLiteral("Nie udało się wykonać codziennej kopii zapasowej bazy danych.\r%1\r"
                                              "Program spróbuje ponownie przy następnym uruchomieniu.")
                                   .arg(failureText(e, m_ksu, settings)),
                               Caption);
    }
}

} // namespace backup

/*
 * Shell actions that back up the reporting database and restore a backup into a new database file;
 * each engine call runs on a worker thread behind a progress dialog. Progress counts engine output
 * lines that mention "data for table", measured against a table count taken first from the current
 * database. A restore asks for the backup file and the new path, reports the restored periods and
 * whether the schema is older, and then, for a local database only, offers to write the new path
 * into Path_ksu in TV.ini. Failures are shown as messages and not passed on to the caller.
 */
#include "backupactions.h"

#include "common/apppaths.h"
#include "common/failures.h"
#include "common/inifile.h"
#include "common/messages.h"
#include "common/offthread.h"
#include "common/outputfiles.h"
#include "db/connection.h"
#include "store/backups.h"
#include "workflow/backupworkflow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>

#include <atomic>

namespace backupactions {

namespace {

const QString BackupCaption = QStringLiteral("Kopia zapasowa");
const QString RestoreCaption = QStringLiteral("Przywracanie z kopii");

// Runs `work` on a worker thread while a progress dialog counts the tables the
// engine reported; the window redraws meanwhile (the dialog's own event loop) but
// takes no input. What `work` throws is thrown here.
template <typename F>
auto withProgress(QWidget *parent, const QString &label, int tables, F &&work)
{
    // A null cancel text gives the dialog no Cancel button; the maximum is at least 1, so a count
    // of zero tables still gives a range.
    QProgressDialog progress(label, QString(), 0, std::max(tables, 1), parent);
    progress.setWindowTitle(QApplication::applicationName());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // Atomic because count runs inside work on the worker thread, while the timer reads the value
    // on the GUI thread.
    std::atomic<int> done{0};
    const db::ServiceProgress count = [&done](const QString &line) {
        if (line.contains(QLatin1String("data for table")))
            ++done;
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &progress,
                     [&] { progress.setValue(std::min(done.load(), progress.maximum() - 1)); });
    tick.start(100);
    // The result of work is returned, and its exceptions are rethrown; the locals it captures by
    // reference outlive the call.
    return runOffThread([&] { return work(count); }, QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void backUp(QWidget *parent, db::Connection &ksu, Messages &messages)
{
    const store::BackupSettings settings = backup::currentSettings();
    try {
        // The count is used only as the range of the progress bar.
        const int tables = int(store::countTableRows(ksu).size());
        const store::BackupOutcome outcome = withProgress(
            parent, QStringLiteral("Kopia zapasowa bazy danych…"), tables, [&](const db::ServiceProgress &progress) {
                return store::backupReportingDatabase(ksu, settings, store::BackupReason::ByHand, QString(), progress);
            });
        messages.showInformation(backup::writtenText(outcome, ksu), BackupCaption);
    } catch (const std::exception &e) {
        messages.showError(QStringLiteral("Nie udało się wykonać kopii zapasowej bazy danych %1.\r%2")
                               .arg(ksu.databaseName(), backup::failureText(e, ksu, settings)),
                           BackupCaption);
    }
}

void restore(QWidget *parent, db::Connection &ksu, Messages &messages)
{
    const QString backupFile = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Przywróć z kopii – plik kopii"), backup::currentSettings().localFolder,
        QStringLiteral("Kopie zapasowe (*.fbk);;Wszystkie pliki (*)"));
    // A cancelled dialog ends the action without any message.
    if (backupFile.isEmpty())
        return;
    const QString newPath = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Przywróć z kopii – nowy plik bazy danych"), AppPaths::home(),
        QStringLiteral("Bazy danych Firebird (*.fdb)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!newPath.isEmpty())
        restoreInto(parent, ksu, messages, backupFile, newPath);
}

void restoreInto(QWidget *parent, db::Connection &ksu, Messages &messages, const QString &backupFile,
                 const QString &newPath)
{
    store::RestoreOutcome outcome;
    try {
        // With no open connection there is no count, so the bar gets a range of 1.
        const int tables = ksu.isOpen() ? int(store::countTableRows(ksu).size()) : 0;
        outcome = withProgress(parent, QStringLiteral("Odtwarzanie bazy danych z kopii…"), tables,
                               [&](const db::ServiceProgress &progress) {
                                   return store::restoreReportingDatabase(backupFile, newPath, progress);
                               });
    } catch (const std::exception &e) {
        messages.showError(QStringLiteral("Nie odtworzono bazy danych z kopii %1.\r%2")
                               .arg(QDir::toNativeSeparators(backupFile), explainFailure(e).text()),
                           RestoreCaption);
        return;
    }
    QString text =
        QStringLiteral("Odtworzono bazę danych %1 z kopii z dnia %2.\rOkresy: %3")
            .arg(QDir::toNativeSeparators(outcome.database),
                 QLocale(QLocale::Polish, QLocale::Poland)
                     .toString(outcome.backupMoment, QStringLiteral("dd.MM.yyyy HH:mm")),
                 outcome.periods.isEmpty() ? QStringLiteral("brak") : outcome.periods.join(QStringLiteral(", ")));
    if (outcome.olderSchema)
        text += QStringLiteral("\rSchemat odtworzonej bazy jest starszy: po przełączeniu uruchom „Instalacja wersji”.");
    // A non-empty host means TV.ini names a database on a server, so no switch is offered.
    if (!ksu.host().isEmpty()) {
        // TV.ini names a database on the server, which this computer's file is not.
        messages.showInformation(text
                                     + QStringLiteral("\rProgram pracuje na bazie na serwerze %1: aby jej użyć, "
                                                      "skopiuj odtworzony plik na serwer i wskaż go w Path_ksu.")
                                           .arg(ksu.host()),
                                 RestoreCaption);
        return;
    }
    // Answering no leaves TV.ini untouched.
    if (!messages.askYesNo(text
                               + QStringLiteral("\rCzy program ma odtąd pracować na odtworzonej bazie (Path_ksu w "
                                                "TV.ini)? Dotychczasowy plik %1 pozostanie bez zmian.")
                                     .arg(QDir::toNativeSeparators(ksu.path())),
                           RestoreCaption))
        return;
    try {
        QFile ini(AppPaths::settingsFile());
        // The current contents are read so that withValue can build the new file from them with
        // only Path_ksu changed.
        if (!ini.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Nie można odczytać pliku %1.")
                                         .arg(QDir::toNativeSeparators(AppPaths::settingsFile()))
                                         .toStdString());
        const QByteArray contents = ini.readAll();
        // Closed before writeWholeFile replaces the same file.
        ini.close();
        output::writeWholeFile(AppPaths::settingsFile(),
                               IniFile::withValue(contents, QStringLiteral("Settings"), QStringLiteral("Path_ksu"),
                                                  QDir::toNativeSeparators(outcome.database)),
                               QStringLiteral("TV.ini"));
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return;
    }
    // The open connection stays as it is; the restored database is used only after the program
    // restarts.
    messages.showInformation(QStringLiteral("Zapisano w TV.ini: Path_ksu=%1.\rUruchom program ponownie, aby pracować "
                                            "na odtworzonej bazie.")
                                 .arg(QDir::toNativeSeparators(outcome.database)),
                             RestoreCaption);
}

} // namespace backupactions

/*
 * Implements the check-updates and upgrade-schema commands. Both connect a store::DataModule and
 * hold its reportingGate for the whole command through a BusyGate::Hold. runCheckUpdates runs the
 * online check once and prints at most one line saying why it was incomplete. runUpgradeSchema
 * makes the automatic backup, gives InstallVersion a callback that prints each statement's
 * outcome, and fails on an empty result, a remaining shortfall or any std::exception.
 */
#include "updatecommands.h"

#include "commandsupport.h"
#include "common/failures.h"
#include "common/messages.h"
#include "store/datamodule.h"
#include "store/schemaupgrade.h"
#include "workflow/backupworkflow.h"
#include "workflow/maintenance.h"
#include "workflow/onlinecheck.h"
#include "workflow/startuptask.h"

#include <QStringList>
#include <QTextStream>

using command::print;

int runCheckUpdates(Messages &messages)
{
    // Only missing settings stop the command; the result of connectDatabases below is not checked,
    // so the check runs even when a database is not connected.
    if (!command::settingsFound(messages))
        return 1;
    store::DataModule dm;
    command::connectDatabases(dm, messages);
    store::BusyGate::Hold hold(dm.reportingGate);
    const online::UpdateCheckResult result = online::CheckForUpdates(dm, messages);
    if (!result.serverConfigured)
        print(QStringLiteral("Nie sprawdzono aktualizacji: TV.ini nie podaje serwera aktualizacji (klucz UpdateServer "
                             "w sekcji [Settings])."));
    else if (!result.failure.isEmpty())
        print(QStringLiteral("Przyczyna: ") + engineTextOnOneLine(result.failure));
    else if (!result.dictionaryCompared)
        print(QStringLiteral("Słownika nie porównano: brak połączenia z bazą danych programu Tervala."));
    // Every outcome of the check, a reported failure included, ends with status 0.
    return 0;
}

int runUpgradeSchema(Messages &messages, backup::WithoutBackup withoutBackup)
{
    store::DataModule dm;
    if (!command::connectDatabases(dm, messages))
        return 1;
    store::BusyGate::Hold hold(dm.reportingGate);
    try {
        // Constructed before InstallVersion, which receives it; a throw from either one lands in
        // the catch below.
        backup::AutomaticBackup automatic(dm.KSU, messages, withoutBackup);
        // A refusal for want of rights is explained once per database; its
        // statements after it are refused for the same reason.
        const QList<store::UpgradeStatement> statements = store::upgradeStatements();
        // Slot 0 holds the first statement on the reporting database refused for lack of rights,
        // slot 1 the first on Lokra. The value 0 means none yet, which works because statement
        // numbers start at 1.
        int firstWithoutRights[2] = {0, 0}; // reporting database, Lokra
        const std::optional<QString> shortfall =
            InstallVersion(dm.KSU, dm.LOKRA, messages, automatic, [&](const store::UpgradeOutcome &outcome) {
                // outcome.number is 1-based, so statement 3 is statements.at(2); its onLokra flag
                // picks which slot is read and updated.
                int &first = firstWithoutRights[statements.at(outcome.number - 1).onLokra ? 1 : 0];
                if (outcome.applied)
                    print(QStringLiteral("%1: zastosowano").arg(outcome.number));
                else if (outcome.alreadyDone)
                    print(QStringLiteral("%1: już zastosowano").arg(outcome.number));
                else if (outcome.lacksRights && first != 0)
                    print(QStringLiteral("%1: pominięto – brak praw, jak przy %2").arg(outcome.number).arg(first));
                else
                    print(QStringLiteral("%1: pominięto – %2")
                              .arg(outcome.number)
                              .arg(QString(outcome.failure).replace(u'\r', QStringLiteral("\n    "))));
                // Recorded after printing, so the first refusal itself still shows the full
                // reason.
                if (outcome.lacksRights && first == 0)
                    first = outcome.number;
            });
        // An empty optional ends the command with status 1 without a message here.
        if (!shortfall)
            return 1;
        // The statements a database refused may have been there already: what
        // counts is what the program still lacks.
        if (!shortfall->isEmpty()) {
            messages.showError(*shortfall, QStringLiteral("Instalacja wersji"));
            return 1;
        }
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return 1;
    }
    return 0;
}

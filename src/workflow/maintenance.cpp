/*
 * Wraps the store's dictionary load and schema upgrade with the checks that come before them and
 * the messages around them. LoadDictionary refuses a wrong reporting database and tells a refused
 * load. After a committed load it lists the components that fall into no group of the new
 * dictionary. upgradeSchema puts a warning for each failed commit ahead of the caller's callback.
 * InstallVersion checks and backs up an open reporting database, then runs upgradeSchema and hands
 * the remaining shortfall to upgradeShortfall.
 */
#include "maintenance.h"

#include "backupworkflow.h"
#include "common/messages.h"
#include "databasechecks.h"
#include "db/connection.h"
#include "store/dictionaryload.h"
#include "store/reportreads.h"

bool LoadDictionary(db::Connection &ksu, const QString &path, Messages &messages)
{
    if (!requireReportingDatabase(ksu, messages))
        return false;
    // An empty refusal text means the new dictionary was committed. Any other text is framed by
    // the fixed heading and the note that the dictionary stayed as it was.
    if (const QString refusal = store::replaceDictionary(ksu, path); !refusal.isEmpty()) {
        messages.showWarning(QStringLiteral("Wystąpiły błędy podczas wczytywania nowego składnika\r") + refusal
                                 + QStringLiteral("\rSłownik pozostał bez zmian."),
                             QStringLiteral("Błąd!"));
        return false;
    }
    messages.showInformation(QStringLiteral("Nowy słownik zaczytany prawidłowo"), applicationTitle());

    // Every period is held against the new dictionary: any of them may be written out again.
    const QList<store::PeriodComponents> ungrouped = store::ComponentsOutsideDictionaryGroupsByPeriod(ksu);
    // By this point the load has succeeded. The ungrouped warning only adds to that message and
    // does not change the true result.
    if (!ungrouped.isEmpty())
        messages.showWarning(
            store::componentsWithoutGroupText(
                ungrouped, QStringLiteral("Nie trafią do pliku XML ani na wydruk. Dodaj je na stronie „Kapitał "
                                          "pożyczkowy” do grup nowego słownika albo wczytaj słownik, w którym są "
                                          "ich grupy.")),
            QStringLiteral("Składniki bez grupy"));
    return true;
}

QList<store::UpgradeOutcome> upgradeSchema(db::Connection &reporting, db::Connection &lokra, Messages &messages,
                                           const std::function<void(const store::UpgradeOutcome &)> &onStatement)
{
    // The store calls this once per statement. The commit warning comes first, then the caller's
    // onStatement, which may be empty and is skipped in that case.
    return store::upgradeSchema(reporting, lokra, [&](const store::UpgradeOutcome &outcome) {
        if (outcome.commitFailed)
            messages.showWarning(QStringLiteral("Problem z zapisem transakcji"), QStringLiteral("Błąd"));
        if (onStatement)
            onStatement(outcome);
    });
}

std::optional<QString> InstallVersion(db::Connection &reporting, db::Connection &lokra, Messages &messages,
                                      backup::AutomaticBackup &backup,
                                      const std::function<void(const store::UpgradeOutcome &)> &onStatement)
{
    // Without the reporting database the Lokra statements still run.
    if (reporting.isOpen() && (!requireReportingDatabase(reporting, messages, true) || !backup.beforeSchemaUpgrade()))
        return std::nullopt;
    // A closed reporting database skips both the schema check and the backup. When it is open, the
    // check accepts an older schema (allowOlder true), and a refused check or a failed backup has
    // already returned nothing. upgradeShortfall measures what is still missing from the outcomes
    // of every statement.
    return store::upgradeShortfall(reporting, lokra, upgradeSchema(reporting, lokra, messages, onStatement));
}

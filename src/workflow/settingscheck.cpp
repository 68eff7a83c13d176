/*
 * Checks two database settings before they are saved and sorts every problem into errors, which
 * block saving, or doubts, which only warn. If both settings name the same database, that is the
 * only finding and nothing is opened. Otherwise each database is opened on a connection local to
 * its own try block. An exception in one check becomes an error line for that database, and the
 * other database is still checked. The reporting database is judged by its schema state. The Lokra
 * database is judged by its tables, its version and the columns the import needs.
 */
#include "settingscheck.h"

#include "common/failures.h"
#include "common/messages.h"
#include "databasechecks.h"
#include "db/connection.h"
#include "db/query.h"
#include "import/versioncheck.h"
#include "store/schemacheck.h"

namespace {

const QString ReportingName = QStringLiteral("Baza danych sprawozdań");
const QString LokraName = QStringLiteral("Baza danych programu Lokra");

bool hasTable(db::Connection &connection, const QString &table)
{
    // Looks the name up in the catalogue rdb$relations, which lists views as well as tables. The
    // result is true as soon as one row comes back.
    db::Query q(connection, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :d0"));
    q.execute({table});
    return q.next();
}

// Opens `connection` by the connection procedure; an error naming why when it does not open.
bool open(db::Connection &connection, const store::DatabaseSettings &settings, const QString &name, QStringList &errors)
{
    connection.setDescription(name.toLower());
    // Any result other than Failed counts as opened, so the checks go on.
    if (store::connectDatabase(connection, settings) != store::ConnectResult::Failed)
        return true;
    // The connection may have no recorded failure. The error then says the cause is unknown
    // instead of explaining one.
    const db::Error *failure = connection.openFailure();
    errors << QStringLiteral("%1 %2 nie daje się otworzyć.\r%3")
                  .arg(name, connection.databaseName(),
                       failure ? explainFailure(*failure).text() : QStringLiteral("Przyczyna nieznana."));
    return false;
}

void checkReporting(db::Connection &ksu, SettingsVerdict &verdict)
{
    const store::SchemaCheck schema = store::checkReportingSchema(ksu);
    // A current schema gives no finding. An older one is only a doubt, naming what is missing and
    // pointing to the menu's version installation. Only a database that is not a reporting one
    // falls through to the errors below.
    switch (schema.state) {
    case store::SchemaState::Current:
        return;
    case store::SchemaState::Older:
        verdict.doubts << QStringLiteral("%1 %2 ma starszą budowę (brak %3). Po zapisaniu ustawień uruchom "
                                         "„Instalacja wersji” z menu.")
                              .arg(ReportingName, ksu.databaseName(), schema.missing);
        return;
    case store::SchemaState::NotReporting:
        break;
    }
    // A FIRMA table marks Lokra's database, so the error suggests the two settings were swapped.
    // Without it, the error offers to choose another database or create a new one.
    if (hasTable(ksu, QStringLiteral("FIRMA")))
        verdict.errors << QStringLiteral("%1 %2 jest bazą danych programu Lokra, nie bazą sprawozdań. Czy bazy nie "
                                         "zostały zamienione miejscami?")
                              .arg(ReportingName, ksu.databaseName());
    else
        verdict.errors << QStringLiteral("%1 %2 nie jest bazą sprawozdań programu Tervala (nie ma w niej tabeli "
                                         "OKRES). Wskaż inną albo utwórz nową.")
                              .arg(ReportingName, ksu.databaseName());
}

void checkLokra(db::Connection &lokra, SettingsVerdict &verdict)
{
    // Without FIRMA, an OKRES table means the reporting database was given here. The early return
    // skips the version and column checks, which only make sense on Lokra's database.
    if (!hasTable(lokra, QStringLiteral("FIRMA"))) {
        if (hasTable(lokra, QStringLiteral("OKRES")))
            verdict.errors << QStringLiteral("%1 %2 jest bazą sprawozdań programu Tervala, nie bazą programu Lokra. "
                                             "Czy bazy nie zostały zamienione miejscami?")
                                  .arg(LokraName, lokra.databaseName());
        else
            verdict.errors << QStringLiteral("%1 %2 nie jest bazą programu Lokra (nie ma w niej tabeli FIRMA).")
                                  .arg(LokraName, lokra.databaseName());
        return;
    }
    // The warning the start-up's version check would give, word for word.
    RecordingMessages versionWarning;
    // The version check reports through recorded messages instead of dialogs, so its warning
    // becomes a doubt. A failure to read the version is also only a doubt, and anything recorded
    // before the throw is still added.
    try {
        CheckLoanSystemVersion(lokra, versionWarning);
    } catch (const std::exception &e) {
        verdict.doubts << QStringLiteral("Wersji programu Lokra w bazie %1 nie da się odczytać: %2")
                              .arg(lokra.databaseName(), explainFailure(e).cause);
    }
    verdict.doubts << versionWarning.texts();
    // All missing import columns are joined into one doubt.
    const QStringList missing = import::missingLokraColumns(lokra);
    if (!missing.isEmpty())
        verdict.doubts << QStringLiteral("W bazie danych programu Lokra brak kolumn, których potrzebuje import: %1. "
                                         "Po zapisaniu ustawień uruchom „Instalacja wersji” z menu.")
                              .arg(missing.join(QStringLiteral(", ")));
}

} // namespace

SettingsVerdict checkSettings(const store::DatabaseSettings &reporting, const store::DatabaseSettings &lokra)
{
    SettingsVerdict verdict;
    if (store::sameDatabase(reporting, lokra)) {
        verdict.errors << QStringLiteral("Baza danych sprawozdań i baza danych programu Lokra to ten sam plik: %1.")
                              .arg(reporting.path);
        return verdict;
    }
    try {
        db::Connection ksu;
        if (open(ksu, reporting, ReportingName, verdict.errors))
            checkReporting(ksu, verdict);
    } catch (const std::exception &e) {
        verdict.errors << QStringLiteral("%1: %2").arg(ReportingName, explainFailure(e).text());
    }
    try {
        db::Connection lokraConnection;
        if (open(lokraConnection, lokra, LokraName, verdict.errors))
            checkLokra(lokraConnection, verdict);
    } catch (const std::exception &e) {
        verdict.errors << QStringLiteral("%1: %2").arg(LokraName, explainFailure(e).text());
    }
    return verdict;
}

/*
 * Turns two verdicts into messages. An empty refusal text from the store lets the work go on; any
 * other text is shown as an error. A Lokra version that is too old only draws a warning.
 */
#include "databasechecks.h"

#include "common/messages.h"
#include "import/versioncheck.h"
#include "store/schemacheck.h"

bool requireReportingDatabase(db::Connection &ksu, Messages &messages, bool allowOlder)
{
    const QString refusal = store::reportingDatabaseRefusal(ksu, allowOlder);
    if (refusal.isEmpty())
        return true;
    messages.showError(refusal, QStringLiteral("Błąd!"));
    return false;
}

bool CheckLoanSystemVersion(db::Connection &lokra, Messages &messages)
{
    // The Lokra check never stops anything: false means there was nothing to say, true means the
    // warning was shown.
    if (!import::lokraVersionTooOld(lokra))
        return false;
    messages.showWarning(QStringLiteral("Brak wymaganej wersji orpogramowania lokra, aby móc korzystać w pełni z "
                                        "Tervala należy zainstalować aktualizację przynajmniej do wersji 4.16P"),
                         QStringLiteral("Ostrzeżenie"));
    return true;
}

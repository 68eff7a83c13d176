/*
 * Reads every period stored in OKRES, latest first, and formats a period's first and last month
 * for the period list, so a maintainer sees periods by month and year only.
 */
#include "storedperiods.h"

#include "db/connection.h"
#include "db/query.h"

namespace store {

QList<StoredPeriod> listStoredPeriods(db::Connection &ksu)
{
    db::Query q(ksu, QStringLiteral("select ODK, DOK from OKRES order by DOK desc, ODK desc"));
    q.execute();
    QList<StoredPeriod> periods;
    while (q.next())
        periods.append({q.value(u"ODK").toDate(), q.value(u"DOK").toDate()});
    return periods;
}

QString periodMonthsText(const StoredPeriod &period)
{
    // Only month and year are printed, so two periods differing only in their first or last day
    // show the same text.
    return period.first.toString(QStringLiteral("MM.yyyy")) + QStringLiteral("–")
           + period.last.toString(QStringLiteral("MM.yyyy"));
}

} // namespace store

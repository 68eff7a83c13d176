/*
 * Reads what the outputs and the start-up need from the reporting database, and writes one log
 * row. It lists loan-capital components whose GRUPA matches no SLOWNIKI group, for one period or
 * across all periods, and turns those lists into a warning text. It also counts and measures the
 * dictionary, lists its names, and logs the program version. Each function runs its own db::Query
 * and reads its rows to the end. Only RecordProgramVersion writes, committing with retention after
 * its insert.
 */
#include "reportreads.h"

#include "db/connection.h"
#include "db/query.h"
#include "periods.h"

#include <algorithm>

#include <QSet>

namespace store {

QStringList ComponentsOutsideDictionaryGroups(db::Connection &ksu, qint64 periodId)
{
    // A component counts as outside when no SLOWNIKI row with GRUPA 0 has KOD equal to its GRUPA.
    // A component with a NULL GRUPA never matches, so it is listed as well.
    db::Query rows(ksu,
                   QStringLiteral("select k.SKLADNIK from KAPITAL_FUND k where k.ID_OK=:d0 and not exists "
                                  "(select 1 from SLOWNIKI s where s.GRUPA=0 and s.KOD=k.GRUPA) order by k.ID_SKL"));
    rows.execute({periodId});
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

QList<PeriodComponents> ComponentsOutsideDictionaryGroupsByPeriod(db::Connection &ksu)
{
    db::Query rows(ksu, QStringLiteral("select o.ODK, o.DOK, k.SKLADNIK from KAPITAL_FUND k join OKRES o on o.ID_OK = "
                                       "k.ID_OK where not exists (select 1 from SLOWNIKI s where s.GRUPA=0 and "
                                       "s.KOD=k.GRUPA) order by o.ODK, o.ID_OK, k.ID_SKL"));
    rows.execute();
    QList<PeriodComponents> periods;
    while (rows.next()) {
        const QString days =
            FormatDateYMD(rows.value(0).toDate()) + QStringLiteral(" – ") + FormatDateYMD(rows.value(1).toDate());
        // Rows of one period are adjacent because of the ODK, ID_OK ordering, so a new entry
        // starts whenever the date text changes. Two adjacent periods with the same ODK and DOK
        // fall into one entry.
        if (periods.isEmpty() || periods.last().days != days)
            periods.append({days, {}});
        periods.last().names << rows.value(2).toString();
    }
    return periods;
}

QString componentsWithoutGroupText(const QList<PeriodComponents> &periods, const QString &consequence)
{
    // A long list is cut: the first names are enough to recognise what happened.
    constexpr qsizetype Shown = 15;
    QStringList lines;
    for (const PeriodComponents &period : periods) {
        // A lone period gets no "okres" line, because the heading below already names its dates.
        if (periods.size() > 1)
            lines << QStringLiteral("okres %1:").arg(period.days);
        for (qsizetype i = 0; i < std::min(Shown, period.names.size()); ++i)
            lines << QStringLiteral("– ") + period.names[i];
        // With 20 names, 15 are listed and then "… i 5 innych".
        if (period.names.size() > Shown)
            lines << QStringLiteral("… i %1 innych").arg(period.names.size() - Shown);
    }
    const QString heading =
        periods.size() == 1
            ? QStringLiteral("Składniki kapitału pożyczkowego okresu %1 nie należą do żadnej grupy słownika:\r")
                  .arg(periods.first().days)
            : QStringLiteral("Składniki kapitału pożyczkowego tych okresów nie należą do żadnej grupy słownika:\r");
    // An empty list takes the plural heading, followed directly by the consequence.
    return heading + lines.join(u'\r') + u'\r' + consequence;
}

QString componentsWithoutGroupText(const QString &periodDays, const QStringList &names, const QString &consequence)
{
    // Wrapping the names as a one-entry list gives the single-period heading and no per-period
    // line.
    return componentsWithoutGroupText(QList<PeriodComponents>{{periodDays, names}}, consequence);
}

qint64 CountDictionaryGroups(db::Connection &ksu)
{
    db::Query count(ksu, QStringLiteral("select count(kod) as \"counter\" from Slowniki where grupa=0"));
    count.execute();
    // The count is read through toInt and widened to qint64. It is 0 when no row comes back.
    return count.next() ? count.value(0).toInt() : 0;
}

DictionarySize MeasureDictionary(db::Connection &ksu)
{
    QList<std::pair<qint64, qint64>> entries; // KOD, GRUPA
    db::Query q(ksu, QStringLiteral("select kod, grupa from slowniki"));
    q.execute();
    while (q.next())
        entries.append({q.value(0).toInt(), q.value(1).toInt()});
    QSet<qint64> groups;
    // Three passes are needed because a component is recognised only against the complete set of
    // groups, and a list entry only against the complete set of components, whatever the row
    // order.
    for (const auto &[kod, grupa] : std::as_const(entries)) {
        if (grupa == 0)
            groups.insert(kod);
    }
    QSet<qint64> components;
    for (const auto &[kod, grupa] : std::as_const(entries)) {
        if (grupa != 0 && groups.contains(grupa))
            components.insert(kod);
    }
    DictionarySize size{groups.size(), 0, 0};
    // Rows (1,0), (10,1), (100,10) and (200,99) give groups {1}, one component and one list entry;
    // (200,99) is counted nowhere. Groups are counted by distinct KOD, but components by row, so a
    // duplicated component row counts twice.
    for (const auto &[kod, grupa] : std::as_const(entries)) {
        if (grupa != 0 && groups.contains(grupa))
            ++size.components;
        else if (components.contains(grupa))
            ++size.listEntries;
    }
    return size;
}

QStringList DictionaryEntryNames(db::Connection &ksu)
{
    QStringList names;
    db::Query q(ksu, QStringLiteral("select nazwa from slowniki order by kod"));
    q.execute();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString RecordProgramVersion(db::Connection &ksu, const QString &version)
{
    QString previous;
    {
        // The inner block ends this query object before the insert runs. When several rows share
        // the newest DATAW, the first one returned is taken.
        db::Query last(ksu, QStringLiteral("select * from logowanie where dataw=(select max(dataw) from logowanie);"));
        last.execute();
        if (last.next())
            previous = last.value(u"Wersja").toString();
    }
    db::Query insert(ksu, QStringLiteral("insert into LOGOWANIE (Wersja) values (:d0)"));
    insert.execute({version});
    // Commit-retaining makes the log row durable while keeping the transaction context open for
    // later reads.
    ksu.commitRetaining();
    return previous;
}

} // namespace store

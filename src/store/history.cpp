/*
 * Derives the history figures from FigurePairs and reads every period's value for each of them.
 * historyFigures() is built on first use and fixes the order. LoadPeriodHistory reads one joined
 * row per OKRES and reads the figures' columns in that same order, so values[i] belongs to
 * historyFigures()[i]. readFigure turns a missing column or a NULL into an empty value, and
 * otherwise converts by the figure's kind.
 */
#include "history.h"

#include "db/connection.h"
#include "db/query.h"
#include "pagemodel.h"

namespace store {

namespace {

QList<HistoryFigure> makeFigures()
{
    QList<HistoryFigure> figures;
    figures.reserve(FigureCount);
    for (const FigurePair &pair : FigurePairs) {
        const QString page = toQString(pageTitle(pair.page));
        const QString caption = toQString(pair.caption);
        const bool statistics = pair.breakdown >= 0;
        // A statistics pair takes the breakdown's heading as its group and its caption as the
        // item. An AKT_STR pair uses its caption as the group and the numbered caption as the
        // item.
        const QString group = statistics ? toQString(StatisticGroups[std::size_t(pair.breakdown)].heading) : caption;
        const QString item = statistics ? caption : toQString(pair.number) + u' ' + caption;
        // The count side comes before the value side, giving two entries per pair in catalogue
        // order.
        for (const FigureSide *side : {&pair.count, &pair.value})
            figures.append(
                {toQString(side->column), page, group, item, toQString(side->measure), side->kind, pair.breakdown});
    }
    return figures;
}

FigureValue readFigure(const db::Query &row, const HistoryFigure &figure)
{
    // A database from before a schema upgrade lacks a few columns: they have no values.
    if (!row.hasColumn(figure.column))
        return {};
    const db::Value &v = row.value(figure.column);
    if (v.isNull())
        return {};
    switch (figure.kind) {
    case FigureKind::Count:
        // The int is held in the qint64 alternative of FigureValue.
        return v.toInt();
    case FigureKind::Money:
        return v.toMoney();
    case FigureKind::Ratio:
        return v.toDouble();
    }
    // Reached only for a kind outside the three cases above.
    return {};
}

} // namespace

QString HistoryFigure::caption() const
{
    return item + QStringLiteral(" – ") + measure;
}

QString HistoryFigure::unit() const
{
    return unitText(kind);
}

QString unitText(FigureKind kind)
{
    return toQString(unitName(kind));
}

const QList<HistoryFigure> &historyFigures()
{
    static const QList<HistoryFigure> figures = makeFigures();
    return figures;
}

int historyFigureIndex(const QString &column)
{
    const QList<HistoryFigure> &figures = historyFigures();
    for (int i = 0; i < figures.size(); ++i) {
        // Case-insensitive, linear search; the first matching figure wins.
        if (figures[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList historyColumns()
{
    QStringList columns;
    for (const HistoryFigure &f : historyFigures())
        columns << f.column;
    return columns;
}

QList<PeriodFigures> LoadPeriodHistory(db::Connection &ksu)
{
    // Left joins keep a period that lacks a POZYCZKI or AKT_STR row, with NULLs there. The
    // PERIOD_* aliases keep the period's own fields apart from the joined tables' columns. ID_OK
    // breaks ties between equal dates.
    db::Query rows(ksu, QStringLiteral("select o.ID_OK as PERIOD_ID, o.ODK as PERIOD_FIRST, o.DOK as PERIOD_LAST, "
                                       "p.*, a.* from OKRES o left join POZYCZKI p on p.ID_OK=o.ID_OK "
                                       "left join AKT_STR a on a.ID_OK=o.ID_OK order by o.ODK, o.DOK, o.ID_OK"));
    rows.execute();
    const QList<HistoryFigure> &figures = historyFigures();
    QList<PeriodFigures> periods;
    while (rows.next()) {
        PeriodFigures period;
        period.id = rows.value(u"PERIOD_ID").toInt();
        period.first = rows.value(u"PERIOD_FIRST").toDate();
        period.last = rows.value(u"PERIOD_LAST").toDate();
        period.values.reserve(figures.size());
        for (const HistoryFigure &figure : figures)
            period.values.append(readFigure(rows, figure));
        periods.append(std::move(period));
    }
    return periods;
}

QString periodLabel(const PeriodFigures &period)
{
    // Only the years decide the form: within one year the first date shows only its month.
    if (period.first.year() == period.last.year())
        return period.first.toString(QStringLiteral("MM")) + u'–' + period.last.toString(QStringLiteral("MM.yyyy"));
    return period.first.toString(QStringLiteral("MM.yyyy")) + u'–' + period.last.toString(QStringLiteral("MM.yyyy"));
}

} // namespace store

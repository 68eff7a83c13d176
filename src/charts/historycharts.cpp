#include "historycharts.h"

#include "store/pagemodel.h"
#include "store/statisticpairs.h"

#include <algorithm>

namespace charts {

namespace {

QString axisTitle(const QString &what, Unit unit)
{
    return what + QStringLiteral(" [") + store::unitText(unit) + u']';
}

// A chart's value for drawing only: the figures themselves stay exact.
std::optional<double> plotted(const store::FigureValue &value)
{
    if (const auto *count = std::get_if<qint64>(&value))
        return double(*count);
    if (const auto *money = std::get_if<db::Money>(&value))
        return money->toDouble();
    if (const auto *ratio = std::get_if<double>(&value))
        return *ratio;
    return std::nullopt;
}

int columnFigure(const char *column)
{
    return store::historyFigureIndex(QString::fromLatin1(column));
}

// A line of one figure over the periods first to last.
struct Line
{
    int figure;
    QString name;
    bool rightAxis = false;
};

Chart lineChart(const QString &title, const QList<Line> &lines, const QList<store::PeriodFigures> &periods, int first,
                int last)
{
    Chart chart;
    chart.title = title;
    chart.categoryTitle = QStringLiteral("Okres");
    for (int p = first; p <= last; ++p)
        chart.categories << periodText(periods.at(p).first, periods.at(p).last);
    for (const Line &line : lines) {
        const store::HistoryFigure &figure = store::historyFigures().at(line.figure);
        Series series;
        series.name = line.name;
        series.unit = figure.kind;
        series.rightAxis = line.rightAxis;
        for (int p = first; p <= last; ++p)
            series.values << plotted(periods.at(p).values.at(line.figure));
        chart.series << series;
    }
    return chart;
}

Chart breakdownChart(const QList<store::PeriodFigures> &periods, const ChartChoice &choice)
{
    const store::StatisticGroup &group = store::StatisticGroups.at(std::size_t(choice.breakdown));
    const bool hasPeriod = choice.period >= 0 && choice.period < periods.size();
    Chart chart;
    chart.type = ChartType::Bars;
    chart.title = store::toQString(group.heading);
    if (hasPeriod)
        chart.title +=
            QStringLiteral(" – okres ") + periodText(periods.at(choice.period).first, periods.at(choice.period).last);
    Series series;
    series.name = choice.values ? QStringLiteral("Wartość pożyczek") : QStringLiteral("Liczba pożyczek");
    series.unit = choice.values ? Unit::Money : Unit::Count;
    chart.valueTitle = axisTitle(series.name, series.unit);
    // The bars from the top down in the page's order.
    for (const store::StatisticPair &p : store::StatisticPairs) {
        if (p.group != choice.breakdown)
            continue;
        chart.categories << store::toQString(p.caption);
        const int figure = store::historyFigureIndex(store::toQString(choice.values ? p.valueColumn : p.countColumn));
        series.values << (hasPeriod ? plotted(periods.at(choice.period).values.at(figure)) : std::nullopt);
    }
    chart.series << series;
    return chart;
}

} // namespace

Chart makeChart(const QList<store::PeriodFigures> &periods, const ChartChoice &choice, int first, int last)
{
    const int lastPeriod = int(periods.size()) - 1;
    first = std::clamp(first, 0, std::max(0, lastPeriod));
    last = std::clamp(last, -1, lastPeriod);
    switch (choice.kind) {
    case ChartKind::LossRatio: {
        Chart chart = lineChart(QStringLiteral("Współczynnik strat w danym okresie"),
                                {{columnFigure("WSDO_L"), QStringLiteral("wg liczby pożyczek")},
                                 {columnFigure("WSDO_W"), QStringLiteral("wg wartości pożyczek")}},
                                periods, first, last);
        chart.valueTitle = axisTitle(QStringLiteral("Współczynnik strat"), Unit::Ratio);
        return chart;
    }
    case ChartKind::ActiveLoans: {
        Chart chart = lineChart(QStringLiteral("Pożyczki aktywne na koniec okresu"),
                                {{columnFigure("PA_L"), QStringLiteral("liczba pożyczek [szt.] – oś lewa")},
                                 {columnFigure("PA_W"), QStringLiteral("wartość pożyczek [zł] – oś prawa"), true}},
                                periods, first, last);
        chart.valueTitle = axisTitle(QStringLiteral("Liczba pożyczek"), Unit::Count);
        chart.rightValueTitle = axisTitle(QStringLiteral("Wartość pożyczek"), Unit::Money);
        return chart;
    }
    case ChartKind::Breakdown:
        return breakdownChart(periods, choice);
    case ChartKind::Figure:
        break;
    }
    const store::HistoryFigure &figure = store::historyFigures().at(choice.figure);
    QString measure = figure.kind == store::FigureKind::Ratio ? QStringLiteral("współczynnik strat") : figure.measure;
    measure[0] = measure[0].toUpper();
    Chart chart = lineChart(figure.caption(), {{choice.figure, figure.caption()}}, periods, first, last);
    chart.valueTitle = axisTitle(measure, figure.kind);
    return chart;
}

Chart figureChart(const QList<store::PeriodFigures> &periods, int figure)
{
    ChartChoice choice;
    choice.kind = ChartKind::Figure;
    choice.figure = figure;
    return makeChart(periods, choice, 0, int(periods.size()) - 1);
}

QList<Chart> printedCharts(const QList<store::PeriodFigures> &periods, const ChartChoice &shown, int first, int last)
{
    QList<Chart> charts;
    for (ChartKind kind : {ChartKind::LossRatio, ChartKind::ActiveLoans}) {
        ChartChoice choice;
        choice.kind = kind;
        charts << makeChart(periods, choice, first, last);
    }
    if (shown.kind == ChartKind::Breakdown || shown.kind == ChartKind::Figure)
        charts << makeChart(periods, shown, first, last);
    return charts;
}

} // namespace charts

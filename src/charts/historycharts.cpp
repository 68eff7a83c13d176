/*
 * Builds the Chart values of the period comparison from each period's figures. makeChart clamps
 * the range of periods and dispatches on ChartKind to one of three builders: the catalogue's fixed
 * line charts, one breakdown as bars in one period, or a single figure as a line. lineChart makes
 * one category per period and one series per line, and plotted turns each figure value into a
 * double or a gap. figureChart and printedCharts are built on makeChart, so they get the same
 * clamping.
 */
#include "historycharts.h"

#include "store/figurecatalogue.h"
#include "store/pagemodel.h"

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
    // The figure value is a variant: counts, Money and ratios each become a double.
    if (const auto *count = std::get_if<qint64>(&value))
        return double(*count);
    if (const auto *money = std::get_if<db::Money>(&value))
        return money->toDouble();
    if (const auto *ratio = std::get_if<double>(&value))
        return *ratio;
    // Any other alternative becomes nullopt, which the chart draws as a gap in its line.
    return std::nullopt;
}

// The axis title of a figure: "Liczba pożyczek [szt.]", "Współczynnik strat [%]".
QString figureAxis(store::FigureId figure)
{
    // The figure's side supplies both the axis caption and the unit that is written in brackets
    // after it.
    return axisTitle(store::toQString(figure.side().axis), figure.side().kind);
}

// A line of one figure over the periods first to last.
struct Line
{
    // An index both into store::historyFigures() and into each period's values, so one number
    // finds the figure's kind and its value.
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
    // The range is inclusive; when last is below first, as after clamping an empty list, the chart
    // has no categories and its series are empty.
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

// One of the catalogue's line charts of fixed figures; the left axis is titled
// by the first line's figure, the right one by the first line drawn against it.
Chart fixedLineChart(const store::FigureLineChart &fixed, const QList<store::PeriodFigures> &periods, int first,
                     int last)
{
    QList<Line> lines;
    for (const store::FigureLine &line : fixed.lines)
        lines.append({line.figure.index, store::toQString(line.name), line.rightAxis});
    Chart chart = lineChart(store::toQString(fixed.title), lines, periods, first, last);
    // The left axis is titled by the first line whatever its axis; rightValueTitle is set only
    // when some line is drawn on the right.
    chart.valueTitle = figureAxis(fixed.lines.front().figure);
    for (const store::FigureLine &line : fixed.lines) {
        if (line.rightAxis) {
            chart.rightValueTitle = figureAxis(line.figure);
            break;
        }
    }
    return chart;
}

Chart breakdownChart(const QList<store::PeriodFigures> &periods, const ChartChoice &choice)
{
    const store::StatisticGroup &group = store::StatisticGroups.at(std::size_t(choice.breakdown));
    // Without a valid period the chart still has its bars' categories, but its title names no
    // period and every value is a gap.
    const bool hasPeriod = choice.period >= 0 && choice.period < periods.size();
    Chart chart;
    chart.type = ChartType::Bars;
    chart.title = store::toQString(group.heading);
    if (hasPeriod)
        chart.title +=
            QStringLiteral(" – okres ") + periodText(periods.at(choice.period).first, periods.at(choice.period).last);
    // Every pair of a breakdown has the same sides: the first one's name the series.
    const store::FigurePair &head = *std::find_if(store::FigurePairs.begin(), store::FigurePairs.end(),
                                                  [&](const store::FigurePair &p) { return p.breakdown >= 0; });
    const store::FigureSide &shown = choice.values ? head.value : head.count;
    Series series;
    series.name = store::toQString(shown.axis);
    series.unit = shown.kind;
    chart.valueTitle = axisTitle(series.name, series.unit);
    // The bars from the top down in the page's order.
    for (std::size_t i = 0; i < store::FigurePairs.size(); ++i) {
        const store::FigurePair &p = store::FigurePairs[i];
        if (p.breakdown != choice.breakdown)
            continue;
        chart.categories << store::toQString(p.caption);
        // Pair i owns two consecutive figures, the count at 2i and the value at 2i+1: for pair 3
        // the values are figure 7.
        const int figure = int(2 * i) + (choice.values ? 1 : 0);
        series.values << (hasPeriod ? plotted(periods.at(choice.period).values.at(figure)) : std::nullopt);
    }
    chart.series << series;
    return chart;
}

} // namespace

Chart makeChart(const QList<store::PeriodFigures> &periods, const ChartChoice &choice, int first, int last)
{
    // A list of 5 periods with first -2 and last 9 gives 0 and 4; with no periods lastPeriod is
    // -1, and max(0, …) keeps the clamp's upper bound from falling below its lower one, giving
    // first 0 and last -1.
    const int lastPeriod = int(periods.size()) - 1;
    first = std::clamp(first, 0, std::max(0, lastPeriod));
    last = std::clamp(last, -1, lastPeriod);
    switch (choice.kind) {
    case ChartKind::LossRatio:
        return fixedLineChart(store::LossRatioChart, periods, first, last);
    case ChartKind::ActiveLoans:
        return fixedLineChart(store::ActiveLoansChart, periods, first, last);
    case ChartKind::Breakdown:
        // A breakdown uses its own choice.period and ignores first and last.
        return breakdownChart(periods, choice);
    case ChartKind::Figure:
        // Figure leaves the switch so that the single figure's chart is built below it.
        break;
    }
    const store::HistoryFigure &figure = store::historyFigures().at(choice.figure);
    // One line, named by the figure's caption, on the left axis.
    Chart chart = lineChart(figure.caption(), {{choice.figure, figure.caption()}}, periods, first, last);
    chart.valueTitle = figureAxis(store::FigureId{choice.figure});
    return chart;
}

Chart figureChart(const QList<store::PeriodFigures> &periods, int figure)
{
    ChartChoice choice;
    choice.kind = ChartKind::Figure;
    choice.figure = figure;
    // Every period, from 0 to the last index.
    return makeChart(periods, choice, 0, int(periods.size()) - 1);
}

QList<Chart> printedCharts(const QList<store::PeriodFigures> &periods, const ChartChoice &shown, int first, int last)
{
    QList<Chart> charts;
    // The two fixed charts are printed every time; the chosen chart is added only when it is
    // neither of them, so none is printed twice.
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

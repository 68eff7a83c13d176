#pragma once

// The charts of "Porównanie okresów": the loss ratio and the active loans over the
// periods, one period's breakdowns as bars, and any figure over the periods.
// Captions are Polish, numbers have a decimal comma, axes carry their units.

#include "chart.h"
#include "store/history.h"

#include <QList>

namespace charts {

enum class ChartKind {
    LossRatio,   // both loss ratios over the periods
    ActiveLoans, // the number and the value of active loans over the periods
    Breakdown,   // one breakdown of "Dane zbiorcze" in one period, as bars
    Figure,      // one figure over the periods
};

struct ChartChoice
{
    ChartKind kind = ChartKind::LossRatio;
    int figure = 0;      // Figure: an index into store::historyFigures()
    int period = 0;      // Breakdown: an index into the periods
    int breakdown = 0;   // Breakdown: an index into store::StatisticGroups
    bool values = false; // Breakdown: the values in złoty rather than the numbers of loans
};

// The chart of `choice` over the periods first to last (indexes into `periods`).
Chart makeChart(const QList<store::PeriodFigures> &periods, const ChartChoice &choice, int first, int last);

// The line chart of one figure over every period (the command line's chart).
Chart figureChart(const QList<store::PeriodFigures> &periods, int figure);

// The charts printed after the comparison's table: the loss ratio and the active
// loans over the periods first to last, and the chart of `shown` when it is another.
QList<Chart> printedCharts(const QList<store::PeriodFigures> &periods, const ChartChoice &shown, int first, int last);

} // namespace charts

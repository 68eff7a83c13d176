#pragma once

// How the charts write numbers and periods: the numbers as the program writes them
// everywhere (common/numberformat.h) with the unit after them ("1 250 000 zł",
// "2,5 %", "12 szt."), and periods as their readers name them.

#include "store/history.h"

#include <QDate>
#include <QString>

namespace charts {

// What a chart's numbers count, as the figures they show: loans, złoty or percent
// (store::unitText names it).
using Unit = store::FigureKind;

// The decimals an axis whose ticks are `step` apart needs so that no two ticks
// read the same: 0 for steps of 1 and more, 1 for 0,5, 2 for 0,05 …
int decimalsForStep(double step);

// A value as a reader is told it (a tooltip, a bar's label): counts whole,
// amounts with two decimals, percents with two, each with its unit.
QString valueText(double value, Unit unit);

// A period as the charts name it: "I pół. 2013" and "II pół. 2013" for the halves
// of a year, "2013" for a whole year, otherwise "01.2013–03.2013".
QString periodText(const QDate &first, const QDate &last);

} // namespace charts

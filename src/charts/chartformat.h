#pragma once

// How the charts write numbers and periods, in one place: a decimal comma,
// thousands separated by a space, the unit after the number ("1 250 000 zł",
// "2,5 %", "12 szt."), and periods as their readers name them.

#include "store/history.h"

#include <QDate>
#include <QString>

namespace charts {

// What a chart's numbers count, as the figures they show: loans, złoty or percent
// (store::unitText names it).
using Unit = store::FigureKind;

// A number with `decimals` decimals, a decimal comma and thousands separated by a
// (non-breaking) space: "1 234 567,5" for 1234567.5 with 1 decimal; "-0" never appears.
QString numberText(double value, int decimals);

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

/*
 * Formats numbers, values with units, and period names for the charts.
 */
#include "chartformat.h"

#include "common/numberformat.h"

#include <algorithm>
#include <cmath>

namespace charts {

// Worked: a step of 0.05 gives log10 ≈ -1.301, floor -2, so 2 decimals; a step of 50 gives floor
// 1, so -1, raised to 0.
int decimalsForStep(double step)
{
    // The negated test also catches zero, negative and NaN steps, which all get 0 decimals.
    if (!(step > 0))
        return 0;
    // A step of 1, 2 or 5 times 10^-n needs n decimals (the small addend absorbs rounding: 0.1 is not exact).
    return std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
}

QString valueText(double value, Unit unit)
{
    // Unit::Count is written with no decimals and every other unit with two, before the unit text
    // is appended.
    return numbers::withUnit(numbers::decimal(value, unit == Unit::Count ? 0 : 2), store::unitText(unit));
}

QString periodText(const QDate &first, const QDate &last)
{
    const int year = first.year();
    const bool oneYear = last.year() == year && first.day() == 1 && last.addDays(1).day() == 1;
    if (oneYear && first.month() == 1 && last.month() == 12)
        return QString::number(year);
    if (oneYear && first.month() == 1 && last.month() == 6)
        return QStringLiteral("I pół. %1").arg(year);
    if (oneYear && first.month() == 7 && last.month() == 12)
        return QStringLiteral("II pół. %1").arg(year);
    // Every other case, including a quarter within a year or a span across years, falls back to
    // "MM.yyyy–MM.yyyy".
    return first.toString(QStringLiteral("MM.yyyy")) + u'–' + last.toString(QStringLiteral("MM.yyyy"));
}

} // namespace charts

#include "chartformat.h"

#include <algorithm>
#include <cmath>

namespace charts {

QString numberText(double value, int decimals)
{
    // A rounded -0,00 would keep its sign.
    const double scale = std::pow(10.0, decimals);
    if (std::round(value * scale) == 0)
        value = 0;
    // Thousands in groups of three, four-digit numbers too (unlike Qt's Polish
    // locale), so that the labels of one axis line up.
    QString text = QString::number(std::fabs(value), 'f', decimals).replace(u'.', u',');
    const qsizetype comma = text.indexOf(u',');
    for (qsizetype at = (comma < 0 ? text.size() : comma) - 3; at > 0; at -= 3)
        text.insert(at, QChar(0x00A0));
    return value < 0 ? u'-' + text : text;
}

int decimalsForStep(double step)
{
    if (!(step > 0))
        return 0;
    // A step of 1, 2 or 5 times 10^-n needs n decimals (the small addend absorbs rounding: 0.1 is not exact).
    return std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
}

QString valueText(double value, Unit unit)
{
    return numberText(value, unit == Unit::Count ? 0 : 2) + QChar(0x00A0) + store::unitText(unit);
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
    return first.toString(QStringLiteral("MM.yyyy")) + u'–' + last.toString(QStringLiteral("MM.yyyy"));
}

} // namespace charts

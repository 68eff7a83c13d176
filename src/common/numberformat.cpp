#include "numberformat.h"

#include <algorithm>

namespace numbers {

namespace {

// Groups the digits before the decimal comma (or of the whole text) in threes;
// a leading minus stays in front.
QString grouped(QString text)
{
    const qsizetype first = text.startsWith(u'-') ? 1 : 0;
    const qsizetype comma = text.indexOf(u',');
    for (qsizetype at = (comma < 0 ? text.size() : comma) - 3; at > first; at -= 3)
        text.insert(at, Space);
    return text;
}

} // namespace

QString count(qint64 value)
{
    return grouped(QString::number(value));
}

QString money(db::Money value)
{
    return value.format(2, u',', Space);
}

QString zloty(db::Money value)
{
    return withUnit(money(value), QStringLiteral("zł"));
}

QString decimal(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 15);
    // Qt writes the nearest decimal form of the double, ties away from zero.
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(u'-')
        && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.remove(0, 1); // no "-0,00"
    text.replace(u'.', u',');
    return grouped(text);
}

QString percent(double value, int decimals)
{
    return withUnit(decimal(value, decimals), QStringLiteral("%"));
}

QString withUnit(const QString &number, const QString &unit)
{
    return number + Space + unit;
}

QString signedChange(const QString &text, bool positive)
{
    return positive ? u'+' + text : text;
}

} // namespace numbers

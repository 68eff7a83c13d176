#pragma once

// What a chart shows, before it is drawn: its title, its categories (the periods
// along the bottom of a line chart, the bars' captions from the top down) and one
// or more series of values, a missing value being a gap rather than a zero.

#include "chartformat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace charts {

enum class ChartType {
    Lines, // the categories along the bottom, a line per series, values upwards
    Bars,  // the categories from the top down, a horizontal bar per series, values to the right
};

struct Series
{
    QString name;
    QList<std::optional<double>> values; // one per category
    Unit unit = Unit::Count;
    bool rightAxis = false; // lines only: measured on the axis on the right
};

struct Chart
{
    ChartType type = ChartType::Lines;
    QString title;
    QString categoryTitle; // e.g. "Okres"
    QStringList categories;
    QList<Series> series;
    QString valueTitle;      // the (left) value axis, with its unit: "Liczba pożyczek [szt.]"
    QString rightValueTitle; // the right axis, when a series uses it
};

} // namespace charts

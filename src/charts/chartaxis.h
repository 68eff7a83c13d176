#pragma once

// The scale of a value axis: from a round number below the values to one above
// them, in "nice" steps of 1, 2 or 5 times a power of ten.

#include <QList>

namespace charts {

struct AxisScale
{
    double low = 0;
    double high = 1;
    double step = 0.2;

    // The ticks from low to high, each step apart (rounded, so that 0,3 is no 0,30000000000000004).
    QList<double> ticks() const;
};

// A scale that covers min to max (and zero: bars and counts are read from zero)
// in at most `maxSteps` steps, none smaller than `minStep` (1 for counts of loans).
// Equal or empty ranges still get a scale of their own.
AxisScale niceScale(double min, double max, int maxSteps = 6, double minStep = 0);

} // namespace charts

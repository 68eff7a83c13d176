/*
 * Builds the scale of a value axis. niceScale widens the data range to take in zero, then tries
 * steps of 1, 2 and 5 times rising powers of ten from the raw step up. It keeps the first whose
 * snapped ends span at most maxSteps steps. ticks lists the marks of that scale from low to high.
 */
#include "chartaxis.h"

#include "chartformat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace charts {

QList<double> AxisScale::ticks() const
{
    QList<double> values;
    // unit is ten to the step's decimals: for step 0.1, unit 10 turns 0.30000000000000004 into
    // 0.3.
    const double unit = std::pow(10.0, decimalsForStep(step));
    const int count = int(std::lround((high - low) / step));
    for (int i = 0; i <= count; ++i)
        values << std::round((low + i * step) * unit) / unit;
    return values;
}

AxisScale niceScale(double min, double max, int maxSteps, double minStep)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return {};
    min = std::min(min, 0.0);
    max = std::max(max, 0.0);
    // An empty or equal range, such as 0 to 0, gets a span of max(minStep, 1). raw is then
    // positive, so log10 stays finite.
    if (!(max > min))
        max = min + std::max(minStep, 1.0);
    maxSteps = std::max(maxSteps, 1);
    const double raw = (max - min) / maxSteps;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The smallest nice step from the raw one up whose rounded ends stay within maxSteps.
    for (;;) {
        for (double factor : std::array{1.0, 2.0, 5.0}) {
            const double step = factor * power;
            // The 1e-9 tolerance still accepts a candidate equal to raw that floating error put
            // slightly below it.
            if (step < raw * (1 - 1e-9) || step < minStep)
                continue;
            AxisScale scale;
            scale.step = step;
            scale.low = std::floor(min / step + 1e-9) * step;
            scale.high = std::ceil(max / step - 1e-9) * step;
            // Example: min 0, max 7, maxSteps 6 gives raw 1.17 and power 1. Factor 1 is too small;
            // factor 2 gives 0 to 8 in four steps, and that scale is returned.
            if (std::lround((scale.high - scale.low) / step) <= maxSteps)
                return scale;
        }
        power *= 10;
    }
}

} // namespace charts

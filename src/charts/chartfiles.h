#pragma once

// A chart on paper: written to a file (a PNG image, a PDF page or an SVG drawing,
// by the file's extension, replaced whole or not at all), or a page of its own
// after a report's table.

#include "chart.h"
#include "common/outputfiles.h"
#include "reports/reportrenderer.h"

#include <QSize>

#include <optional>

namespace charts {

// The kind of chart file a path names by its extension (.png, .pdf, .svg, in any case).
std::optional<output::FileKind> chartFileKind(const QString &path);

// Whether this build writes SVG files (it has Qt SVG), and what is said when it does not.
bool writesSvg();
QString noSvgReason();

// The size of a chart image when none is asked for.
inline constexpr QSize DefaultChartSize(1200, 800);
// The sizes the command line accepts.
inline constexpr QSize SmallestChartSize(320, 240);
inline constexpr QSize LargestChartSize(8000, 8000);

// Writes the chart: an image of `size` pixels (PNG, SVG) or a landscape A4 page
// (PDF). Throws FileError naming the file when it cannot be written (or is an SVG
// file that this build does not write); the old file then stays as it was.
void writeChartFile(const Chart &chart, const QString &path, QSize size = DefaultChartSize);

// Each chart on a page of its own, for the report engine's pages after a table.
QList<reports::ExtraPage> chartPages(const QList<Chart> &charts);

} // namespace charts

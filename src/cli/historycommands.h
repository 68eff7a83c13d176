#pragma once

#include <QStringList>

class Messages;

// tervala history [COLUMN...]: the figures of every stored period as CSV on
// standard output: "okres_od;okres_do;" and the columns (all of POZYCZKI and
// AKT_STR when none is named), then one line per period in date order, values
// with a decimal comma. An unknown column is a usage error that lists the names.
int runHistory(const QStringList &args, Messages &messages);

// tervala chart COLUMN FILE.png|FILE.pdf|FILE.svg [--size WxH] [--force]: the line
// chart of the figure over every stored period, as an image of WxH pixels (PNG,
// SVG) or a landscape A4 page (PDF). The file goes through the output guard;
// --force lets it replace a file of another kind.
int runChart(QStringList args, Messages &messages);

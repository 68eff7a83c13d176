/*
 * Runs the two commands that read the history of stored periods. history prints the chosen columns
 * of every period as CSV, and chart draws one column into a PNG, PDF or SVG file. Both check their
 * arguments before any connection and then go through withHistory. withHistory connects only the
 * reporting database, loads all periods once and turns an exception into status 1. Before it
 * writes, chart asks for approval from an output guard built on the database's protected files,
 * with the guard in Force mode when --force was given.
 */
#include "historycommands.h"

#include "charts/chartfiles.h"
#include "charts/historycharts.h"
#include "commandsupport.h"
#include "common/csv.h"
#include "common/messages.h"
#include "common/outputfiles.h"
#include "reports/periodcomparison.h"
#include "store/datamodule.h"
#include "store/history.h"
#include "store/periods.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using command::print;
using command::usageError;

namespace {

QString unknownColumn(const QString &column)
{
    return QStringLiteral("Nieznana kolumna: %1. Dostępne kolumny: %2.")
        .arg(column, store::historyColumns().join(QStringLiteral(", ")));
}

// Runs `work` on the stored periods; exit status 1 when the database could not be read.
using HistoryWork = std::function<int(const store::DataModule &, const QList<store::PeriodFigures> &)>;
int withHistory(Messages &messages, const HistoryWork &work)
{
    store::DataModule dm;
    if (!command::connectReportingDatabase(dm, messages))
        return 1;
    try {
        return work(dm, store::LoadPeriodHistory(dm.KSU));
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return 1;
    }
}

} // namespace

int runHistory(const QStringList &args, Messages &messages)
{
    QList<int> figures;
    // Each argument is mapped to a figure index. The first unknown one ends the command with a
    // usage error, before any connection is made.
    for (const QString &column : args) {
        const int figure = store::historyFigureIndex(column);
        if (figure < 0)
            return usageError(unknownColumn(column));
        figures << figure;
    }
    // When no column is given, every figure is printed, in the order of historyFigures().
    if (figures.isEmpty()) {
        for (int i = 0; i < store::historyFigures().size(); ++i)
            figures << i;
    }
    return withHistory(messages, [&](const store::DataModule &, const QList<store::PeriodFigures> &periods) {
        QStringList header{QStringLiteral("okres_od"), QStringLiteral("okres_do")};
        for (int figure : std::as_const(figures))
            header << store::historyFigures().at(figure).column;
        print(csv::exportLine(header));
        for (const store::PeriodFigures &period : periods) {
            // Each row starts with the first and last day of the period, followed by the figures
            // in the order they were asked for, so a column named twice appears twice.
            QStringList fields{store::FormatDateYMD(period.first), store::FormatDateYMD(period.last)};
            for (int figure : std::as_const(figures))
                fields << reports::figureText(period.values.at(figure), reports::NumberStyle::Plain);
            print(csv::exportLine(fields));
        }
        return 0;
    });
}

int runChart(QStringList args, Messages &messages)
{
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    QSize size = charts::DefaultChartSize;
    const qsizetype sizeOption = args.indexOf(QStringLiteral("--size"));
    if (sizeOption >= 0) {
        // Allowing at most six digits per side keeps toInt within range, and the range check below
        // then bounds the size. For example, "1200x800" captures 1200 and 800.
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})x(\\d{1,6})$"));
        // value() gives an empty string when --size is the last word, and an empty string fails
        // the match.
        const QRegularExpressionMatch m = pattern.match(args.value(sizeOption + 1));
        if (!m.hasMatch())
            return usageError(QStringLiteral("Po --size podaj rozmiar obrazu w pikselach, np. 1200x800."));
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        const QSize &low = charts::SmallestChartSize;
        const QSize &high = charts::LargestChartSize;
        if (size.width() < low.width() || size.height() < low.height() || size.width() > high.width()
            || size.height() > high.height())
            return usageError(QStringLiteral("Rozmiar wykresu %1x%2 jest poza zakresem: szerokość od %3 do %4, "
                                             "wysokość od %5 do %6 pikseli.")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(low.width())
                                  .arg(high.width())
                                  .arg(low.height())
                                  .arg(high.height()));
        // The option and its value are removed only after they were checked, so the two words left
        // must be the column and the file.
        args.remove(sizeOption, 2);
    }
    if (args.size() != 2)
        return usageError(QStringLiteral("chart wymaga dwóch argumentów: KOLUMNA PLIK.png|PLIK.pdf|PLIK.svg."));
    const int figure = store::historyFigureIndex(args[0]);
    if (figure < 0)
        return usageError(unknownColumn(args[0]));
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    const std::optional<output::FileKind> kind = charts::chartFileKind(path);
    if (!kind)
        return usageError(QStringLiteral("Plik wykresu musi mieć rozszerzenie .png, .pdf albo .svg: %1").arg(args[1]));
    // Missing SVG support is a run-time error with status 1, not a usage error, because the
    // arguments themselves were valid.
    if (*kind == output::FileKind::Svg && !charts::writesSvg()) {
        messages.showError(QStringLiteral("Nie można zapisać wykresu: ") + charts::noSvgReason() + u'.',
                           QStringLiteral("Błąd!"));
        return 1;
    }
    return withHistory(messages, [&](const store::DataModule &dm, const QList<store::PeriodFigures> &periods) {
        // An empty history writes no file.
        if (periods.isEmpty()) {
            messages.showError(QStringLiteral("Baza danych nie zawiera żadnego okresu: wykresu nie zapisano."),
                               QStringLiteral("Błąd!"));
            return 1;
        }
        const output::OutputGuard guard(dm.protectedFiles(), force ? output::Replace::Force : output::Replace::Refuse);
        // When approval is refused, no chart is written and the status is 1.
        if (!guard.approve(path, *kind, messages))
            return 1;
        charts::writeChartFile(charts::figureChart(periods, figure), path, size);
        print(QStringLiteral("Wykres zapisany w ") + QDir::toNativeSeparators(path));
        return 0;
    });
}

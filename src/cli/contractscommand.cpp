/*
 * Prints, as CSV on standard output, the contracts behind one column of a stored period; with
 * --unclassified it prints instead the contracts that the column's breakdown could not place.
 * Every argument is checked before any connection, so usage errors need no database. After that,
 * only the reporting database is connected, the period is found by the dates of its start and end,
 * and the stored lists are read from it.
 */
#include "contractscommand.h"

#include "commandsupport.h"
#include "common/csv.h"
#include "common/messages.h"
#include "reports/contractslist.h"
#include "store/datamodule.h"
#include "store/figurecontracts.h"
#include "store/periods.h"
#include "workflow/databasechecks.h"

using command::print;
using command::usageError;

int runContracts(const QStringList &arguments, Messages &messages)
{
    QStringList args = arguments;
    // The flag is taken out first, so it may appear anywhere. The five words left are the period
    // (month, year, month, year) and the column.
    const bool unclassified = args.removeAll(QStringLiteral("--unclassified")) > 0;
    if (args.size() != 5)
        return usageError(
            QStringLiteral("contracts wymaga pięciu argumentów: MC RRRR MC RRRR KOLUMNA [--unclassified]."));
    const store::PeriodChoice choice{args[0], args[1], args[2], args[3]};
    if (!store::isValidPeriodChoice(choice))
        return usageError(QStringLiteral("Błędnie podany okres sprawozdawczy !"));
    const store::Figure *figure = store::figureOfColumn(args[4]);
    if (!figure) {
        return usageError(QStringLiteral("Nieznana kolumna: %1. Dostępne kolumny: %2.")
                              .arg(args[4], store::figureColumns().join(QStringLiteral(", "))));
    }
    // A negative breakdown marks a column outside the breakdowns of "Dane zbiorcze", and such a
    // column has no list of unclassified contracts.
    if (unclassified && figure->breakdown < 0)
        return usageError(QStringLiteral("Kolumna %1 nie należy do żadnego podziału strony „Dane zbiorcze”: "
                                         "opcja --unclassified dotyczy tylko jej kolumn.")
                              .arg(args[4]));
    store::DataModule dm;
    if (!command::connectReportingDatabase(dm, messages) || !requireReportingDatabase(dm.KSU, messages))
        return 1;
    try {
        const store::PeriodBounds bounds = store::periodBounds(choice);
        const std::optional<qint64> period = store::findPeriod(dm.KSU, bounds.start.date(), bounds.end.date());
        // A missing period and a period without stored contract lists both end in a warning and
        // status 1. The warning's text tells the two cases apart and, for the second, points to
        // re-importing with --overwrite.
        if (!period || !store::HasFigureContracts(dm.KSU, *period)) {
            messages.showWarning(
                period ? QString::fromUtf8(store::MissingListsCause)
                             + QStringLiteral(" Zaimportuj okres ponownie (import … --overwrite), aby je odtworzyć.")
                       : QStringLiteral("Ten okres nie został zaimportowany."),
                QStringLiteral("Informacja"));
            return 1;
        }
        if (unclassified) {
            // The header row is printed even when no contract is unclassified, so the output is
            // never empty.
            print(csv::exportLine({QStringLiteral("umowa"), QStringLiteral("klient"), QStringLiteral("powod")}));
            for (const store::UnclassifiedContract &u :
                 store::LoadUnclassifiedContracts(dm.KSU, *period, figure->breakdown))
                print(csv::exportLine({u.contract, u.client, u.message}));
            return 0;
        }
        const std::optional<QList<store::FigureContract>> contracts =
            store::LoadFigureContracts(dm.KSU, *period, args[4]);
        for (const QStringList &row : reports::figureContractsList(*contracts).csvRows())
            print(csv::exportLine(row));
        return 0;
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return 1;
    }
}

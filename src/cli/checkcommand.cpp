/*
 * Runs the data check of a period, both for the check command and before the xml and summary
 * commands write a file. Both go through workflow.checkData(), where nullopt means that the check
 * could not run, and findings are printed only when they are needed.
 */
#include "checkcommand.h"

#include "commandsupport.h"
#include "workflow/periodcheck.h"
#include "workflow/periodworkflow.h"

namespace {
void printFindings(const QList<check::Finding> &findings)
{
    // Each finding on its own line, then the summary, printed even when there are no findings.
    for (const check::Finding &f : findings)
        command::print(f.text());
    command::print(check::summaryText(findings));
}
} // namespace

bool checkedForOutput(PeriodWorkflow &workflow, bool force)
{
    const std::optional<QList<check::Finding>> findings = workflow.checkData();
    // A check that could not run stops the output, just as an error does.
    if (!findings)
        return false;
    // Warnings alone allow the output and print nothing.
    if (!check::hasErrors(*findings))
        return true;
    printFindings(*findings);
    if (force) {
        command::print(QStringLiteral("Dane zawierają błędy; plik zostanie zapisany mimo to (opcja --force)."));
        return true;
    }
    command::print(QStringLiteral("Plik nie został zapisany: dane zawierają błędy. Popraw je albo dodaj opcję "
                                  "--force, aby zapisać plik mimo błędów."));
    return false;
}

int runCheck(const QStringList &args, Messages &messages)
{
    if (args.size() != 4)
        return command::usageError(QStringLiteral("check wymaga czterech argumentów: MC RRRR MC RRRR."));
    bool errors = false;
    // The lambda's result only says whether the check ran, so errors found are passed out through
    // the captured flag.
    const int status = command::withOpenedPeriod(
        args, messages, [&](store::DataModule &, PeriodWorkflow &workflow, store::PageModel &) {
            const std::optional<QList<check::Finding>> findings = workflow.checkData();
            if (!findings)
                return false;
            printFindings(*findings);
            errors = check::hasErrors(*findings);
            return true;
        });
    // Read as (status == 0 && errors) ? 1 : status: an opened period with errors gives 1, a clean
    // one 0, and a failure to open keeps its own status.
    return status == 0 && errors ? 1 : status;
}

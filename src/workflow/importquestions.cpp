/*
 * prepareImport runs the checks and questions in a fixed order. It returns a filled ImportPlan, or
 * nothing once the refusal has been told. The plan takes its bounds from the chosen months,
 * `existing` from the reporting database, and both report paths from the period. The period is
 * looked up before the questions and again after them, and the import is refused if the two
 * answers differ. TellImportOutcome later shows what runImport left behind.
 */
#include "importquestions.h"

#include "common/messages.h"
#include "databasechecks.h"
#include "import/importcontext.h"
#include "reports/reportsheet.h"
#include "store/datamodule.h"

namespace import {

namespace {

const QString OverwriteQuestion =
    QStringLiteral("Podany okres został już wcześniej zaimportowany. Przykryc dany okres ?\r"
                   "Dane stron „Dane zbiorcze” i „Aktywne i stracone pożyczki” zostaną zaimportowane na nowo. "
                   "Strony „Dane Funduszu”, „Kapitał pożyczkowy” i „Zasady gospodarowania” pozostaną bez zmian.");

} // namespace

std::optional<ImportPlan> prepareImport(store::DataModule &dm, Messages &messages, const output::OutputGuard &guard,
                                        const store::PeriodChoice &choice, const std::function<bool()> &mayReplacePages)
{
    // A fresh attachment, so that the import sees Lokra as it is now.
    dm.LOKRA.reopen();
    // The result is ignored: an old Lokra version only warns, and the import goes on.
    CheckLoanSystemVersion(dm.LOKRA, messages);
    if (!store::isValidPeriodChoice(choice)) {
        messages.showWarning(QStringLiteral("Błędnie podany okres sprawozdawczy !"), QStringLiteral("Błąd!"));
        return std::nullopt;
    }
    ImportPlan plan;
    plan.bounds = store::periodBounds(choice);
    // Only a reporting database of the current schema is accepted here, because allowOlder keeps
    // its default of false.
    if (!requireReportingDatabase(dm.KSU, messages))
        return std::nullopt;
    plan.existing = store::findPeriod(dm.KSU, plan.bounds.start.date(), plan.bounds.end.date());
    // A stored period is overwritten only with the user's consent; declining ends the import with
    // nothing changed.
    if (plan.existing && !messages.askBeforeDestroying(OverwriteQuestion, QStringLiteral("Pytanie")))
        return std::nullopt;
    const store::OpenPeriod period = periodOf(plan.bounds);
    plan.reportPath = importReportPath(period);
    plan.errorPath = errorReportPath(period);
    // Short-circuit order: the error report path is offered to the guard only after the import
    // report path is approved. mayReplacePages is asked last and only when it is set, so an empty
    // function counts as consent.
    if (!guard.approve(plan.reportPath, output::FileKind::Pdf, messages)
        || !guard.approve(plan.errorPath, output::FileKind::Pdf, messages) || (mayReplacePages && !mayReplacePages()))
        return std::nullopt;
    // Another user may have imported or deleted the period while the questions waited.
    if (store::findPeriod(dm.KSU, plan.bounds.start.date(), plan.bounds.end.date()) != plan.existing) {
        messages.showWarning(QStringLiteral("Inny użytkownik zaimportował albo usunął ten okres w czasie, gdy "
                                            "odpowiadałeś na pytania. Zaimportuj dane ponownie."),
                             QStringLiteral("Błąd!"));
        return std::nullopt;
    }
    return plan;
}

void TellImportOutcome(const ImportResult &result, Messages &messages, ImportOutput &output,
                       reports::ReportSheet &errorReport)
{
    // The title lines are cleared whether or not the error report was shown, so each import starts
    // its error sheet without old titles.
    if (result.errorReportDue)
        output.showErrorReport(errorReport);
    errorReport.titleLines.clear();
    for (const QString &warning : result.warnings)
        messages.showWarning(warning, QStringLiteral("Błąd!"));
    // The same closing text is shown as information when the reports were saved and as a warning
    // otherwise.
    if (result.reportsSaved)
        messages.showInformation(result.closing, applicationTitle());
    else
        messages.showWarning(result.closing, applicationTitle());
}

} // namespace import

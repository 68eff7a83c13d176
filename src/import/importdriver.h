#pragma once

#include "common/outputfiles.h"
#include "store/openperiod.h"
#include "store/periods.h"

#include <functional>

class Messages;
namespace store {
class DataModule;
class PageModel;
}
namespace reports {
class ReportSheet;
}

namespace import {

class ImportOutput;

// What a finished import leaves for the window.
struct ImportResult
{
    store::OpenPeriod period;       // the imported period, open
    store::CapitalGroupList groups; // CapitalGroups of the new period
    int errorCount = 0;             // error rows of the loan statistics (label spr_imp)
    QString errorReportPath;        // where the error report was saved; empty when there was none or it failed
    bool reportsSaved = true;       // false: the data are imported, but a report file could not be saved
    // What the user is told once the import is committed and other users may
    // import again (TellImportOutcome): the error report when it has something
    // to say, the warnings of the steps, the closing message.
    bool errorReportDue = false;
    QStringList warnings;
    QString closing;
};

// What the questions before an import settled: the period, the one it replaces
// (if any), and where its reports go.
struct ImportPlan
{
    store::PeriodBounds bounds;
    std::optional<qint64> existing; // the stored period imported again
    QString reportPath;             // the import report's file
    QString errorPath;              // the error report's file, written when it has something to say
};

// "Zaimportuj dane", the part that talks to the user: checks Lokra's version and
// the chosen months, asks "Przykryc dany okres ?" for a stored period, lets the
// guard approve the report files and asks `mayReplacePages` once nothing else
// stands in the way (false ends the import as a refusal). Returns nothing when
// the import is refused; the refusal has been told.
std::optional<ImportPlan> prepareImport(store::DataModule &dm, Messages &messages, const output::OutputGuard &guard,
                                        const store::PeriodChoice &choice,
                                        const std::function<bool()> &mayReplacePages = {});

// Runs every import step of `plan`, asking nothing, and may run on a thread of
// its own (nothing else may use `dm` meanwhile). The whole import is one
// all-or-nothing unit of the reporting database: on any error it is rolled back
// and the error is thrown with a note that nothing was changed. The steps fill
// `pages`, a copy of the window's pages which the window takes only when the
// import succeeded; the sheets hold the import and error reports. Both report
// PDFs are written under temporary names while the database work goes on and
// take their places only after the commit.
ImportResult runImport(store::DataModule &dm, store::PageModel &pages, ImportOutput &output,
                       reports::ReportSheet &importReport, reports::ReportSheet &errorReport, const ImportPlan &plan);

// Shows what runImport left to tell, in its order: the error report, the steps'
// warnings, the closing message (a warning when a report file was not saved).
// Nothing of it waits for the user while the import holds the database.
void TellImportOutcome(const ImportResult &result, Messages &messages, ImportOutput &output,
                       reports::ReportSheet &errorReport);

// The import report's file: Eksport/IMP_<first day>_<last day>.pdf in the home folder.
QString importReportPath(const store::OpenPeriod &period);
// The error report's file: Eksport/ERR_<first day>_<last day>.pdf, saved when the report has something to say.
QString errorReportPath(const store::OpenPeriod &period);

} // namespace import

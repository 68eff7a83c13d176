#pragma once

#include "common/outputfiles.h"
#include "store/openperiod.h"
#include "store/periods.h"

#include <optional>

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
    // import again (the workflow's TellImportOutcome): the error report when it has something
    // to say, the warnings of the steps, the closing message.
    bool errorReportDue = false;
    QStringList warnings;
    QString closing;
};

// What the questions before an import settled (prepareImport, a workflow's): the
// period, the one it replaces (if any), and where its reports go.
struct ImportPlan
{
    store::PeriodBounds bounds;
    std::optional<qint64> existing; // the stored period imported again
    QString reportPath;             // the import report's file
    QString errorPath;              // the error report's file, written when it has something to say
};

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

// The period an import makes of the chosen months, open.
store::OpenPeriod periodOf(const store::PeriodBounds &bounds);

// The import report's file: Eksport/IMP_<first day>_<last day>.pdf in the home folder.
QString importReportPath(const store::OpenPeriod &period);
// The error report's file: Eksport/ERR_<first day>_<last day>.pdf, saved when the report has something to say.
QString errorReportPath(const store::OpenPeriod &period);

} // namespace import

#pragma once

#include "store/figurecontracts.h"
#include "store/openperiod.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace store {
class PageModel;
}
namespace reports {
class ReportSheet;
}

namespace import {

// What an import tells the window while it runs, and shows it after.
class ImportOutput
{
public:
    virtual ~ImportOutput() = default;
    // The progress bar Postep, 0 to 100. Called on the import's thread.
    virtual void setProgress(int percent) = 0;
    // Called on the import's thread for every contract the import reads from
    // Lokra or lists in its report: where a test steps into a running import.
    virtual void contractRead() {}
    // Shows the error report (the window: a modal preview; the command line: a
    // PDF). Called once the import has ended, on the thread that started it.
    virtual void showErrorReport(const reports::ReportSheet &errorReport) = 0;
};

// Everything the import steps read and write. The period values are those of the
// period being imported; the window's open period changes only when the import
// has succeeded. The steps run on a thread of their own and ask the user nothing:
// what they have to say is collected here and told once the import has ended.
struct ImportContext
{
    db::Connection &ksu;
    db::Connection &lokra;
    store::PageModel &model;
    ImportOutput &output;
    reports::ReportSheet &importReport; // Memakt / Grid_akt
    reports::ReportSheet &errorReport;  // Memr / Grid_rap
    store::OpenPeriod period{};         // CurrentPeriodId and the period bounds and texts
    QString PreviousPeriodId{};         // the source of every carry-over
    int ImportReportRow = 0;            // first free row of the import report table
    int errorCount = 0;                 // the error rows of the loan statistics (label spr_imp)
    QStringList fundNotes{};            // lines on the fund's own data for the error report
    QStringList closingNotes{};         // lines the closing message adds
    store::FigureContracts contracts{}; // the contracts behind each figure, kept with the period
    bool errorReportDue = false;        // the error report has something to say: it is saved with the import
    QStringList warnings{};             // warnings of the steps, shown once the import is committed
};

} // namespace import

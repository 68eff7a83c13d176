#pragma once

#include "common/outputfiles.h"
#include "import/importdriver.h"
#include "store/periods.h"

#include <functional>
#include <optional>

class Messages;
namespace store {
class DataModule;
}
namespace reports {
class ReportSheet;
}

// What "Zaimportuj dane" tells the user before and after the import's steps,
// which run asking nothing (import::runImport).
namespace import {

class ImportOutput;

// The part before the steps: checks Lokra's version and the chosen months, asks
// "Przykryc dany okres ?" for a stored period, lets the guard approve the report
// files and asks `mayReplacePages` once nothing else stands in the way (false ends
// the import as a refusal). Returns nothing when the import is refused; the
// refusal has been told.
std::optional<ImportPlan> prepareImport(store::DataModule &dm, Messages &messages, const output::OutputGuard &guard,
                                        const store::PeriodChoice &choice,
                                        const std::function<bool()> &mayReplacePages = {});

// Shows what runImport left to tell, in its order: the error report, the steps'
// warnings, the closing message (a warning when a report file was not saved).
// Nothing of it waits for the user while the import holds the database.
void TellImportOutcome(const ImportResult &result, Messages &messages, ImportOutput &output,
                       reports::ReportSheet &errorReport);

} // namespace import

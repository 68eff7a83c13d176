#include "importdriver.h"

#include "activelost.h"
#include "common/apppaths.h"
#include "common/failures.h"
#include "common/fileerror.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "importcontext.h"
#include "institutionrules.h"
#include "loanqueries.h"
#include "loanstatistics.h"
#include "reports/reportrenderer.h"
#include "reports/reportsheet.h"
#include "store/carryover.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "store/periodstore.h"
#include "store/sharedaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <future>

namespace import {

namespace {

// The contracts behind each figure go with the period, named by their clients.
void KeepFigureContracts(ImportContext &ctx)
{
    QHash<QString, QString> clients;
    db::Query query(ctx.lokra, QString::fromLatin1(ContractClients));
    query.execute();
    while (query.next()) {
        ctx.output.contractRead();
        clients.insert(query.value(0).toString(), query.value(1).toString());
    }
    for (store::FigureContract &f : ctx.contracts.figures)
        f.client = clients.value(f.contract);
    for (store::UnclassifiedContract &u : ctx.contracts.unclassified)
        u.client = clients.value(u.contract);
    store::StoreFigureContracts(ctx.ksu, ctx.period.id(), ctx.contracts);
}

// The report files' messages name the files the user knows, not their temporary names.
QString namedAsFinal(QString message, const QString &staged, const QString &final)
{
    if (!staged.isEmpty())
        message.replace(QDir::toNativeSeparators(staged), QDir::toNativeSeparators(final));
    return message;
}

// The import and error reports are laid out and written on a thread of their
// own, under temporary names beside their final files, while the database work
// that does not need them goes on; they take their places after the commit. A
// report that cannot be written does not stop the import: its data are imported
// all the same, and the failure is told under the file's own name.
class ReportWriting
{
public:
    explicit ReportWriting(const ImportPlan &plan) : m_plan(plan)
    {
        // No other import runs now (the lock): what staged files are there were
        // left by a killed one.
        output::StagedFiles::removeLeftovers(QFileInfo(plan.reportPath).absolutePath());
    }
    ReportWriting(const ReportWriting &) = delete;
    ReportWriting &operator=(const ReportWriting &) = delete;
    ~ReportWriting()
    {
        if (m_writing.valid())
            m_writing.wait();
    }

    // The sheets are complete: the steps after this one write neither.
    void start(const ImportContext &ctx)
    {
        QList<Report> sheets{{&ctx.importReport, reports::SheetKind::ImportReport, m_plan.reportPath, {}, false, {}}};
        if (ctx.errorReportDue)
            sheets.append({&ctx.errorReport, reports::SheetKind::ErrorReport, m_plan.errorPath, {}, false, {}});
        for (Report &r : sheets) {
            try {
                r.staged = m_files.stage(r.final);
            } catch (const FileError &e) {
                m_failures << e.message();
            }
        }
        m_writing = std::async(std::launch::async, [sheets]() mutable {
            for (Report &r : sheets) {
                if (r.staged.isEmpty())
                    continue;
                try {
                    reports::writeSheetPdf(*r.sheet, r.kind, r.staged);
                    r.written = true;
                } catch (const FileError &e) {
                    r.failure = namedAsFinal(e.message(), r.staged, r.final);
                }
            }
            return sheets;
        });
    }

    // Once the import is committed: waits for the files and puts those written
    // in place. Returns why a report could not be saved, empty when both were.
    QStringList finish(ImportResult &result)
    {
        bool errorReportWritten = false;
        if (m_writing.valid()) {
            for (const Report &r : m_writing.get()) {
                if (!r.failure.isEmpty())
                    m_failures << r.failure;
                errorReportWritten |= r.written && r.kind == reports::SheetKind::ErrorReport;
            }
        }
        try {
            m_files.commit();
            if (errorReportWritten)
                result.errorReportPath = m_plan.errorPath;
        } catch (const FileError &e) {
            m_failures << e.message();
        }
        return m_failures;
    }

private:
    struct Report
    {
        const reports::ReportSheet *sheet;
        reports::SheetKind kind;
        QString final;
        QString staged;
        bool written = false;
        QString failure; // why it was not written
    };

    const ImportPlan &m_plan;
    output::StagedFiles m_files;
    QStringList m_failures;
    std::future<QList<Report>> m_writing;
};

// A new period: its key is the last one plus 1, and it takes the rules, the
// institution data and the loan capital over from the period before it.
void importNew(ImportContext &ctx, ReportWriting &writing, ImportResult &result)
{
    const qint64 source = store::carryOverSource(ctx.ksu, ctx.period.PeriodStart.date());
    ctx.PreviousPeriodId = QString::number(source);
    ctx.period.CurrentPeriodId =
        QString::number(store::InsertPeriod(ctx.ksu, ctx.period.PeriodStart.date(), ctx.period.PeriodEnd.date()));
    result.groups = store::LoadCapitalGroups(ctx.ksu, ctx.model);
    ImportManagementRules(ctx);
    ImportActiveLostLoans(ctx);
    ImportInstitutionData(ctx);
    ImportLoanStatistics(ctx);
    writing.start(ctx);
    KeepFigureContracts(ctx);
    ctx.output.setProgress(75);
    store::CopyCapitalComponents(ctx.ksu, source, ctx.period);
    store::CopyCapitalSources(ctx.ksu, source, ctx.period, ctx.model);
    ctx.output.setProgress(80);
}

// A period imported before, imported again after corrections in Lokra: only
// what the import computes from Lokra is replaced. The period keeps its key,
// its rules, its loan capital and the institution data the user edited.
void importAgain(ImportContext &ctx, qint64 id, ReportWriting &writing, ImportResult &result)
{
    ctx.period.CurrentPeriodId = QString::number(id);
    ctx.PreviousPeriodId = QString::number(store::carryOverSource(ctx.ksu, ctx.period.PeriodStart.date(), id));
    store::DeleteImportedFigures(ctx.ksu, ctx.period);
    store::MarkPeriodImported(ctx.ksu, id);
    result.groups = store::LoadCapitalGroups(ctx.ksu, ctx.model);
    // A period stored without its rules (left by an older version) takes them over
    // as a new one would.
    if (store::HasManagementRules(ctx.ksu, ctx.period)) {
        store::LoadManagementRules(ctx.ksu, ctx.period, ctx.model);
        ctx.output.setProgress(10);
    } else {
        ImportManagementRules(ctx);
    }
    ImportInstitutionData(ctx);
    ImportActiveLostLoans(ctx);
    ImportLoanStatistics(ctx);
    writing.start(ctx);
    KeepFigureContracts(ctx);
    ctx.output.setProgress(75);
    if (!store::HasCapitalChange(ctx.ksu, ctx.period))
        store::CreateCapitalChangeRow(ctx.ksu, ctx.period, ctx.model);
    store::LoadCapitalChange(ctx.ksu, ctx.period, ctx.model);
    store::RefreshCapitalSources(ctx.ksu, ctx.period, ctx.model);
    ctx.output.setProgress(80);
}

QString closingMessage(bool overwrite, int errorCount)
{
    if (overwrite) {
        return errorCount > 0 ? QStringLiteral("Dane przykryte...ale wystąpiły błędy\rPlik z importem zapisany w ")
                              : QStringLiteral("Dane przyryte pomyślnie\rPlik z importem zapisany w ");
    }
    return errorCount > 0 ? QStringLiteral("Dane zaimportowane...ale wystąpiły błędy\rPlik z importem zapisany w ")
                          : QStringLiteral("Dane zaimportowane pomyślnie\rPlik z importem zapisany w ");
}

} // namespace

store::OpenPeriod periodOf(const store::PeriodBounds &bounds)
{
    store::OpenPeriod period;
    period.isOpen = true;
    period.PeriodStart = bounds.start;
    period.PeriodEnd = bounds.end;
    period.PeriodStartText = store::FormatDateYMD(bounds.start.date());
    period.PeriodEndText = store::FormatDateYMD(bounds.end.date());
    return period;
}

QString importReportPath(const store::OpenPeriod &period)
{
    return AppPaths::file(QStringLiteral("Eksport/IMP_%1_%2.pdf").arg(period.PeriodStartText, period.PeriodEndText));
}

QString errorReportPath(const store::OpenPeriod &period)
{
    return AppPaths::file(QStringLiteral("Eksport/ERR_%1_%2.pdf").arg(period.PeriodStartText, period.PeriodEndText));
}

ImportResult runImport(store::DataModule &dm, store::PageModel &pages, ImportOutput &output,
                       reports::ReportSheet &importReport, reports::ReportSheet &errorReport, const ImportPlan &plan)
{
    output.setProgress(0);
    importReport.titleLines.clear();
    errorReport.titleLines.clear();
    ImportContext ctx{.ksu = dm.KSU,
                      .lokra = dm.LOKRA,
                      .model = pages,
                      .output = output,
                      .importReport = importReport,
                      .errorReport = errorReport,
                      .period = periodOf(plan.bounds)};
    ImportResult result;
    ReportWriting writing(plan);
    try {
        db::AtomicWork work(dm.KSU);
        if (plan.existing)
            importAgain(ctx, *plan.existing, writing, result);
        else
            importNew(ctx, writing, result);
        // The import changes the period: a save of it opened before is told.
        ctx.period.stamp = store::BumpPeriodStamp(dm.KSU, ctx.period, -1);
        work.commit();
    } catch (const std::exception &e) {
        throw db::Error(explainFailure(e).text(QStringLiteral("Import przerwany: "),
                                               QStringLiteral("Baza danych programu Tervala pozostała bez zmian.")));
    }

    // The period is imported: from here on a report that cannot be saved is told,
    // and the data stay.
    const QStringList filesNotSaved = writing.finish(result);
    QString closing;
    if (filesNotSaved.isEmpty()) {
        closing = closingMessage(plan.existing.has_value(), ctx.errorCount) + QDir::toNativeSeparators(plan.reportPath);
        if (!result.errorReportPath.isEmpty())
            closing += QStringLiteral("\rRaport błędów zapisany w ") + QDir::toNativeSeparators(plan.errorPath);
    } else {
        closing = QStringLiteral("Dane zostały zaimportowane, ale nie zapisano raportu:\r") + filesNotSaved.join(u'\r');
    }
    for (const QString &note : std::as_const(ctx.closingNotes))
        closing += u'\r' + note;
    result.closing = closing;
    result.errorReportDue = ctx.errorReportDue;
    result.warnings = ctx.warnings;
    result.reportsSaved = filesNotSaved.isEmpty();
    output.setProgress(100);
    importReport.titleLines.clear();
    result.period = ctx.period;
    result.errorCount = ctx.errorCount;
    return result;
}

} // namespace import

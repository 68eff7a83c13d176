/*
 * Shows a report sheet in Qt's print preview, with reports::SheetPages laying it out as pages, and
 * lets the user print it or write it to PDF. The preview asks for painting through paintRequested,
 * which goes to print and then printSheet. The toolbar's extra action goes through askAndExport to
 * exportTo, where the output guard must approve the path before writePdf runs. Exceptions from
 * either route are caught and shown through Messages, so they never leave the dialog.
 */
#include "reportpreview.h"

#include "common/fileerror.h"
#include "common/messages.h"
#include "filedialogs.h"

#include <QAction>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>

namespace {

// Prints the pages on a printer, honouring the page range chosen in its print
// dialog. Throws db::Error when the printer cannot be started.
void printSheet(const reports::SheetPages &pages, QPrinter &printer)
{
    // Page numbers are 1-based. A range is used only when the dialog chose PageRange with a
    // positive start. On a 5-page sheet, pages 3–0 give 3..5, and 2–9 give 2..5.
    int first = 1;
    int last = pages.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw FileError(QStringLiteral("Nie można rozpocząć drukowania raportu."));
    // A start past the end, such as 7–9 on 5 pages, leaves first > last. The painter still begins
    // and ends, but no page is painted.
    if (first <= last)
        reports::paintPages(pages, painter, printer, first, last);
    painter.end();
}

} // namespace

ReportPreview::ReportPreview(const reports::ReportSheet &sheet, reports::SheetKind kind, Messages &messages,
                             output::OutputGuard guard, QWidget *parent, const QList<reports::ExtraPage> &extraPages)
    : QPrintPreviewDialog(parent), m_pages(std::make_unique<reports::SheetPages>(sheet, kind)), m_messages(messages),
      m_guard(std::move(guard))
{
    // Extra pages follow the sheet's table pages, so both printing and the PDF include them.
    m_pages->appendPages(extraPages);
    // Error reports get their own base name for the proposed PDF file. showModal may replace it
    // through setProposedName.
    m_proposedName = filedialogs::proposedName(kind == reports::SheetKind::ErrorReport ? QStringLiteral("Raport_bledow")
                                                                                       : QStringLiteral("Raport"),
                                               QStringLiteral(".pdf"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    printer()->setPageLayout(reports::sheetPageLayout());
    printer()->setDocName(m_pages->title());
    // paintRequested is emitted both for the on-screen preview and for the real printer, so one
    // slot serves both.
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::print);

    m_export = new QAction(QStringLiteral("Zapisz jako PDF"), this);
    m_export->setToolTip(QStringLiteral("Zapisz raport do pliku PDF"));
    connect(m_export, &QAction::triggered, this, &ReportPreview::askAndExport);
    // The action goes on the preview's own toolbar when one is found. Otherwise it is only added
    // to the dialog, where exportAction() still reaches it.
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_export);
    } else {
        addAction(m_export);
    }
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showModal(const reports::ReportSheet &sheet, reports::SheetKind kind, Messages &messages,
                              const output::OutputGuard &guard, QWidget *parent,
                              const QList<reports::ExtraPage> &extraPages, const QString &proposedName)
{
    ReportPreview preview(sheet, kind, messages, guard, parent, extraPages);
    if (!proposedName.isEmpty())
        preview.setProposedName(proposedName);
    // A landscape page needs room: the preview opens as large as the window.
    preview.resize(parent ? parent->size() : QSize(1200, 800));
    // exec blocks until the preview is closed. The preview lives on the stack and is destroyed on
    // return.
    preview.exec();
}

void ReportPreview::print(QPrinter *printer)
{
    try {
        printSheet(*m_pages, *printer);
    } catch (const std::exception &error) {
        showFailure(m_messages, error);
    }
}

void ReportPreview::askAndExport()
{
    const QString path =
        filedialogs::askSaveFile(this, QStringLiteral("Zapisz jako PDF"), QStringLiteral("Pliki PDF (*.pdf)"),
                                 QStringLiteral(".pdf"), m_proposedName);
    // An empty path means the user cancelled the file dialog, and nothing is written.
    if (!path.isEmpty())
        exportTo(path);
}

bool ReportPreview::exportTo(const QString &path)
{
    try {
        // The guard gets m_messages, so a refusal is reported there and this returns false without
        // writing.
        if (!m_guard.approve(path, output::FileKind::Pdf, m_messages))
            return false;
        reports::writePdf(*m_pages, path);
        return true;
    } catch (const std::exception &error) {
        showFailure(m_messages, error);
        return false;
    }
}

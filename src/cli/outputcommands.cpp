/*
 * Implements the commands that write the XML report and the printed PDF summary, and the command
 * that checks an XML file against the schema. runXml and runSummary remove --force and check the
 * argument count. They then open the period through withOpenedPeriod, set the workflow's replace
 * mode, ask the output guard to approve the target file, run checkedForOutput and write, and &&
 * stops at the first step that fails. runValidateXml reads a file and prints whether
 * validateReportXml found schema errors, with each error line prefixed by the file name.
 */
#include "outputcommands.h"

#include "checkcommand.h"
#include "commandsupport.h"
#include "common/failures.h"
#include "common/messages.h"
#include "reports/xmlreport.h"
#include "reports/xmlschema.h"
#include "store/datamodule.h"
#include "workflow/periodworkflow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using command::print;
using command::usageError;
using command::withOpenedPeriod;

int runXml(QStringList args, Messages &messages)
{
    // removeAll drops every --force wherever it stands, so the count check below sees only the
    // period arguments.
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.size() != 4)
        return usageError(QStringLiteral("xml wymaga czterech argumentów: MC RRRR MC RRRR [--force]."));
    return withOpenedPeriod(args, messages, [&](store::DataModule &, PeriodWorkflow &workflow, store::PageModel &) {
        workflow.setReplaceFiles(force ? output::Replace::Force : output::Replace::Refuse);
        // The file's place first (a refusal there needs no check), then the data.
        return workflow.outputGuard().approve(reports::xmlReportPath(), output::FileKind::Xml, messages)
               && checkedForOutput(workflow, force) && workflow.writeXml();
    });
}

int runSummary(QStringList args, Messages &messages)
{
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.size() != 5 || args[4].trimmed().isEmpty())
        return usageError(QStringLiteral("summary wymaga pięciu argumentów: MC RRRR MC RRRR PLIK.pdf [--force]."));
    // Made absolute before the period is opened, so a relative name is resolved against the
    // current directory at the time of the call.
    const QString path = QFileInfo(args[4]).absoluteFilePath();
    return withOpenedPeriod(args, messages, [&](store::DataModule &, PeriodWorkflow &workflow, store::PageModel &) {
        workflow.setReplaceFiles(force ? output::Replace::Force : output::Replace::Refuse);
        return workflow.outputGuard().approve(path, output::FileKind::Pdf, messages)
               && checkedForOutput(workflow, force) && workflow.writePrintedSummary(path);
    });
}

int runValidateXml(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("validate-xml wymaga jednej ścieżki pliku XML."));
    const QString shown = QDir::toNativeSeparators(args.first());
    QFile file(args.first());
    // A folder is rejected before reading, and explainFileFailure then reports it as a folder
    // rather than as a read error.
    if (QFileInfo(args.first()).isDir() || !file.open(QIODevice::ReadOnly))
        return usageError(explainFileFailure(args.first(), file, FileAccess::Read)
                              .text(QStringLiteral("Nie można odczytać pliku %1: ").arg(shown)));
    const QList<reports::SchemaError> errors = reports::validateReportXml(file.readAll());
    if (errors.isEmpty()) {
        print(shown + QStringLiteral(": zgodny ze schematem"));
        return 0;
    }
    print(shown + QStringLiteral(": niezgodny ze schematem"));
    for (const reports::SchemaError &e : errors) {
        // Each error's text is split on CR, so every one of its lines is printed with the
        // file-name prefix.
        for (const QString &line : e.text().split(u'\r'))
            print(shown + QStringLiteral(": ") + line);
    }
    // Status 1 means the file was read but does not match the schema; bad arguments or an
    // unreadable file return usageError's value instead.
    return 1;
}

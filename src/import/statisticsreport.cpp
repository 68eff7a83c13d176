/*
 * Writes the rows of a statistics report into ctx.importReport, one row at a time. Each row starts
 * at column 0 and advances ctx.ImportReportRow, and a blank row only advances that pointer. The
 * public writers emit section headings, tables of contract number and amount, per-sector rows, and
 * count-and-sum summaries. All of them share the row pointer, so the order of the calls is the
 * layout of the sheet.
 */
#include "statisticsreport.h"

#include "common/numberformat.h"
#include "importcontext.h"
#include "reports/reportsheet.h"

namespace import {

namespace {

// Writes one row from column 0 and moves the import report's row pointer on.
void writeRow(ImportContext &ctx, const QStringList &cells)
{
    int column = 0;
    // The value setCell returns becomes the column of the next cell, so cells are not forced into
    // consecutive columns.
    for (const QString &text : cells)
        column = ctx.importReport.setCell(column, ctx.ImportReportRow, text);
    ++ctx.ImportReportRow;
}

// Leaves the current row empty, as a gap between blocks.
void skipRow(ImportContext &ctx)
{
    ++ctx.ImportReportRow;
}

// Takes two rows: the count under its label, then "Suma pożyczek" with the money value.
void writeCountAndValue(ImportContext &ctx, const QString &countLabel, int count, db::Money value)
{
    writeRow(ctx, {countLabel, numbers::count(count)});
    writeRow(ctx, {QStringLiteral("Suma pożyczek"), numbers::money(value)});
}

} // namespace

void WriteTypeHeading(ImportContext &ctx)
{
    // Column 0 stays empty, so the heading sits in column 1 above the data columns.
    writeRow(ctx, {QString(), QStringLiteral("TYP PRZEDSIEBIORSTWA")});
}

void WritePurposeHeading(ImportContext &ctx)
{
    writeRow(ctx, {QString(), QStringLiteral("PRZEZNACZENIE")});
}

// Count and value come from the caller and are not derived from contracts. Two contracts take 7
// rows: name, header, 2 contracts, count, sum and a blank.
void WriteCategoryTable(ImportContext &ctx, const QString &name, const QList<ListedContract> &contracts, int count,
                        db::Money value)
{
    writeRow(ctx, {QString(), name});
    writeRow(ctx, {QStringLiteral("Nr umowy"), QStringLiteral("Kwota pożyczki")});
    for (const ListedContract &c : contracts)
        writeRow(ctx, {c.number, c.amount});
    writeCountAndValue(ctx, QStringLiteral("Ilosc"), count, value);
    skipRow(ctx);
}

void WriteSectionEnd(ImportContext &ctx)
{
    skipRow(ctx);
}

void WriteSectorHeading(ImportContext &ctx)
{
    writeRow(ctx, {QString(), QStringLiteral("DZIAŁANIE POŻYCZKOBIORCY")});
    writeRow(ctx, {QStringLiteral("Nr umowy"), QStringLiteral("Kwota pożyczki"), QStringLiteral("Podklasa")});
}

void WriteSectorContract(ImportContext &ctx, const ListedContract &contract, const QString &pkd)
{
    writeRow(ctx, {contract.number, contract.amount, pkd});
}

void WriteSectorSummary(ImportContext &ctx, const QString &label, int count, db::Money value)
{
    writeRow(ctx, {label});
    writeCountAndValue(ctx, QStringLiteral("Ilosc"), count, value);
    skipRow(ctx);
}

void WriteStatusHeading(ImportContext &ctx)
{
    writeRow(ctx, {QString(), QStringLiteral("STATUS, PŁEĆ,RODZAJ, MIEJSCE")});
    writeRow(ctx, {QStringLiteral("Numer umowy"), QStringLiteral("Kwota"), QStringLiteral("Data Działalności"),
                   QStringLiteral("Płeć"), QStringLiteral("Rodz. umowy"), QStringLiteral("Obszar")});
}

void WriteStatusContract(ImportContext &ctx, const QStringList &cells)
{
    writeRow(ctx, cells);
}

void WriteStatusSum(ImportContext &ctx, int count, db::Money value)
{
    // Here the blank row comes before the block, unlike the tables, which end with one.
    skipRow(ctx);
    writeRow(ctx, {QStringLiteral("SUMA")});
    writeCountAndValue(ctx, QStringLiteral("Ilość"), count, value);
}

} // namespace import

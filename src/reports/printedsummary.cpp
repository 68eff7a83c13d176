/*
 * Builds the printed summary sheet of an open period: the statistics breakdowns, active and lost
 * loans, rules, capital components, the capital change and the capital sources, each written at
 * fixed rows of one ReportSheet. Page fields are read from the PageModel through readingText, so
 * they look as the pages show them. Capital components and sources come from the database
 * connection. BuildPrintedSummary fills a fresh sheet, copies it into the caller's sheet only
 * after every read has succeeded, and returns the list that ComponentsLeftOut gives.
 */
#include "printedsummary.h"

#include "common/apptitle.h"
#include "common/numberformat.h"
#include "db/connection.h"
#include "db/value.h"
#include "reportsheet.h"
#include "store/fields.h"
#include "store/pagemodel.h"
#include "store/periodstore.h"
#include "store/statisticpairs.h"
#include "xmlreport.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace reports {

namespace {

using store::toQString;

// The rules in the summary's order; their labels are the rules' own (Rules).
constexpr std::array<std::string_view, 13> RuleOrder{
    "cb_fundusz", "jv_min_opr",  "cb_analiza", "jv_max",     "Okres_spl", "cb_syt",  "cb_pot",
    "cb_kwal",    "cb_wym_tech", "cb_wym_eko", "cb_wym_usl", "cb_et_zaw", "e_zinne",
};

// Statistics use five rows per breakdown starting at row 1, so eight breakdowns end by row 40.
// Active and lost loans start at 41, the rules at 50, and the 13 rules end at row 63, just before
// capital at 65.
constexpr int ActiveLostHeaderRow = 41;
constexpr int RulesHeaderRow = 50;
constexpr int CapitalHeadingRow = 65;
// Each breakdown has a heading, column labels, counts, values and a blank row.
constexpr int RowsPerBreakdown = 5;

QString moneyCell(const store::PageModel &model, const QString &control)
{
    return numbers::money(model.money(control));
}

// A stored amount; none is an empty cell.
QString amountCell(const std::optional<db::Money> &amount)
{
    return amount ? numbers::money(*amount) : QString();
}

// A field of the pages as a reader sees it: an empty field stays empty, numbers in
// the program's one number format with the field's unit.
QString readingText(const store::PageModel &model, const QString &control)
{
    QString text = model.text(control);
    // An empty field stays empty rather than printing as zero.
    if (text.isEmpty())
        return text;
    const store::FieldSpec &spec = model.spec(control);
    switch (spec.kind) {
    case store::FieldKind::Count:
        return numbers::count(model.integer(control));
    case store::FieldKind::Money:
        return numbers::money(model.money(control));
    case store::FieldKind::Decimal: {
        const QString number = numbers::decimal(model.number(control), 2);
        // A decimal field with a suffix prints it, trimmed, as its unit; one without a suffix
        // prints the bare number.
        return spec.suffix.empty() ? number : numbers::withUnit(number, toQString(spec.suffix).trimmed());
    }
    default:
        // Other kinds print the text the page itself shows.
        return model.shownText(control);
    }
}

// The second loss ratio (by value) is a percentage as well, though its page field has no suffix.
QString valueCell(const store::PageModel &model, const store::FieldSpec &field)
{
    const QString control = toQString(field.control);
    // Decimal value fields print as percents; every other kind prints as an amount.
    return field.kind == store::FieldKind::Decimal ? numbers::percent(model.number(control))
                                                   : moneyCell(model, control);
}

void writeStatistics(ReportSheet &sheet, const store::PageModel &model)
{
    sheet.setCell(0, 0, QStringLiteral("DANE ZBIORCZE"));
    for (int g = 0; g < int(store::StatisticGroups.size()); ++g) {
        // Breakdown g starts at row 1 + 5g: g = 2 puts its heading at 11, labels at 12, counts at
        // 13 and values at 14.
        const int top = 1 + RowsPerBreakdown * g;
        const store::StatisticGroup &group = store::StatisticGroups[g];
        sheet.setCell(0, top, toQString(group.summaryHeading));
        sheet.setCell(0, top + 2, QStringLiteral("Liczba poż."));
        sheet.setCell(0, top + 3, QStringLiteral("Wartość poż."));
        int column = 1;
        // Pairs are taken in StatisticPairs order and filtered to this breakdown, so member
        // columns start at 1 and the sum lands right after the last one.
        for (const store::StatisticPair &p : store::StatisticPairs) {
            if (p.group != g)
                continue;
            // A pair without a summary label aborts the whole summary with logic_error, before any
            // of it reaches the caller's sheet.
            if (p.summaryLabel.empty())
                throw std::logic_error("a breakdown of the summary lacks a column label");
            sheet.setCell(column, top + 1, toQString(p.summaryLabel));
            sheet.setCell(column, top + 2, readingText(model, toQString(p.countControl)));
            sheet.setCell(column, top + 3, moneyCell(model, toQString(p.valueControl)));
            ++column;
        }
        sheet.setCell(column, top + 1, QStringLiteral("Suma"));
        sheet.setCell(column, top + 2, readingText(model, toQString(group.countSum)));
        sheet.setCell(column, top + 3, moneyCell(model, toQString(group.valueSum)));
    }
}

void writeActiveLost(ReportSheet &sheet, const store::PageModel &model)
{
    // setCell returns the column for the next cell of the row, so cells are chained along it; the
    // \r breaks the heading into two printed lines.
    int c = sheet.setCell(0, ActiveLostHeaderRow, QStringLiteral("DANE DOTYCZĄCE POŻYCZEK\rAKTYWNYCH I STRACONYCH"));
    c = sheet.setCell(c, ActiveLostHeaderRow, QStringLiteral("ILOŚĆ"));
    sheet.setCell(c, ActiveLostHeaderRow, QStringLiteral("WARTOŚĆ"));
    int row = ActiveLostHeaderRow + 1;
    for (const store::ActiveLostRow &item : store::ActiveLostRows) {
        c = sheet.setCell(0, row, toQString(item.summaryLabel));
        c = sheet.setCell(c, row, readingText(model, toQString(item.count.control)));
        // The value column uses valueCell, so a ratio prints as a percent and everything else as
        // an amount.
        sheet.setCell(c, row, valueCell(model, item.value));
        ++row;
    }
}

void writeRules(ReportSheet &sheet, const store::PageModel &model)
{
    const int c = sheet.setCell(0, RulesHeaderRow, QStringLiteral("ZASADY GOSPODAROWANIA\rFUNDUSZEM POŻYCZKOWYM"));
    sheet.setCell(c, RulesHeaderRow, QStringLiteral("WARTOŚĆ"));
    int row = RulesHeaderRow + 1;
    // Rules print in RuleOrder's sequence, one per row; store::rule looks each one up by its
    // control name to get its label.
    for (std::string_view control : RuleOrder) {
        const store::RuleSpec &rule = store::rule(control);
        sheet.setCell(sheet.setCell(0, row, toQString(rule.summaryLabel)), row, readingText(model, toQString(control)));
        ++row;
    }
}

// The groups from row 66 on; returns the row pointer after the last component.
int writeCapitalComponents(ReportSheet &sheet, const QList<CapitalGroupComponents> &groups)
{
    sheet.setCell(0, CapitalHeadingRow, QStringLiteral("KAPITAŁ POŻYCZKOWY"));
    int r = CapitalHeadingRow + 1;
    for (const CapitalGroupComponents &group : groups) {
        // r is raised before each group's name, so row 66 stays blank and each new group name
        // comes right after the rows of the previous group.
        ++r;
        sheet.setCell(0, r, group.group.Nazwa);
        ++r;
        int c = sheet.setCell(1, r, QStringLiteral("Składnik"));
        c = sheet.setCell(c, r, QStringLiteral("Wartość"));
        sheet.setCell(c, r, QStringLiteral("Szczegóły"));
        ++r;
        for (const CapitalComponent &component : group.components) {
            // Only the three kinds of component a group can hold are listed.
            if (component.RODZAJ < 1 || component.RODZAJ > 3)
                continue;
            c = sheet.setCell(1, r, component.SKLADNIK);
            c = sheet.setCell(c, r, amountCell(component.WARTOSC));
            sheet.setCell(c, r, component.SZCZEGOLY);
            ++r;
        }
    }
    // The returned row is one past the last row written; with no groups it is 66.
    return r;
}

void writeCapitalChangeAndSources(ReportSheet &sheet, int r, db::Connection &ksu, const store::OpenPeriod &period,
                                  const store::PageModel &model)
{
    // The change block starts two rows below the components: its heading at r + 2, captions at r +
    // 3, then the amount in reading form and the reason as typed at r + 4.
    sheet.setCell(0, r + 2, QStringLiteral("DANE DOT. KAP."));
    sheet.setCell(sheet.setCell(0, r + 3, QStringLiteral("Przyrost(+)\rSpadek(-)")), r + 3,
                  QStringLiteral("Przyczyna"));
    sheet.setCell(sheet.setCell(0, r + 4, readingText(model, QStringLiteral("Prz_kw"))), r + 4,
                  model.text(QStringLiteral("Przyr_spad")));

    sheet.setCell(0, r + 6, QStringLiteral("ŹRÓDŁA KAP."));
    sheet.setCell(sheet.setCell(1, r + 7, QStringLiteral("Nazwa")), r + 7, QStringLiteral("Kwota"));
    int row = r + 8;
    // There is one row per source from r + 8, in the order LoadCapitalSources returns them.
    for (const store::CapitalSource &source : store::LoadCapitalSources(ksu, period.id())) {
        sheet.setCell(sheet.setCell(1, row, source.nazwa), row, amountCell(source.kwota));
        ++row;
    }
}

} // namespace

QStringList BuildPrintedSummary(ReportSheet &sheet, db::Connection &ksu, const store::OpenPeriod &period,
                                const store::CapitalGroupList &groups, const store::PageModel &model,
                                const QDateTime &now)
{
    // Filled aside: a database error leaves the sheet as it was.
    ReportSheet summary;
    summary.ClearGrid();
    // The title gives the period's own start and end texts, the creation time and the application
    // title.
    summary.titleLines << QStringLiteral("Dane sprawozdania za okres '") + period.PeriodStartText
                              + QStringLiteral("' do '") + period.PeriodEndText + u'\''
                       << QStringLiteral("Data utworzenia: ") + db::shortDateText(now.date()) + u' '
                              + db::longTimeText(now.time())
                       << QStringLiteral("Wersja programu: ") + applicationTitle();
    writeStatistics(summary, model);
    writeActiveLost(summary, model);
    writeRules(summary, model);
    // Components are read once and serve both the sheet and the check for what was left out.
    const QList<CapitalGroupComponents> components = ReadCapitalComponents(ksu, period, groups);
    const int r = writeCapitalComponents(summary, components);
    writeCapitalChangeAndSources(summary, r, ksu, period, model);
    QStringList leftOut = ComponentsLeftOut(ksu, period.id(), components);
    // The copy comes after ComponentsLeftOut, the last database call, so a failure in any read
    // leaves the caller's sheet unchanged.
    sheet = summary;
    return leftOut;
}

} // namespace reports

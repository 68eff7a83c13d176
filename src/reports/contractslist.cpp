/*
 * Turns lists of contracts into ContractsList tables in which each row holds three parallel forms:
 * text shown on screen and in print, text written to CSV, and typed sort keys. figureContractsList
 * and unclassifiedContractsList build the lists. csvRows and sheet export the rows in a given
 * order, or in stored order when that order is empty. ContractsTable serves the same list to Qt
 * views, giving the shown text for display and the keys under SortRole.
 */
#include "contractslist.h"

#include "common/numberformat.h"

#include <numeric>

namespace reports {

namespace {

// An empty order means the rows as stored: for three rows it yields 0, 1, 2. A non-empty order is
// returned as is, so its indices must lie within the rows.
QList<int> allRowsOr(const QList<int> &order, qsizetype count)
{
    if (!order.isEmpty())
        return order;
    QList<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

// Contract numbers are whole numbers in Lokra: they sort as numbers, others after them as text.
QVariant contractKey(const QString &contract)
{
    // A contract of "0042" keys as the number 42; text that does not parse wholly as a 64-bit
    // integer, such as "A-7", keeps its text as the key.
    bool ok = false;
    const qint64 n = contract.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(contract);
}

QString shownAmount(db::Money amount)
{
    return numbers::money(amount);
}

QString writtenAmount(db::Money amount)
{
    // The CSV form is db::Money's own two-decimal text with a comma separator, not the reading
    // format that numbers::money gives.
    return amount.format(2, u',');
}

} // namespace

QList<QStringList> ContractsList::csvRows(const QList<int> &order) const
{
    // The file header comes first, then one written row for each index of the order.
    QList<QStringList> lines{fileHeader};
    for (int r : allRowsOr(order, rows.size()))
        lines << rows.at(r).written;
    return lines;
}

ReportSheet ContractsList::sheet(const QStringList &title, const QList<int> &order) const
{
    ReportSheet sheet;
    sheet.titleLines = title;
    sheet.list.emplace();
    // Every column not listed as a number column becomes a text column of the sheet's list layout.
    for (int c = 0; c < captions.size(); ++c) {
        if (!numberColumns.contains(c))
            sheet.list->textColumns << c;
    }
    for (int c = 0; c < captions.size(); ++c)
        sheet.setCell(c, 0, captions.at(c));
    int line = 1;
    for (int r : allRowsOr(order, rows.size())) {
        for (int c = 0; c < captions.size(); ++c)
            sheet.setCell(c, line, rows.at(r).shown.at(c));
        ++line;
    }
    return sheet;
}

ContractsList figureContractsList(const QList<store::FigureContract> &contracts)
{
    ContractsList list{
        {QStringLiteral("Umowa"), QStringLiteral("Klient"), QStringLiteral("Liczona"), QStringLiteral("Kwota")},
        {QStringLiteral("umowa"), QStringLiteral("klient"), QStringLiteral("liczona"), QStringLiteral("kwota")},
        {3},
        {}};
    list.rows.reserve(contracts.size());
    for (const store::FigureContract &c : contracts) {
        // Each contract is stored three ways: shown with Tak/Nie for the counted flag, written
        // with 1/0, and as keys in which the flag stays a bool and the amount its raw units, so
        // amounts sort as numbers rather than as text.
        list.rows.append(
            {{c.contract, c.client, c.counted ? QStringLiteral("Tak") : QStringLiteral("Nie"), shownAmount(c.amount)},
             {c.contract, c.client, c.counted ? QStringLiteral("1") : QStringLiteral("0"), writtenAmount(c.amount)},
             {contractKey(c.contract), c.client, c.counted, c.amount.units()}});
    }
    return list;
}

ContractsList unclassifiedContractsList(const QList<store::UnclassifiedContract> &contracts)
{
    ContractsList list{
        {QStringLiteral("Umowa"), QStringLiteral("Klient"), QStringLiteral("Kwota"), QStringLiteral("Komunikat")},
        {QStringLiteral("umowa"), QStringLiteral("klient"), QStringLiteral("kwota"), QStringLiteral("komunikat")},
        {2},
        {}};
    list.rows.reserve(contracts.size());
    for (const store::UnclassifiedContract &c : contracts) {
        list.rows.append({{c.contract, c.client, shownAmount(c.amount), c.message},
                          {c.contract, c.client, writtenAmount(c.amount), c.message},
                          {contractKey(c.contract), c.client, c.amount.units(), c.message}});
    }
    return list;
}

ContractTotals totalsOf(const QList<store::FigureContract> &contracts)
{
    ContractTotals totals;
    for (const store::FigureContract &c : contracts) {
        // Only counted contracts raise the count, but every contract's amount adds to the value:
        // contracts of 100 and 50 with only one counted give count 1 and value 150.
        totals.count += c.counted ? 1 : 0;
        totals.value += c.amount;
    }
    return totals;
}

ContractsTable::ContractsTable(ContractsList list, QObject *parent)
    : QAbstractTableModel(parent), m_list(std::move(list))
{
}

int ContractsTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : int(m_list.rows.size());
}

int ContractsTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.captions.size());
}

QVariant ContractsTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ContractsList::Row &row = m_list.rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.shown.at(index.column());
    // Under this role a sort proxy compares the typed keys, so contract 10 sorts after 9 rather
    // than before it as text would.
    case SortRole:
        return row.sortKeys.at(index.column());
    case Qt::TextAlignmentRole:
        // Amounts and other number columns are right-aligned; everything else is left-aligned.
        return m_list.numberColumns.contains(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ContractsTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal captions come from the list, with an empty caption for an unknown section; other
    // requests go to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_list.captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace reports

/*
 * Builds the list of figures whose contracts are kept from the catalogue's pairs, and writes and
 * reads each period's contract lists as CSV text in LISTY_UMOW. figures() is built on first use,
 * and the lookups and StoreFigureContracts all walk it. Rows are stored under each figure's count
 * column and found again from either column of the pair. StoreFigureContracts deletes the period's
 * rows before inserting one per figure and one per breakdown. The loaders parse a row back through
 * storedLines, which checks the header and the field counts, and storedAmount; both throw
 * db::Error on damaged text.
 */
#include "figurecontracts.h"

#include "common/csv.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "figurecatalogue.h"
#include "pagemodel.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace store {

namespace {

// Contract numbers are whole numbers in Lokra: sorted as numbers, a text that is
// none after them.
template <typename Row>
void sortByContract(QList<Row> &rows)
{
    // A row's sort key: whether its contract fails to parse as a whole number, that number (0 for
    // text), and the row's original index so the row can be moved once the keys are sorted.
    struct Key
    {
        bool text;
        qint64 number;
        qsizetype row;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        bool ok = false;
        const qint64 n = rows[i].contract.toLongLong(&ok);
        // !ok puts text after numbers because false sorts before true. For example "12", "3", "A7"
        // give {false,12,0}, {false,3,1}, {true,0,2}, so the order becomes "3", "12", "A7".
        keys.push_back({!ok, ok ? n : 0, i});
    }
    // For two equal numbers such as "7" and "007" this returns false, so stable_sort keeps their
    // input order. Two texts are ordered by QString comparison.
    std::stable_sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        if (a.text != b.text || a.number != b.number)
            return std::tie(a.text, a.number) < std::tie(b.text, b.number);
        return a.text && rows[a.row].contract < rows[b.row].contract;
    });
    // Rows are moved in key order into a new list. `rows` holds moved-from entries until it is
    // reassigned.
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (const Key &k : keys)
        sorted.append(std::move(rows[k.row]));
    rows = std::move(sorted);
}

} // namespace

const QList<Figure> &figures()
{
    // The lambda runs once, on the first call; a function-local static is initialised once even
    // with concurrent callers. Pairs whose hasContracts() is false are left out.
    static const QList<Figure> all = [] {
        QList<Figure> list;
        for (const FigurePair &p : FigurePairs) {
            if (!p.hasContracts())
                continue;
            // A breakdown pair is captioned "heading: caption", any other pair "number caption".
            // at() throws std::out_of_range for a breakdown index outside StatisticGroups.
            const QString caption = p.breakdown >= 0 ? toQString(StatisticGroups.at(std::size_t(p.breakdown)).heading)
                                                           + QStringLiteral(": ") + toQString(p.caption)
                                                     : toQString(p.number) + u' ' + toQString(p.caption);
            list.append({toQString(p.count.column), toQString(p.value.column), toQString(p.count.control),
                         toQString(p.value.control), caption, p.breakdown});
        }
        return list;
    }();
    return all;
}

const Figure *figureOfColumn(const QString &column)
{
    // The argument is trimmed and upper-cased, but the stored names are compared exactly, so "
    // mikro_ls " matches only a column stored as "MIKRO_LS".
    const QString wanted = column.trimmed().toUpper();
    for (const Figure &f : figures()) {
        if (f.countColumn == wanted || f.valueColumn == wanted)
            return &f;
    }
    return nullptr;
}

const Figure *figureOfControl(const QString &control)
{
    // Unlike figureOfColumn, the control name is compared exactly: case-sensitive and without
    // trimming.
    for (const Figure &f : figures()) {
        if (f.countControl == control || f.valueControl == control)
            return &f;
    }
    return nullptr;
}

QStringList figureColumns()
{
    QStringList names;
    // Two names per figure, the count column before the value column.
    for (const Figure &f : figures())
        names << f.countColumn << f.valueColumn;
    return names;
}

namespace {

// Each list is kept as the text of a CSV file, a header line and one line per
// contract in ascending contract number, amounts exact to the ten-thousandth.
const QStringList FigureHeader{QStringLiteral("umowa"), QStringLiteral("klient"), QStringLiteral("liczona"),
                               QStringLiteral("kwota")};
const QStringList UnclassifiedHeader{QStringLiteral("umowa"), QStringLiteral("klient"), QStringLiteral("kwota"),
                                     QStringLiteral("komunikat")};

QString exactAmount(db::Money amount)
{
    return amount.format(db::Money::Decimals, u',');
}

// Takes the rows by value because they are sorted in place. `counted` is written as "1" or "0".
QString figureList(QList<FigureContract> rows)
{
    sortByContract(rows);
    QList<QStringList> lines{FigureHeader};
    lines.reserve(rows.size() + 1);
    for (const FigureContract &r : std::as_const(rows))
        lines.append(
            {r.contract, r.client, r.counted ? QStringLiteral("1") : QStringLiteral("0"), exactAmount(r.amount)});
    return csv::lines(lines);
}

QString unclassifiedList(QList<UnclassifiedContract> rows)
{
    sortByContract(rows);
    QList<QStringList> lines{UnclassifiedHeader};
    lines.reserve(rows.size() + 1);
    for (const UnclassifiedContract &r : std::as_const(rows))
        lines.append({r.contract, r.client, exactAmount(r.amount), r.message});
    return csv::lines(lines);
}

// The lines of a stored list after its header; each has as many fields as the header.
QList<QStringList> storedLines(db::Query &query, const QStringList &header, const QString &name)
{
    // A period without this row gives an empty list, not an error.
    if (!query.next())
        return {};
    QList<QStringList> lines = csv::parse(query.value(0).toString());
    const auto malformed = [&](const QStringList &line) { return line.size() != header.size(); };
    // The header must match exactly, and a single line with the wrong field count rejects the
    // whole list. Text that parses to no lines is rejected too.
    if (lines.isEmpty() || lines.first() != header || std::any_of(lines.begin(), lines.end(), malformed))
        throw db::Error(QStringLiteral("Zapisana lista umów %1 jest uszkodzona. Zaimportuj okres ponownie, aby ją "
                                       "odtworzyć.")
                            .arg(name));
    // Once the header is dropped, callers index fields 0 to 3 without checks, because every line
    // was checked against the header's size.
    lines.removeFirst();
    return lines;
}

db::Money storedAmount(const QString &text, const QString &name)
{
    const std::optional<db::Money> amount = db::Money::parse(text);
    if (!amount)
        throw db::Error(QStringLiteral("Zapisana lista umów %1 ma błędną kwotę \"%2\".").arg(name, text));
    return *amount;
}

} // namespace

void StoreFigureContracts(db::Connection &ksu, qint64 periodId, const FigureContracts &contracts)
{
    // Contracts are grouped by their column, which is the pair's count column.
    QHash<QString, QList<FigureContract>> byColumn;
    for (const FigureContract &f : contracts.figures)
        byColumn[f.column].append(f);
    // One slot per StatisticGroups entry; u.breakdown indexes it directly, so it must lie in
    // 0..size-1.
    QList<QList<UnclassifiedContract>> byBreakdown(qsizetype(StatisticGroups.size()));
    for (const UnclassifiedContract &u : contracts.unclassified)
        byBreakdown[u.breakdown].append(u);

    // Deleting first makes this a replacement: storing the same period twice leaves one set of
    // rows.
    db::Query(ksu, QStringLiteral("delete from LISTY_UMOW where ID_OK=:d0")).execute({periodId});
    // Every figure and every breakdown has its list, empty ones too: a period
    // with lists is told from one imported before they were kept.
    db::Query insert(ksu, QStringLiteral("insert into LISTY_UMOW (ID_OK,KOLUMNA,PODZIAL,LISTA) values "
                                         "(:d0,:d1,:d2,:d3)"));
    // take() on a figure with no contracts yields an empty list, which is stored as the header
    // alone. Contracts whose column is no figure's count column are never written.
    for (const Figure &f : figures())
        insert.execute({periodId, f.countColumn, db::Param(), figureList(byColumn.take(f.countColumn))});
    for (int b = 0; b < int(byBreakdown.size()); ++b)
        insert.execute({periodId, db::Param(), b, unclassifiedList(byBreakdown[b])});
}

bool HasFigureContracts(db::Connection &ksu, qint64 periodId)
{
    // Any row of the period proves the lists were stored, because StoreFigureContracts writes a
    // row for every figure and breakdown, empty ones included.
    db::Query query(ksu, QStringLiteral("select first 1 1 from LISTY_UMOW where ID_OK=:d0"));
    query.execute({periodId});
    return query.next();
}

std::optional<QList<FigureContract>> LoadFigureContracts(db::Connection &ksu, qint64 periodId, const QString &column)
{
    // Either column of the pair, in any case, resolves to the same figure. The query then uses its
    // count column, which is the KOLUMNA the store writes.
    const Figure *figure = figureOfColumn(column);
    if (!figure)
        return std::nullopt;
    const QString &countColumn = figure->countColumn;
    db::Query query(ksu, QStringLiteral("select LISTA from LISTY_UMOW where ID_OK=:d0 and KOLUMNA=:d1"));
    query.execute({periodId, countColumn});
    QList<FigureContract> rows;
    for (const QStringList &line : storedLines(query, FigureHeader, countColumn))
        rows.append({countColumn, line[0], line[1], line[2] == u'1', storedAmount(line[3], countColumn)});
    return rows;
}

QList<UnclassifiedContract> LoadUnclassifiedContracts(db::Connection &ksu, qint64 periodId, int breakdown)
{
    db::Query query(ksu, QStringLiteral("select LISTA from LISTY_UMOW where ID_OK=:d0 and KOLUMNA is null and "
                                        "PODZIAL=:d1"));
    query.execute({periodId, breakdown});
    // at() throws std::out_of_range for a breakdown outside StatisticGroups. The heading also
    // names the list in error messages.
    const QString name = toQString(StatisticGroups.at(std::size_t(breakdown)).heading);
    QList<UnclassifiedContract> rows;
    // A missing row gives an empty list, the same as a stored empty list.
    for (const QStringList &line : storedLines(query, UnclassifiedHeader, name))
        rows.append({breakdown, line[0], line[1], storedAmount(line[2], name), line[3]});
    return rows;
}

} // namespace store

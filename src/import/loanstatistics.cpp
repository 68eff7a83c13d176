/*
 * Computes the period's loan statistics from Lokra and writes them to the report sheet, the error
 * report and the period's pages. `Computation::run` makes four passes in a fixed order: type (with
 * loan size), purpose, sector and status. Each pass reads its contracts with `fetchContracts` and
 * routes each one through `add`, `unclassified` or `notCounted`; these fill `m_stats`, the error
 * report and `ctx.contracts` together. Two caches, filled in bulk before the passes that first
 * need them and queried per contract otherwise, give each contract one granted flag and each
 * client one main PKD. `ImportLoanStatistics` then copies the pair figures onto the page and
 * stores them with the period.
 */
#include "loanstatistics.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/value.h"
#include "diagnostics.h"
#include "importcontext.h"
#include "loanclassification.h"
#include "loanqueries.h"
#include "statisticsreport.h"
#include "store/figurecontracts.h"
#include "store/pagemodel.h"
#include "store/periodstore.h"

#include <QHash>

namespace import {

namespace {

// One contract row of a category query, kept in memory so that the report
// tables can walk it again without a second read.
struct ContractRow
{
    // Column 0 read as text; the same column read as a whole number gives `id`.
    QString number;
    qint64 id = 0;
    // Column 1, the figure the breakdowns add up; `amountText` is the same column as shown in the
    // report tables.
    db::Money amount;
    QString amountText;
    // Every column of the row, in query order; the passes read their category, date and code
    // columns from here by index.
    QList<db::Value> columns;

    ListedContract listed() const { return {number, amountText}; }
};

// Expects at least two columns per row, since columns 0 and 1 are read unconditionally. Each row
// read advances the output's contract counter.
QList<ContractRow> fetchContracts(ImportContext &ctx, const char *sql, QDate first, QDate last)
{
    db::Query query(ctx.lokra, QString::fromLatin1(sql));
    query.execute({first, last});
    QList<ContractRow> rows;
    while (query.next()) {
        ctx.output.contractRead();
        ContractRow row;
        for (int i = 0; i < query.columnCount(); ++i)
            row.columns.append(query.value(i));
        row.number = row.columns[0].toString();
        row.id = row.columns[0].toInt();
        row.amount = row.columns[1].toMoney();
        row.amountText = row.columns[1].toString();
        rows.append(std::move(row));
    }
    return rows;
}

// The classification of one computation.
class Computation
{
public:
    // The schedule and PKD lookups are built once here and re-executed per contract, each closing
    // its cursor after reading one row.
    explicit Computation(ImportContext &ctx)
        : m_ctx(ctx), m_first(ctx.period.PeriodStart.date()), m_last(ctx.period.PeriodEnd.date()), m_errors(ctx),
          m_schedule(ctx.lokra, QString::fromLatin1(ScheduleLookup)), m_pkd(ctx.lokra, QString::fromLatin1(PkdLookup))
    {
    }

    LoanStatistics run();

private:
    void readFirstTranches();
    void readMainPkdEntries();
    bool grantedInPeriod(qint64 contract);
    MainPkd mainPkd(qint64 client);
    void typePass();
    void typeTables();
    void purposePass();
    void purposeTables();
    void sectorPass();
    void statusPass();
    // The contract adds to the figure of pair `pair` (and is kept with the period as one of its contracts).
    void add(int pair, const ContractRow &row, bool granted);
    // The contract could not be classified in the breakdown of pair `pair`.
    void unclassified(ErrorColumn column, int pair, const ContractRow &row, const QString &message);
    // A contract the breakdown of `pair` counts nowhere, though its data are there: a
    // note of the error report (not an error row) and an entry of the breakdown's list.
    void notCounted(int pair, const ContractRow &row, const QString &reason);

    ImportContext &m_ctx;
    // The period's first and last days, the bounds every category query and the granted test use.
    QDate m_first;
    QDate m_last;
    ErrorReport m_errors;
    db::Query m_schedule;
    db::Query m_pkd;
    // Granted flag per contract id; every pass reads it through `grantedInPeriod`, so a contract
    // counted in several passes is granted or not in all of them.
    QHash<qint64, bool> m_granted;
    // Main PKD per client, filled in bulk by `readMainPkdEntries`; only clients whose entries give
    // an answer are kept.
    QHash<qint64, MainPkd> m_mainPkd;
    LoanStatistics m_stats;
    // Kept after `typePass` so that `typeTables` can list the same rows without reading Lokra
    // again; `m_purposeRows` serves `purposeTables` the same way.
    QList<ContractRow> m_typeRows;
    QList<ContractRow> m_purposeRows;
};

void Computation::readFirstTranches()
{
    db::Query query(m_ctx.lokra, QString::fromLatin1(PeriodTranches));
    query.execute({m_first, m_last});
    QHash<qint64, Tranches> tranches;
    while (query.next()) {
        m_ctx.output.contractRead();
        const std::optional<qint64> contract = wholeNumber(query.value(0));
        if (!contract)
            continue;
        // The entry is created before the null check, so a contract seen only without a positive
        // tranche still gets an answer from this bulk read and is not looked up again.
        Tranches &t = tranches[*contract];
        if (query.value(1).isNull())
            continue; // an account without a positive tranche
        ++t.count;
        const QDate date = query.value(2).toDate();
        if (!date.isValid())
            t.undated = true;
        else if (!t.earliest.isValid() || date < t.earliest)
            t.earliest = date;
    }
    for (auto it = tranches.cbegin(); it != tranches.cend(); ++it) {
        const QDate first = it->first();
        // Granted only when the tranches' first date lies within the period, both ends included.
        m_granted.insert(it.key(), first.isValid() && first >= m_first && first <= m_last);
    }
}

void Computation::readMainPkdEntries()
{
    db::Query query(m_ctx.lokra, QString::fromLatin1(PeriodPkdEntries));
    query.execute({m_first, m_last});
    QHash<qint64, PkdEntries> clients;
    while (query.next()) {
        m_ctx.output.contractRead();
        if (const std::optional<qint64> client = wholeNumber(query.value(0)))
            clients[*client].add(query.value(1), query.value(2), query.value(3), query.value(4));
    }
    for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
        if (const std::optional<MainPkd> answer = it->answer())
            m_mainPkd.insert(it.key(), *answer);
    }
}

MainPkd Computation::mainPkd(qint64 client)
{
    // A client missing from the bulk read falls back to a single lookup; that answer is not added
    // to the cache.
    const auto known = m_mainPkd.constFind(client);
    if (known != m_mainPkd.cend())
        return *known;
    // Only the first entry counts: the main one, when the client has one.
    m_pkd.execute({client});
    MainPkd entry;
    if (m_pkd.next()) {
        entry.podklasa = m_pkd.value(0).toString();
        entry.dzial = m_pkd.value(1).toString();
    }
    m_pkd.closeCursor();
    return entry;
}

// A loan is granted in the period when its earliest positive tranche falls in it.
// Each contract's answer is read once per computation, so that all passes agree.
bool Computation::grantedInPeriod(qint64 contract)
{
    const auto known = m_granted.constFind(contract);
    if (known != m_granted.cend())
        return *known;
    m_schedule.execute({contract});
    const QDate firstTranche = m_schedule.next() ? m_schedule.value(0).toDate() : QDate();
    m_schedule.closeCursor();
    // A contract with no schedule row, or an undated one, is not granted.
    const bool granted = firstTranche.isValid() && firstTranche >= m_first && firstTranche <= m_last;
    m_granted.insert(contract, granted);
    return granted;
}

void Computation::add(int pair, const ContractRow &row, bool granted)
{
    m_stats[pair].add(granted, row.amount);
    // The contract is kept under the pair's count column with an empty client;
    // `KeepFigureContracts` fills the client in before storing.
    m_ctx.contracts.figures.append({store::toQString(store::StatisticPairs[std::size_t(pair)].countColumn), row.number,
                                    QString(), granted, row.amount});
}

void Computation::unclassified(ErrorColumn column, int pair, const ContractRow &row, const QString &message)
{
    // Both an error row and an entry under the pair's breakdown, so the contract shows up in the
    // error report and among the period's unclassified contracts.
    m_errors.AddErrorRow(row.number, row.id, row.amount, column, message);
    m_ctx.contracts.unclassified.append(
        {store::StatisticPairs[std::size_t(pair)].group, row.number, QString(), row.amount, message});
}

void Computation::notCounted(int pair, const ContractRow &row, const QString &reason)
{
    // The pair stands for its breakdown only; the note and the list entry name the breakdown, not
    // the pair.
    const int breakdown = store::StatisticPairs[std::size_t(pair)].group;
    m_errors.AddNote(
        QStringLiteral("Umowa nr %1 nie została zaliczona do podziału „%2”: %3.")
            .arg(row.number, store::toQString(store::StatisticGroups[std::size_t(breakdown)].heading), reason));
    m_ctx.contracts.unclassified.append({breakdown, row.number, QString(), row.amount, reason});
}

void Computation::typePass()
{
    m_typeRows = fetchContracts(m_ctx, QueryA, m_first, m_last);
    readFirstTranches();
    for (const ContractRow &row : std::as_const(m_typeRows)) {
        m_ctx.output.contractRead();
        const bool granted = grantedInPeriod(row.id);
        // The first bracket whose upper bound in whole złoty reaches the amount takes the
        // contract. If the bounds were 10 000 and 50 000, an amount of 30 000 would go to the
        // second; an amount above every bound counts in no bracket.
        for (const Bracket &b : Brackets) {
            if (row.amount <= db::Money::fromWhole(b.upToZloty)) {
                add(b.pair, row, granted);
                break;
            }
        }
        // The loan size is counted before this check, so a contract without a type still adds to
        // its bracket.
        const qint64 type = row.columns[2].toInt();
        if (type == 0) {
            unclassified(TypeColumn, Mikro, row, QStringLiteral("Brak typu"));
            continue;
        }
        bool known = false;
        // There is no break: a code that matches several entries of `Types` adds to each of them.
        for (const TypeCategory &t : Types) {
            if (t.code == type) {
                add(t.pair, row, granted);
                known = true;
            }
        }
        if (!known)
            notCounted(Mikro, row, QStringLiteral("kod typu %1 poza słownikiem").arg(type));
        // Social economy enterprises are also counted among the other ones.
        if (type == 5)
            add(Inne, row, granted);
    }
    // The bracket total is the sum of the bracket pairs only, so contracts above every bound are
    // not in it.
    for (const Bracket &b : Brackets) {
        m_stats.bracketTotal.count += m_stats[b.pair].count;
        m_stats.bracketTotal.value += m_stats[b.pair].value;
    }
}

void Computation::typeTables()
{
    // A row whose type code matches no entry of `Types` appears in no table, though it may still
    // count in a bracket.
    for (const TypeCategory &t : Types) {
        QList<ListedContract> listed;
        for (const ContractRow &row : std::as_const(m_typeRows)) {
            if (row.columns[2].toInt() == t.code)
                listed.append(row.listed());
        }
        // The table totals come from `m_stats`, so `typePass` must run first.
        WriteCategoryTable(m_ctx, QString::fromUtf8(t.name), listed, m_stats[t.pair].count, m_stats[t.pair].value);
    }
    WriteSectionEnd(m_ctx);
}

void Computation::purposePass()
{
    m_purposeRows = fetchContracts(m_ctx, QueryB, m_first, m_last);
    for (const ContractRow &row : std::as_const(m_purposeRows)) {
        m_ctx.output.contractRead();
        const bool granted = grantedInPeriod(row.id);
        const QString code = row.columns[2].toString();
        // An empty code and "0" both mean no purpose was chosen.
        if (code.isEmpty() || code == u"0") {
            unclassified(PurposeColumn, Purposes[0].pair, row, QStringLiteral("Brak przeznaczenia"));
            continue;
        }
        bool known = false;
        for (const PurposeCategory &p : Purposes) {
            if (code == QLatin1StringView(p.code)) {
                add(p.pair, row, granted);
                known = true;
            }
        }
        if (!known)
            notCounted(Purposes[0].pair, row, QStringLiteral("kod przeznaczenia „%1” poza słownikiem").arg(code));
    }
}

void Computation::purposeTables()
{
    for (const PurposeCategory &p : Purposes) {
        QList<ListedContract> listed;
        for (const ContractRow &row : std::as_const(m_purposeRows)) {
            if (row.columns[2].toString() == QLatin1StringView(p.code))
                listed.append(row.listed());
        }
        WriteCategoryTable(m_ctx, QString::fromUtf8(p.name), listed, m_stats[p.pair].count, m_stats[p.pair].value);
    }
    WriteSectionEnd(m_ctx);
}

void Computation::sectorPass()
{
    const QList<ContractRow> rows = fetchContracts(m_ctx, QueryC, m_first, m_last);
    readMainPkdEntries();
    for (const ContractRow &row : rows) {
        m_ctx.output.contractRead();
        const bool granted = grantedInPeriod(row.id);
        const auto [podklasa, dzial] = mainPkd(row.columns[2].toInt());
        const int code = sectorCode(podklasa, dzial);
        // A code below 1 is taken to mean that no PKD was found.
        if (code < 1) {
            unclassified(SectorColumn, Sectors[0].pair, row, QStringLiteral("Brak numeru PKD"));
            continue;
        }
        // The first sector whose last code reaches the code takes the contract; a code beyond
        // every sector counts nowhere but is still listed below.
        for (const SectorCategory &s : Sectors) {
            if (code <= s.lastCode) {
                add(s.pair, row, granted);
                break;
            }
        }
        // Listed with the subclass, or with the division when no subclass is known.
        WriteSectorContract(m_ctx, row.listed(), podklasa.isEmpty() ? dzial : podklasa);
    }
    for (const SectorCategory &s : Sectors)
        WriteSectorSummary(m_ctx, QString::fromUtf8(s.label), m_stats[s.pair].count, m_stats[s.pair].value);
}

void Computation::statusPass()
{
    const QList<ContractRow> rows = fetchContracts(m_ctx, QueryD, m_first, m_last);
    for (const ContractRow &row : rows) {
        m_ctx.output.contractRead();
        const bool granted = grantedInPeriod(row.id);

        const QDate registered = row.columns[3].toDate();
        if (registered.isValid()) {
            // No payout date counts as starting, as a payout before registration does.
            const QDate payout = row.columns[6].toDate();
            // A payout more than 365 days after registration counts as continuing. For a
            // registration on 2020-01-10, a payout on 2021-01-09 (365 days) is starting and one on
            // 2021-01-10 (366 days) is continuing.
            const bool continuing = payout.isValid() && registered.daysTo(payout) > 365;
            add(continuing ? Continuing : Starting, row, granted);
        } else {
            // Without a registration date the contract counts neither as starting nor as
            // continuing, so it is left out of the status sum below.
            unclassified(StatusColumn, Starting, row, QStringLiteral("Brak Daty dział"));
        }

        QString sex;
        switch (row.columns[4].toInt()) {
        case 1:
            sex = QStringLiteral("kobieta");
            add(Woman, row, granted);
            break;
        case 2:
            sex = QStringLiteral("mężczyzna");
            add(Man, row, granted);
            break;
        // An unselected sex still counts under `OtherSex`, and it is also reported as an error
        // row.
        default:
            sex = QStringLiteral("niewybrany");
            add(OtherSex, row, granted);
            unclassified(SexColumn, OtherSex, row, sex);
            break;
        }

        const qint64 ru = row.columns[5].toInt();
        // Any value other than 1 counts as a repeat client.
        add(ru == 1 ? FirstTime : Again, row, granted);

        QString area;
        switch (row.columns[7].toInt()) {
        case 1:
            area = QStringLiteral("Miejski");
            add(Urban, row, granted);
            break;
        case 2:
            area = QStringLiteral("Wiejski");
            add(Rural, row, granted);
            break;
        // Mixed urban-rural areas count as rural.
        case 3:
            area = QStringLiteral("Miejsko-wiejski");
            add(Rural, row, granted);
            break;
        // An unknown area counts in no area pair; it is only reported.
        default:
            area = QStringLiteral("Brak obszaru");
            unclassified(AreaColumn, Urban, row, area);
            break;
        }

        const qint64 applications = row.columns[8].toInt();
        if (applications > 1)
            m_errors.AddNote(QStringLiteral("Umowa nr %1 ma kilka wniosków (%2): w statystyce liczona raz, obszar "
                                            "wzięty z wniosku o najniższym kodzie obszaru.")
                                 .arg(row.number)
                                 .arg(applications));

        WriteStatusContract(m_ctx,
                            {row.number, row.amountText, db::shortDateText(registered), sex, clientKindText(ru), area});
    }
    // The status sum covers only contracts with a registration date, the starting and continuing
    // ones.
    WriteStatusSum(m_ctx, m_stats[Starting].count + m_stats[Continuing].count,
                   m_stats[Starting].value + m_stats[Continuing].value);
}

LoanStatistics Computation::run()
{
    // The error report is opened before any pass adds rows or notes and closed once the last pass
    // ends.
    m_errors.Start();

    m_ctx.output.setProgress(46);
    WriteTypeHeading(m_ctx);
    // `typePass` runs before any other pass so that `readFirstTranches` fills the granted cache
    // first; the later passes mostly find their answers there.
    typePass();

    m_ctx.output.setProgress(50);
    typeTables();

    m_ctx.output.setProgress(54);
    WritePurposeHeading(m_ctx);
    purposePass();

    m_ctx.output.setProgress(58);
    purposeTables();

    m_ctx.output.setProgress(62);
    WriteSectorHeading(m_ctx);
    sectorPass();

    WriteStatusHeading(m_ctx);
    statusPass();

    m_ctx.output.setProgress(66);
    m_errors.Close();
    m_ctx.output.setProgress(70);
    return m_stats;
}

} // namespace

LoanStatistics ComputeLoanStatistics(ImportContext &ctx)
{
    // A fresh attachment, so that every query of the step sees Lokra's current state.
    ctx.lokra.reopen();
    // A new `Computation` each time, so its caches never carry answers over from an earlier
    // import.
    return Computation(ctx).run();
}

void ImportLoanStatistics(ImportContext &ctx)
{
    const LoanStatistics stats = ComputeLoanStatistics(ctx);
    // `stats.pairs` is indexed in the same order as `store::StatisticPairs`.
    for (std::size_t i = 0; i < store::StatisticPairs.size(); ++i) {
        const store::StatisticPair &pair = store::StatisticPairs[i];
        ctx.model.setInteger(store::toQString(pair.countControl), stats.pairs[i].count);
        ctx.model.setMoney(store::toQString(pair.valueControl), stats.pairs[i].value);
    }
    // Each breakdown's sum is its members' total; the loan-size total thus equals
    // the bracket total, and social economy counts once more on top of Inne.
    ctx.model.recomputeAllSums();
    // Stores what the page now holds, recomputed sums included.
    store::InsertLoanStatistics(ctx.ksu, ctx.period, ctx.model);
}

} // namespace import

// tervala-bench: how long the import of 01/2013-06/2013 takes on a generated fund,
// against the floor of the work no correct import can avoid.
//
//   tervala-bench [--contracts 1000,10000] [--engines embedded,server] [--work DIR]
//                 [--seed S] [--repeat R] [--no-verify] [--quoted-floor]
//
// For each N the fund is generated in WORK/nN (kept and reused while N, the seed,
// the generator and the schema are the same). Every measurement runs in a child
// process of its own, so that its peak memory is its own and no engine cache is
// shared between measurements:
//   verify  every statement the import sends in place of a quoted one, and every
//           lookup it answers with one statement, is run beside the quoted form
//           and their rows (answers) compared one by one, in order; the plans of
//           all statements are printed (on the first engine, once per N);
//   floor   queries Q1-Q6, A-D and the payout check, each prepared and executed
//           once with all rows fetched, plus one days-late call per active contract;
//   import  the whole import through the period workflow, as the command line runs
//           it, into a fresh reporting database, with both report PDFs; a 10 ms
//           timer in the event loop the child waits in meanwhile, as the window's
//           does, tells how long a click would wait; then the contracts list of
//           every figure is read as "Pokaż umowy" reads it.
// Floor and import run R times, the engines taking turns; the best run is shown.
// The server runs need a Firebird server on 127.0.0.1 (scripts/start-test-server.sh)
// that can read the files under WORK.
#include "common/apppaths.h"
#include "common/messages.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/fbapi.h"
#include "db/query.h"
#include "demofund.h"
#include "import/importcontext.h"
#include "import/loanqueries.h"
#include "reports/contractslist.h"
#include "reports/reportrenderer.h"
#include "store/datamodule.h"
#include "store/figurecontracts.h"
#include "store/pagemodel.h"
#include "store/schema.h"
#include "workflow/periodworkflow.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QTextStream>
#include <QTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>

// Runs as two programs in one binary. Without --child it is the driver: it prepares or reuses each
// generated fund, then starts this same executable once per measurement with posix_spawn and waits
// for it with wait4 to learn its peak resident memory. With --child, main hands the remaining
// arguments to runChild, which runs one measurement and writes a Results map as key=value lines to
// the file named last. The driver reads that file back, keeps the best of the repeated runs by
// ms.total and prints them, so the key names are the only contract between the two sides. environ
// passes this process's environment on to every child.
extern char **environ;

namespace {

// The period's bounds, bound as the date parameters of every statement below.
const QDate First(2013, 1, 1);
const QDate Last(2013, 6, 30);
// The last millisecond of the last day, for parameters that take a moment rather than a date.
const QDateTime LastMoment(Last, QTime(23, 59, 59, 999));

// One stream on stdout shared by all the printing. Each line ends with Qt::endl, which flushes, so
// output from the driver stays in order with the children's.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// One statement of the import as the text quotes it, and as the import sends it
// when the two differ (the same text otherwise).
struct Statement
{
    // Left null where the list is built and set afterwards by position from the names array in
    // statements().
    const char *name;
    QString quoted;
    // Never empty once statements() returns; it equals quoted when the import sends the text
    // unchanged.
    QString sent;
};

// Parameter values in placeholder order. Q1 and Q2 bind d0 and D1 both to Last. Q3 binds d0 only.
// Q4 to Q6 bind d0, d1 and d2 as Last, First, Last. Every other name (A, B, C, D, payout) binds
// First and Last. Binding is by position, so a change to a statement's placeholders must be
// matched here.
QList<db::Param> paramsOf(const char *name)
{
    const QString n = QString::fromLatin1(name);
    if (n == u"Q1" || n == u"Q2")
        return {Last, Last};
    if (n == u"Q3")
        return {Last};
    if (n.startsWith(u"Q"))
        return {Last, First, Last};
    return {First, Last};
}

// The texts as quoted for the import, and as the import sends them (A, B and D are
// the import's own texts; Q1 to Q6 are kept equal to src/import/activelost.cpp). Q1 to Q6 compare
// the entry date as date + 0, which selects the same entries (a date plus no days
// is the same date, NULL stays NULL) without offering the server the date index
// for a range that holds nearly the whole ledger. A, B and D join the ledger before
// the outer joins: no WHERE condition names an outer-joined table, so the rows are
// the same, and the server may start from the period's entries.
QList<Statement> statements()
{
    // Builds the sent form by rewriting "d.datadekretu<=:d0" to "d.datadekretu+0<=:d0". If the
    // quoted text lacks that exact substring, sent stays equal to quoted and childVerify will not
    // compare the two.
    auto balance = [](const QString &quoted) {
        return Statement{
            nullptr, quoted,
            QString(quoted).replace(QStringLiteral("d.datadekretu<=:d0"), QStringLiteral("d.datadekretu+0<=:d0"))};
    };
    // The order is significant: names[] labels these entries by index, and callers reach entries
    // as all[0] (Q1), all[1] (Q2), all[6] (A) and all[8] (C).
    QList<Statement> list{
        balance(QStringLiteral(
            "select sum(d.kwota_wn-d.kwota_ma),s.nrumowy from dekret d,stan s,plankt p, umowy u where "
            "d.idstanu=s.idstan and s.nrumowy=u.idumowy and s.konto=p.nr_kt and p.typkonta in (1,2) and "
            "d.datadekretu<=:d0 and ((u.rezerwa is null or u.rezerwa<>5) or (u.rezerwa=5 and u.data_rez>=:D1)) and "
            "not u.rozliczony='Win' and not u.rozliczony='4' group by s.nrumowy having sum(d.kwota_wn-d.kwota_ma)>0")),
        balance(QStringLiteral(
            "select s.nrumowy,sum(d.kwota_wn-d.kwota_ma) from dekret d,stan s,plankt p, umowy u where "
            "d.idstanu=s.idstan and s.nrumowy=u.idumowy and s.konto=p.nr_kt and p.typkonta in (1,2) and "
            "d.datadekretu<=:d0 and ((u.rezerwa is null or u.rezerwa<>5) or (u.rezerwa=5 and u.data_rez>=:D1)) and "
            "not u.rozliczony='Win' and not u.rozliczony='4' group by s.nrumowy having sum(d.kwota_wn-d.kwota_ma)>0")),
        balance(
            QStringLiteral("select sum(d.kwota_wn-d.kwota_ma), u.idumowy from dekret d,stan s,umowy u,plankt p where  "
                           "d.idstanu=s.idstan and s.nrumowy=u.idumowy and s.konto=p.nr_kt and p.typkonta in (1,2) and "
                           "d.datadekretu<=:d0 and (u.rozliczony='4' or u.rozliczony='Win') group by u.idumowy having "
                           "sum(d.kwota_wn-d.kwota_ma)>0;")),
        balance(QStringLiteral(
            "select sum(d.kwota_wn-d.kwota_ma), u.idumowy from dekret d,stan s,umowy u,plankt p where  "
            "d.idstanu=s.idstan and s.nrumowy=u.idumowy and s.konto=p.nr_kt and p.typkonta in (1,2) and "
            "d.datadekretu<=:d0 and (u.rezerwa=5 and ((u.data_rez>=:d1 and u.data_rez<=:d2) or (u.data_rez is null))) "
            "group by u.idumowy having sum(d.kwota_wn-d.kwota_ma)>0;")),
        balance(QStringLiteral(
            "select u.idumowy from dekret d,stan s,umowy u,plankt p where d.idstanu=s.idstan and s.nrumowy=u.idumowy "
            "and s.konto=p.nr_kt and p.typkonta in (1,2) and d.datadekretu<=:d0 and (u.rezerwa=5 and "
            "((u.data_rez>=:d1 and u.data_rez<=:d2) or (u.data_rez is null))) group by u.idumowy having "
            "sum(d.kwota_wn-d.kwota_ma)>0;")),
        balance(QStringLiteral(
            "select sum(d.kwota_wn-d.kwota_ma) from dekret d,stan s,umowy u,plankt p where d.idstanu=s.idstan and "
            "s.nrumowy=u.idumowy and s.konto=p.nr_kt and p.typkonta in (1,2) and d.datadekretu<=:d0 and "
            "(u.rezerwa=5 and ((u.data_rez>=:d1 and u.data_rez<=:d2) or (u.data_rez is null)));")),
        {nullptr,
         QStringLiteral(
             "select s.nrumowy,Sum(Kwota_Wn),k.wp,k.datarozdz from stan s,dekret d,plankt p, umowy u left outer join "
             "klient k on u.nrklienta=k.nr_klienta where d.idstanu=s.idstan and s.nrumowy=u.IdUmowy and "
             "s.konto=p.nr_kt and KoDDok='WY' and InfDod<>'ST' and DataDekretu>=:d0 and DataDekretu<=:d1 and "
             "p.typkonta=1 group by nrumowy,k.wp,k.datarozdz having Sum(Kwota_Wn)>0"),
         QString::fromLatin1(import::QueryA)},
        {nullptr,
         QStringLiteral(
             "select s.nrumowy,Sum(Kwota_Wn),sl.kod from stan s,dekret d,plankt p, umowy u left outer join slownik sl "
             "on u.cpozyczki=sl.nr where d.idstanu=s.idstan and  s.nrumowy=u.IdUmowy and s.konto=p.nr_kt and "
             "KoDDok='WY' and InfDod<>'ST' and DataDekretu>=:d0 and DataDekretu<=:d1 and p.typkonta=1 group by "
             "nrumowy,sl.kod having Sum(Kwota_Wn)>0"),
         QString::fromLatin1(import::QueryB)},
        {nullptr,
         QStringLiteral(
             "select s.nrumowy,Sum(Kwota_Wn),u.nrklienta from stan s,dekret d,plankt p, umowy u where "
             "d.idstanu=s.idstan and  s.nrumowy=u.IdUmowy and s.konto=p.nr_kt and KoDDok='WY' and InfDod<>'ST' and "
             "DataDekretu>=:d0 and DataDekretu<=:d1 and p.typkonta=1 group by nrumowy,u.nrklienta having "
             "Sum(Kwota_Wn)>0"),
         {}},
        {nullptr,
         QStringLiteral(
             "select s.nrumowy,Sum(Kwota_Wn),k.wp,k.datarozdz,k.plec,u.ru,u.datawyplaty,(select min(w.obszar) from "
             "wnioski w where w.idumowy=u.idumowy and w.obszar between 1 and 3),(select count(*) from wnioski w where "
             "w.idumowy=u.idumowy) from stan s,dekret d,plankt p, umowy u left outer join klient k on "
             "u.nrklienta=k.nr_klienta where d.idstanu=s.idstan and s.nrumowy=u.IdUmowy and s.konto=p.nr_kt and "
             "KoDDok='WY' and InfDod<>'ST' and DataDekretu>=:d0 and DataDekretu<=:d1 and p.typkonta=1 group by "
             "nrumowy,k.wp,k.datarozdz,k.plec,u.ru,u.datawyplaty,u.idumowy having Sum(Kwota_Wn)>0"),
         QString::fromLatin1(import::QueryD)},
        {nullptr,
         QStringLiteral("select sum(d.kwota_wn),u.kwotakredytu,u.idumowy from dekret d,stan s,umowy u,plankt p where "
                        "d.idstanu=s.idstan and s.nrumowy=u.idumowy and s.konto=p.nr_kt and p.typkonta=1 and "
                        "d.datadekretu>=:D0 and d.datadekretu<=:D1 and d.koddok='WY' and d.infdod<>'ST' group by "
                        "u.idumowy,u.kwotakredytu having sum(d.kwota_wn)-u.kwotakredytu<>0"),
         {}},
    };
    // Exactly one name per entry of list, in the same order; adding a statement means adding its
    // name here and in printEngine's list.
    static const char *const names[]{"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "A", "B", "C", "D", "payout"};
    for (int i = 0; i < list.size(); ++i) {
        list[i].name = names[i];
        // C and payout are built with an empty sent text; they are sent as quoted.
        if (list[i].sent.isEmpty())
            list[i].sent = list[i].quoted;
    }
    return list;
}

// Called with a contract id and LastMoment. Callers read only the first column of the first row,
// as the count of days late.
const QString DaysLate = QStringLiteral("select * from zaleglosci_aktualne (0,:d0,:d1,0)");

double msSince(const QElapsedTimer &t)
{
    // Nanoseconds to milliseconds with the fraction kept, e.g. 1,234,567 ns gives 1.234567 ms.
    return double(t.nsecsElapsed()) / 1e6;
}

// Results of a child, as key=value lines.
using Results = QMap<QString, QString>;

// Writes one key=value line per entry, in key order. A value holding a newline would split into a
// broken line, so callers strip newlines first.
void writeResults(const QString &path, const Results &results)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::Error(QStringLiteral("cannot write ") + path);
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        f.write((it.key() + u'=' + it.value() + u'\n').toUtf8());
}

// A missing or unreadable file gives an empty map, which spawnChild turns into an error entry.
Results readResults(const QString &path)
{
    Results r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Splits at the first '=' only, so values may contain '=': figures holds "control=text"
        // pairs and still reads back under the single key figures.
        const int eq = line.indexOf('=');
        // eq > 0 skips empty lines, such as the one after the final newline, and lines with no
        // key.
        if (eq > 0)
            r.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return r;
}

void openLokra(db::Connection &c, const QString &host, const QString &path)
{
    // An empty host is the embedded engine, as hostOf gives for "embedded".
    c.setDatabase(host, path);
    c.open();
}

// Fetches every row and reads every column, as a caller that uses the rows would.
qint64 fetchAll(db::Query &q, const std::function<void(const db::Query &)> &row = {})
{
    qint64 rows = 0;
    while (q.next()) {
        // Each value is converted and then discarded, so the timing includes reading every column
        // and not just moving the cursor.
        for (int i = 0; i < q.columnCount(); ++i)
            (void)q.value(i).toString();
        if (row)
            row(q);
        ++rows;
    }
    return rows;
}

void bindAll(db::Query &q, const QList<db::Param> &params)
{
    // Placeholder i gets params[i]; the list from paramsOf must be in placeholder order.
    for (int i = 0; i < params.size(); ++i)
        q.bind(i, params[i]);
}

// The floor: every aggregate statement once, all rows fetched, and one days-late
// call per active contract on one prepared statement.
Results childFloor(const QString &host, const QString &lokraPath, bool quotedTexts)
{
    Results r;
    db::Connection lokra;
    openLokra(lokra, host, lokraPath);
    QElapsedTimer total;
    total.start();
    // Contract ids of Q1's rows, for the per-contract days-late calls below.
    QList<qint64> active;
    for (const Statement &s : statements()) {
        QElapsedTimer t;
        t.start();
        // The floor-quoted child passes true, to time the texts before the import's rewrites.
        db::Query q(lokra, quotedTexts ? s.quoted : s.sent);
        bindAll(q, paramsOf(s.name));
        q.execute();
        // Q1's second column is s.nrumowy, the contract id gathered for the later calls.
        const bool isQ1 = QLatin1StringView(s.name) == u"Q1";
        const qint64 rows = fetchAll(q, [&](const db::Query &row) {
            if (isQ1)
                active << row.value(1).toInt();
        });
        // Each statement's time spans prepare, execute and fetching every row.
        r.insert(QStringLiteral("ms.%1").arg(QLatin1StringView(s.name)), QString::number(msSince(t), 'f', 1));
        r.insert(QStringLiteral("rows.%1").arg(QLatin1StringView(s.name)), QString::number(rows));
    }
    QElapsedTimer t;
    t.start();
    // Prepared once and executed per contract, which is the lower bound for doing one call per
    // active contract.
    db::Query p(lokra, DaysLate);
    qint64 late = 0;
    for (qint64 contract : std::as_const(active)) {
        // A contract with more than 30 days late counts as late; a call that returns no row counts
        // as not late.
        p.execute({contract, LastMoment});
        if (p.next() && p.value(0).toInt() > 30)
            ++late;
        // The cursor must be closed before the same statement can be executed again.
        p.closeCursor();
    }
    r.insert(QStringLiteral("ms.P"), QString::number(msSince(t), 'f', 1));
    // The count of days-late calls, one per Q1 row.
    r.insert(QStringLiteral("rows.P"), QString::number(active.size()));
    r.insert(QStringLiteral("late"), QString::number(late));
    // The total also covers the statements' own results, so it is at least the sum of the ms.*
    // entries.
    r.insert(QStringLiteral("ms.total"), QString::number(msSince(total), 'f', 1));
    lokra.close();
    return r;
}

// The rows of a statement as text, in the order they came.
QStringList rowsOf(db::Connection &c, const QString &sql, const QList<db::Param> &params, double *ms)
{
    // The time covers prepare, execute and reading every row, and is returned through ms, which
    // must not be null.
    QElapsedTimer t;
    t.start();
    db::Query q(c, sql);
    bindAll(q, params);
    q.execute();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i)
            cells << q.value(i).toString();
        // A row becomes its cells' text joined by '|', so two statements compare equal when every
        // cell's text matches, in the same order.
        rows << cells.join(u'|');
    }
    *ms = msSince(t);
    return rows;
}

QString planOf(db::Connection &c, const QString &sql)
{
    std::vector<int> order;
    // Placeholders are translated with the same helper db::Query uses, so the server prepares the
    // text it would get; the order it fills is not needed for a plan.
    const QByteArray text = db::Query::translatePlaceholders(sql, &order).toUtf8();
    return db::fb::call([&](Firebird::ThrowStatusWrapper *s) {
        // Prepared in the connection's current transaction with SQL dialect 3 and never executed,
        // so asking for a plan costs only the preparation.
        Firebird::IStatement *st = c.attachment()->prepare(s, c.transaction(), 0, text.constData(), 3, 0);
        // getPlan(false) gives the plan in its short form; simplified() folds it onto one line so
        // it fits a key=value line.
        const QString plan = QString::fromUtf8(st->getPlan(s, false)).simplified();
        st->free(s);
        return plan;
    });
}

// The per-contract lookups the import answers with one statement each, each
// compared with the lookups as quoted, contract by contract.
const QString ScheduleLookup = QString::fromLatin1(import::ScheduleLookup);
const QString PkdLookup = QString::fromLatin1(import::PkdLookup);

// Three checks of one-statement lookups against their per-contract forms. Each records same.*,
// rows.*, ms.*.quoted and ms.*.sent, the key pattern printVerification lists.
void verifyLookups(db::Connection &lokra, Results &r)
{
    const QList<Statement> all = statements();
    // Days late: P inside Q1 against Q1 and one call of P per contract.
    {
        QStringList names;
        // A prepared but unexecuted query is enough to learn the procedure's column count. The
        // derived table z needs one name per column, c0, c1 and so on.
        for (int i = 0; i < db::Query(lokra, DaysLate).columnCount(); ++i)
            names << QStringLiteral("c%1").arg(i);
        // Q1's sent text becomes derived table q(saldo, nrumowy), and each row takes the first
        // row's first column of the procedure called with that row's contract.
        const QString combined =
            QStringLiteral("select q.saldo, q.nrumowy, (select first 1 z.c0 from (select * from zaleglosci_aktualne "
                           "(0,q.nrumowy,:d2,0)) z (%1)) from (%2) q (saldo, nrumowy)")
                .arg(names.join(u','), all[0].sent);
        QElapsedTimer t;
        t.start();
        QStringList one;
        {
            db::Query q(lokra, combined);
            // The first two values fill Q1's d0 and D1, and the third fills the procedure's :d2
            // with LastMoment.
            q.execute({Last, Last, LastMoment});
            while (q.next())
                one << q.value(0).toString() + u'|' + q.value(1).toString() + u'|'
                           + QString::number(q.value(2).toInt());
        }
        // The time of the single statement, recorded as the sent form. The per-contract loop below
        // is recorded as the quoted form.
        const double oneMs = msSince(t);
        t.restart();
        QStringList each;
        {
            db::Query q1(lokra, all[0].sent);
            q1.execute({Last, Last});
            db::Query p(lokra, DaysLate);
            while (q1.next()) {
                p.execute({q1.value(1).toInt(), LastMoment});
                // A contract whose call returns no row counts as 0 days here.
                const qint64 days = p.next() ? p.value(0).toInt() : 0;
                p.closeCursor();
                each << q1.value(0).toString() + u'|' + q1.value(1).toString() + u'|' + QString::number(days);
            }
        }
        // Equal only if both give the same rows, cell by cell, in the same order.
        r.insert(QStringLiteral("same.Q1+P"), one == each ? QStringLiteral("yes") : QStringLiteral("NO"));
        r.insert(QStringLiteral("rows.Q1+P"), QString::number(one.size()));
        r.insert(QStringLiteral("ms.Q1+P.quoted"), QString::number(msSince(t), 'f', 1));
        r.insert(QStringLiteral("ms.Q1+P.sent"), QString::number(oneMs, 'f', 1));
    }
    // The contracts and clients the passes look up: those of queries A and C.
    QList<qint64> contracts;
    QList<qint64> clients;
    {
        double ms = 0;
        // Contract ids are query A's first column; paramsOf("A") gives First and Last.
        for (const QString &row : rowsOf(lokra, all[6].sent, paramsOf("A"), &ms))
            contracts << row.section(u'|', 0, 0).toLongLong();
        // Query C's third column is u.nrklienta; these clients are the ones the PKD check looks
        // up.
        db::Query c(lokra, all[8].sent);
        c.execute({First, Last});
        while (c.next())
            clients << c.value(2).toInt();
    }
    // First tranches: the first row's date of the lookup against the earliest date
    // of the set's tranches (none when one is undated or there is none).
    {
        QElapsedTimer t;
        t.start();
        struct Tranches
        {
            int count = 0;
            bool undated = false;
            QDate earliest;
        };
        // Per contract: how many tranches the set statement returned, whether any was undated, and
        // the earliest date among the dated ones.
        QHash<qint64, Tranches> set;
        db::Query q(lokra, QString::fromLatin1(import::PeriodTranches));
        q.execute({First, Last});
        while (q.next()) {
            // Indexing with [] creates the entry even for the row skipped below, so a contract
            // with only such rows is in the set with count 0.
            Tranches &tr = set[q.value(0).toInt()];
            // A row with a null second column carries no tranche; it only records that the
            // contract was seen.
            if (q.value(1).isNull())
                continue;
            ++tr.count;
            const QDate d = q.value(2).toDate();
            if (!d.isValid())
                tr.undated = true;
            else if (!tr.earliest.isValid() || d < tr.earliest)
                tr.earliest = d;
        }
        const double setMs = msSince(t);
        t.restart();
        db::Query lookup(lokra, ScheduleLookup);
        int same = 0;
        int differ = 0;
        int asked = 0;
        for (qint64 contract : std::as_const(contracts)) {
            lookup.execute({contract});
            // No row from the lookup gives an invalid QDate, which matches a contract whose
            // expected date is empty.
            const QDate first = lookup.next() ? lookup.value(0).toDate() : QDate();
            lookup.closeCursor();
            const auto it = set.constFind(contract);
            // Contracts absent from the set entirely are counted as missing, and they make the
            // check fail.
            if (it == set.cend())
                ++asked;
            else if ((it->count > 0 && !it->undated ? it->earliest : QDate()) == first)
                ++same;
            else
                ++differ;
        }
        r.insert(QStringLiteral("same.first-tranches"),
                 differ == 0 && asked == 0 ? QStringLiteral("yes")
                                           : QStringLiteral("NO (%1 differ, %2 missing)").arg(differ).arg(asked));
        r.insert(QStringLiteral("rows.first-tranches"), QString::number(same));
        r.insert(QStringLiteral("ms.first-tranches.quoted"), QString::number(msSince(t), 'f', 1));
        r.insert(QStringLiteral("ms.first-tranches.sent"), QString::number(setMs, 'f', 1));
    }
    // Main PKD entries: the lookup's first row against the set's entries of the
    // highest glowny (NULL lowest), for every client whose entries of that glowny
    // all read the same; the others the import asks one by one.
    {
        QElapsedTimer t;
        t.start();
        struct Entries
        {
            bool any = false;
            std::optional<qint64> rank;
            QString first;
            bool alike = true;
            bool comparable = true;
        };
        // Per client: whether any entry was seen, the highest glowny rank so far (nullopt ranks
        // lowest), the text of its first entry, whether all entries of that rank read alike, and
        // whether every glowny was a whole number.
        QHash<qint64, Entries> set;
        db::Query q(lokra, QString::fromLatin1(import::PeriodPkdEntries));
        q.execute({First, Last});
        while (q.next()) {
            Entries &e = set[q.value(0).toInt()];
            // A null second column means a row with no entry; the client is recorded but keeps any
            // == false.
            if (q.value(1).isNull())
                continue;
            const db::Value glowny = q.value(4);
            // Only a scaled value whose text equals the text of its toInt() counts as whole. Any
            // other non-null glowny marks the client as not comparable.
            const bool whole =
                glowny.kind() == db::Value::Kind::Scaled && glowny.toString() == QString::number(glowny.toInt());
            if (!glowny.isNull() && !whole) {
                e.comparable = false;
                continue;
            }
            // A null glowny becomes nullopt, which std::optional orders below every value. So
            // glowny 1 beats NULL, and glowny 2 beats 1.
            const std::optional<qint64> rank = glowny.isNull() ? std::nullopt : std::optional(glowny.toInt());
            const QString text = q.value(2).toString() + u'|' + q.value(3).toString();
            if (!e.any || rank > e.rank) {
                // A higher rank starts afresh: its text becomes first, alike goes back to true
                // because ties at lower ranks no longer matter, and comparable is carried over.
                e = {true, rank, text, true, e.comparable};
            } else if (rank == e.rank) {
                // For example, two entries of glowny 2 reading "B|x" and "C|y" leave alike false,
                // so the client is asked one by one.
                e.alike = e.alike && text == e.first;
            }
        }
        const double setMs = msSince(t);
        t.restart();
        db::Query lookup(lokra, PkdLookup);
        int same = 0;
        int differ = 0;
        int tied = 0;
        for (qint64 client : std::as_const(clients)) {
            lookup.execute({client});
            const QString first =
                lookup.next() ? lookup.value(0).toString() + u'|' + lookup.value(1).toString() : QString();
            lookup.closeCursor();
            const auto it = set.constFind(client);
            // Clients absent from the set, with a fractional glowny, or with unlike top entries
            // are counted as tied and leave the verdict unaffected.
            if (it == set.cend() || !it->comparable || !it->alike)
                ++tied;
            else if ((it->any ? it->first : QString()) == first)
                ++same;
            else
                ++differ;
        }
        // Only disagreements on the clients the set can answer make this NO; tied clients are
        // reported in the rows entry instead.
        r.insert(QStringLiteral("same.main-pkd"),
                 differ == 0 ? QStringLiteral("yes") : QStringLiteral("NO (%1 differ)").arg(differ));
        r.insert(QStringLiteral("rows.main-pkd"),
                 QStringLiteral("%1 answered + %2 asked one by one").arg(same).arg(tied));
        r.insert(QStringLiteral("ms.main-pkd.quoted"), QString::number(msSince(t), 'f', 1));
        r.insert(QStringLiteral("ms.main-pkd.sent"), QString::number(setMs, 'f', 1));
    }
}

// Each statement sent in place of a quoted one is run beside it; their rows must
// be equal one by one, in order. Plans are recorded for every statement.
Results childVerify(const QString &host, const QString &lokraPath)
{
    // Runs on the engine of the driver's first engine, and opens only the lokra database.
    Results r;
    db::Connection lokra;
    openLokra(lokra, host, lokraPath);
    for (const Statement &s : statements()) {
        const QString name = QString::fromLatin1(s.name);
        // Every statement's quoted plan is kept. Statements sent unchanged stop here with no row
        // comparison.
        r.insert(QStringLiteral("plan.%1").arg(name), planOf(lokra, s.quoted));
        if (s.sent == s.quoted)
            continue;
        r.insert(QStringLiteral("plan.%1.sent").arg(name), planOf(lokra, s.sent));
        double quotedMs = 0;
        double sentMs = 0;
        // Both forms get the same parameters, so any difference in rows comes from the text alone.
        const QStringList quoted = rowsOf(lokra, s.quoted, paramsOf(s.name), &quotedMs);
        const QStringList sent = rowsOf(lokra, s.sent, paramsOf(s.name), &sentMs);
        // Rows are compared as lists, so the same rows in a different order also give NO.
        r.insert(QStringLiteral("same.%1").arg(name), quoted == sent ? QStringLiteral("yes") : QStringLiteral("NO"));
        r.insert(QStringLiteral("rows.%1").arg(name), QString::number(quoted.size()));
        r.insert(QStringLiteral("ms.%1.quoted").arg(name), QString::number(quotedMs, 'f', 1));
        r.insert(QStringLiteral("ms.%1.sent").arg(name), QString::number(sentMs, 'f', 1));
    }
    verifyLookups(lokra, r);
    // The import takes Q2's rows from Q1's, with the two columns the other way round.
    {
        // The sent Q1 is used because it was checked against the quoted Q1 above.
        const QList<Statement> all = statements();
        double q1Ms = 0;
        double q2Ms = 0;
        QStringList fromQ1;
        for (const QString &row : rowsOf(lokra, all[0].sent, paramsOf("Q1"), &q1Ms)) {
            const QStringList cells = row.split(u'|');
            // Q1 rows are "sum|contract" and Q2 rows "contract|sum"; swapping the two cells makes
            // them comparable, in Q1's row order.
            fromQ1 << cells[1] + u'|' + cells[0];
        }
        // Q2 as quoted reads the same rows as Q2 as sent, compared above.
        const QStringList q2 = rowsOf(lokra, all[1].sent, paramsOf("Q2"), &q2Ms);
        r.insert(QStringLiteral("same.Q2-from-Q1"), q2 == fromQ1 ? QStringLiteral("yes") : QStringLiteral("NO"));
        r.insert(QStringLiteral("rows.Q2-from-Q1"), QString::number(q2.size()));
        r.insert(QStringLiteral("ms.Q2-from-Q1.quoted"), QString::number(q2Ms, 'f', 1));
        // The import never sends Q2, so its sent time is fixed text instead of a number.
        r.insert(QStringLiteral("ms.Q2-from-Q1.sent"), QStringLiteral("0 (not sent)"));
    }
    lokra.close();
    return r;
}

// The command line's side of an import, timed. The import runs on a thread of
// its own while this thread waits in an event loop, as the window's does; a 10 ms
// timer there tells how long a click would wait.
class TimedOutput : public import::ImportOutput
{
public:
    // The clock starts when the object is built. The timer lives on the constructing thread and
    // fires only while that thread runs an event loop.
    TimedOutput()
    {
        m_clock.start();
        m_timer.setInterval(10);
        // Each tick measures how far it came after the previous tick plus the 10 ms interval, and
        // keeps the largest delay with the progress at which it happened.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            // The first tick has no earlier one to measure from and only records its time.
            if (m_lastTick > 0) {
                // For example, ticks at 100 ms and 135 ms give a delay of 25 ms, the time the
                // event loop could not serve events.
                const qint64 delay = now - m_lastTick - 10'000'000;
                if (delay > m_maxDelay) {
                    m_maxDelay = delay;
                    // m_progress is read here on the event loop's thread while the import's thread
                    // writes it, hence its atomic type.
                    m_maxDelayAt = m_progress;
                }
            }
            m_lastTick = now;
        });
    }

    // Called before the import starts, so that the whole import is watched.
    void start() { m_timer.start(); }

    // On the import's thread.
    void setProgress(int percent) override
    {
        // Keyed by percent: a percent reported twice keeps the later time.
        m_progressAt.insert(percent, m_clock.nsecsElapsed());
        m_progress = percent;
    }

    // The import has saved the error report as a PDF already, as on the command line.
    void showErrorReport(const reports::ReportSheet &) override {}

    // Stops the ticks so that nothing after the import adds to the maximum delay.
    void finish() { m_timer.stop(); }

    // Only to be called once the import has ended, since m_progressAt is written without a lock.
    void report(Results &r) const
    {
        r.insert(QStringLiteral("responsive.maxTimerDelayMs"), QString::number(double(m_maxDelay) / 1e6, 'f', 1));
        r.insert(QStringLiteral("responsive.maxTimerDelayAtProgress"), QString::number(m_maxDelayAt));
        for (auto it = m_progressAt.cbegin(); it != m_progressAt.cend(); ++it)
            r.insert(QStringLiteral("at.%1").arg(it.key(), 3, 10, QChar(u'0')),
                     QString::number(double(it.value()) / 1e6, 'f', 1));
    }

    // The same clock as the progress times, so ms.total and the at.* values share one origin.
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    QMap<int, qint64> m_progressAt; // written by the import's thread, read once it has ended
    // Last percent reported, shared between the import's thread and the timer.
    std::atomic<int> m_progress = 0;
    // Zero until the first tick; it also marks that no delay can be measured yet.
    qint64 m_lastTick = 0;
    // Largest lateness beyond the 10 ms interval, in nanoseconds.
    qint64 m_maxDelay = 0;
    int m_maxDelayAt = 0;
};

// Runs the import as the command line does, into the fresh reporting database the driver created
// at ksuPath, with home as the application's folder. It then reads every figure and every
// contracts list, so the results can be compared between engines.
Results childImport(const QString &host, const QString &lokraPath, const QString &ksuPath, const QString &home)
{
    Results r;
    // Set before anything is built, so that all files the import writes land under this run's own
    // home.
    AppPaths::setHome(home);
    store::DataModule dm;
    // Both databases are opened on the same host, so the import and the reporting database use one
    // engine.
    dm.KSU.setDatabase(host, ksuPath);
    dm.KSU.open();
    dm.LOKRA.setDatabase(host, lokraPath);
    dm.LOKRA.open();
    store::PageModel model;
    RecordingMessages messages;
    PeriodView view;
    PeriodWorkflow workflow(dm, model, messages, view);
    TimedOutput output;
    output.start();
    // Timing starts only after the timer does, so the measured span is the import alone.
    const qint64 start = output.nowNs();
    const bool done = workflow.importPeriod(
        {QStringLiteral("01"), QStringLiteral("2013"), QStringLiteral("06"), QStringLiteral("2013")}, output);
    // The time is taken before the timer stops and before any reading of results.
    const qint64 total = output.nowNs() - start;
    output.finish();
    r.insert(QStringLiteral("done"), done ? QStringLiteral("yes") : QStringLiteral("NO"));
    r.insert(QStringLiteral("ms.total"), QString::number(double(total) / 1e6, 'f', 1));
    output.report(r);
    // The figure under this control is reported as "active" on its own, besides appearing in
    // figures below.
    r.insert(QStringLiteral("active"), model.shownText(QStringLiteral("Jvl_poz_akt")));
    r.insert(QStringLiteral("importReportRows"), QString::number(workflow.importReport.rowCount()));
    r.insert(QStringLiteral("errorReportRows"), QString::number(workflow.errorReport.rowCount()));
    QStringList said;
    for (const RecordingMessages::Entry &e : messages.entries())
        said << e.text.left(60).replace(u'\r', u' ');
    r.insert(QStringLiteral("messages"), said.join(QStringLiteral(" / ")));
    // Every figure of the pages, so that runs can be compared.
    QStringList figures;
    // The figures are joined with spaces in the controls' order, and the driver compares the whole
    // string between engines.
    for (const QString &control : store::PageModel::statisticsControls() + store::PageModel::activeLostControls())
        figures << control + u'=' + model.shownText(control);
    r.insert(QStringLiteral("figures"), figures.join(u' '));
    // "Pokaż umowy" on every figure: its lists read and made into the rows the window shows.
    double slowestMs = 0;
    QString slowest;
    for (const store::Figure &figure : store::figures()) {
        QElapsedTimer clock;
        clock.start();
        // Figures with no explanation are skipped and not timed.
        const std::optional<FigureExplanation> explanation = workflow.explainFigure(figure.valueControl);
        if (!explanation)
            continue;
        // Each time covers both the explanation and turning both lists into rows, as the window
        // does.
        const qsizetype rows = reports::figureContractsList(explanation->contracts).rows.size()
                               + reports::unclassifiedContractsList(explanation->unclassified).rows.size();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // >= lets a later figure with an equal time replace an earlier one as the slowest.
        if (ms >= slowestMs) {
            slowestMs = ms;
            slowest = QStringLiteral("%1, %2 rows").arg(figure.countColumn).arg(rows);
        }
    }
    r.insert(QStringLiteral("ms.slowestList"), QString::number(slowestMs, 'f', 1));
    r.insert(QStringLiteral("slowestList"), slowest);
    return r;
}

// Whatever fails inside the measurement ends up as an "error" entry, so the results file is
// written in every case that reaches writeResults.
int runChild(const QStringList &args)
{
    // --child KIND host lokra ksu home outFile
    const QString kind = args.value(0);
    // "-" stands for the empty host, that is the embedded engine, since spawnChild cannot pass an
    // empty argument in its place.
    const QString host = args.value(1) == u"-" ? QString() : args.value(1);
    Results r;
    try {
        if (kind == u"floor")
            r = childFloor(host, args.value(2), false);
        else if (kind == u"floor-quoted")
            r = childFloor(host, args.value(2), true);
        else if (kind == u"verify")
            r = childVerify(host, args.value(2));
        else if (kind == u"import")
            r = childImport(host, args.value(2), args.value(3), args.value(4));
        else
            throw db::Error(QStringLiteral("unknown child ") + kind);
    } catch (const std::exception &e) {
        // Newlines are replaced so that the message fits on one key=value line.
        r.insert(QStringLiteral("error"), QString::fromUtf8(e.what()).replace(u'\n', u' '));
    }
    writeResults(args.value(5), r);
    // Exit status 1 when an error was recorded; the driver relies on the results file, not on the
    // status.
    return r.contains(QStringLiteral("error")) ? 1 : 0;
}

// One child's outcome: its results, its peak memory and how long the driver waited for it.
struct ChildRun
{
    Results results;
    // ru_maxrss of the child as wait4 reports it, which Linux gives in kilobytes.
    long maxRssKb = 0;
    // Includes starting the process and Qt, so it is longer than the child's own ms.total.
    double wallMs = 0;
};

// Runs this program as a child and collects its results and its peak memory.
ChildRun spawnChild(const QString &kind, const QString &host, const QString &lokra, const QString &ksu,
                    const QString &home, const QString &resultFile)
{
    // A stale file from the previous child would otherwise be read as this child's results if this
    // one wrote none.
    QFile::remove(resultFile);
    // The child is this same executable, so its code always matches the driver's. The argument
    // order is the one runChild reads.
    QList<QByteArray> argv{QCoreApplication::applicationFilePath().toLocal8Bit(),
                           QByteArrayLiteral("--child"),
                           kind.toLocal8Bit(),
                           host.isEmpty() ? QByteArrayLiteral("-") : host.toLocal8Bit(),
                           lokra.toLocal8Bit(),
                           ksu.toLocal8Bit(),
                           home.toLocal8Bit(),
                           resultFile.toLocal8Bit()};
    // Pointers into argv's byte arrays, which stay alive until posix_spawn returns, ending with
    // the null entry execve-style argv needs.
    std::vector<char *> pointers;
    for (QByteArray &a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, hence strerror(spawned).
    const int spawned = posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ);
    if (spawned != 0)
        throw db::Error(QStringLiteral("cannot start %1: %2")
                            .arg(QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(strerror(spawned))));
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and fills usage with its resource use, including peak memory.
    if (wait4(pid, &status, 0, &usage) < 0)
        throw db::Error(QStringLiteral("cannot wait for a child"));
    ChildRun run;
    run.wallMs = msSince(t);
    run.maxRssKb = usage.ru_maxrss;
    run.results = readResults(resultFile);
    // A child that wrote nothing, for example one that crashed, still yields an error entry
    // carrying its raw wait status.
    if (run.results.isEmpty())
        run.results.insert(QStringLiteral("error"), QStringLiteral("child ended with status %1").arg(status));
    return run;
}

// A missing or non-numeric value reads as 0.
double num(const Results &r, const QString &key)
{
    return r.value(key).toDouble();
}

// Milliseconds as seconds with two decimals, e.g. 1234.5 gives "1.23 s".
QString seconds(double ms)
{
    return QString::number(ms / 1000.0, 'f', 2) + QStringLiteral(" s");
}

// The best of the repeated runs (the least disturbed by the rest of the machine).
ChildRun best(const QList<ChildRun> &runs, const QString &key)
{
    // Starts from the first run. A later run replaces it only when it has no error and a strictly
    // smaller value of key, so ties keep the earlier run.
    ChildRun b = runs.first();
    for (const ChildRun &r : runs) {
        if (!r.results.contains(QStringLiteral("error")) && num(r.results, key) < num(b.results, key))
            b = r;
    }
    return b;
}

struct Options
{
    QList<int> sizes;
    QStringList engines;
    QString workDir;
    quint64 seed = 0;
    // Three runs of each measurement unless --repeat says otherwise; main raises anything below 1
    // to 1.
    int repeat = 3;
    // --no-verify turns this off; the verify child is skipped entirely.
    bool verify = true;
    bool quotedFloor = false;
};

QString hostOf(const QString &engine)
{
    // Anything other than "server" means the embedded engine; main has already rejected other
    // names.
    return engine == u"server" ? QStringLiteral("127.0.0.1") : QString();
}

// The fund of N contracts in its folder, generated unless the folder holds one made
// with the same N, seed and schema.
QString prepareFund(const QDir &dir, int n, quint64 seed)
{
    // Creates the folder, with parents, when it is missing.
    dir.mkpath(QStringLiteral("."));
    const QString lokra = dir.filePath(QStringLiteral("lokra.fdb"));
    QFile stamp(dir.filePath(QStringLiteral("fund.txt")));
    // The stamp records everything that shapes the fund, e.g. "contracts=1000 seed=20130630 …"; a
    // change in any part forces a new fund.
    const QString wanted = QStringLiteral("contracts=%1 seed=%2 generator=%3 schema=%4")
                               .arg(n)
                               .arg(seed)
                               .arg(demo::GeneratorVersion)
                               .arg(qHash(demo::lokraSchemaScript()));
    // Reuse needs both the database file and a stamp that matches exactly.
    const bool reuse = QFile::exists(lokra) && stamp.open(QIODevice::ReadOnly)
                       && QString::fromUtf8(stamp.readAll()).trimmed() == wanted;
    stamp.close();
    if (reuse) {
        out() << "fund reused from " << dir.path() << Qt::endl;
        return lokra;
    }
    // Removes any old database first, so a fund generated now never meets the old one's file.
    QFile::remove(lokra);
    QElapsedTimer t;
    t.start();
    demo::FundOptions options;
    options.contracts = n;
    options.seed = seed;
    const demo::FundSummary fund = demo::createLokraDatabase(lokra, options);
    out() << "generated in " << seconds(msSince(t)) << ": " << fund.clients << " clients, " << fund.ledgerEntries
          << " ledger entries, " << fund.scheduleRows << " schedule rows, " << fund.rows << " rows in all" << Qt::endl;
    // The stamp is written only after generation has returned, so an interrupted generation leaves
    // no matching stamp.
    if (stamp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        stamp.write(wanted.toUtf8());
    return lokra;
}

// On an error only the message is printed. Otherwise it lists the same.* results and then the
// plans of statements sent unchanged.
void printVerification(const Results &verify)
{
    if (verify.contains(QStringLiteral("error"))) {
        out() << "verification failed: " << verify.value(QStringLiteral("error")) << Qt::endl;
        return;
    }
    out() << "statements sent in place of the quoted ones (rows compared one by one, in order):" << Qt::endl;
    // The map iterates in key order, so the checks are listed alphabetically by name.
    for (auto it = verify.cbegin(); it != verify.cend(); ++it) {
        if (!it.key().startsWith(u"same."))
            continue;
        const QString name = it.key().mid(5);
        out() << "  " << name << ": same rows (answers) in the same order: " << it.value() << " ("
              << verify.value(QStringLiteral("rows.") + name) << " rows; quoted "
              << verify.value(QStringLiteral("ms.%1.quoted").arg(name)) << " ms, sent "
              << verify.value(QStringLiteral("ms.%1.sent").arg(name)) << " ms)" << Qt::endl;
        if (verify.contains(QStringLiteral("plan.%1.sent").arg(name))) {
            out() << "      quoted plan: " << verify.value(QStringLiteral("plan.") + name) << Qt::endl;
            out() << "      sent plan:   " << verify.value(QStringLiteral("plan.%1.sent").arg(name)) << Qt::endl;
        }
    }
    out() << "plans of the statements sent as quoted:" << Qt::endl;
    // Keeps only plans of statements with no sent form; the others were already printed with their
    // comparison.
    for (auto it = verify.cbegin(); it != verify.cend(); ++it) {
        if (it.key().startsWith(u"plan.") && !it.key().endsWith(u".sent")
            && !verify.contains(it.key() + QStringLiteral(".sent")))
            out() << "  " << it.key().mid(5) << ": " << it.value() << Qt::endl;
    }
}

// The runs of one engine for one fund size, in the order they ran.
struct EngineRuns
{
    QList<ChildRun> floors;
    QList<ChildRun> imports;
};

void printEngine(const QString &engine, const ChildRun &floor, const ChildRun &imp)
{
    // Errors are printed first, and the report below still follows; a failed run's missing values
    // read as 0.
    for (const ChildRun *run : {&floor, &imp}) {
        if (run->results.contains(QStringLiteral("error")))
            out() << engine << ": " << run->results.value(QStringLiteral("error")) << Qt::endl;
    }
    // Both totals come from the children's own clocks, not from wallMs.
    const double floorMs = num(floor.results, QStringLiteral("ms.total"));
    const double importMs = num(imp.results, QStringLiteral("ms.total"));
    const QString host = hostOf(engine);
    out() << Qt::endl
          << "-- " << engine << (host.isEmpty() ? QString() : QStringLiteral(" (") + host + u')') << Qt::endl;
    out() << "floor statements (ms/rows):";
    for (const char *name : {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "A", "B", "C", "D", "payout", "P"}) {
        const QString k = QString::fromLatin1(name);
        out() << ' ' << k << ' ' << floor.results.value(QStringLiteral("ms.") + k) << '/'
              << floor.results.value(QStringLiteral("rows.") + k);
    }
    out() << Qt::endl;
    // Peak memory in whole megabytes, e.g. 524288 KB prints as 512 MB.
    out() << "floor                        " << seconds(floorMs) << "   (peak memory " << floor.maxRssKb / 1024
          << " MB)" << Qt::endl;
    // Import time divided by floor time; for example, 6.0 s against 2.0 s prints 3.00.
    out() << "import with both PDFs        " << seconds(importMs) << "   ratio to the floor "
          << QString::number(importMs / floorMs, 'f', 2) << "   (import report "
          << imp.results.value(QStringLiteral("importReportRows")) << " table rows, error report "
          << imp.results.value(QStringLiteral("errorReportRows")) << ")" << Qt::endl;
    out() << "import peak memory           " << imp.maxRssKb / 1024 << " MB" << Qt::endl;
    out() << "slowest contracts list       " << imp.results.value(QStringLiteral("ms.slowestList")) << " ms ("
          << imp.results.value(QStringLiteral("slowestList")) << ")" << Qt::endl;
    out() << "responsiveness: a 10 ms event timer fired at most "
          << imp.results.value(QStringLiteral("responsive.maxTimerDelayMs")) << " ms late (at progress "
          << imp.results.value(QStringLiteral("responsive.maxTimerDelayAtProgress")) << ")" << Qt::endl;
    out() << "progress timeline (ms):";
    // The at.* keys come out in numeric order thanks to their zero padding, and toInt() drops the
    // padding again.
    for (auto it = imp.results.cbegin(); it != imp.results.cend(); ++it) {
        if (it.key().startsWith(u"at."))
            out() << ' ' << it.key().mid(3).toInt() << '@' << it.value();
    }
    out() << Qt::endl << "messages: " << imp.results.value(QStringLiteral("messages")) << Qt::endl;
}

int runBenchmark(const Options &o)
{
    // Relative work folders are made absolute, because the children and, for the server engine,
    // the server open the files by path.
    QDir work(QDir(o.workDir).absolutePath());
    work.mkpath(QStringLiteral("."));
    out() << "Tervala import benchmark: period 01/2013-06/2013; " << o.repeat
          << " run(s) of each measurement, engines taking turns; the best run is shown" << Qt::endl;
    for (int n : o.sizes) {
        out() << Qt::endl << "== N = " << n << " contracts" << Qt::endl;
        const QDir dir(work.filePath(QStringLiteral("n%1").arg(n)));
        const QString lokra = prepareFund(dir, n, o.seed);
        const QString result = dir.filePath(QStringLiteral("result.txt"));
        // Verification runs once per size, on the first engine only.
        if (o.verify)
            printVerification(
                spawnChild(QStringLiteral("verify"), hostOf(o.engines.first()), lokra, {}, {}, result).results);

        // Engines take turns within each repeat, so a slow spell on the machine falls on both
        // engines rather than on one.
        QMap<QString, EngineRuns> runs;
        for (int i = 0; i < o.repeat; ++i) {
            for (const QString &engine : o.engines) {
                const QString host = hostOf(engine);
                runs[engine].floors << spawnChild(QStringLiteral("floor"), host, lokra, {}, {}, result);
                // Each import gets an emptied home and a newly created reporting database, so no
                // run sees another's output.
                const QString home = dir.filePath(QStringLiteral("home-%1").arg(engine));
                QDir(home).removeRecursively();
                QDir().mkpath(home);
                const QString ksu = QDir(home).filePath(QStringLiteral("ksu.fdb"));
                store::createReportingDatabase(ksu);
                runs[engine].imports << spawnChild(QStringLiteral("import"), host, lokra, ksu, home, result);
            }
        }
        QMap<QString, ChildRun> bestImport;
        for (const QString &engine : o.engines) {
            const ChildRun floor = best(runs[engine].floors, QStringLiteral("ms.total"));
            bestImport[engine] = best(runs[engine].imports, QStringLiteral("ms.total"));
            printEngine(engine, floor, bestImport[engine]);
        }
        // Timed once, on the first engine, and not repeated.
        if (o.quotedFloor) {
            const ChildRun quoted =
                spawnChild(QStringLiteral("floor-quoted"), hostOf(o.engines.first()), lokra, {}, {}, result);
            out() << Qt::endl
                  << "floor with every statement as quoted (" << o.engines.first()
                  << ", one run): " << seconds(num(quoted.results, QStringLiteral("ms.total"))) << Qt::endl;
        }
        // Shown only when both engines ran; the figures are compared as whole strings.
        if (bestImport.contains(QStringLiteral("embedded")) && bestImport.contains(QStringLiteral("server"))) {
            const Results &e = bestImport[QStringLiteral("embedded")].results;
            const Results &s = bestImport[QStringLiteral("server")].results;
            out() << Qt::endl
                  << "server/embedded import time: "
                  << QString::number(num(s, QStringLiteral("ms.total")) / num(e, QStringLiteral("ms.total")), 'f', 2)
                  << "; the same figures on both engines: "
                  << (e.value(QStringLiteral("figures")) == s.value(QStringLiteral("figures")) ? "yes" : "NO")
                  << Qt::endl;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The child is recognised by its first argument; its remaining arguments follow in runChild's
    // order.
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0) {
        // The import writes PDFs, which need fonts, hence a GUI application without a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without this variable set, a directory with owner-only permissions is created under the
        // temp folder and given to the child.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/tervala-runtime";
            QDir().mkpath(QString::fromLocal8Bit(runtime));
            QFile::setPermissions(QString::fromLocal8Bit(runtime),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
        QGuiApplication app(argc, argv);
        // mid(2) drops the program path and --child, leaving kind first.
        return runChild(app.arguments().mid(2));
    }
    // The driver needs no GUI; only the children render PDFs.
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Import benchmark on generated demo funds."));
    parser.addHelpOption();
    const QCommandLineOption contracts(QStringLiteral("contracts"), QStringLiteral("Fund sizes, comma-separated."),
                                       QStringLiteral("N,..."), QStringLiteral("1000,10000"));
    const QCommandLineOption engines(QStringLiteral("engines"), QStringLiteral("embedded and/or server."),
                                     QStringLiteral("E,..."), QStringLiteral("embedded,server"));
    const QCommandLineOption work(QStringLiteral("work"), QStringLiteral("Folder for the funds."),
                                  QStringLiteral("DIR"), QStringLiteral("/tmp/tervala-bench"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Generator seed."), QStringLiteral("S"),
                                  QStringLiteral("20130630"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Runs of each measurement."),
                                    QStringLiteral("R"), QStringLiteral("3"));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Skip comparing the sent statements with the quoted ones."));
    const QCommandLineOption quoted(QStringLiteral("quoted-floor"),
                                    QStringLiteral("Also time the floor with every statement as quoted (slow)."));
    parser.addOptions({contracts, engines, work, seed, repeat, noVerify, quoted});
    parser.process(app);

    Options o;
    // Text that is not a number becomes 0, which the check below rejects.
    for (const QString &n : parser.value(contracts).split(u',', Qt::SkipEmptyParts))
        o.sizes << n.toInt();
    o.engines = parser.value(engines).split(u',', Qt::SkipEmptyParts);
    o.workDir = parser.value(work);
    o.seed = parser.value(seed).toULongLong();
    // At least one run, even for 0, a negative number or text.
    o.repeat = std::max(1, parser.value(repeat).toInt());
    o.verify = !parser.isSet(noVerify);
    o.quotedFloor = parser.isSet(quoted);
    for (const QString &e : std::as_const(o.engines)) {
        if (e != u"embedded" && e != u"server") {
            QTextStream(stderr) << "tervala-bench: unknown engine " << e << Qt::endl;
            return 2;
        }
    }
    // An empty size or engine list, or any size of 0, exits with status 2 before anything is
    // generated.
    if (o.sizes.isEmpty() || o.engines.isEmpty() || o.sizes.contains(0)) {
        QTextStream(stderr) << "tervala-bench: nothing to measure" << Qt::endl;
        return 2;
    }
    try {
        return runBenchmark(o);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "tervala-bench: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

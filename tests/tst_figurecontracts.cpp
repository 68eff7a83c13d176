// The contracts kept behind each imported figure: for every count/value column of
// POZYCZKI and AKT_STR, the contracts counted add up to the count and their amounts
// to the value, to the grosz; the lists go with the period and come back sorted.
#include "common/messages.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "store/datamodule.h"
#include "store/fields.h"
#include "store/figurecontracts.h"
#include "store/pagemodel.h"
#include "store/statisticpairs.h"
#include "support/cli.h"
#include "support/csvreader.h"
#include "support/silentoutput.h"
#include "support/workspace.h"
#include "tools/demofund.h"
#include "workflow/periodworkflow.h"

#include <QTest>

namespace {

// Builds a fresh workspace with a reporting database and a Lokra fund, then opens a connection to
// each file so that the workflow can import periods from one into the other.
struct Fixture
{
    Workspace ws;
    store::DataModule dm;
    store::PageModel model;
    RecordingMessages messages;
    PeriodView view;
    SilentOutput output;
    // Members are constructed in declaration order, so dm, model, messages and view must stay
    // declared above this line; the workflow is built with references to them.
    PeriodWorkflow workflow{dm, model, messages, view};

    // The hand-made demo fund, or a generated one of `contracts` contracts.
    explicit Fixture(int contracts)
    {
        ws.createReportingDatabase();
        // Zero selects the scripted hand-made fund. Any other value is passed to the generator as
        // its contract count, together with the other settings shown.
        if (contracts == 0)
            ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        else
            demo::createLokraDatabase(ws.path(QStringLiteral("lokra.fdb")), {contracts, 77, QDate(2013, 7, 31)});
        ws.makeHome();
        // Both connections point at files inside the workspace, so each test works on its own copy
        // and leaves no state behind for the next one.
        dm.KSU.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        dm.KSU.open();
        dm.LOKRA.setDatabase(QString(), ws.path(QStringLiteral("lokra.fdb")));
        dm.LOKRA.open();
    }

    // The period list must hold at least four strings, used as from-month, from-year, to-month and
    // to-year (for example "01", "2013", "06", "2013"). Any questions the workflow asks are
    // answered from `answers` in order. A refused import aborts the whole test run through qFatal.
    qint64 import(const QStringList &c, QList<bool> answers = {})
    {
        messages.scriptAnswers(answers);
        if (!workflow.importPeriod({c[0], c[1], c[2], c[3]}, output))
            qFatal("import refused");
        return workflow.period().id();
    }

    // Reads one column of the row that `table` holds for the period. The table name is formatted
    // into the SQL and the column is looked up by name on the result. A missing row aborts the
    // run.
    db::Value stored(const char *table, std::string_view column, qint64 periodId)
    {
        db::Query q(dm.KSU, QStringLiteral("select * from %1 where ID_OK=:d0").arg(QLatin1String(table)));
        q.execute({periodId});
        if (!q.next())
            qFatal("no row");
        return q.value(store::toQString(column));
    }
};

} // namespace

class TestFigureContracts : public QObject
{
    Q_OBJECT

private slots:
    // Every figure is the sum of its contracts, for the hand-made fund (several
    // tranches, lost and terminated loans, missing data) and a generated one.
    void everyFigureIsItsContracts_data()
    {
        QTest::addColumn<int>("contracts");
        QTest::addColumn<QStringList>("period");
        QTest::newRow("hand-made fund") << 0 << QStringList{"01", "2013", "06", "2013"};
        QTest::newRow("generated fund") << 400 << QStringList{"01", "2013", "06", "2013"};
        QTest::newRow("generated fund, second half") << 400 << QStringList{"07", "2012", "12", "2012"};
    }
    // The same check runs on every count/value pair of POZYCZKI and on those AKT_STR rows whose
    // count field is a real count.
    void everyFigureIsItsContracts()
    {
        QFETCH(int, contracts);
        QFETCH(QStringList, period);
        Fixture f(contracts);
        const qint64 id = f.import(period);
        int listed = 0;
        // Each list is loaded by its value column. Only contracts flagged as counted add to the
        // count, but every listed contract's amount goes into the sum.
        auto check = [&](const char *table, std::string_view countColumn, std::string_view valueColumn) {
            const auto rows = store::LoadFigureContracts(f.dm.KSU, id, store::toQString(valueColumn));
            QVERIFY(rows);
            qint64 counted = 0;
            db::Money sum;
            for (const store::FigureContract &r : *rows) {
                counted += r.counted ? 1 : 0;
                sum += r.amount;
            }
            // The lists can be empty and still match zero figures, so sizes are totalled across
            // every check.
            listed += int(rows->size());
            // Builds a label such as "POZYCZKI.PA_L" to name the failing pair.
            const QByteArray where =
                QByteArray(table) + '.' + QByteArray(countColumn.data(), qsizetype(countColumn.size()));
            QVERIFY2(counted == f.stored(table, countColumn, id).toInt(), where.constData());
            QVERIFY2(sum == f.stored(table, valueColumn, id).toMoney(), where.constData());
        };
        for (const store::StatisticPair &p : store::StatisticPairs)
            check("POZYCZKI", p.countColumn, p.valueColumn);
        // AKT_STR rows whose count field is of another kind have no contract list to check, so
        // they are skipped.
        for (const store::ActiveLostRow &r : store::ActiveLostRows) {
            if (r.count.kind == store::FieldKind::Count)
                check("AKT_STR", r.count.column, r.value.column);
        }
        // Without this check, a store that wrote only empty lists would pass whenever every figure
        // was zero.
        QVERIFY(listed > 0);
    }

    // Either column of a pair, in any case, gives the same list in ascending
    // contract number; a column that is no sum of contracts gives none.
    void listsByEitherColumn()
    {
        Fixture f(0);
        const qint64 id = f.import({"01", "2013", "06", "2013"});
        // The count column is given in lower case and the value column in upper case, so an equal
        // result shows that the lookup ignores letter case and resolves both columns of a pair to
        // one list.
        const auto byCount = store::LoadFigureContracts(f.dm.KSU, id, QStringLiteral("pa_l"));
        const auto byValue = store::LoadFigureContracts(f.dm.KSU, id, QStringLiteral("PA_W"));
        QVERIFY(byCount && byValue);
        QCOMPARE(*byCount, *byValue);
        QVERIFY(!byCount->isEmpty());
        // Contract numbers are compared as integers, so "3" must come before "12".
        for (qsizetype i = 1; i < byCount->size(); ++i)
            QVERIFY(byCount->at(i - 1).contract.toLongLong() < byCount->at(i).contract.toLongLong());
        QVERIFY(!byCount->first().client.isEmpty());
        // WSDO_L is not the sum of any contracts, so no list comes back. An unknown name (next
        // line) gives the same empty result.
        QVERIFY(!store::LoadFigureContracts(f.dm.KSU, id, QStringLiteral("WSDO_L")));
        QVERIFY(!store::LoadFigureContracts(f.dm.KSU, id, QStringLiteral("NIE_MA")));
        QVERIFY(store::HasFigureContracts(f.dm.KSU, id));
    }

    // The contracts the error report lists are kept with their breakdown and message.
    void unclassifiedContractsKept()
    {
        Fixture f(0);
        const qint64 id = f.import({"01", "2013", "06", "2013"});
        int total = 0;
        // Breakdowns are indexed from 0 up to one less than the number of statistic groups. Every
        // entry must carry the index it was loaded for.
        for (int breakdown = 0; breakdown < int(store::StatisticGroups.size()); ++breakdown) {
            for (const store::UnclassifiedContract &u : store::LoadUnclassifiedContracts(f.dm.KSU, id, breakdown)) {
                QCOMPARE(u.breakdown, breakdown);
                QVERIFY(!u.message.isEmpty());
                ++total;
            }
        }
        // Shows that the hand-made fund yields at least one unclassified contract.
        QVERIFY(total > 0);
    }

    // A list keeps any text and any amount as it was given, in ascending contract
    // number (numbers as numbers, other texts after them); a damaged one is reported.
    void listsKeepTheirTexts()
    {
        Fixture f(0);
        const qint64 id = f.import({"01", "2013", "06", "2013"});
        const QString pa = QStringLiteral("PA_L");
        // The clients hold quotes, semicolons, CR LF, surrounding spaces and an empty text, and
        // the amounts include a negative and a large one, so that the round trip is tested on
        // texts that a naive list format would mangle.
        const QList<store::FigureContract> given{
            {pa, "A/7", "Spółka \"Żółć\"; Łódź", true, db::Money::fromUnits(-12345)},
            {pa, "12", " dwie\r\nlinie ", false, db::Money::fromUnits(1)},
            {pa, "3", "", true, db::Money::fromWhole(21474837)},
        };
        const QList<store::UnclassifiedContract> unclassified{
            {2, "5", "Kowalski; Jan", db::Money::fromUnits(1005000), "Brak kodu PKD \"sekcja\"\nw umowie"}};
        db::AtomicWork work(f.dm.KSU);
        // Storing for the period replaces its lists. After this call, MIKRO_LS reads back as an
        // empty list rather than as no list.
        store::StoreFigureContracts(f.dm.KSU, id, {given, unclassified});
        work.commit();
        // Expected order is "3", "12", "A/7": numbers rise numerically, and the non-numeric text
        // sorts after them.
        QCOMPARE(*store::LoadFigureContracts(f.dm.KSU, id, pa),
                 (QList<store::FigureContract>{given[2], given[1], given[0]}));
        QCOMPARE(store::LoadUnclassifiedContracts(f.dm.KSU, id, 2), unclassified);
        QVERIFY(store::LoadFigureContracts(f.dm.KSU, id, QStringLiteral("MIKRO_LS"))->isEmpty());
        // Only breakdown 2 was given unclassified contracts, so breakdown 0 now has none.
        QVERIFY(store::LoadUnclassifiedContracts(f.dm.KSU, id, 0).isEmpty());

        // Overwrites the stored PA_L text with content that does not parse as a list. Reading it
        // must throw rather than return partial rows.
        db::Query(f.dm.KSU, QStringLiteral("update LISTY_UMOW set LISTA='umowa;klient' where KOLUMNA='PA_L'"))
            .execute();
        try {
            store::LoadFigureContracts(f.dm.KSU, id, pa);
            QFAIL("a damaged list was read");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("uszkodzona")), qPrintable(e.message()));
        }
    }

    // tervala contracts prints the list as CSV that a CSV reader takes back: its
    // counted contracts and amounts add up to the stored figure.
    void commandPrintsTheList()
    {
        Fixture f(0);
        const qint64 id = f.import({"01", "2013", "06", "2013"});
        // The figures the CSV must add up to, read before the connections close.
        const int count = f.stored("AKT_STR", "PA_L", id).toInt();
        const db::Money value = f.stored("AKT_STR", "PA_W", id).toMoney();
        // The command runs in a separate process that opens the same database files, so this
        // process releases them first.
        f.dm.KSU.close();
        f.dm.LOKRA.close();
        f.ws.writeEmbeddedIni();

        const CliResult r = runTervala({"--home", f.ws.path(), "contracts", "01", "2013", "06", "2013", "pa_w"});
        QCOMPARE(r.status, 0);
        const QList<QStringList> rows = readCsv(r.out);
        QVERIFY(rows.size() > 1);
        QCOMPARE(rows.first(), (QStringList{"umowa", "klient", "liczona", "kwota"}));
        int counted = 0;
        db::Money sum;
        for (const QStringList &row : rows.mid(1)) {
            QCOMPARE(row.size(), 4);
            // Amounts use a decimal comma with exactly two digits after it, for example "5,00".
            QVERIFY2(row[3].contains(u',') && row[3].section(u',', 1).size() == 2, qPrintable(row[3]));
            // The "liczona" column is 0 or 1, so its sum is the number of counted contracts.
            counted += row[2].toInt();
            sum += db::Money::parse(row[3]).value();
        }
        QCOMPARE(counted, count);
        QCOMPARE(sum, value);

        // WSDO_L has no list. This is a usage error (status 2), and the message lists the valid
        // columns.
        const CliResult unknown =
            runTervala({"--home", f.ws.path(), "contracts", "01", "2013", "06", "2013", "WSDO_L"});
        QCOMPARE(unknown.status, 2);
        QVERIFY2(unknown.err.contains(QStringLiteral("MIKRO_LS")), qPrintable(unknown.err));
        // A period that was never imported gives status 1, with the explanation on standard
        // output.
        const CliResult never = runTervala({"--home", f.ws.path(), "contracts", "01", "2012", "06", "2012", "PA_L"});
        QCOMPARE(never.status, 1);
        QVERIFY2(never.out.contains(QStringLiteral("nie został zaimportowany")), qPrintable(never.out));
    }

    // What a spreadsheet would run as a formula reaches no CSV as such; numbers stay
    // numbers. --unclassified prints a breakdown's unclassified contracts with the reason.
    void commandPrintsSafeTextsAndTheUnclassified()
    {
        Fixture f(0);
        const qint64 id = f.import({"01", "2013", "06", "2013"});
        const QString pa = QStringLiteral("PA_L");
        // Each client starts with a character that a spreadsheet treats as the start of a formula:
        // =, @, +, - or a tab. The last client contains a dash only inside the text.
        const QList<store::FigureContract> given{
            {pa, "1", "=HYPERLINK(\"http://x\";\"y\")", true, db::Money::fromUnits(-12300)},
            {pa, "2", "@SUM(A1:A2)", true, db::Money::fromWhole(5)},
            {pa, "3", "+cmd|' /C calc'!A0", false, db::Money::fromWhole(6)},
            {pa, "4", "-2+3", true, db::Money::fromWhole(7)},
            {pa, "5", "\tTab", true, db::Money::fromWhole(8)},
            {pa, "6", "Anna - Kowalska", true, db::Money::fromWhole(9)},
        };
        const QList<store::UnclassifiedContract> unclassified{
            {0, "7", "=1+1", db::Money::fromWhole(10), "kod typu 6 poza słownikiem"}};
        {
            // The work is kept in its own scope so that it ends before the connections close.
            db::AtomicWork work(f.dm.KSU);
            store::StoreFigureContracts(f.dm.KSU, id, {given, unclassified});
            work.commit();
        }
        f.dm.KSU.close();
        f.dm.LOKRA.close();
        f.ws.writeEmbeddedIni();

        const CliResult r = runTervala({"--home", f.ws.path(), "contracts", "01", "2013", "06", "2013", "PA_L"});
        QCOMPARE(r.status, 0);
        // Every risky text gets a leading apostrophe, and "Anna - Kowalska" is unchanged. Amounts
        // print with two decimals: fromUnits(-12300) appears as "-1,23", and fromWhole(5) appears
        // as "5,00".
        QCOMPARE(readCsv(r.out),
                 (QList<QStringList>{{"umowa", "klient", "liczona", "kwota"},
                                     {"1", "'=HYPERLINK(\"http://x\";\"y\")", "1", "-1,23"},
                                     {"2", "'@SUM(A1:A2)", "1", "5,00"},
                                     {"3", "'+cmd|' /C calc'!A0", "0", "6,00"},
                                     {"4", "'-2+3", "1", "7,00"},
                                     {"5", "'\tTab", "1", "8,00"},
                                     {"6", "Anna - Kowalska", "1", "9,00"}}));

        // The contract stored under breakdown 0 comes out when MIKRO_WS is asked for with
        // --unclassified. This output has a reason column instead of the counted and amount
        // columns, and its client is guarded the same way.
        const CliResult u =
            runTervala({"--home", f.ws.path(), "contracts", "01", "2013", "06", "2013", "MIKRO_WS", "--unclassified"});
        QCOMPARE(u.status, 0);
        QCOMPARE(readCsv(u.out), (QList<QStringList>{{"umowa", "klient", "powod"},
                                                     {"7", "'=1+1", "kod typu 6 poza słownikiem"}}));
        // PA_L names a figure, not a breakdown, so --unclassified is a usage error here.
        const CliResult notABreakdown =
            runTervala({"--home", f.ws.path(), "contracts", "01", "2013", "06", "2013", "PA_L", "--unclassified"});
        QCOMPARE(notABreakdown.status, 2);
    }

    // A re-import replaces the lists; deleting the period deletes them.
    void listsGoWithThePeriod()
    {
        Fixture f(0);
        const qint64 id = f.import({"01", "2013", "06", "2013"});
        auto rowCount = [&] {
            db::Query q(f.dm.KSU, QStringLiteral("select count(*) from LISTY_UMOW where ID_OK=:d0"));
            q.execute({id});
            q.next();
            return q.value(0).toInt();
        };
        // A list for every figure and for every breakdown's unclassified contracts.
        const int first = rowCount();
        QCOMPARE(first, int(store::figures().size() + store::StatisticGroups.size()));
        // A repeated import needs a confirmation, scripted here as yes. It keeps the period id,
        // and the unchanged row count shows that the lists were replaced rather than added.
        QCOMPARE(f.import({"01", "2013", "06", "2013"}, {true}), id);
        QCOMPARE(rowCount(), first);
        // Deleting the period asks for a confirmation as well.
        f.messages.scriptAnswers({true});
        QVERIFY(f.workflow.deletePeriod({"01", "2013", "06", "2013"}));
        QCOMPARE(rowCount(), 0);
        QVERIFY(!store::HasFigureContracts(f.dm.KSU, id));
    }
};

// Supplies main(), which creates the application object and runs each private slot as a test, with
// the data rows where a _data slot exists.
QTEST_MAIN(TestFigureContracts)
#include "tst_figurecontracts.moc"

// The loan statistics step of the import: classification of the period's
// disbursements, the page figures and the POZYCZKI row, the error report and the
// statistics sections of the import report, on small Lokra databases made per case.
// Every expected figure below was worked out by hand from the fixture.
#include "common/messages.h"
#include "db/connection.h"
#include "db/money.h"
#include "db/query.h"
#include "import/diagnostics.h"
#include "import/importcontext.h"
#include "import/loanstatistics.h"
#include "reports/reportrenderer.h"
#include "reports/reportsheet.h"
#include "store/pagemodel.h"
#include "store/statisticpairs.h"
#include "support/rowstext.h"
#include "support/workspace.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// Stands in for the import's output: it records every call instead of showing anything. This lets
// the tests check the progress percentages, whether contracts were read and whether any error
// report was shown.
class RecordingOutput : public import::ImportOutput
{
public:
    // Percentages in call order; pageFiguresAndStoredRow expects the step to report 46 to 70 in
    // steps of 4.
    QList<int> progress;
    // Only checked to be above zero, since the number of reads per contract is not fixed by these
    // tests.
    int contractReads = 0;
    // classification expects this to stay empty: the step only sets ctx.errorReportDue and leaves
    // the showing to a later stage.
    QList<reports::ReportSheet> shownReports;
    void setProgress(int percent) override { progress << percent; }
    void contractRead() override { ++contractReads; }
    void showErrorReport(const reports::ReportSheet &sheet) override { shownReports << sheet; }
};

using Overrides = QHash<QString, QString>;

// Chart of accounts and the purpose dictionary (group 4) every fixture shares,
// and the PKD classification entries the contracts point at.
const QString BaseInserts = QStringLiteral(R"(
insert into plankt (nr_kt, nazwa, typkonta) values ('1', 'Kapitał pożyczek', 1);
insert into plankt (nr_kt, nazwa, typkonta) values ('2', 'Windykacja', 2);
insert into slownik (nr, rodzic, kod, nazwa) values (4, 0, null, 'Cele pożyczki');
insert into slownik (nr, rodzic, kod, nazwa) values (101, 4, '001', 'Obrotowa');
insert into slownik (nr, rodzic, kod, nazwa) values (102, 4, '002', 'Inwestycyjna');
insert into slownik (nr, rodzic, kod, nazwa) values (103, 4, '003', 'Inwestycyjno-obrotowa');
insert into slownik (nr, rodzic, kod, nazwa) values (104, 4, '004', 'Inna');
insert into slownik (nr, rodzic, kod, nazwa) values (105, 4, '0', 'Nieokreślona');
insert into pkd_slownik (idslownika, podklasa, dzial) values (1, '47.11.Z', '47');
insert into pkd_slownik (idslownika, podklasa, dzial) values (2, '96.09.Z', null);
insert into pkd_slownik (idslownika, podklasa, dzial) values (3, '01.11.Z', null);
insert into pkd_slownik (idslownika, podklasa, dzial) values (4, null, '04');
insert into pkd_slownik (idslownika, podklasa, dzial) values (5, null, '97');
insert into pkd_slownik (idslownika, podklasa, dzial) values (6, '', '');
)");

// A group 30 entry with code '47'. Classification and emptyLedger add it, and their expected error
// reports carry no dictionary note. The fund in initTestCase leaves group 30 empty, so its report
// starts with the "Brak ustawień kodów" lines.
const QString ActivityDictionary =
    QStringLiteral("insert into slownik (nr, rodzic, kod, nazwa) values (301, 30, '47', 'Handel');\n");

// One contract with its client, ledger, schedule, PKD entries and application.
// The defaults make a complete micro loan of 5000,00 zł for working capital to a
// woman trading since 2010 (PKD 47.11.Z), a first loan in an urban area, paid
// out and granted on 2013-02-01. "none" leaves a row out; values are SQL literals.
QString contractSql(int id, const Overrides &o = {})
{
    // Looks up an override by key and falls back to the given SQL literal. The key "none" works
    // only where the code below compares against it (client, tranche, obszar).
    auto v = [&](const char *key, const char *fallback) {
        return o.value(QString::fromLatin1(key), QString::fromLatin1(fallback));
    };
    // "amount" is a comma-separated list of payouts. Each part becomes one WY ledger entry, and
    // their sum is the loan amount and the tranche amount. For example, "20000.00,5000.25" gives
    // two entries and a total of 25000.25.
    const QString amounts = v("amount", "5000.00");
    db::Money total;
    for (const QString &a : amounts.split(u','))
        total += *db::Money::parse(a);
    QString sql;
    // With "client" set to "none", the klient row is left out, but the contract below still names
    // client number id, which the no-client cases rely on.
    if (v("client", "") != u"none") {
        sql += QStringLiteral("insert into klient (nr_klienta, status, imie, nazwisko, nazwanip, wp, datarozdz, plec) "
                              "values (%1, %2, %3, %4, %5, %6, %7, %8);\n")
                   .arg(QString::number(id), v("status", "'K'"), v("imie", "'Jan'"), v("nazwisko", "'Kowalski'"),
                        v("nazwanip", "'Sklep Jana'"), v("wp", "1"), v("datarozdz", "'2010-01-01'"), v("plec", "1"));
    }
    // The contract and its client share the number id. "kwota" defaults to the payout total
    // written with a '.' decimal mark so it stays an SQL number. Overriding it, as in 6000.00
    // against 5000.00 paid, produces the payout mismatch note.
    sql += QStringLiteral("insert into umowy (idumowy, nrklienta, kwotakredytu, cpozyczki, datawyplaty, ru) "
                          "values (%1, %1, %2, %3, %4, %5);\n")
               .arg(QString::number(id), v("kwota", qPrintable(total.format(2, u'.'))), v("cpozyczki", "101"),
                    v("datawyplaty", "'2013-02-01'"), v("ru", "1"));
    // The ledger account of each contract has number id * 10 and is on account '1'. The extra rows
    // in the cases that test exclusions put entries on account '2' or use other account numbers.
    sql += QStringLiteral("insert into stan (idstan, nrumowy, konto) values (%1, %2, '1');\n").arg(id * 10).arg(id);
    // Entry ids are id * 100, id * 100 + 1 and so on, one per payout. The "first and last day"
    // case relies on this to move entries 100 and 101 of contract 1.
    int entry = 0;
    // Every payout is a WY entry dated 2013-02-01 with an empty infdod. The ignored variants in
    // the data ('ST' in infdod, code 'WB', another account, dates outside the period) differ from
    // this in exactly one of these fields.
    for (const QString &a : amounts.split(u',')) {
        sql += QStringLiteral("insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                              "values (%1, %2, '2013-02-01', 'WY', %3, '');\n")
                   .arg(id * 100 + entry++)
                   .arg(id * 10)
                   .arg(a);
    }
    // A single schedule row carrying the full total. Its date decides whether the loan is counted:
    // a tranche dated before the period leaves the count at 0 but keeps the value (see "later
    // tranche of an older loan"). "none" leaves the schedule empty.
    if (v("tranche", "'2013-02-01'") != u"none") {
        sql += QStringLiteral("insert into terminarz (idterminarza, idstanu, datatranszy, kwtranszy) "
                              "values (%1, %2, %3, %4);\n")
                   .arg(id * 100)
                   .arg(id * 10)
                   .arg(v("tranche", "'2013-02-01'"), total.format(2, u'.'));
    }
    // "pkd" holds "entry:main" pairs, such as "3:0,1:1" for a secondary 01.11.Z and a main
    // 47.11.Z. An empty string yields no pkd rows because empty parts are skipped. Each part must
    // contain a colon, or index 1 is out of range.
    int k = 0;
    for (const QString &p : v("pkd", "1:1").split(u',', Qt::SkipEmptyParts)) {
        const QStringList entryAndMain = p.split(u':');
        sql += QStringLiteral("insert into pkd (idpkd, klient, id_sl_pkd, glowny) values (%1, %2, %3, %4);\n")
                   .arg(id * 10 + k++)
                   .arg(id)
                   .arg(entryAndMain[0], entryAndMain[1]);
    }
    // One application per contract by default, numbered like the contract. "none" leaves it out
    // and "null" keeps the row without an area, and the tests expect both to give the "Brak
    // obszaru" row.
    if (v("obszar", "1") != u"none") {
        sql += QStringLiteral("insert into wnioski (idwniosku, idumowy, nrklienta, obszar) values (%1, %1, %1, %2);\n")
                   .arg(QString::number(id), v("obszar", "1"));
    }
    // "extra" goes last, so it can add rows for tables filled above or update them (the two-payout
    // case moves dekret dates).
    return sql + o.value(QStringLiteral("extra"));
}

// One import of the loan statistics on a Lokra database made from the inserts,
// for the period January to June 2013 (ID_OK 1).
struct Run
{
    // Holds the database files of one run. It is created per case, so every Run starts from fresh
    // databases.
    Workspace ws;
    db::Connection ksu;
    db::Connection lokra;
    // Receives the page figures the step computes. The tests read them back by control name.
    store::PageModel model;
    RecordingMessages messages;
    RecordingOutput output;
    reports::ReportSheet importReport;
    // Filled by the step with a header row and one row per missing datum; titleLines collects the
    // title, notes and hints.
    reports::ReportSheet errorReport;
    import::ImportContext ctx{.ksu = ksu,
                              .lokra = lokra,
                              .model = model,
                              .output = output,
                              .importReport = importReport,
                              .errorReport = errorReport};

    // The order matters: the reporting database must exist and hold the OKRES row for ID_OK 1
    // before the step runs, because the step writes its POZYCZKI row against that period. The
    // Lokra database is built from the schema, the shared dictionaries and the case's inserts in
    // one script.
    explicit Run(const QString &inserts)
    {
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraSchemaScript() + BaseInserts + inserts);
        ksu.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        ksu.open();
        // Period 1 runs from 2013-01-01 to 2013-06-30 and was entered on 2013-07-01. The context
        // fields below describe the same period.
        db::Query(ksu,
                  QStringLiteral("insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (1, :d0, :d1, :d2, 1)"))
            .execute({QDate(2013, 1, 1), QDate(2013, 6, 30), QDate(2013, 7, 1)});
        ksu.commitRetaining();
        lokra.setDatabase(QString(), ws.path(QStringLiteral("lokra.fdb")));
        lokra.open();
        ctx.period.isOpen = true;
        ctx.period.CurrentPeriodId = QStringLiteral("1");
        ctx.period.PeriodStart = QDateTime(QDate(2013, 1, 1), QTime(0, 0));
        // The end is the last millisecond of 30 June, so entries and tranches dated that day fall
        // inside. The "first tranche on the last day" and "first and last day" cases depend on
        // this.
        ctx.period.PeriodEnd = QDateTime(QDate(2013, 6, 30), QTime(23, 59, 59, 999));
        // These text forms appear in the error report title (see ErrorTitle).
        ctx.period.PeriodStartText = QStringLiteral("2013-01-01");
        ctx.period.PeriodEndText = QStringLiteral("2013-06-30");
        ctx.PreviousPeriodId = QStringLiteral("0");
    }
};

// Accepts both '.' (fixture amounts) and ',' (expected figures such as "3000,3") as the decimal
// mark, as the callers here use both.
db::Money money(const QString &text)
{
    return *db::Money::parse(text);
}

// "control=count/value" with the value as "1234,5".
struct Figure
{
    // A count control of the page, e.g. "Jvl_10", or a group's sum control such as "Jvl_r".
    QString control;
    qint64 count;
    db::Money value;
};
// Splits at the first '=' and the first '/'. For example, "Jvl_10_30=1/10000,01" gives control
// "Jvl_10_30", count 1 and value 10000.01. Both separators must be present.
Figure parseFigure(const QString &text)
{
    const qsizetype eq = text.indexOf(u'=');
    const qsizetype slash = text.indexOf(u'/');
    return {text.left(eq), text.mid(eq + 1, slash - eq - 1).toLongLong(), money(text.mid(slash + 1))};
}

// Searches the pair table for a count control. It returns null for anything else, including the
// group sum controls, which is how classification tells pair figures from sums.
const store::StatisticPair *pairOfControl(const QString &control)
{
    for (const store::StatisticPair &p : store::StatisticPairs) {
        if (store::toQString(p.countControl) == control)
            return &p;
    }
    return nullptr;
}

// The value control that goes with a count control (sum controls included).
QString valueControlOf(const QString &countControl)
{
    // Pair controls are found first; otherwise the group table is searched for a matching count
    // sum. An empty result makes classification fail with the control's name.
    if (const store::StatisticPair *p = pairOfControl(countControl))
        return store::toQString(p->valueControl);
    for (const store::StatisticGroup &g : store::StatisticGroups) {
        if (store::toQString(g.countSum) == countControl)
            return store::toQString(g.valueSum);
    }
    return QString();
}

// Uses the period's text dates; every error report's title starts with this line.
const QString ErrorTitle =
    QStringLiteral("Raport błędów wynikających z braku danych za okres od '2013-01-01' do '2013-06-30'");
// Added after the notes, but only when the report has error rows (compare the "type 6" note case
// and the empty ledger).
const QStringList HintLines{
    QStringLiteral("Aby ustalić rodzaj działalności dla danej pożyczki, należy wejść w zakładkę Klienta"),
    QStringLiteral("Aby ustalić przeznaczenie (cel) pożyczki, należy wejść w Dane umowy i ustalić opcję w polu "
                   "\"Przeznaczenie\""),
};
// The 11 columns of the error report, joined with '|' as the helpers do. '\r' breaks a header cell
// into lines. Columns 4 to 10 take the messages, so "4:Brak typu" in the data means the type
// column.
const QString ErrorHeader = QStringLiteral("Lp|Id Umowy|Nazwa|Kwota pożyczki|Typ przedsiębiorstwa\r(Wielkość)|"
                                           "Przeznaczenie|Rodzaj\rDziałalności|Status\rPrzed.|Płeć|Rodzaj\rklienta|"
                                           "Obszar\rDziałalności");

} // namespace

// classification and the small checks build their own databases per case. The fund tests share one
// database and one import made in initTestCase, and only read its results, so their order does not
// matter.
class TestLoanStatistics : public QObject
{
    Q_OBJECT

private slots:
    // Builds the seven-contract fund and runs the step once on it.
    void initTestCase();

    // One contract per case: every rule of the classification.
    void classification_data();
    // Runs the step on a single contract with the case's overrides and checks figures, error rows
    // and title lines.
    void classification();

    // Five contracts with every kind of gap, read by the tests below.
    void pageFiguresAndStoredRow();
    void errorReport();
    void importReportSections();
    void importReportPdf();
    void clientNames();

    // The step on a database with dictionaries but no contracts.
    void emptyLedger();
    void dictionaryCheck_data();
    void dictionaryCheck();
    void formatAmount_data();
    void formatAmount();

private:
    // Created in initTestCase and read by pageFiguresAndStoredRow, errorReport,
    // importReportSections, importReportPdf and clientNames.
    std::unique_ptr<Run> m_fund;
};

// The fund of the report tests:
//  11 Zofia Żółć: micro, 10 000,00 (bracket up to 10 000), working capital, PKD 47.11.Z (a
//     secondary 01.11.Z), continuing, woman, first loan, urban; extra entries that do not count.
//  12 Jan Kowalski: type 0, 1 234 567,50, investment, 96.09.Z, starting (181 days), man, ru 4, rural.
//  13 Łódzka Spółdzielnia Socjalna (firm): social economy, 20 000,00 + 5 000,25 of a 50 000,00
//     loan (payout mismatch), both purposes, division 04, no registration date, no sex, ru NULL,
//     no application.
//  14 Żaneta Łęcka-Ślązak: type 4, 123 456 789,50 first paid in 2012 (value only), purpose "0",
//     no PKD, continuing, woman, ru 2, area 3.
//  15 no client: 3 000,00 granted on the period's last day, no purpose, ru 1, area 1.
//  16 only a reversed payout and a bank entry: in no list.
//  17 a client without a first name and no payouts.
// Group 30 of the dictionary is empty.
void TestLoanStatistics::initTestCase()
{
    // Contract 11 gets three extra WY entries that must not count: one on an account '2' ledger,
    // one on 2013-07-01 and one on 2012-12-31, so its value stays 10000,00. Contract 14's tranche
    // in 2012 makes it count in values only. Contract 16 has an 'ST' payout and a 'WB' entry, and
    // contract 17 has no ledger at all.
    const QString inserts =
        contractSql(11, {{"imie", "'Zofia'"},
                         {"nazwisko", "'Żółć'"},
                         {"amount", "10000.00"},
                         {"pkd", "3:0,1:1"},
                         {"datawyplaty", "'2013-01-15'"},
                         {"extra", "insert into stan (idstan, nrumowy, konto) values (111, 11, '2');\n"
                                   "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                                   "values (1111, 111, '2013-02-01', 'WY', 700, '');\n"
                                   "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                                   "values (1112, 110, '2013-07-01', 'WY', 800, '');\n"
                                   "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                                   "values (1113, 110, '2012-12-31', 'WY', 900, '');\n"}})
        + contractSql(12, {{"wp", "0"},
                           {"amount", "1234567.50"},
                           {"cpozyczki", "102"},
                           {"pkd", "2:1"},
                           {"datarozdz", "'2012-09-05'"},
                           {"datawyplaty", "'2013-03-05'"},
                           {"plec", "2"},
                           {"ru", "4"},
                           {"obszar", "2"}})
        + contractSql(13, {{"status", "'F'"},
                           {"nazwanip", "'Łódzka Spółdzielnia Socjalna'"},
                           {"wp", "5"},
                           {"amount", "20000.00,5000.25"},
                           {"kwota", "50000.00"},
                           {"cpozyczki", "103"},
                           {"pkd", "4:1"},
                           {"datarozdz", "null"},
                           {"plec", "null"},
                           {"ru", "null"},
                           {"obszar", "none"}})
        + contractSql(14, {{"imie", "'Żaneta'"},
                           {"nazwisko", "'Łęcka-Ślązak'"},
                           {"wp", "4"},
                           {"amount", "123456789.50"},
                           {"tranche", "'2012-11-01'"},
                           {"cpozyczki", "105"},
                           {"pkd", ""},
                           {"datarozdz", "'2012-01-01'"},
                           {"datawyplaty", "'2013-05-20'"},
                           {"ru", "2"},
                           {"obszar", "3"}})
        + contractSql(15, {{"client", "none"},
                           {"amount", "3000.00"},
                           {"tranche", "'2013-06-30'"},
                           {"cpozyczki", "null"},
                           {"pkd", ""}})
        + QStringLiteral("insert into umowy (idumowy, nrklienta, kwotakredytu, cpozyczki) values (16, 11, 4000, 101);\n"
                         "insert into stan (idstan, nrumowy, konto) values (160, 16, '1');\n"
                         "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                         "values (1601, 160, '2013-02-01', 'WY', 4000, 'ST');\n"
                         "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                         "values (1602, 160, '2013-02-01', 'WB', 4000, '');\n"
                         "insert into klient (nr_klienta, status, imie, nazwisko) values (17, 'K', null, 'Nowak');\n"
                         "insert into umowy (idumowy, nrklienta, kwotakredytu) values (17, 17, 1000);\n");
    // Group 30 is left out here, so the dictionary note appears in this fund's error report.
    m_fund = std::make_unique<Run>(inserts);
    // The active and lost loans step wrote the report's first rows.
    m_fund->importReport.titleLines << QStringLiteral("Raport z importu");
    m_fund->importReport.setCell(0, 4, QStringLiteral("poprzednia sekcja"));
    m_fund->ctx.ImportReportRow = 5;
    import::ImportLoanStatistics(m_fund->ctx);
}

// Figures are written as "control=count/value". Each named control's breakdown is also checked for
// zeros in all its other members.
void TestLoanStatistics::classification_data()
{
    QTest::addColumn<Overrides>("overrides");
    QTest::addColumn<QStringList>("figures"); // the named breakdowns' other members are 0
    QTest::addColumn<QStringList>("errors");  // "column:message"
    QTest::addColumn<QString>("note");        // a line under the title of the error report

    const QStringList none;
    // The defaults fall into: micro, working capital, trade, up to 10 000, continuing, woman,
    // first loan, urban; Jvl_r is the type sum.
    QTest::newRow("complete contract") << Overrides{}
                                       << QStringList{"Jvl_mik=1/5000", "Jvl_r=1/5000",  "Jvl_obr=1/5000",
                                                      "l_han=1/5000",   "Jvl_10=1/5000", "l_kon=1/5000",
                                                      "l_kob=1/5000",   "l_pier=1/5000", "l_miej=1/5000"}
                                       << none << QString();
    // The amount brackets include their upper bound: 10 000,00 stays in Jvl_10, 10 000,01 moves
    // up, and likewise at 50 000, 120 000 and 300 000.
    QTest::newRow("10 000,00 zł") << Overrides{{"amount", "10000.00"}} << QStringList{"Jvl_10=1/10000"} << none
                                  << QString();
    QTest::newRow("10 000,01 zł") << Overrides{{"amount", "10000.01"}} << QStringList{"Jvl_10_30=1/10000,01"} << none
                                  << QString();
    QTest::newRow("50 000,00 zł") << Overrides{{"amount", "50000.00"}} << QStringList{"Jvl_30_50=1/50000"} << none
                                  << QString();
    QTest::newRow("120 000,00 zł") << Overrides{{"amount", "120000.00"}} << QStringList{"Jvl_50_120=1/120000"} << none
                                   << QString();
    QTest::newRow("300 000,00 zł") << Overrides{{"amount", "300000.00"}}
                                   << QStringList{"Jvl_120_300=1/300000", "Jvl_ra=1/300000"} << none << QString();
    QTest::newRow("300 000,01 zł") << Overrides{{"amount", "300000.01"}} << QStringList{"Jvl_300=1/300000,01"} << none
                                   << QString();
    // The first positive tranche falls before the period, so every count is 0 while the values
    // still add the 5000 paid in the period.
    QTest::newRow("later tranche of an older loan")
        << Overrides{{"tranche", "'2012-12-20'"}}
        << QStringList{"Jvl_mik=0/5000", "Jvl_obr=0/5000", "l_han=0/5000",  "Jvl_10=0/5000", "Jvl_ra=0/5000",
                       "l_kon=0/5000",   "l_kob=0/5000",   "l_pier=0/5000", "l_miej=0/5000"}
        << none << QString();
    QTest::newRow("first tranche on the last day")
        << Overrides{{"tranche", "'2013-06-30'"}} << QStringList{"Jvl_mik=1/5000"} << none << QString();
    QTest::newRow("first tranche after the period")
        << Overrides{{"tranche", "'2013-07-01'"}} << QStringList{"Jvl_mik=0/5000"} << none << QString();
    // Only a zero-amount tranche exists, so the loan is treated as having no first tranche: count
    // 0, value 5000.
    QTest::newRow("no positive tranche")
        << Overrides{{"tranche", "none"},
                     {"extra", "insert into terminarz (idterminarza, idstanu, datatranszy, kwtranszy) "
                               "values (2, 10, '2013-02-01', 0);"}}
        << QStringList{"Jvl_mik=0/5000", "Jvl_ra=0/5000"} << none << QString();
    // Five entries, each with one thing that excludes it ('ST' infdod, code 'WB', account '2',
    // before the period, after it). The value stays 5000.
    QTest::newRow("entries that do not count")
        << Overrides{{"extra", "insert into stan (idstan, nrumowy, konto) values (11, 1, '2');\n"
                               "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                               "values (2, 10, '2013-03-01', 'WY', 100, 'ST');\n"
                               "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                               "values (3, 10, '2013-03-01', 'WB', 200, '');\n"
                               "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                               "values (4, 11, '2013-03-01', 'WY', 300, '');\n"
                               "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                               "values (5, 10, '2012-12-31', 'WY', 400, '');\n"
                               "insert into dekret (iddekretu, idstanu, datadekretu, koddok, kwota_wn, infdod) "
                               "values (6, 10, '2013-07-01', 'WY', 500, '');\n"}}
        << QStringList{"Jvl_mik=1/5000", "Jvl_10=1/5000"} << none << QString();
    // Payouts on the period's first and last day both count: 1000,10 + 2000,20 = 3000,30, written
    // "3000,3".
    QTest::newRow("first and last day, two payouts")
        << Overrides{{"amount", "1000.10,2000.20"},
                     {"extra", "update dekret set datadekretu='2013-01-01' where iddekretu=100;\n"
                               "update dekret set datadekretu='2013-06-30' where iddekretu=101;\n"}}
        << QStringList{"Jvl_mik=1/3000,3"} << none << QString();

    QTest::newRow("type 2") << Overrides{{"wp", "2"}} << QStringList{"Jvl_mal=1/5000"} << none << QString();
    QTest::newRow("type 3") << Overrides{{"wp", "3"}} << QStringList{"Jvl_sred=1/5000"} << none << QString();
    // Types 4 and 5 both fall under Jvl_in; type 5 is also counted in Jvl_ek.
    QTest::newRow("type 4") << Overrides{{"wp", "4"}} << QStringList{"Jvl_in=1/5000", "Jvl_r=1/5000"} << none
                            << QString();
    QTest::newRow("type 5") << Overrides{{"wp", "5"}}
                            << QStringList{"Jvl_in=1/5000", "Jvl_ek=1/5000", "Jvl_r=1/5000", "Jvl_ra=1/5000"} << none
                            << QString();
    // A code outside the dictionary counts nowhere; the error report notes it, apart from the error rows.
    const QString notCounted = QStringLiteral("Umowa nr 1 nie została zaliczona do podziału „%1”: %2.");
    // Jvl_r stays 0/0 while Jvl_ra still holds the loan, so the loan is still counted among all
    // loans outside the type breakdown. This gives a title note rather than an error row.
    QTest::newRow("type 6") << Overrides{{"wp", "6"}} << QStringList{"Jvl_r=0/0", "Jvl_ra=1/5000"} << none
                            << notCounted.arg("Według typu przedsiębiorstwa", "kod typu 6 poza słownikiem");
    QTest::newRow("type -1") << Overrides{{"wp", "-1"}} << QStringList{"Jvl_r=0/0", "Jvl_ra=1/5000"} << none
                             << notCounted.arg("Według typu przedsiębiorstwa", "kod typu -1 poza słownikiem");
    // Type 0 and NULL are treated as missing data: an error row in column 4 instead of a note.
    QTest::newRow("type 0") << Overrides{{"wp", "0"}} << QStringList{"Jvl_r=0/0", "Jvl_ra=1/5000"}
                            << QStringList{"4:Brak typu"} << QString();
    QTest::newRow("type NULL") << Overrides{{"wp", "null"}} << QStringList{"Jvl_r=0/0"} << QStringList{"4:Brak typu"}
                               << QString();

    QTest::newRow("purpose 002") << Overrides{{"cpozyczki", "102"}} << QStringList{"Jvl_inw=1/5000"} << none
                                 << QString();
    QTest::newRow("purpose 003") << Overrides{{"cpozyczki", "103"}} << QStringList{"Jvl_oi=1/5000"} << none
                                 << QString();
    // Code "004" exists in group 4 but has no breakdown, so it gets a note. Code "0", NULL and an
    // unknown id get the "Brak przeznaczenia" row instead.
    QTest::newRow("purpose 004") << Overrides{{"cpozyczki", "104"}} << QStringList{"Jvl_poz=0/0"} << none
                                 << notCounted.arg("Według przeznaczenia", "kod przeznaczenia „004” poza słownikiem");
    QTest::newRow("purpose \"0\"") << Overrides{{"cpozyczki", "105"}} << QStringList{"Jvl_poz=0/0"}
                                   << QStringList{"5:Brak przeznaczenia"} << QString();
    QTest::newRow("purpose NULL") << Overrides{{"cpozyczki", "null"}} << QStringList{"Jvl_poz=0/0"}
                                  << QStringList{"5:Brak przeznaczenia"} << QString();
    QTest::newRow("purpose not in the dictionary") << Overrides{{"cpozyczki", "999"}} << QStringList{"Jvl_poz=0/0"}
                                                   << QStringList{"5:Brak przeznaczenia"} << QString();

    // Entries with only a division are classified by the division; entries with a subclass by the
    // subclass.
    QTest::newRow("division 04") << Overrides{{"pkd", "4:1"}} << QStringList{"l_gor=1/5000"} << none << QString();
    QTest::newRow("division 97") << Overrides{{"pkd", "5:1"}} << QStringList{"l_in=1/5000"} << none << QString();
    QTest::newRow("subclass 96.09.Z") << Overrides{{"pkd", "2:1"}} << QStringList{"l_poz=1/5000"} << none << QString();
    QTest::newRow("subclass 01.11.Z") << Overrides{{"pkd", "3:1"}} << QStringList{"l_rol=1/5000"} << none << QString();
    // The main entry (glowny 1) decides even when a secondary entry comes first: "5:0,4:1" gives
    // mining, not division 97.
    QTest::newRow("main entry first") << Overrides{{"pkd", "5:0,4:1"}} << QStringList{"l_gor=1/5000"} << none
                                      << QString();
    // Both no pkd row and an entry with empty codes give the "Brak numeru PKD" row and leave the
    // sector breakdown empty.
    QTest::newRow("no PKD row") << Overrides{{"pkd", ""}} << QStringList{"sl_dzial=0/0"}
                                << QStringList{"6:Brak numeru PKD"} << QString();
    QTest::newRow("PKD entry without codes")
        << Overrides{{"pkd", "6:1"}} << QStringList{"sl_dzial=0/0"} << QStringList{"6:Brak numeru PKD"} << QString();

    // Because 2012 is a leap year, 2012-02-02 to 2013-02-01 is 365 days, which still counts as
    // starting (l_12mc). One more day, 366 days, counts as continuing (l_kon).
    QTest::newRow("registered 365 days before payout")
        << Overrides{{"datarozdz", "'2012-02-02'"}} << QStringList{"l_12mc=1/5000"} << none << QString();
    QTest::newRow("registered 366 days before payout")
        << Overrides{{"datarozdz", "'2012-02-01'"}} << QStringList{"l_kon=1/5000"} << none << QString();
    // A contract without a payout date still counts, and falls under starting.
    QTest::newRow("no payout date") << Overrides{{"datawyplaty", "null"}} << QStringList{"l_12mc=1/5000"} << none
                                    << QString();
    QTest::newRow("no registration date") << Overrides{{"datarozdz", "null"}} << QStringList{"sl_stat=0/0"}
                                          << QStringList{"7:Brak Daty dział"} << QString();

    QTest::newRow("sex 2") << Overrides{{"plec", "2"}} << QStringList{"l_men=1/5000"} << none << QString();
    // Sex 0 and NULL both count under l_popl and give the "niewybrany" row in column 8.
    QTest::newRow("sex 0") << Overrides{{"plec", "0"}} << QStringList{"l_popl=1/5000", "sl_plec=1/5000"}
                           << QStringList{"8:niewybrany"} << QString();
    QTest::newRow("sex NULL") << Overrides{{"plec", "null"}} << QStringList{"l_popl=1/5000"}
                              << QStringList{"8:niewybrany"} << QString();

    QTest::newRow("ru 4") << Overrides{{"ru", "4"}} << QStringList{"l_kol=1/5000"} << none << QString();
    // An unknown loan kind (ru NULL) counts under l_kol with no error row; column 9 stays empty in
    // every case here.
    QTest::newRow("ru NULL") << Overrides{{"ru", "null"}} << QStringList{"l_kol=1/5000", "sl_rodz=1/5000"} << none
                             << QString();

    QTest::newRow("area 2") << Overrides{{"obszar", "2"}} << QStringList{"l_wiej=1/5000"} << none << QString();
    // Areas 2 and 3 both count as rural.
    QTest::newRow("area 3") << Overrides{{"obszar", "3"}} << QStringList{"l_wiej=1/5000"} << none << QString();
    QTest::newRow("area NULL") << Overrides{{"obszar", "null"}} << QStringList{"sl_zarej=0/0"}
                               << QStringList{"10:Brak obszaru"} << QString();
    QTest::newRow("no application") << Overrides{{"obszar", "none"}} << QStringList{"sl_zarej=0/0"}
                                    << QStringList{"10:Brak obszaru"} << QString();
    QTest::newRow("no registration, sex or area")
        << Overrides{{"datarozdz", "null"}, {"plec", "null"}, {"obszar", "none"}}
        << QStringList{"sl_stat=0/0", "l_popl=1/5000", "sl_zarej=0/0"}
        << QStringList{"7:Brak Daty dział", "8:niewybrany", "10:Brak obszaru"} << QString();
    // Without a client, the type, PKD, registration and sex rows appear with an empty name. The
    // loan still counts as a first loan (ru 1) in the urban area of its application.
    QTest::newRow("no client") << Overrides{{"client", "none"}, {"pkd", ""}}
                               << QStringList{"Jvl_r=0/0", "sl_dzial=0/0", "sl_stat=0/0", "l_popl=1/5000",
                                              "l_pier=1/5000"}
                               << QStringList{"4:Brak typu", "6:Brak numeru PKD", "7:Brak Daty dział", "8:niewybrany"}
                               << QString();

    // A contract with several applications counts once, its area that of the
    // lowest area code among them.
    const QString severalApplications = QStringLiteral("Umowa nr 1 ma kilka wniosków (2): w statystyce liczona raz, "
                                                       "obszar wzięty z wniosku o najniższym kodzie obszaru.");
    // Both applications have an area, the first with code 1, so the loan counts once as urban.
    const QStringList onceUrban{"l_kon=1/5000", "l_kob=1/5000", "l_pier=1/5000", "l_miej=1/5000"};
    QTest::newRow("two applications, two areas")
        << Overrides{{"extra", "insert into wnioski (idwniosku, idumowy, nrklienta, obszar) values (2, 1, 1, 2);"}}
        << onceUrban << none << severalApplications;
    QTest::newRow("two applications, one area")
        << Overrides{{"extra", "insert into wnioski (idwniosku, idumowy, nrklienta, obszar) values (2, 1, 1, 1);"}}
        << onceUrban << none << severalApplications;
    // The first application has area 0, and the second's area 3 is used, so l_wiej is counted. An
    // area of 0 does not win even though it is the lower code.
    QTest::newRow("two applications, the first without an area")
        << Overrides{{"obszar", "0"},
                     {"extra", "insert into wnioski (idwniosku, idumowy, nrklienta, obszar) values (2, 1, 1, 3);"}}
        << QStringList{"l_kon=1/5000", "l_kob=1/5000", "l_pier=1/5000", "l_wiej=1/5000"} << none << severalApplications;

    // The figures use the 5000 paid out, not the 6000 granted. The note shows both amounts in the
    // padded form of FormatAmount.
    QTest::newRow("payout differs from the loan")
        << Overrides{{"kwota", "6000.00"}} << QStringList{"Jvl_mik=1/5000"} << none
        << QStringLiteral("Wykryto potencjalną niezgodność z raportem wypłat dla umowy nr 1, "
                          "Kwota winien=   5\u00A0000,00; Kwota kredytu=   6\u00A0000,00");
}

// Each case starts from a fresh Run, so no case sees another's rows; ActivityDictionary keeps the
// dictionary note out of the title.
void TestLoanStatistics::classification()
{
    QFETCH(Overrides, overrides);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, errors);
    QFETCH(QString, note);

    Run run(ActivityDictionary + contractSql(1, overrides));
    import::ImportLoanStatistics(run.ctx);
    const store::PageModel &m = run.model;

    // The named figures, and zero for the other members of their breakdowns.
    QSet<QString> named;
    // Every named control is collected first, so the zero check below skips named figures listed
    // after the one being checked.
    for (const QString &text : figures)
        named << parseFigure(text).control;
    for (const QString &text : figures) {
        const Figure f = parseFigure(text);
        const QString valueControl = valueControlOf(f.control);
        QVERIFY2(!valueControl.isEmpty(), qPrintable(f.control));
        QCOMPARE(m.integer(f.control), f.count);
        QCOMPARE(m.money(valueControl).units(), f.value.units());
        // Zeros are checked only for pair controls. A sum control such as Jvl_r or sl_stat has no
        // group in the pair table and is compared on its own.
        if (const store::StatisticPair *p = pairOfControl(f.control)) {
            for (const store::StatisticPair &other : store::StatisticPairs) {
                if (other.group == p->group && !named.contains(store::toQString(other.countControl))) {
                    QCOMPARE(m.integer(store::toQString(other.countControl)), 0);
                    QVERIFY(m.money(store::toQString(other.valueControl)).isZero());
                }
            }
        }
    }

    // One error row per message, numbered from 1, with the contract, client and amount.
    const reports::ReportSheet &sheet = run.errorReport;
    QCOMPARE(run.ctx.errorCount, errors.size());
    // Without errors the sheet still has two rows, the header and an empty row, as emptyLedger
    // shows.
    QCOMPARE(sheet.rowCount(), std::max<int>(2, int(errors.size()) + 1));
    QCOMPARE(sheetRowText(sheet, 0), ErrorHeader);
    // "Jan Kowalski" comes from contractSql's default first name and surname.
    const QString name =
        overrides.value(QStringLiteral("client")) == u"none" ? QString() : QStringLiteral("Jan Kowalski");
    for (int i = 0; i < errors.size(); ++i) {
        const int column = errors[i].section(u':', 0, 0).toInt();
        // Apart from the number, contract, name and amount, only the message's column is filled.
        // The amount is FormatAmount's padded "   5 000,00".
        QStringList expected(11);
        expected[0] = QString::number(i + 1);
        expected[1] = QStringLiteral("1");
        expected[2] = name;
        expected[3] = QStringLiteral("   5\u00A0000,00");
        expected[column] = errors[i].section(u':', 1);
        QCOMPARE(sheet.row(i + 1), expected);
    }

    // The report is shown when it has something to say, with the hint lines only
    // when there are error rows.
    QStringList title{ErrorTitle};
    if (!note.isEmpty())
        title << note;
    if (!errors.isEmpty())
        title += HintLines;
    QCOMPARE(sheet.titleLines, title);
    // Shown once the import is committed: the step only says it is due.
    QCOMPARE(run.ctx.errorReportDue, !errors.isEmpty() || !note.isEmpty());
    QVERIFY(run.output.shownReports.isEmpty());
}

// Contract 14 counts in values only, because its first tranche is in 2012. For example,
// Jvl_r=2/123491789,75 is 11 (10 000,00) plus 13 (25 000,25) plus 14 (123 456 789,50), with a
// count of 2. Jvl_ra=4/124729357,25 adds 12 and 15 to these values.
void TestLoanStatistics::pageFiguresAndStoredRow()
{
    const store::PageModel &m = m_fund->model;
    const QStringList figures{
        "Jvl_mik=1/10000",      "Jvl_in=1/123481789,75",  "Jvl_ek=1/25000,25",      "Jvl_r=2/123491789,75",
        "Jvl_obr=1/10000",      "Jvl_inw=1/1234567,5",    "Jvl_oi=1/25000,25",      "Jvl_poz=3/1269567,75",
        "l_gor=1/25000,25",     "l_han=1/10000",          "l_poz=1/1234567,5",      "sl_dzial=3/1269567,75",
        "Jvl_10=2/13000",       "Jvl_10_30=1/25000,25",   "Jvl_300=1/124691357",    "Jvl_ra=4/124729357,25",
        "l_12mc=1/1234567,5",   "l_kon=1/123466789,5",    "sl_stat=2/124701357",    "l_kob=1/123466789,5",
        "l_men=1/1234567,5",    "l_popl=2/28000,25",      "sl_plec=4/124729357,25", "l_pier=2/13000",
        "l_kol=2/124716357,25", "sl_rodz=4/124729357,25", "l_wiej=1/124691357",     "l_miej=2/13000",
        "sl_zarej=3/124704357",
    };
    // Every field of the page: the figures above, 0 elsewhere.
    QHash<QString, qint64> counts;
    QHash<QString, db::Money> values;
    for (const QString &text : figures) {
        const Figure f = parseFigure(text);
        counts.insert(f.control, f.count);
        values.insert(valueControlOf(f.control), f.value);
    }
    // Controls not listed above are expected to be 0, which the QHash default value provides.
    for (const QString &control : store::PageModel::statisticsControls()) {
        if (m.kind(control) == store::FieldKind::Count)
            QCOMPARE(m.integer(control), counts.value(control));
        else
            QCOMPARE(m.money(control).units(), values.value(control).units());
    }

    // The POZYCZKI row of the period holds the same figures; the sums are not stored.
    db::Query row(m_fund->ksu, QStringLiteral("select * from POZYCZKI where ID_OK=1"));
    row.execute();
    QVERIFY(row.next());
    for (const store::StatisticPair &p : store::StatisticPairs) {
        QCOMPARE(row.value(store::toQString(p.countColumn)).toInt(), counts.value(store::toQString(p.countControl)));
        QCOMPARE(row.value(store::toQString(p.valueColumn)).toMoney().units(),
                 values.value(store::toQString(p.valueControl)).units());
    }
    QVERIFY(!row.next());

    // Seven progress steps of 4 percent, from 46 to 70.
    QCOMPARE(m_fund->output.progress, (QList<int>{46, 50, 54, 58, 62, 66, 70}));
    QVERIFY(m_fund->output.contractReads > 0);
}

void TestLoanStatistics::errorReport()
{
    const reports::ReportSheet &sheet = m_fund->errorReport;
    // Contract 11 has no gaps. Contract 13's loan kind NULL gives no row, and neither do contracts
    // 16 and 17.
    QCOMPARE(m_fund->ctx.errorCount, 11);
    QCOMPARE(sheet.titleLines,
             QStringList(
                 {ErrorTitle, QStringLiteral("Brak ustawień kodów w słownikach."),
                  QStringLiteral("Proszę wybrać w programie Lokra z menu \"Baza-->Słowniki-->Rodzaj działalności\","),
                  QStringLiteral("a następnie ustawić kody zgodnie z dokumentacją (strona 6-8)"),
                  QStringLiteral("Wykryto potencjalną niezgodność z raportem wypłat dla umowy nr 13, "
                                 "Kwota winien=  25\u00A0000,25; Kwota kredytu=  50\u00A0000,00")})
                 + HintLines);
    // The type, purpose and PKD rows come grouped by kind, in contract order within each. The
    // registration, sex and area rows then follow contract by contract (13, then 15).
    QCOMPARE(sheetRowsText(sheet, 0), QStringList({
                                          ErrorHeader,
                                          "1|12|Jan Kowalski|1\u00A0234\u00A0567,50|Brak typu",
                                          "2|15||   3\u00A0000,00|Brak typu",
                                          "3|14|Żaneta Łęcka-Ślązak|123\u00A0456\u00A0789,50||Brak przeznaczenia",
                                          "4|15||   3\u00A0000,00||Brak przeznaczenia",
                                          "5|14|Żaneta Łęcka-Ślązak|123\u00A0456\u00A0789,50|||Brak numeru PKD",
                                          "6|15||   3\u00A0000,00|||Brak numeru PKD",
                                          "7|13|Łódzka Spółdzielnia Socjalna|  25\u00A0000,25||||Brak Daty dział",
                                          "8|13|Łódzka Spółdzielnia Socjalna|  25\u00A0000,25|||||niewybrany",
                                          "9|13|Łódzka Spółdzielnia Socjalna|  25\u00A0000,25|||||||Brak obszaru",
                                          "10|15||   3\u00A0000,00||||Brak Daty dział",
                                          "11|15||   3\u00A0000,00|||||niewybrany",
                                      }));
    QVERIFY(m_fund->ctx.errorReportDue);
    // The header plus the 11 error rows.
    QCOMPARE(sheet.rowCount(), 12);
}

void TestLoanStatistics::importReportSections()
{
    // The sections begin at row 5, right after the simulated earlier rows.
    const reports::ReportSheet &sheet = m_fund->importReport;
    QCOMPARE(sheet.titleLines, QStringList{"Raport z importu"});
    QCOMPARE(sheetRowText(sheet, 4), QStringLiteral("poprzednia sekcja"));
    // Contract lines show the amount unformatted ("1234567,5"), while totals use thousands
    // separators. Contracts without a type or purpose (12, 14 and 15 where missing) do not appear
    // in those sections. Every contract with a payout in the period, 11 to 15, appears in the last
    // table. SUMA repeats sl_stat: 2 loans, 124 701 357,00.
    const QStringList expected{
        "|TYP PRZEDSIEBIORSTWA",
        "|Mikro",
        "Nr umowy|Kwota pożyczki",
        "11|10000",
        "Ilosc|1",
        "Suma pożyczek|10\u00A0000,00",
        "",
        "|Male",
        "Nr umowy|Kwota pożyczki",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "|Srednie",
        "Nr umowy|Kwota pożyczki",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "|Inne",
        "Nr umowy|Kwota pożyczki",
        "14|123456789,5",
        "Ilosc|1",
        "Suma pożyczek|123\u00A0481\u00A0789,75",
        "",
        "|Ekonomi społecznej",
        "Nr umowy|Kwota pożyczki",
        "13|25000,25",
        "Ilosc|1",
        "Suma pożyczek|25\u00A0000,25",
        "",
        "",
        "|PRZEZNACZENIE",
        "|Obrotowe",
        "Nr umowy|Kwota pożyczki",
        "11|10000",
        "Ilosc|1",
        "Suma pożyczek|10\u00A0000,00",
        "",
        "|Inwestycyjne",
        "Nr umowy|Kwota pożyczki",
        "12|1234567,5",
        "Ilosc|1",
        "Suma pożyczek|1\u00A0234\u00A0567,50",
        "",
        "|Inwestycyjno-obrotowe",
        "Nr umowy|Kwota pożyczki",
        "13|25000,25",
        "Ilosc|1",
        "Suma pożyczek|25\u00A0000,25",
        "",
        "",
        "|DZIAŁANIE POŻYCZKOBIORCY",
        "Nr umowy|Kwota pożyczki|Podklasa",
        "11|10000|47.11.Z",
        "12|1234567,5|96.09.Z",
        "13|25000,25|04",
        "Rolnictwo...",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "Górnictwo..",
        "Ilosc|1",
        "Suma pożyczek|25\u00A0000,25",
        "",
        "Przetwór..",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "Wytwarzanie..",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "Budownictwo",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "Handel",
        "Ilosc|1",
        "Suma pożyczek|10\u00A0000,00",
        "",
        "Transport",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "Pozos. usł",
        "Ilosc|1",
        "Suma pożyczek|1\u00A0234\u00A0567,50",
        "",
        "Inne rodz. dział.",
        "Ilosc|0",
        "Suma pożyczek|0,00",
        "",
        "|STATUS, PŁEĆ,RODZAJ, MIEJSCE",
        "Numer umowy|Kwota|Data Działalności|Płeć|Rodz. umowy|Obszar",
        "11|10000|01.01.2010|kobieta|Nowa|Miejski",
        "12|1234567,5|05.09.2012|mężczyzna|Kolejna|Wiejski",
        "13|25000,25||niewybrany|NN|Brak obszaru",
        "14|123456789,5|01.01.2012|kobieta|Wznowiono|Miejsko-wiejski",
        "15|3000||niewybrany|Nowa|Miejski",
        "",
        "SUMA",
        "Ilość|2",
        "Suma pożyczek|124\u00A0701\u00A0357,00",
    };
    QCOMPARE(sheetRowsText(sheet, 5), expected);
    // The row counter is moved past everything written, ready for the next step.
    QCOMPARE(m_fund->ctx.ImportReportRow, 5 + expected.size());
}

void TestLoanStatistics::importReportPdf()
{
    // Writes the fund's import report to a PDF and reads it back through pdftotext, which must be
    // installed and on the PATH.
    const QString pdf = m_fund->ws.path(QStringLiteral("IMP_2013-01-01_2013-06-30.pdf"));
    reports::writeSheetPdf(m_fund->importReport, reports::SheetKind::ImportReport, pdf);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Each piece of text, including Polish letters and an unformatted amount, must survive into
    // the PDF.
    for (const char *expected :
         {"Raport z importu", "TYP PRZEDSIEBIORSTWA", "Ekonomi społecznej", "DZIAŁANIE POŻYCZKOBIORCY", "123456789,5",
          "mężczyzna", "STATUS, PŁEĆ,RODZAJ, MIEJSCE"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

void TestLoanStatistics::clientNames()
{
    db::Connection &lokra = m_fund->lokra;
    // For a person, the name is the first name and surname; for a firm (status 'F'), it is
    // nazwanip.
    QCOMPARE(import::ContractClientName(lokra, 11), QStringLiteral("Zofia Żółć"));
    QCOMPARE(import::ContractClientName(lokra, 13), QStringLiteral("Łódzka Spółdzielnia Socjalna"));
    QCOMPARE(import::ContractClientName(lokra, 15), QString()); // no client
    // Contract 17's client has a surname but no first name, and gets an empty name.
    QCOMPARE(import::ContractClientName(lokra, 17), QString()); // no first name
    QCOMPARE(import::ContractClientName(lokra, 99), QString()); // no contract
}

void TestLoanStatistics::emptyLedger()
{
    // Only the dictionaries; no contract, so every figure and list is empty.
    Run run(ActivityDictionary);
    import::ImportLoanStatistics(run.ctx);

    // Counts are shown as "0" and values as "0,00".
    for (const QString &control : store::PageModel::statisticsControls()) {
        QCOMPARE(run.model.text(control),
                 run.model.kind(control) == store::FieldKind::Count ? QStringLiteral("0") : QStringLiteral("0,00"));
    }
    QCOMPARE(run.ctx.errorCount, 0);
    QVERIFY(!run.ctx.errorReportDue);
    // With no rows and no notes, the title has only its fixed line and no hints.
    QCOMPARE(run.errorReport.titleLines, QStringList{ErrorTitle});
    QCOMPARE(sheetRowsText(run.errorReport, 0), QStringList({ErrorHeader, ""}));

    // The skeleton repeats the section layout of importReportSections, with only headers, zero
    // counts and zero sums.
    QStringList expected{"|TYP PRZEDSIEBIORSTWA"};
    for (const char *type : {"Mikro", "Male", "Srednie", "Inne", "Ekonomi społecznej"})
        expected << u'|' + QString::fromUtf8(type) << "Nr umowy|Kwota pożyczki"
                 << "Ilosc|0"
                 << "Suma pożyczek|0,00"
                 << "";
    expected << ""
             << "|PRZEZNACZENIE";
    for (const char *purpose : {"Obrotowe", "Inwestycyjne", "Inwestycyjno-obrotowe"})
        expected << u'|' + QString::fromUtf8(purpose) << "Nr umowy|Kwota pożyczki"
                 << "Ilosc|0"
                 << "Suma pożyczek|0,00"
                 << "";
    expected << ""
             << "|DZIAŁANIE POŻYCZKOBIORCY"
             << "Nr umowy|Kwota pożyczki|Podklasa";
    for (const char *sector : {"Rolnictwo...", "Górnictwo..", "Przetwór..", "Wytwarzanie..", "Budownictwo", "Handel",
                               "Transport", "Pozos. usł", "Inne rodz. dział."})
        expected << QString::fromUtf8(sector) << "Ilosc|0"
                 << "Suma pożyczek|0,00"
                 << "";
    expected << "|STATUS, PŁEĆ,RODZAJ, MIEJSCE"
             << "Numer umowy|Kwota|Data Działalności|Płeć|Rodz. umowy|Obszar"
             << ""
             << "SUMA"
             << "Ilość|0"
             << "Suma pożyczek|0,00";
    QCOMPARE(sheetRowsText(run.importReport, 0), expected);

    // The period's POZYCZKI row is still written, with zeros in its columns.
    db::Query row(run.ksu, QStringLiteral("select count(*) from POZYCZKI where ID_OK=1 and MIKRO_LS=0 and JVW_300=0"));
    row.execute();
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 1);
}

void TestLoanStatistics::dictionaryCheck_data()
{
    QTest::addColumn<QString>("inserts");
    QTest::addColumn<bool>("missing4");
    QTest::addColumn<bool>("missing30");

    // Group 30 with a single coded entry counts as complete; group 4 is complete through
    // BaseInserts.
    const QString group30 = QStringLiteral("insert into slownik (nr, rodzic, kod) values (301, 30, '47');\n");
    QTest::newRow("both complete") << group30 << false << false;
    QTest::newRow("group 30 without entries") << QString() << false << true;
    // An empty code counts as missing, as does a group with no entries.
    QTest::newRow("an empty code") << group30 + "insert into slownik (nr, rodzic, kod) values (302, 30, '');\n"
                                   << false << true;
    // A NULL code in group 4 marks only group 4 as missing.
    QTest::newRow("a NULL code") << group30 + "insert into slownik (nr, rodzic, kod) values (106, 4, null);\n"
                                 << true << false;
}

void TestLoanStatistics::dictionaryCheck()
{
    QFETCH(QString, inserts);
    QFETCH(bool, missing4);
    QFETCH(bool, missing30);
    // A Lokra database alone is enough here; the check does not touch the reporting database.
    Workspace ws;
    db::Connection lokra;
    lokra.setDatabase(QString(),
                      ws.createDatabase(QStringLiteral("lokra.fdb"), lokraSchemaScript() + BaseInserts + inserts));
    lokra.open();
    QCOMPARE(import::DictionaryCodesMissing(lokra, 4), missing4);
    QCOMPARE(import::DictionaryCodesMissing(lokra, 30), missing30);
}

// FormatAmount right-aligns in 11 characters with two decimals and a comma. Longer numbers are
// written in full, not cut: "123 456 789,50" has 14 characters.
void TestLoanStatistics::formatAmount_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    // "_" stands for the non-breaking space between thousands.
    QTest::newRow("six digits") << "123456.5"
                                << " 123_456,50";
    QTest::newRow("longer than the field") << "123456789.5"
                                           << "123_456_789,50";
    QTest::newRow("zero") << "0"
                          << "       0,00";
    QTest::newRow("grosze") << "0.07"
                            << "       0,07";
    // The minus sign comes before the digits and counts toward the 11 characters.
    QTest::newRow("negative") << "-25000.25"
                              << " -25_000,25";
}

void TestLoanStatistics::formatAmount()
{
    QFETCH(QString, amount);
    QFETCH(QString, text);
    // The fetched text is edited in place, so its underscores become U+00A0 before the comparison.
    QCOMPARE(import::FormatAmount(money(amount)), text.replace(u'_', QChar(0x00A0)));
}

// The report engine lays text out with fonts, which needs a GUI application.
QTEST_MAIN(TestLoanStatistics)
#include "tst_loanstatistics.moc"

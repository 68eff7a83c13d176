/*
 * Tests the printed summary of an imported period, both as a sheet built in memory and as the PDF
 * the command writes. Fund builds a workspace whose KSU database holds the Period script plus a
 * capital script. OpenedFund then opens the first half of 2013 through PeriodWorkflow, and build()
 * fills the sheet from the page model with the fixed Now. The per-row tests of fixedRows share one
 * lazily built fund in m_fund, which cleanupTestCase releases. The remaining tests each build
 * their own fund, or call runSummary against the files of a bare Fund.
 */
#include "cli/outputcommands.h"
#include "common/messages.h"
#include "common/numberformat.h"
#include "db/error.h"
#include "db/query.h"
#include "db/sqlscript.h"
#include "reports/printedsummary.h"
#include "reports/reportsheet.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "support/golden.h"
#include "support/rowstext.h"
#include "support/workspace.h"
#include "workflow/periodworkflow.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// The expected texts write the non-breaking space of numbers as "_".
QString shown(QString text)
{
    // For example, "1_500,00" becomes 1, numbers::Space, then "500,00"; strings without "_" come
    // back unchanged.
    return text.replace(u'_', numbers::Space);
}

// The list is taken by value, so only the copy is rewritten and the caller's expected list stays
// as written.
QStringList shown(QStringList texts)
{
    // The reference lets each element be replaced in place with its shown form.
    for (QString &text : texts)
        text = shown(text);
    return texts;
}

// One imported period, the first half of 2013, with figures on every page.
const char *Period = R"(
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (1, '2013-01-01', '2013-06-30', '2013-07-02', 1);
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (2, '2013-07-01', '2013-12-31', '2014-01-03', 1);
insert into ZASADY (ID_ZAS, ID_OK, FUN_NIE_ZYS, MIN_OPR, PO_ANALIZ, MAX_POZ, INNE, WYM_TECH, OKRES_SPL)
  values (1, 1, 'Tak', 3, 'Nie', 120000, 'Zabezpieczenie & weksel', 'Nie dotyczy', 60);
insert into POZYCZKI (ID_OK, MIKRO_LS, MIKRO_WS, MALE_LS, MALE_WS, SREDNIE_LS, SREDNIE_WS, US_LS, US_WS,
                      S_PRZP_LS, S_PRZP_WS, S_PRZK_LS, S_PRZK_WS, MZ_WIEJ_LS, MZ_WIEJ_WS, MZ_MIEJ_LS, MZ_MIEJ_WS, WPROWADZIL)
  values (1, 12, 1500, 3, 1500.5, 1, 1234.56, 16, 4235.06, 4, 1000, 12, 3235.06, 9, 2000, 7, 2235.06, 1);
insert into AKT_STR (ID_OK, PA_L, PA_W, ST_L, ST_W, WSDO_L, WSDO_W) values (1, 13, 820100, 11, 700000.5, 2.5, 3);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 0, 'Spłaty pożyczek', -20);
)";

// The sources and dictionary of the usual case; layout cases bring their own.
const char *CapitalData = R"(
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 1, 'Dotacja UE', 1500);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 1, 'Wkład własny', 1500.5);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (2, 1, 'Inny okres', 7);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Kapitał własny', 1, 0, 0);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Gotówka', 10, 1, 1);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Lokaty', 11, 1, 2);
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (1, 1, 'Lokaty', 1500.5, 11, 1, 2, 'Bank Śląski');
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (2, 1, 'Gotówka', 1500, 10, 1, 1, '');
)";

// A fixed clock makes the title line "Data utworzenia: 02.07.2013 09:05:07" the same on every run.
const QDateTime Now(QDate(2013, 7, 2), QTime(9, 5, 7));

// A workspace whose KSU file holds the Period data and a capital script, with no connection left
// open once construction ends.
struct Fund
{
    Workspace ws;

    // The capital script is appended after Period; an empty string leaves only Period's rows,
    // which have no dictionary groups and no capital sources.
    explicit Fund(const QString &capital = QString::fromUtf8(CapitalData))
    {
        // The databases, the ini file and the home folder come first, so the script below finds
        // the KSU file to attach to.
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        ws.writeEmbeddedIni();
        ws.makeHome();
        // A connection of its own, closed again before OpenedFund or runSummary attach to the same
        // file.
        db::Connection ksu;
        ksu.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        ksu.open();
        db::runSqlScript(ksu, QString::fromUtf8(Period) + capital);
        ksu.close();
    }
};

// The fund opened for the first half of 2013 as "Edycja okresu" opens it.
struct OpenedFund : Fund
{
    store::DataModule dm;
    store::PageModel model;
    RecordingMessages messages;
    PeriodView view;
    // Members are initialized in declaration order, so dm, model, messages and view already exist
    // when the workflow takes references to them.
    PeriodWorkflow workflow{dm, model, messages, view};
    reports::ReportSheet sheet;

    // The period is opened on the DataModule's own connections, the same ones that build() and
    // run() use later.
    explicit OpenedFund(const QString &capital = QString::fromUtf8(CapitalData)) : Fund(capital)
    {
        dm.KSU.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        dm.KSU.open();
        dm.LOKRA.setDatabase(QString(), ws.path(QStringLiteral("lokra.fdb")));
        dm.LOKRA.open();
        // A period that does not open ends the whole test run, since every later check would read
        // an empty model.
        if (!workflow.openPeriod({"01", "2013", "06", "2013"}))
            qFatal("the period did not open");
    }
    // The groups come from the workflow, so the build walks the groups the page was given when the
    // period opened, not the dictionary as it stands now.
    void build()
    {
        reports::BuildPrintedSummary(sheet, dm.KSU, workflow.period(), workflow.capitalGroups(), model, Now);
    }
    // Runs on dm.KSU after the period is open, so the page model keeps what it loaded while the
    // build's queries see the new rows.
    void run(const QString &sql) { db::runSqlScript(dm.KSU, sql); }
};

// The "-" argument makes pdftotext write to standard output, and -layout keeps the cells of a row
// on one line.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A process that does not start or does not finish within QProcess's default wait yields an
    // empty text, so every later contains check fails.
    if (!p.waitForFinished())
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestSummary : public QObject
{
    Q_OBJECT

private:
    // Created by the first row of fixedRows and reused by all its later rows.
    std::unique_ptr<OpenedFund> m_fund;

private slots:
    void cleanupTestCase() { m_fund.reset(); }

    // The fixed rows 0 to 65, as the pages show the period.
    void fixedRows_data()
    {
        // Each expected row joins its cells with "|", uses "\r" for a break inside a cell, and
        // writes "_" for the number space; rows that are left out are not checked.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cells");
        QTest::newRow("0") << 0 << "DANE ZBIORCZE";
        QTest::newRow("1") << 1 << "TYP PRZED.";
        QTest::newRow("2") << 2 << "|Mikro|Małe|Średnie|Inne|Ekonom. społ.|Suma";
        QTest::newRow("3") << 3 << "Liczba poż.|12|3|1|||16";
        // Suma is 1500 + 1500.5 + 1234.56 = 4235.06 from the POZYCZKI values; the empty Inne and
        // Ekonom. społ. cells print 0,00.
        QTest::newRow("4") << 4 << "Wartość poż.|1_500,00|1_500,50|1_234,56|0,00|0,00|4_235,06";
        QTest::newRow("5") << 5 << "";
        QTest::newRow("6") << 6 << "PRZEZNACZENIE";
        QTest::newRow("7") << 7 << "|Obrotowa|Inwest.|Inwest-obrotowa|Suma";
        QTest::newRow("8") << 8 << "Liczba poż.||||0";
        // With no data, the count cells stay empty while the count sum prints 0, and every value
        // cell prints 0,00.
        QTest::newRow("9") << 9 << "Wartość poż.|0,00|0,00|0,00|0,00";
        QTest::newRow("11") << 11 << "SEKTOR DZIAŁ.";
        QTest::newRow("12") << 12
                            << "|Rolnictwo,..|Górnictwo..|Przetwórstwo|Wytwarzanie i zaop...|Budownictwo|Handel|"
                               "Transport|Pozostałe|Inne rodzaje|Suma";
        QTest::newRow("13") << 13 << "Liczba poż.||||||||16||16";
        QTest::newRow("14") << 14 << "Wartość poż.|0,00|0,00|0,00|0,00|0,00|0,00|0,00|4_235,06|0,00|4_235,06";
        QTest::newRow("16") << 16 << "WIELKOŚĆ UDZIELONEJ\rPOŻYCZKI";
        QTest::newRow("17") << 17
                            << "|<10 tys. zł|pow. 10-30 tys.|pow. 30-50 tys.|pow. 50-120 tys|pow. 120-300 tys|"
                               "pow. 300 tys|Suma";
        QTest::newRow("21") << 21 << "STATUS PRZED.";
        QTest::newRow("22") << 22 << "|Rozpoczynający dział.|Kontynuujący dział.|Suma";
        // The 4 and 12 come from S_PRZP_LS and S_PRZK_LS, and 4 + 12 = 16; the values give 1000 +
        // 3235.06 = 4235.06.
        QTest::newRow("23") << 23 << "Liczba poż.|4|12|16";
        QTest::newRow("24") << 24 << "Wartość poż.|1_000,00|3_235,06|4_235,06";
        QTest::newRow("26") << 26 << "PŁEĆ PRZED.";
        QTest::newRow("27") << 27 << "|Kobieta|Mężczyzna|Pozostałe|Suma";
        QTest::newRow("31") << 31 << "RODZAJ KLIENTA";
        QTest::newRow("32") << 32 << "|Przed. po raz pierwszy|Przed. po raz kolejny|Suma";
        QTest::newRow("36") << 36 << "MIEJSCE ZAREJESTR.\rDZIAŁALNOŚCI";
        QTest::newRow("37") << 37 << "|Obszar wiejski|Obszar miejski|Suma";
        // Rural 9 plus urban 7 gives 16, and 2000 + 2235.06 gives 4235.06.
        QTest::newRow("38") << 38 << "Liczba poż.|9|7|16";
        QTest::newRow("39") << 39 << "Wartość poż.|2_000,00|2_235,06|4_235,06";
        QTest::newRow("40") << 40 << "";
        QTest::newRow("41") << 41 << "DANE DOTYCZĄCE POŻYCZEK\rAKTYWNYCH I STRACONYCH|ILOŚĆ|WARTOŚĆ";
        // PA_L 13 and PA_W 820100 from AKT_STR; the row below takes ST_L 11 and ST_W 700000.5.
        QTest::newRow("42") << 42 << "Pożyczki aktywne|13|820_100,00";
        QTest::newRow("43") << 43 << "-spłacane terminowo|11|700_000,50";
        QTest::newRow("44") << 44 << "-poż. o opóźnieniach od 31 do 90 dni||0,00";
        QTest::newRow("45") << 45 << "-poż. o opóźnieniach powyżej 90 dni||0,00";
        QTest::newRow("46") << 46 << "-poż. wypowiedziane, windykowane||0,00";
        QTest::newRow("47") << 47 << "Pożyczki stracone||0,00";
        // WSDO_L 2.5 and WSDO_W 3 both print with two decimals and a spaced percent sign, as
        // MIN_OPR 3 does in row 52.
        QTest::newRow("48") << 48 << "Wsp. strat w danym okresie|2,50_%|3,00_%";
        QTest::newRow("50") << 50 << "ZASADY GOSPODAROWANIA\rFUNDUSZEM POŻYCZKOWYM|WARTOŚĆ";
        QTest::newRow("51") << 51 << "Fundusz nie działa dla\rzysku|Tak";
        QTest::newRow("52") << 52 << "Minimalne oprocentowanie|3,00_%";
        QTest::newRow("53") << 53 << "Fundusz udziela pożyczek\rpo analizie ryzyka...|Nie";
        QTest::newRow("54") << 54 << "Maxymalna wielkość\rpożyczki|120_000,00";
        // OKRES_SPL 60 prints as a plain integer, while MAX_POZ 120000 above prints as an amount.
        QTest::newRow("55") << 55 << "Maxymalny okres\rspłaty pożyczki|60";
        QTest::newRow("56") << 56 << "Pożyczki udzielane są\rdla przedsiębiorców w nie\rtrudnej sytuacji";
        QTest::newRow("57") << 57 << "Fundusz posiada\rodpowiedni poencjał ekon.";
        QTest::newRow("58") << 58 << "Fundusz zatrudnia \rpracowników z odpowiednimi\rkwalifikacjami";
        QTest::newRow("59") << 59 << "Podmiot spełnia\rwymagania w zakresie\rpot. technicznego|Nie dotyczy";
        QTest::newRow("60") << 60 << "Podmiot spełnia\rwymagania w zakresie\rpot. ekonomicznego";
        QTest::newRow("61") << 61 << "Podmiot spełnia\rymagania w zakresie\rjakości usług";
        QTest::newRow("62") << 62 << "Fundusz\rprzestrzega\rzasad etyki zaw.";
        QTest::newRow("63") << 63 << "Inne|Zabezpieczenie & weksel";
        QTest::newRow("64") << 64 << "";
        QTest::newRow("65") << 65 << "KAPITAŁ POŻYCZKOWY";
    }
    void fixedRows()
    {
        // Fetched per data row, while the fund behind them is built only once.
        QFETCH(int, row);
        QFETCH(QString, cells);
        // Data rows run in table order, so row "0" pays for opening and building, and the rows
        // after it only read the sheet.
        if (!m_fund) {
            // One fund for every row of the table: the rows only read it.
            m_fund = std::make_unique<OpenedFund>();
            m_fund->build();
        }
        // value(0) takes the first row from the given index on, and gives an empty string when the
        // sheet has no such row.
        QCOMPARE(sheetRowsText(m_fund->sheet, row).value(0), shown(cells));
        // Eleven is the widest row, the sector header: an empty label cell plus ten columns.
        QCOMPARE(m_fund->sheet.columnCount(), 11);
        // The period bounds come from the opened period, and the creation stamp is Now formatted
        // day first.
        QCOMPARE(m_fund->sheet.titleLines,
                 (QStringList{"Dane sprawozdania za okres '2013-01-01' do '2013-06-30'",
                              "Data utworzenia: 02.07.2013 09:05:07", "Wersja programu: Prog 1.16.5"}));
    }

    // The whole summary of the usual case against its golden file.
    void wholeSummary()
    {
        OpenedFund f;
        f.build();
        // An empty difference means the sheet text matches the golden file; otherwise the
        // difference becomes the failure message.
        const QString difference = differenceFromGolden(QStringLiteral("printed-summary.txt"), sheetText(f.sheet));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The rows from 65 on: the capital groups, the capital change and the sources.
    void capitalRows_data()
    {
        QTest::addColumn<QString>("capital");
        QTest::addColumn<QStringList>("rows");
        // Dictionary entry KOD 1 with GRUPA 0 and RODZAJ 0 is the one group used below; components
        // join it through GRUPA 1.
        const QString group = "insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Kapitał własny', 1, 0, 0);\n";
        // %7 is spliced in raw, so callers pass a quoted literal or NULL; NAZWA_R is not set by
        // this template.
        const QString component =
            "insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, GRUPA, RODZAJ, SZCZEGOLY) "
            "values (%1, %2, '%3', %4, %5, %6, %7);\n";
        // With an empty script, only Period's DANE_KAP row with ZRODLO 0 is printed, under the
        // capital change, and the sources table keeps its header with no rows.
        QTest::newRow("no groups") << QString()
                                   << QStringList{"KAPITAŁ POŻYCZKOWY",
                                                  "",
                                                  "",
                                                  "DANE DOT. KAP.",
                                                  "Przyrost(+)\rSpadek(-)|Przyczyna",
                                                  "-20,00|Spłaty pożyczek",
                                                  "",
                                                  "ŹRÓDŁA KAP.",
                                                  "|Nazwa|Kwota"};
        // A group prints its name, the column header, one row per component and a closing blank
        // row.
        QTest::newRow("one group with two listed components")
            << group + component.arg(1).arg(1).arg("Lokaty").arg("1500").arg(1).arg(2).arg("'Bank Śląski'")
                   + component.arg(2).arg(1).arg("Lokaty").arg("1500.5").arg(1).arg(2).arg("'PKO'")
            << QStringList{"KAPITAŁ POŻYCZKOWY",
                           "",
                           "Kapitał własny",
                           "|Składnik|Wartość|Szczegóły",
                           "|Lokaty|1_500,00|Bank Śląski",
                           "|Lokaty|1_500,50|PKO",
                           "",
                           "",
                           "DANE DOT. KAP.",
                           "Przyrost(+)\rSpadek(-)|Przyczyna",
                           "-20,00|Spłaty pożyczek",
                           "",
                           "ŹRÓDŁA KAP.",
                           "|Nazwa|Kwota"};
        // Kinds 0 and 4 and the component of period 2 are dropped; a NULL value and NULL details
        // leave only the name cell, as in "|Gotówka".
        QTest::newRow("kinds 0 and 4 left out, table order kept")
            << group + component.arg(1).arg(1).arg("Opis").arg("7").arg(1).arg(3).arg("'tekst'")
                   + component.arg(2).arg(1).arg("Stary").arg("5").arg(1).arg(0).arg("NULL")
                   + component.arg(3).arg(1).arg("Gotówka").arg("NULL").arg(1).arg(1).arg("NULL")
                   + component.arg(4).arg(1).arg("Nowy").arg("6").arg(1).arg(4).arg("''")
                   + component.arg(5).arg(2).arg("Inny okres").arg("9").arg(1).arg(1).arg("''")
            << QStringList{"KAPITAŁ POŻYCZKOWY",
                           "",
                           "Kapitał własny",
                           "|Składnik|Wartość|Szczegóły",
                           "|Opis|7,00|tekst",
                           "|Gotówka",
                           "",
                           "",
                           "DANE DOT. KAP.",
                           "Przyrost(+)\rSpadek(-)|Przyczyna",
                           "-20,00|Spłaty pożyczek",
                           "",
                           "ŹRÓDŁA KAP.",
                           "|Nazwa|Kwota"};
        // Kapitał własny has no components, so only its header is printed; -3.25 prints as
        // "-3,25", empty details drop the last cell, a source with a NULL amount prints only its
        // name, and the period 2 source is left out.
        QTest::newRow("groups with and without components, sources")
            << group + "insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Dotacje', 2, 0, 0);\n"
                   + component.arg(1).arg(1).arg("Dotacja").arg("-3.25").arg(2).arg(1).arg("''")
                   + "insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 1, 'Dotacja UE', 1500);\n"
                     "insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 1, 'Wkład', 1500.5);\n"
                     "insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 1, 'Bez kwoty', NULL);\n"
                     "insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (2, 1, 'Inny okres', 7);\n"
            << QStringList{"KAPITAŁ POŻYCZKOWY",
                           "",
                           "Kapitał własny",
                           "|Składnik|Wartość|Szczegóły",
                           "",
                           "Dotacje",
                           "|Składnik|Wartość|Szczegóły",
                           "|Dotacja|-3,25",
                           "",
                           "",
                           "DANE DOT. KAP.",
                           "Przyrost(+)\rSpadek(-)|Przyczyna",
                           "-20,00|Spłaty pożyczek",
                           "",
                           "ŹRÓDŁA KAP.",
                           "|Nazwa|Kwota",
                           "|Dotacja UE|1_500,00",
                           "|Wkład|1_500,50",
                           "|Bez kwoty"};
    }
    void capitalRows()
    {
        QFETCH(QString, capital);
        QFETCH(QStringList, rows);
        // Each data row needs its own database contents, so it builds its own fund.
        OpenedFund f(capital);
        f.build();
        // The whole tail from row 65 is compared, so any extra row after the sources fails the row
        // as well.
        QCOMPARE(sheetRowsText(f.sheet, 65), shown(rows));
    }

    // The dictionary gained a group since the period was shown: the walk follows
    // the count, and the entry never filled prints an empty name, the header and
    // the components of group 0.
    void dictionaryGrewSinceOpening()
    {
        // The defaults place Lokaty, ID_SKL 1, before Gotówka, ID_SKL 2; Gotówka's empty details
        // give a row of two cells.
        OpenedFund f;
        // Both inserts go through dm.KSU only after the period was opened from the dictionary
        // without them.
        f.run("insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Nowa grupa', 5, 0, 0);\n"
              "insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, GRUPA, RODZAJ) "
              "values (9, 1, 'Bez grupy', 4, 0, 1);\n");
        f.build();
        // Only the first ten rows are checked: the first group, its closing blank, the unnamed
        // entry and its one component.
        QCOMPARE(sheetRowsText(f.sheet, 65).mid(0, 10),
                 shown(QStringList{"KAPITAŁ POŻYCZKOWY", "", "Kapitał własny", "|Składnik|Wartość|Szczegóły",
                                   "|Lokaty|1_500,50|Bank Śląski", "|Gotówka|1_500,00", "", "",
                                   "|Składnik|Wartość|Szczegóły", "|Bez grupy|4,00"}));
    }

    // More groups than the 100 entries of old: every group the page offers is printed, none past the list.
    void moreThanAHundredGroups()
    {
        QString script;
        // KOD runs from 1 to 101, so each dictionary entry is its own group, one past the hundred.
        for (int kod = 1; kod <= 101; ++kod)
            script +=
                QStringLiteral("insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Grupa %1', %1, 0, 0);\n")
                    .arg(kod);
        // The only component belongs to the last group, 101.
        script += "insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, GRUPA, RODZAJ) values (1, 1, 'Ostatni', "
                  "1, 101, 1);\n";
        OpenedFund f(script);
        // The workflow must offer all 101 groups before the build is checked against them.
        QCOMPARE(f.workflow.capitalGroups().size(), 101);
        f.build();
        // cell takes the column first, then the row. A group without components takes 3 rows
        // (name, header, blank), so group n starts at row 67 + 3(n − 1), and group 101 at row 367.
        QCOMPARE(f.sheet.cell(0, 67), QStringLiteral("Grupa 1"));
        QCOMPARE(f.sheet.cell(0, 67 + 3 * 100), QStringLiteral("Grupa 101"));
        // Group 101's component sits two rows below its name, in row 369, and its name is in
        // column 1.
        QCOMPARE(f.sheet.cell(1, 69 + 3 * 100), QStringLiteral("Ostatni"));
        // The groups fill rows 67 to 370: 303 rows plus one component row. A second blank at 371
        // follows, which puts the capital change header at 372.
        QCOMPARE(f.sheet.cell(0, 66 + 3 * 101 + 1 + 2), QStringLiteral("DANE DOT. KAP."));
    }

    // What the pages show counts, saved or not.
    void unsavedEditsArePrinted()
    {
        OpenedFund f;
        // The page fields are set on the model only; nothing is written to the database.
        f.model.setText(QStringLiteral("l_kob"), QStringLiteral("5"));
        f.model.setText(QStringLiteral("w_kob"), QStringLiteral("100,25"));
        // Recomputing makes the Suma cells follow the typed values, 5 and 100,25, before the build
        // reads them.
        f.model.recomputeAllSums();
        f.model.setText(QStringLiteral("cb_pot"), QStringLiteral("Nie"));
        f.build();
        // These texts have no thousands, so no "_" needs replacing; rows 28 and 29 are the count
        // and value rows under PŁEĆ PRZED.
        QCOMPARE(sheetRowsText(f.sheet, 28).value(0), QStringLiteral("Liczba poż.|5|||5"));
        QCOMPARE(sheetRowsText(f.sheet, 29).value(0), QStringLiteral("Wartość poż.|100,25|0,00|0,00|100,25"));
        // Set after the recompute and never saved, the choice still reaches column 1 of row 57.
        QCOMPARE(f.sheet.cell(1, 57), QStringLiteral("Nie"));
    }

    void databaseErrorLeavesTheSheet()
    {
        OpenedFund f;
        // Prior contents that the failing build must leave in place.
        f.sheet.titleLines = QStringList{"raport importu"};
        f.sheet.setCell(3, 3, QStringLiteral("komórka"));
        // Dropping the table and committing on the build's own connection makes the capital query
        // fail inside build().
        f.dm.KSU.executeImmediate(QStringLiteral("drop table KAPITAL_FUND"));
        f.dm.KSU.commitRetaining();
        QVERIFY_THROWS_EXCEPTION(db::Error, f.build());
        QCOMPARE(f.sheet.titleLines, QStringList{"raport importu"});
        QCOMPARE(f.sheet.cell(3, 3), QStringLiteral("komórka"));
        // setCell at row 3 gave the sheet four rows, and the failed build must leave it at exactly
        // four.
        QCOMPARE(f.sheet.rowCount(), 4);
    }

    // The command writes the summary as a PDF that reads back with its texts.
    void commandWritesThePdf()
    {
        // Only the files are prepared, and runSummary opens the period itself from the arguments.
        Fund f;
        RecordingMessages messages;
        const QString pdf = f.ws.path(QStringLiteral("podsumowanie.pdf"));
        // The fund leaves rules unanswered, an error of the check: --force.
        QCOMPARE(runSummary({"01", "2013", "06", "2013", pdf, "--force"}, messages), 0);
        QCOMPARE(messages.texts(), (QStringList{"Podany okres był już importowany i można go edytować",
                                                "Wydruk danych zapisany w " + QDir::toNativeSeparators(pdf)}));
        // The whole PDF is read back as text once, and each expected string is searched for in it.
        const QString text = pdfText(pdf);
        for (const char *expected : {"Dane sprawozdania za okres '2013-01-01' do '2013-06-30'",
                                     "Wersja programu: Prog 1.16.5",
                                     "DANE ZBIORCZE",
                                     "Ekonom. społ.",
                                     "4_235,06",
                                     "Wytwarzanie i zaop...",
                                     "MIEJSCE ZAREJESTR.",
                                     "Pożyczki aktywne",
                                     "820_100,00",
                                     "2,50 %",
                                     "ZASADY GOSPODAROWANIA",
                                     "120_000,00",
                                     "Nie dotyczy",
                                     "KAPITAŁ POŻYCZKOWY",
                                     "Kapitał własny",
                                     "Bank Śląski",
                                     "1_500,50",
                                     "DANE DOT. KAP.",
                                     "Spłaty pożyczek",
                                     "ŹRÓDŁA KAP.",
                                     "Wkład własny"}) {
            // pdftotext reads the non-breaking space as a plain one.
            QVERIFY2(text.contains(QString::fromUtf8(expected).replace(u'_', u' ')), expected);
        }
        // The source of period 2 must not reach the PDF.
        QVERIFY(!text.contains(QStringLiteral("Inny okres")));
    }

    void commandRefusals()
    {
        Fund f;
        RecordingMessages messages;
        const QString pdf = f.ws.path(QStringLiteral("p.pdf"));
        // May 2013 as the end month names a period that was never imported, so the command stops
        // with 1, one message and no file.
        QCOMPARE(runSummary({"01", "2013", "05", "2013", pdf}, messages), 1);
        QCOMPARE(messages.texts(), QStringList{"Podany okres, nie został jeszcze zaimportowany !"});
        QVERIFY(!QFileInfo::exists(pdf));
        // No output path gives status 2; the messages of this call are not checked.
        QCOMPARE(runSummary({"01", "2013", "06", "2013"}, messages), 2);
    }

    // The files the command must not write over, and what it says instead. Every
    // refusal leaves the file as it was and exits with 1.
    void commandRefusesToReplace_data()
    {
        // A path relative to the workspace; %1 in the refusal becomes its full native path and %2
        // its folder.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("refusal"); // empty: written
        // The reporting database, the second database and the ini file are refused even with
        // --force.
        QTest::newRow("reporting database") << "ksu.fdb" << true
                                            << "Plik %1 to baza danych programu Tervala (Path_ksu w pliku TV.ini). "
                                               "Raport nie zostanie w nim zapisany.\rWybierz inną nazwę pliku.";
        QTest::newRow("Lokra database") << "lokra.fdb" << true
                                        << "Plik %1 to baza danych programu Lokra (Path w pliku TV.ini). Raport nie "
                                           "zostanie w nim zapisany.\rWybierz inną nazwę pliku.";
        QTest::newRow("settings") << "TV.ini" << true
                                  << "Plik %1 to plik ustawień programu TV.ini. Raport nie zostanie w nim "
                                     "zapisany.\rWybierz inną nazwę pliku.";
        QTest::newRow("missing folder") << "wydruki/p.pdf" << true
                                        << "Folder %2 nie istnieje. Utwórz go albo wybierz inny folder na plik PDF.";
        // An existing non-PDF file needs --force to be replaced.
        QTest::newRow("text file") << "notatki.txt" << false
                                   << "Plik %1 istnieje i nie jest plikiem PDF, więc nie został zastąpiony.\r"
                                      "Podaj inną nazwę pliku albo dodaj opcję --force.";
        QTest::newRow("text file, --force") << "notatki.txt" << true << "";
        // A file that already begins with "%PDF-" is replaced without --force.
        QTest::newRow("earlier summary") << "stary.pdf" << false << "";
    }
    void commandRefusesToReplace()
    {
        QFETCH(QString, target);
        QFETCH(bool, force);
        QFETCH(QString, refusal);
        Fund f;
        {
            // Every rule answered and the active loans their rows' sum: the check lets the file be written.
            db::Connection ksu;
            ksu.setDatabase(QString(), f.ws.path(QStringLiteral("ksu.fdb")));
            ksu.open();
            // PA_L 11 and PA_W 700000.5 equal the on-time row, 11 and 700000.5, plus zeros in the
            // delay rows; with losses set to zero, the data check passes without --force.
            db::runSqlScript(ksu, QStringLiteral("update ZASADY set TRUD_SYT='Tak', POT_EKO='Tak', KWAL_PRAC='Tak', "
                                                 "WYM_EKO='Tak', WYM_USL='Tak', ET_ZAW='Tak';\n"
                                                 "update AKT_STR set PA_L=11, PA_W=700000.5, WSDO_L=0, WSDO_W=0;"));
            ksu.close();
        }
        const QString path = f.ws.path(target);
        // A failed QVERIFY here returns from the lambda only, after recording the failure.
        const auto write = [](const QString &file, const QByteArray &content) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        };
        write(f.ws.path(QStringLiteral("notatki.txt")), "moje notatki");
        write(f.ws.path(QStringLiteral("stary.pdf")), "%PDF-1.4 stary wydruk");
        // A file that is missing reads as an empty array, which also covers targets that were
        // never created.
        const auto contents = [&](const QString &file) {
            QFile in(f.ws.path(file));
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        // Snapshot of every file the command must leave unchanged when it refuses.
        QMap<QString, QByteArray> before;
        for (const char *file : {"ksu.fdb", "lokra.fdb", "TV.ini", "notatki.txt", "stary.pdf"})
            before.insert(file, contents(file));

        RecordingMessages messages;
        QStringList args{"01", "2013", "06", "2013", path};
        if (force)
            args << QStringLiteral("--force");
        const int status = runSummary(args, messages);
        // An empty refusal means the file must be written: status 0, a PDF header, and text that
        // pdftotext can read.
        if (refusal.isEmpty()) {
            QVERIFY2(status == 0, qPrintable(messages.texts().join(u'\n')));
            QVERIFY(contents(target).startsWith("%PDF-"));
            QVERIFY(pdfText(path).contains(QStringLiteral("DANE ZBIORCZE")));
            return;
        }
        QCOMPARE(status, 1);
        // The placeholders are filled only now, since they depend on the workspace path of this
        // run.
        refusal.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
        refusal.replace(QStringLiteral("%2"), QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        QCOMPARE(messages.texts().last(), refusal);
        // The refusal must be the last message and must be reported as an error.
        QCOMPARE(messages.entries().last().kind, RecordingMessages::Kind::Error);
        // Each file in the snapshot is checked by size for databases and byte for byte for the
        // others.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // Firebird itself updates a database's header pages on every attachment.
            if (it.key().endsWith(QStringLiteral(".fdb")))
                QCOMPARE(contents(it.key()).size(), it.value().size());
            else
                QCOMPARE(contents(it.key()), it.value());
            // No non-PDF file may have been overwritten with PDF output.
            QVERIFY(it.key().endsWith(QStringLiteral(".pdf")) || !contents(it.key()).startsWith("%PDF"));
        }
        // The refusal for a missing folder must not create that folder.
        QVERIFY(!QFileInfo::exists(f.ws.path(QStringLiteral("wydruki"))));
    }
};

// Generates main, which runs every private slot of TestSummary in declaration order.
QTEST_MAIN(TestSummary)
#include "tst_summary.moc"

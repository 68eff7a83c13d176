// "Kontrola danych" on real reporting databases: each check with a fixture that
// triggers it and one that does not, the findings list of the window with its
// way to the field, "Zapisz do pliku" asking before a file with errors, and
// tervala check with its exit codes.
#include "common/messages.h"
#include "common/numberformat.h"
#include "db/sqlscript.h"
#include "shell/findingsdialog.h"
#include "shell/mainwindow.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "support/cli.h"
#include "support/windowdriver.h"
#include "support/workspace.h"
#include "workflow/periodcheck.h"
#include "workflow/periodworkflow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using Kind = RecordingMessages::Kind;

namespace {

// Two half-years whose figures agree with each other and between the periods: the
// check finds nothing. Three loans granted in the second half (35 000 zł), ten
// active ones, one lost; the loan capital grew by 500 zł.
const char *ConsistentFund = R"(
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (1, '2013-01-01', '2013-06-30', '2013-07-02', 1);
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (2, '2013-07-01', '2013-12-31', '2014-01-03', 1);
insert into DANE_INST (ID_OK, NAZWA, NIP, ADRES, KOD_POCZTA, MIASTO, EMAIL, FORMA)
  values (2, 'Fundusz Łódzki', '5260250274', 'Piotrkowska 1', '90-001 Łódź', 'Łódź', 'biuro@fundusz.pl', 'Fundacja');
insert into POZYCZKI (ID_OK, JVL_10, JVW_10, JVL_10_30, JVW_10_30, MIKRO_LS, MIKRO_WS, MALE_LS, MALE_WS,
                      OBROT_LS, OBROT_WS, HAN_LS, HAN_WS, S_PRZP_LS, S_PRZP_WS, S_PRZK_LS, S_PRZK_WS,
                      PL_KOB_LS, PL_KOB_WS, RK_POC_LS, RK_POC_WS, MZ_MIEJ_LS, MZ_MIEJ_WS, WPROWADZIL)
  values (1, 2, 15000, 1, 20000, 2, 15000, 1, 20000, 3, 35000, 3, 35000, 1, 10000, 2, 25000,
          3, 35000, 3, 35000, 3, 35000, 1);
insert into POZYCZKI (ID_OK, JVL_10, JVW_10, JVL_10_30, JVW_10_30, MIKRO_LS, MIKRO_WS, MALE_LS, MALE_WS,
                      OBROT_LS, OBROT_WS, HAN_LS, HAN_WS, S_PRZP_LS, S_PRZP_WS, S_PRZK_LS, S_PRZK_WS,
                      PL_KOB_LS, PL_KOB_WS, RK_POC_LS, RK_POC_WS, MZ_MIEJ_LS, MZ_MIEJ_WS, WPROWADZIL)
  values (2, 2, 15000, 1, 20000, 2, 15000, 1, 20000, 3, 35000, 3, 35000, 1, 10000, 2, 25000,
          3, 35000, 3, 35000, 3, 35000, 1);
insert into AKT_STR (ID_OK, PA_L, PA_W, ST_L, ST_W, PO_31_180_L, PO_31_180_W, PO_180_L, PO_180_W, PW_L, PW_W,
                     PS_L, PS_W, WSDO_L, WSDO_W)
  values (1, 10, 100000, 8, 80000, 1, 10000, 1, 10000, 0, 0, 1, 5000, 10, 5);
insert into AKT_STR (ID_OK, PA_L, PA_W, ST_L, ST_W, PO_31_180_L, PO_31_180_W, PO_180_L, PO_180_W, PW_L, PW_W,
                     PS_L, PS_W, WSDO_L, WSDO_W)
  values (2, 10, 100000, 8, 80000, 1, 10000, 1, 10000, 0, 0, 1, 5000, 10, 5);
insert into ZASADY (ID_ZAS, ID_OK, FUN_NIE_ZYS, MIN_OPR, PO_ANALIZ, MAX_POZ, TRUD_SYT, POT_EKO, KWAL_PRAC, INNE,
                    WYM_TECH, WYM_EKO, WYM_USL, ET_ZAW, OKRES_SPL)
  values (2, 2, 'Tak', 0, 'Tak', 120000, 'Nie', 'Tak', 'Tak', '', 'Tak', 'Nie dotyczy', 'Nie', 'Tak', 60);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (2, 0, 'Spłaty pożyczek', 500);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Kapitał własny', 1, 0, 0);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Gotówka', 10, 1, 1);
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ) values (1, 1, 'Gotówka', 1000, 10, 1, 1);
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ) values (2, 2, 'Gotówka', 1500, 10, 1, 1);
)";

// The second half-year as month, year, month, year strings, matching the OKRES row with ID_OK=2
// (2013-07-01 to 2013-12-31); it is passed to openPeriod and appended as the four arguments of
// tervala commands.
const QStringList SecondHalf{"07", "2013", "12", "2013"};

// The consistent fund changed by `changes`, opened at the second half-year.
struct Fixture
{
    // The workspace whose paths hold ksu.fdb, lokra.fdb, TV.ini, the home and the Eksport output.
    Workspace ws;
    store::DataModule dm;
    store::PageModel model;
    RecordingMessages messages;
    PeriodView view;
    // Members are initialized in declaration order, so dm, model, messages and view must stay
    // declared above workflow, which is built from references to them.
    PeriodWorkflow workflow{dm, model, messages, view};

    // Builds both databases, fills KSU with the consistent fund plus `changes`, then opens the
    // second half-year; qFatal stops the whole run if the period does not open, because no later
    // check would mean anything.
    explicit Fixture(const QString &changes = QString())
    {
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        dm.KSU.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        dm.KSU.open();
        // `changes` runs after the base inserts, so its updates and deletes act on the rows above;
        // an empty string leaves the fund consistent.
        db::runSqlScript(dm.KSU, QString::fromUtf8(ConsistentFund) + changes);
        dm.LOKRA.setDatabase(QString(), ws.path(QStringLiteral("lokra.fdb")));
        dm.LOKRA.open();
        if (!workflow.openPeriod({SecondHalf[0], SecondHalf[1], SecondHalf[2], SecondHalf[3]}))
            qFatal("the period did not open");
        // Opening the period records messages of its own; clearing them leaves later tests to
        // count only what the check and the writing produce.
        messages.clear();
    }

    // Closes the databases and writes TV.ini for them, so that the program (the
    // window or tervala itself) can open them.
    void handOver()
    {
        // The in-process connections are closed first, so that a separate MainWindow with its own
        // DataModule, or the tervala process, opens the databases itself through TV.ini.
        dm.KSU.close();
        dm.LOKRA.close();
        ws.writeEmbeddedIni();
        ws.makeHome();
    }

    // checkData returns an optional-like result; an empty one means the check refused to run,
    // which aborts the test instead of comparing an empty list.
    QList<check::Finding> findings()
    {
        const auto found = workflow.checkData();
        if (!found)
            qFatal("the check was refused");
        return *found;
    }
};

// "level | page | field" of each finding.
QStringList where(const QList<check::Finding> &findings)
{
    // The joined strings keep the order checkData returned, so the comparisons in checks also
    // check the order of findings, not only their set.
    QStringList out;
    for (const check::Finding &f : findings)
        out << QStringList{check::levelText(f.level), f.page, f.field}.join(QStringLiteral(" | "));
    return out;
}

} // namespace

// Each test builds its own Fixture, so every case starts from the consistent fund with only its
// own changes applied.
class TestPeriodCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the SQL applied on top of the consistent fund with the expected "level | page
    // | field" list. The templates edit only ID_OK=2, the period under check; rows that edit
    // ID_OK=1 change the previous half-year that the period comparisons read.
    void checks_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QStringList>("expected");
        const QString stats = QStringLiteral("update POZYCZKI set %1 where ID_OK=2;\n");
        const QString active = QStringLiteral("update AKT_STR set %1 where ID_OK=2;\n");
        const QString inst = QStringLiteral("update DANE_INST set %1 where ID_OK=2;\n");
        const QString statsPage = QStringLiteral("ostrzeżenie | Dane zbiorcze | ");
        const QString activeError = QStringLiteral("błąd | Aktywne i stracone pożyczki | ");
        const QString instWarning = QStringLiteral("ostrzeżenie | Dane Funduszu | ");

        // With no changes the fund agrees everywhere, so the expected list is empty.
        QTest::newRow("consistent") << QString() << QStringList();

        // Breakdowns against the loans granted (the loan-size brackets).
        QTest::newRow("purpose misses a loan")
            << stats.arg("OBROT_LS=2, OBROT_WS=30000") << QStringList{statsPage + "Jvl_poz"};
        // Only the value changes (35 000 to 34 000) while the count stays 3, and that alone is
        // enough for the sector breakdown to be reported.
        QTest::newRow("value of a sector differs") << stats.arg("HAN_WS=34000") << QStringList{statsPage + "sl_dzial"};
        // Moving the small loan to Inne keeps the type breakdown at 2 + 0 + 1 = 3 loans and 15 000
        // + 20 000 = 35 000 zł. EKO 1/20 000 is not added on top, because it is a part of Inne, so
        // nothing is found.
        QTest::newRow("social economy counted within Inne")
            << "update POZYCZKI set MALE_LS=0, MALE_WS=0, INNE_LS=1, INNE_WS=20000, EKO_LS=1, EKO_WS=20000;\n"
            << QStringList();
        // The area breakdown totals 2 loans and 25 000 zł against 3 and 35 000 granted, so it
        // misses one loan.
        QTest::newRow("area left out") << stats.arg("MZ_MIEJ_LS=2, MZ_MIEJ_WS=25000")
                                       << QStringList{statsPage + "sl_zarej"};
        // EKO exceeds Inne both in count (2 > 1) and in value, the latter by one grosz (20 000.01
        // > 20 000), and each excess is an error on its own field.
        QTest::newRow("social economy more than Inne")
            << "update POZYCZKI set MALE_LS=0, MALE_WS=0, INNE_LS=1, INNE_WS=20000, EKO_LS=2, EKO_WS=20000.01;\n"
            << QStringList{"błąd | Dane zbiorcze | Jvl_ek", "błąd | Dane zbiorcze | Jvw_ek"};

        // Management rules: an unanswered one would be a "false" or a 0 in the file.
        QTest::newRow("rules unanswered")
            << "update ZASADY set FUN_NIE_ZYS=NULL, WYM_EKO='', MAX_POZ=NULL, MIN_OPR=NULL, OKRES_SPL=NULL;\n"
            << QStringList{"błąd | Zasady gospodarowania | cb_fundusz", "błąd | Zasady gospodarowania | jv_max",
                           "błąd | Zasady gospodarowania | jv_min_opr", "błąd | Zasady gospodarowania | cb_wym_eko",
                           "błąd | Zasady gospodarowania | Okres_spl"};
        // With no ZASADY row every answered rule is missing, giving twelve errors; INNE does not
        // appear among them.
        QTest::newRow("no rules at all")
            << "delete from ZASADY;\n"
            << QStringList{"błąd | Zasady gospodarowania | cb_fundusz", "błąd | Zasady gospodarowania | cb_analiza",
                           "błąd | Zasady gospodarowania | cb_syt",     "błąd | Zasady gospodarowania | cb_pot",
                           "błąd | Zasady gospodarowania | cb_kwal",    "błąd | Zasady gospodarowania | jv_max",
                           "błąd | Zasady gospodarowania | jv_min_opr", "błąd | Zasady gospodarowania | cb_wym_tech",
                           "błąd | Zasady gospodarowania | cb_wym_eko", "błąd | Zasady gospodarowania | cb_wym_usl",
                           "błąd | Zasady gospodarowania | cb_et_zaw",  "błąd | Zasady gospodarowania | Okres_spl"};
        // The fixture has MIN_OPR=0 without a finding, yet MAX_POZ=0 is an error: a zero largest
        // loan counts as unanswered.
        QTest::newRow("largest loan 0") << "update ZASADY set MAX_POZ=0;\n"
                                        << QStringList{"błąd | Zasady gospodarowania | jv_max"};

        // Active and lost loans: 1 = 1a + 1b + 1c and row 4.
        QTest::newRow("1a edited") << active.arg("ST_L=7") << QStringList{activeError + "Jvl_poz_akt"};
        // The values become 80 000 + 10 000 + 9 000 = 99 000 against PA_W 100 000; only the value
        // field is reported, because the counts still add up.
        QTest::newRow("1c value edited") << active.arg("PO_180_W=9000") << QStringList{activeError + "Jvw_poz_akt"};
        // The PW columns are not part of the row-1 sum, so changing them does not disturb 8 + 1 +
        // 1 = 10.
        QTest::newRow("terminated loans are not in row 1") << active.arg("PW_L=2, PW_W=7000") << QStringList();
        // The fixture has PS_L=1 out of PA_L=10, which gives the 10 stored in WSDO_L; 12 does not
        // match that ratio.
        QTest::newRow("ratio by number") << active.arg("WSDO_L=12") << QStringList{activeError + "Jvl_wspol_strat"};
        // A stored 10.004 is accepted for the ratio of 10.
        QTest::newRow("ratio by number as shown") << active.arg("WSDO_L=10.004") << QStringList();
        // PS_W 5 000 over PA_W 100 000 is 5, the fixture value; 5.5 lies above it and is an error.
        QTest::newRow("ratio by value too high")
            << active.arg("WSDO_W=5.5") << QStringList{activeError + "Jvw_wspol_strat"};
        // 4 lies below the lost-to-active ratio of 5 and is accepted, so only a value above the
        // ratio is reported here.
        QTest::newRow("ratio by value below lost / active") << active.arg("WSDO_W=4") << QStringList();

        // Institution data.
        QTest::newRow("name missing") << inst.arg("NAZWA=''") << QStringList{instWarning + "e_nazwa_inst"};
        QTest::newRow("legal form missing") << inst.arg("FORMA=NULL") << QStringList{instWarning + "cb_forma_inst"};
        QTest::newRow("NIP missing") << inst.arg("NIP=NULL") << QStringList{instWarning + "e_nip_inst"};
        // The digits are valid, but the dashes alone make the NIP a warning.
        QTest::newRow("NIP with dashes") << inst.arg("NIP='526-025-02-74'") << QStringList{instWarning + "e_nip_inst"};
        // This differs from the fixture NIP only in its last digit, which findingTexts shows the
        // check expects to be 4.
        QTest::newRow("NIP check digit") << inst.arg("NIP='5260250275'") << QStringList{instWarning + "e_nip_inst"};
        QTest::newRow("NIP sum 10") << inst.arg("NIP='1000000000'") << QStringList{instWarning + "e_nip_inst"};
        QTest::newRow("another valid NIP") << inst.arg("NIP='7251801126'") << QStringList();
        // Without the dash the code is reported, while the fixture's '90-001 Łódź' passes, so text
        // after the code is allowed.
        QTest::newRow("postal code") << inst.arg("KOD_POCZTA='90001'") << QStringList{instWarning + "e_kod_inst"};
        QTest::newRow("postal code alone") << inst.arg("KOD_POCZTA='90-001'") << QStringList();
        QTest::newRow("e-mail") << inst.arg("EMAIL='biuro(at)fundusz.pl'") << QStringList{instWarning + "e_mail_inst"};
        // A missing e-mail is not reported, unlike the malformed one in the row above; the e-mail
        // is optional.
        QTest::newRow("no e-mail") << inst.arg("EMAIL=NULL") << QStringList();

        // Loan capital.
        QTest::newRow("change is not the difference") << "update DANE_KAP set KWOTA=400 where ID_OK=2;\n"
                                                      << QStringList{"ostrzeżenie | Kapitał pożyczkowy | Prz_kw"};
        // The components now total 1 500 − 100 = 1 400, a difference of 400 from the previous 1
        // 000, which matches KWOTA 400. That is why only the negative component is reported and
        // not the capital change.
        QTest::newRow("negative component")
            << "insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ) "
               "values (3, 2, 'Korekta', -100, 10, 1, 1);\nupdate DANE_KAP set KWOTA=400 where ID_OK=2;\n"
            << QStringList{"błąd | Kapitał pożyczkowy | JvDBGrid1"};
        // The dictionary holds only KOD 1 and 10. A component whose NAZWA_R is 70 is an error even
        // at value 0, which leaves the sums unchanged.
        QTest::newRow("component of a group the dictionary lacks")
            << "insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ) "
               "values (3, 2, 'Fundusz celowy', 0, 70, 7, 1);\n"
            << QStringList{"błąd | Kapitał pożyczkowy | JvDBGrid1"};
        QTest::newRow("negative capital source")
            << "insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (2, 1, 'Zwrot dotacji', -5);\n"
            << QStringList{"błąd | Kapitał pożyczkowy | JvDBGrid2"};
        // Without a previous period the changed KWOTA of 400 has nothing to be compared against,
        // so it is not reported.
        QTest::newRow("no previous period, nothing to compare")
            << "delete from KAPITAL_FUND where ID_OK=1;\ndelete from AKT_STR where ID_OK=1;\n"
               "delete from POZYCZKI where ID_OK=1;\ndelete from OKRES where ID_OK=1;\n"
               "update DANE_KAP set KWOTA=400 where ID_OK=2;\n"
            << QStringList();
        // ID_OK=1 is moved to 2014, after the checked period. The previous period is chosen by its
        // dates, not by its ID, so with no earlier period the 400 again goes unreported.
        QTest::newRow("a later period is not the previous one")
            << "update OKRES set ODK='2014-01-01', DOK='2014-06-30' where ID_OK=1;\n"
               "update DANE_KAP set KWOTA=400 where ID_OK=2;\n"
            << QStringList();

        // Against the previous period by dates.
        QTest::newRow("lost loans shrank by more than half")
            << "update AKT_STR set PS_L=3 where ID_OK=1;\n"
            << QStringList{"ostrzeżenie | Aktywne i stracone pożyczki | Jvl_poz_strac"};
        // The previous 2 falls to the current 1, exactly half, which is not "more than half", so
        // no warning.
        QTest::newRow("lost loans halved") << "update AKT_STR set PS_L=2 where ID_OK=1;\n" << QStringList();
        // PA_W grows from 66 000 to 100 000, by 34 000, which is more than half of 66 000.
        QTest::newRow("active value grew by more than half")
            << "update AKT_STR set PA_W=66000 where ID_OK=1;\n"
            << QStringList{"ostrzeżenie | Aktywne i stracone pożyczki | Jvw_poz_akt"};
        // The previous period now has 7 loans in this breakdown against 3 in the current one.
        QTest::newRow("breakdown total shrank") << "update POZYCZKI set RK_POC_LS=7 where ID_OK=1;\n"
                                                << QStringList{statsPage + "sl_rodz"};
        // Zero in both periods gives no finding, so a zero base is not treated as a change.
        QTest::newRow("nothing before") << "update AKT_STR set PW_L=0, PW_W=0 where ID_OK=1;\n" << QStringList();
    }

    // Each case compares the whole ordered list, so an extra finding fails the case just as a
    // missing one does.
    void checks()
    {
        QFETCH(QString, changes);
        QFETCH(QStringList, expected);
        Fixture f(changes);
        QCOMPARE(where(f.findings()), expected);
    }

    // The findings name the figures and the difference.
    void findingTexts()
    {
        // The changes produce five findings. Types: 2 + 1 + 1 = 4 loans and 35 100 zł, one more
        // loan than the 3 granted. Purpose: 2 loans against 3, hence −1 and −5 000. Capital: 400
        // against 1 500 − 1 000 = 500. Row 1: 7 + 1 + 1 = 9 against 10. Plus a bad NIP check
        // digit. The LISTY_UMOW row, a header and a line separated by ascii_char(10), is counted
        // as one contract left out of the type breakdown.
        Fixture f(QStringLiteral("update POZYCZKI set OBROT_LS=2, OBROT_WS=30000, INNE_LS=1, INNE_WS=100, EKO_LS=1, "
                                 "EKO_WS=100 where ID_OK=2;\nupdate AKT_STR set ST_L=7 where ID_OK=2;\n"
                                 "update DANE_INST set NIP='5260250275' where ID_OK=2;\n"
                                 "update DANE_KAP set KWOTA=400 where ID_OK=2;\n"
                                 "insert into LISTY_UMOW (ID_OK, PODZIAL, LISTA) values (2, 0, "
                                 "'umowa;klient;kwota;komunikat' || ascii_char(10) || '17;;100;Brak typu');\n"));
        QStringList texts;
        for (const check::Finding &finding : f.findings())
            texts << finding.text();
        // Numbers and their units are held together by non-breaking spaces; the texts below write them plain.
        QVERIFY(texts.value(1).contains(QStringLiteral("1\u00A0500,00\u00A0zł")));
        // numbers::Space is replaced throughout, so the expected texts can be written with
        // ordinary spaces.
        texts.replaceInStrings(QString(numbers::Space), QStringLiteral(" "));
        QCOMPARE(
            texts,
            (QStringList{
                "ostrzeżenie | Dane Funduszu | NIP | NIP: 5260250275 | Błędna cyfra kontrolna NIP: "
                "ostatnią cyfrą powinno być 4.",
                "ostrzeżenie | Kapitał pożyczkowy | Przyrost(+)/spadk(-) kapitału | przyrost/spadek: 400,00 zł; suma "
                "składników: "
                "1 500,00 zł, okres poprzedni (2013-01-01 – 2013-06-30): 1 000,00 zł; różnica sum: 500,00 zł | "
                "Przyrost lub spadek kapitału nie równa się różnicy sum składników kapitału tego okresu i okresu "
                "poprzedniego.",
                "ostrzeżenie | Dane zbiorcze | Suma (Według typu przedsiębiorstwa), liczba | kategorie (bez kolumny "
                "„w tym inst ekon i społ”): liczba 4, wartość 35 100,00 zł; udzielone w okresie (według wielkości "
                "udzielonej pożyczki): liczba 3, wartość 35 000,00 zł; różnica: liczba 1, wartość 100,00 zł | Suma "
                "kategorii podziału „Według typu przedsiębiorstwa” różni się od liczby i wartości pożyczek "
                "udzielonych w okresie. Umów, których import nie zaliczył do żadnej kategorii tego podziału: 1 "
                "(wymienia je, z przyczyną, raport błędów importu i „Pokaż umowy” na polach tego podziału).",
                "ostrzeżenie | Dane zbiorcze | Suma (Według przeznaczenia), liczba | kategorie: liczba 2, wartość "
                "30 000,00 zł; udzielone w okresie (według wielkości udzielonej pożyczki): liczba 3, wartość "
                "35 000,00 zł; różnica: liczba -1, wartość -5 000,00 zł | Suma kategorii podziału „Według "
                "przeznaczenia” różni się od liczby i wartości pożyczek udzielonych w okresie. Umów, których import "
                "nie zaliczył do żadnej kategorii tego podziału: 0 (wymienia je, z przyczyną, raport błędów importu "
                "i „Pokaż umowy” na polach tego podziału).",
                "błąd | Aktywne i stracone pożyczki | wiersz 1., liczba | liczba: 1 = 10; 1a + 1b + 1c = 9 (7 + 1 + 1) "
                "| "
                "Pożyczki aktywne (wiersz 1) muszą być sumą wierszy 1a, 1b i 1c."}));
    }

    // The pages as they stand are checked, unsaved edits included.
    void unsavedEditsAreChecked()
    {
        Fixture f;
        // Jvl_splac_term fixes the row-1 count later on, and this is its value counterpart. 79 000
        // + 10 000 + 10 000 = 99 000 against 100 000 is reported although the database still holds
        // 80 000, so the check reads the page model, not the stored rows.
        f.model.setText(QStringLiteral("Jvw_splac_term"), QStringLiteral("79000"));
        QCOMPARE(where(f.findings()), QStringList{"błąd | Aktywne i stracone pożyczki | Jvw_poz_akt"});
    }

    // "Zapisz do pliku" checks first and asks before writing a file with errors.
    void writingAsksOnErrors_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("written");
        // A missing NIP is only a warning, so no question is asked and the file is written.
        QTest::newRow("no error") << "update DANE_INST set NIP=NULL where ID_OK=2;\n" << QList<bool>{} << true;
        QTest::newRow("error, write anyway") << "update AKT_STR set ST_L=7 where ID_OK=2;\n"
                                             << QList<bool>{true} << true;
        QTest::newRow("error, do not write") << "update AKT_STR set ST_L=7 where ID_OK=2;\n"
                                             << QList<bool>{false} << false;
    }

    // The workflow writes in this process, so the databases stay open; only the home is made,
    // without handOver.
    void writingAsksOnErrors()
    {
        QFETCH(QString, changes);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, written);
        Fixture f(changes);
        f.ws.makeHome();
        // Each scripted answer is consumed by one question, in order.
        f.messages.scriptAnswers(answers);
        // The returned flag and the existence of the exported file must both agree with `written`.
        QCOMPARE(f.workflow.checkAndWriteXml(), written);
        QCOMPARE(QFile::exists(f.ws.path(QStringLiteral("Eksport/plik.xml"))), written);
        QStringList questions;
        for (const RecordingMessages::Entry &e : f.messages.entries()) {
            if (e.kind == Kind::Question)
                questions << e.caption + u':' + e.text;
        }
        // Exactly one question is expected when there is an error, with \r between the summary and
        // the question, and none when the data has only a warning.
        QCOMPARE(questions, answers.isEmpty() ? QStringList()
                                              : QStringList{"Pytanie:Kontrola danych: błędów 1, ostrzeżeń 0.\rDane "
                                                            "zawierają błędy. Czy mimo to zapisać plik?"});
        // No scripted answer is left over, so the error rows asked exactly once and the warning
        // row never asked.
        QCOMPARE(f.messages.unansweredQuestions(), 0);
    }

    // The window lists the findings; a double-click shows the field on its page.
    void windowShowsTheField()
    {
        // One error (row 1 count) and one warning (the e-mail 'brak') give a list of two.
        Fixture f(QStringLiteral("update AKT_STR set ST_L=7 where ID_OK=2;\n"
                                 "update DANE_INST set EMAIL='brak' where ID_OK=2;\n"));
        // The window uses a fresh DataModule and RecordingMessages of its own, and reaches the
        // databases through the TV.ini that handOver wrote.
        f.handOver();
        store::DataModule dm;
        RecordingMessages messages;
        MainWindow window(dm, &messages);
        QVERIFY(startWindow(window));
        auto *check = window.findChild<QPushButton *>(QStringLiteral("bb_kontrola"));
        // The check button stays disabled until a period is open.
        QVERIFY(check && !check->isEnabled());
        openPeriodInWindow(window, {"07", "2013", "12", "2013"});
        QVERIFY(window.workflow().period().isOpen);
        QVERIFY(check->isEnabled());
        QCOMPARE(check->text().remove(u'&'), QStringLiteral("Kontrola danych"));

        QTest::mouseClick(check, Qt::LeftButton);
        FindingsDialog *dialog = window.findingsDialog();
        QVERIFY(dialog && dialog->isVisible());
        QTreeWidget *list = dialog->list();
        // The warning comes first and the error second, the same order as in findingTexts; column
        // 2 holds the field label and column 4 the long text.
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("błąd"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("wiersz 1., liczba"));

        auto *pages = window.findChild<QTabWidget *>(QStringLiteral("Pc_struktura"));
        QCOMPARE(pages->currentIndex(), 0);
        // Activating a row switches the tab and focuses the field. Focus may land on a child of
        // Jvl_poz_akt and may arrive only after events are processed, hence QTRY and isAncestorOf.
        emit list->itemActivated(list->topLevelItem(1), 0);
        QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("Aktywne i stracone pożyczki"));
        QWidget *field = window.findChild<QWidget *>(QStringLiteral("Jvl_poz_akt"));
        QTRY_VERIFY(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));
        emit list->itemActivated(list->topLevelItem(0), 0);
        QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("Dane Funduszu"));
        QTRY_COMPARE(QApplication::focusWidget(), window.findChild<QWidget *>(QStringLiteral("e_mail_inst")));

        // The list fits a small screen and wraps its texts rather than run beyond it.
        QVERIFY(dialog->minimumSizeHint().width() <= 1024);
        // The dialog's minimum width is at most 1024 pixels, and its width fits the available
        // width of its screen.
        QVERIFY(dialog->width() <= dialog->screen()->availableGeometry().width());
        dialog->resize(700, dialog->height());
        QTreeWidgetItem *wrapped = list->topLevelItem(1);
        // At 700 pixels the text of column 4 is wider than its section, and the next check shows
        // its row has grown to at least two lines, so the text wraps instead of being cut.
        QTRY_VERIFY(list->fontMetrics().horizontalAdvance(wrapped->text(4)) > list->header()->sectionSize(4));
        QTRY_VERIFY(list->visualItemRect(wrapped).height() >= 2 * list->fontMetrics().lineSpacing());

        // After one correction the check runs again from the list and shows what is left.
        window.model().setText(QStringLiteral("e_mail_inst"), QStringLiteral("biuro@fundusz.pl"));
        auto *again = dialog->findChild<QPushButton *>(QStringLiteral("bb_sprawdz"));
        QCOMPARE(again->text().remove(u'&'), QStringLiteral("Sprawdź ponownie"));
        QTest::mouseClick(again, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // The e-mail edit removes the warning, so the rerun keeps the dialog open with only the
        // row-1 error.
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("wiersz 1., liczba"));

        // Corrected: the check finds nothing and says so.
        window.model().setText(QStringLiteral("Jvl_splac_term"), QStringLiteral("8"));
        // Clearing first leaves only the message from this rerun, which both hides the dialog and
        // reports that nothing was found.
        messages.clear();
        QTest::mouseClick(again, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(messages.texts(), QStringList{"Kontrola danych nie wykazała błędów ani ostrzeżeń."});
    }

    void checkCommand()
    {
        // Exit 0 for consistent data and for a warning only, exit 1 for an error. Output is the
        // period-open line, one line per finding, then the summary, so there are 2 lines with no
        // findings and 3 with one.
        for (const auto &[changes, status] : {std::pair{QString(), 0},
                                              {QStringLiteral("update DANE_INST set NIP=NULL where ID_OK=2;\n"), 0},
                                              {QStringLiteral("update AKT_STR set ST_L=7 where ID_OK=2;\n"), 1}}) {
            Fixture f(changes);
            f.handOver();
            const CliResult r =
                runTervala(QStringList{QStringLiteral("--home"), f.ws.path(), QStringLiteral("check")} + SecondHalf);
            QCOMPARE(r.status, status);
            const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.first(),
                     QStringLiteral("Prog 1.16.5: Podany okres był już importowany i można go edytować"));
            QCOMPARE(lines.last(), status == 1         ? QStringLiteral("Kontrola danych: błędów 1, ostrzeżeń 0.")
                                   : changes.isEmpty() ? QStringLiteral("Kontrola danych: błędów 0, ostrzeżeń 0.")
                                                       : QStringLiteral("Kontrola danych: błędów 0, ostrzeżeń 1."));
            QCOMPARE(lines.size(), changes.isEmpty() ? 2 : 3);
        }
        // After the loop, the argument checks use an unchanged fund.
        Fixture f;
        f.handOver();
        CliResult r =
            runTervala({QStringLiteral("--home"), f.ws.path(), QStringLiteral("check"), QStringLiteral("07")});
        // Too few period arguments give exit 2 with the usage text on stderr, distinct from the 1
        // of a data error.
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.startsWith(QStringLiteral("check wymaga czterech argumentów: MC RRRR MC RRRR.")));
        // A period never imported: the refusal of "Edycja okresu", exit 1.
        r = runTervala({QStringLiteral("--home"), f.ws.path(), QStringLiteral("check"), QStringLiteral("01"),
                        QStringLiteral("2015"), QStringLiteral("06"), QStringLiteral("2015")});
        // An unknown period is refused before any check runs, and the refusal also ends with 1.
        QCOMPARE(r.status, 1);
    }

    // xml and summary run the same check as the window: with an error they print the
    // findings and keep the old file, unless --force writes it anyway.
    void outputCommandsCheckFirst_data()
    {
        // The first item is the subcommand. The rest are appended after the four period arguments,
        // with %1 replaced by the workspace path.
        QTest::addColumn<QStringList>("command"); // after the period; %1 is the workspace
        QTest::addColumn<QString>("file");
        QTest::newRow("xml") << QStringList{"xml"} << QStringLiteral("Eksport/plik.xml");
        QTest::newRow("summary") << QStringList{"summary", "%1/wydruk.pdf"} << QStringLiteral("wydruk.pdf");
    }
    // An older file is written first and its bytes are kept. A run with an error must leave those
    // bytes as they were, and only --force may replace them.
    void outputCommandsCheckFirst()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, file);
        Fixture f(QStringLiteral("update AKT_STR set ST_L=7 where ID_OK=2;\n"));
        f.handOver();
        QStringList arguments = QStringList{QStringLiteral("--home"), f.ws.path(), command.first()} + SecondHalf;
        for (const QString &a : command.mid(1))
            arguments << QString(a).arg(f.ws.path());
        const QString path = f.ws.path(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The placeholder matches the kind of output, XML or PDF, so only the content can show
        // whether it was overwritten.
        old.write(file.endsWith(u".xml") ? "<?xml version=\"1.0\"?><stary/>" : "%PDF-1.4 stary");
        old.close();
        // If the file cannot be read back, `before` is empty.
        const QByteArray before = [&] {
            QFile written(path);
            return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        }();

        CliResult r = runTervala(arguments);
        // The error alone gives exit 1. The output lists the finding in the same form as the
        // window and says the file was not written.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("błąd | Aktywne i stracone pożyczki | wiersz 1., liczba")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Plik nie został zapisany: dane zawierają błędy.")), qPrintable(r.out));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        kept.close();

        // --force is appended to the same argument list; the run must succeed, still announce the
        // error, and replace the old bytes.
        r = runTervala(arguments << QStringLiteral("--force"));
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains(QStringLiteral("plik zostanie zapisany mimo to")), qPrintable(r.out));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() != before);
    }
};

// QTEST_MAIN provides main and the application object that the window test needs.
QTEST_MAIN(TestPeriodCheck)
#include "tst_periodcheck.moc"

// The import driver on the demo fund's Lokra database: new periods, overwrites,
// refusals and a failure half-way, with the reporting database checked after each.
#include "common/messages.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/sqlscript.h"
#include "import/importcontext.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "support/cli.h"
#include "support/golden.h"
#include "support/workspace.h"
#include "workflow/periodworkflow.h"

#include <QFile>
#include <QTest>

using Kind = RecordingMessages::Kind;

namespace {

// Import output that records what the workflow reports instead of showing it. Every setProgress
// call is appended in order. Every showErrorReport call increments a counter and replaces the
// stored sheet, so only the latest error report can be compared against its golden file.
class RecordingOutput : public import::ImportOutput
{
public:
    // Percentages in call order; the first import test expects the list to start at 0 and end at
    // 100.
    QList<int> progress;
    int errorReports = 0;
    // Overwritten on each report. institutionFromFirma reads its titleLines, and
    // firstImportOfTheDemoFund compares its text with error-report.txt.
    reports::ReportSheet lastErrorReport;
    void setProgress(int percent) override { progress << percent; }
    void showErrorReport(const reports::ReportSheet &sheet) override
    {
        ++errorReports;
        lastErrorReport = sheet;
    }
};

// Workspace with a reporting database and the Lokra demo database, both opened on the data module.
// Members are initialised in declaration order, so dm, model, messages and view already exist when
// workflow is built from references to them. The workflow must therefore stay declared after those
// four members.
struct Fixture
{
    Workspace ws;
    store::DataModule dm;
    store::PageModel model;
    RecordingMessages messages;
    PeriodView view;
    RecordingOutput output;
    PeriodWorkflow workflow{dm, model, messages, view};

    // An empty reportingScript leaves the reporting database as created. Otherwise the script runs
    // on it before any import, and before the Lokra connection is opened.
    explicit Fixture(const QString &reportingScript = QString())
    {
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        ws.makeHome();
        dm.KSU.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        dm.KSU.open();
        if (!reportingScript.isEmpty())
            db::runSqlScript(dm.KSU, reportingScript);
        dm.LOKRA.setDatabase(QString(), ws.path(QStringLiteral("lokra.fdb")));
        dm.LOKRA.open();
    }

    // c holds the four combo texts: start month, start year, end month, end year. It must have at
    // least four entries, and only the first four are used. Messages are cleared first, so
    // entries() and texts() hold only this import's messages. Answers are queued for any questions
    // the import asks.
    bool import(const QStringList &c, QList<bool> answers = {})
    {
        messages.clear();
        messages.scriptAnswers(answers);
        try {
            return workflow.importPeriod({c[0], c[1], c[2], c[3]}, output);
        } catch (const db::Error &e) {
            qWarning("import failed: %s", qPrintable(e.message()));
            throw;
        }
    }

    // Runs sql on the reporting database and joins the first column of every row with commas. For
    // example, ID_OK rows 1, 2 and 4 give "1,2,4", and no rows give an empty string.
    QString column(const QString &sql)
    {
        db::Query q(dm.KSU, sql);
        q.execute();
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values.join(u',');
    }
};

// Periods 1, 2 and 4 with rules, a capital component, a change row and a source each.
QString threePeriods()
{
    QString s;
    // Each dates string carries the closing and opening quotes between the two dates. So '%2'
    // expands to '2012-01-01', '2012-06-30', filling both ODK and DOK from one argument. Key 3 is
    // left out, and the tests expect a new period to get 5.
    const QList<std::pair<int, QString>> periods{
        {1, "2012-01-01', '2012-06-30"}, {2, "2012-07-01', '2012-12-31"}, {4, "2014-01-01', '2014-06-30"}};
    for (const auto &[id, dates] : periods) {
        s += QStringLiteral(
                 "insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (%1, '%2', current_date, 1);\n")
                 .arg(id)
                 .arg(dates);
        s += QStringLiteral("insert into ZASADY (ID_ZAS, ID_OK, INNE, OKRES_SPL) values (%1, %1, 'zasady %1', %1);\n")
                 .arg(id);
        // WARTOSC is derived from the key, for example 2 gives 2 * 1000 + 0.5 = 2000.5.
        s += QStringLiteral("insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, GRUPA) values (%1, %1, "
                            "'skladnik %1', %2, 1);\n")
                 .arg(id)
                 .arg(id * 1000 + 0.5);
        // Two DANE_KAP rows per period: ZRODLO 0 named "zmiana N" and ZRODLO 1 named "zrodlo N".
        // periodKeysAndCarryOver reads them back ordered by ZRODLO.
        s += QStringLiteral("insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (%1, 0, 'zmiana %1', %1);\n")
                 .arg(id);
        s += QStringLiteral("insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (%1, 1, 'zrodlo %1', %1);\n")
                 .arg(id);
    }
    // There is one DANE_INST row, for period 1 only. The carry-over tests still expect its name,
    // "Fundusz z bazy", whichever period is imported.
    s += QStringLiteral("insert into DANE_INST (ID_OK, NAZWA, KRS) values (1, 'Fundusz z bazy', '0000123');\n");
    return s;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void firstImportOfTheDemoFund()
    {
        // No reporting script, so the reporting database starts without periods. The import gets
        // key 1 and takes the institution data from FIRMA.
        Fixture f;
        QVERIFY(f.import({"01", "2013", "06", "2013"}));
        // Both file names come from the period: 01/2013 to 06/2013 becomes 2013-01-01_2013-06-30.
        const QString pdf = f.ws.path(QStringLiteral("Eksport/IMP_2013-01-01_2013-06-30.pdf"));
        const QString errors = f.ws.path(QStringLiteral("Eksport/ERR_2013-01-01_2013-06-30.pdf"));
        // The closing message joins its three parts with '\r': the outcome, the import file's
        // place and the error report's place.
        QCOMPARE(f.messages.entries().last(),
                 (RecordingMessages::Entry{Kind::Information, applicationTitle(),
                                           QStringLiteral("Dane zaimportowane...ale wystąpiły błędy\rPlik z importem "
                                                          "zapisany w ")
                                               + pdf + QStringLiteral("\rRaport błędów zapisany w ") + errors}));
        QVERIFY(QFile::exists(pdf));
        // The error report is saved beside it, as the window and the command line both say.
        QVERIFY(QFile::exists(errors));
        QCOMPARE(f.output.errorReports, 1);
        QCOMPARE(f.output.progress.first(), 0);
        QCOMPARE(f.output.progress.last(), 100);
        QCOMPARE(f.workflow.period().CurrentPeriodId, QStringLiteral("1"));
        QVERIFY(f.workflow.period().isOpen);
        // Figures of the demo fund worked out by hand for January to June 2013.
        QCOMPARE(f.model.text("Jvl_poz_akt"), QStringLiteral("13"));
        QCOMPARE(f.model.text("Jvw_poz_akt"), QStringLiteral("820100,00"));
        QCOMPARE(f.model.text("Jvl_po_180"), QStringLiteral("1"));
        QCOMPARE(f.model.text("Jvl_poz_strac"), QStringLiteral("2"));
        // PA_L, PA_W and PS_L must agree with Jvl_poz_akt, Jvw_poz_akt and Jvl_poz_strac shown on
        // the page.
        QCOMPARE(f.column("select PA_L || '/' || PA_W || '/' || PS_L from AKT_STR where ID_OK = 1"),
                 QStringLiteral("13/820100.00/2"));
        QCOMPARE(f.model.text("Jvl_ra"), QStringLiteral("10"));
        QCOMPARE(f.model.text("Jvw_ra"), QStringLiteral("749500,00"));
        QCOMPARE(f.column("select count(*) from POZYCZKI where ID_OK = 1"), QStringLiteral("1"));
        // The first import takes the institution data from FIRMA and stores them.
        QCOMPARE(f.model.text("e_nazwa_inst"), QStringLiteral("Fundusz Pożyczkowy Przykładowy"));
        QCOMPARE(f.column("select NAZWA from DANE_INST where ID_OK = 1"),
                 QStringLiteral("Fundusz Pożyczkowy Przykładowy"));
        QCOMPARE(f.column("select count(*) from DANE_KAP where ID_OK = 1 and ZRODLO = 0"), QStringLiteral("1"));

        // Both reports, every contract behind every figure, against their golden files
        // (the import report's rows stay after the import, the error report as shown).
        for (const auto &[name, sheet] : {std::pair{"import-report.txt", &f.workflow.importReport},
                                          std::pair{"error-report.txt", &f.output.lastErrorReport}}) {
            // differenceFromGolden returns an empty string on a match. Otherwise its text becomes
            // the failure message.
            const QString difference = differenceFromGolden(QString::fromLatin1(name), sheetText(*sheet));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // The fund's data as Lokra keeps them: a NIP written with dashes or blanks is
    // stored as its ten digits, so that the page's own check accepts it; anything
    // else is kept for the user to correct and named in the error report. Without
    // FIRMA's record 1 the import goes on and its closing message says so.
    void institutionFromFirma_data()
    {
        // lokraChange is SQL run against the Lokra database before the import. It is empty in the
        // "dashes" row, which uses the demo's own NIP unchanged.
        QTest::addColumn<QString>("lokraChange");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("reportNote");  // a line of the error report's title, or none
        QTest::addColumn<QString>("closingNote"); // the closing message's last line, or none
        const QString noFirma = QStringLiteral("W bazie programu Lokra nie ma danych funduszu (tabela FIRMA, rekord nr "
                                               "1): uzupełnij je na stronie „Dane Funduszu” i zapisz zmiany.");
        QTest::newRow("dashes") << QString() << "7251834561" << QString() << QString();
        QTest::newRow("blanks") << "update FIRMA set NIP = '725 183 45 61'"
                                << "7251834561" << QString() << QString();
        QTest::newRow("digits already") << "update FIRMA set NIP = '7251834561'"
                                        << "7251834561" << QString() << QString();
        QTest::newRow("nine digits") << "update FIRMA set NIP = '725-18-34-56'"
                                     << "725-18-34-56"
                                     << QStringLiteral(
                                            "NIP funduszu w programie Lokra („725-18-34-56”) nie składa się z "
                                            "dziesięciu cyfr: popraw go na stronie „Dane Funduszu”.")
                                     << QString();
        QTest::newRow("a letter") << "update FIRMA set NIP = 'PL7251834561'"
                                  << "PL7251834561"
                                  << QStringLiteral("NIP funduszu w programie Lokra („PL7251834561”) nie składa się z "
                                                    "dziesięciu cyfr: popraw go na stronie „Dane Funduszu”.")
                                  << QString();
        // With FIRMA's record renumbered there is no NIP to take, so an empty one is stored. The
        // closing message then gets a fourth line, noFirma.
        QTest::newRow("no record 1") << "update FIRMA set NR_REKORDU = 2" << QString() << QString() << noFirma;
    }
    void institutionFromFirma()
    {
        QFETCH(QString, lokraChange);
        QFETCH(QString, nip);
        QFETCH(QString, reportNote);
        QFETCH(QString, closingNote);
        Fixture f;
        if (!lokraChange.isEmpty())
            db::runSqlScript(f.dm.LOKRA, lokraChange + u';');
        QVERIFY(f.import({"01", "2013", "06", "2013"}));
        QCOMPARE(f.model.text("e_nip_inst"), nip);
        QCOMPARE(f.column("select NIP from DANE_INST where ID_OK = 1"), nip);
        // When reportNote is empty the check expects false, so the title must not contain an empty
        // line either.
        QCOMPARE(f.output.lastErrorReport.titleLines.contains(reportNote), !reportNote.isEmpty());
        // The closing message, the import report's place, the error report's place (the demo has errors).
        const QStringList closing = f.messages.entries().last().text.split(u'\r');
        // Three parts as in firstImportOfTheDemoFund; the "no record 1" row adds noFirma as a
        // fourth.
        QCOMPARE(closing.size(), closingNote.isEmpty() ? 3 : 4);
        if (!closingNote.isEmpty())
            QCOMPARE(closing.last(), closingNote);
    }

    // With OKRES holding 1 (2012 H1), 2 (2012 H2) and 4 (2014 H1): a new period gets
    // key 5 and takes the rules and the capital of the period that ends latest
    // before it starts (the latest of all when none does). A period imported again
    // keeps its key, its rules, its capital and the institution data: only the two
    // pages computed from Lokra are replaced.
    void periodKeysAndCarryOver_data()
    {
        // id is the expected key of the imported period. source is the period whose rules, capital
        // and DANE_KAP rows the tests expect under that key. overwrite marks a period already
        // present in threePeriods.
        QTest::addColumn<QStringList>("combos");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("periodsAfter");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("new period between 2 and 4") << QStringList{"01", "2013", "06", "2013"} << "5"
                                                    << "2"
                                                    << "1,2,4,5" << false;
        // Months given without a leading zero ("1", "6") are accepted too.
        QTest::newRow("new period after all") << QStringList{"1", "2015", "6", "2015"} << "5"
                                              << "4"
                                              << "1,2,4,5" << false;
        // No period ends before 2011-01-01, so the period that ends latest of all, 4, is the
        // source.
        QTest::newRow("new period before all") << QStringList{"01", "2011", "06", "2011"} << "5"
                                               << "4"
                                               << "1,2,4,5" << false;
        QTest::newRow("overwrite 1") << QStringList{"01", "2012", "06", "2012"} << "1"
                                     << "1"
                                     << "1,2,4" << true;
        QTest::newRow("overwrite 2") << QStringList{"07", "2012", "12", "2012"} << "2"
                                     << "2"
                                     << "1,2,4" << true;
        QTest::newRow("overwrite 4") << QStringList{"01", "2014", "06", "2014"} << "4"
                                     << "4"
                                     << "1,2,4" << true;
    }
    void periodKeysAndCarryOver()
    {
        QFETCH(QStringList, combos);
        QFETCH(QString, id);
        QFETCH(QString, source);
        QFETCH(QString, periodsAfter);
        QFETCH(bool, overwrite);
        // Built inside try so that a failing reportingScript is reported by QFAIL with its
        // message. QFAIL returns from the test, so fixture is never dereferenced while empty.
        std::unique_ptr<Fixture> fixture;
        try {
            fixture = std::make_unique<Fixture>(threePeriods());
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        Fixture &f = *fixture;
        // The single true is only consumed by the overwrite question. New periods ask nothing and
        // leave it unused.
        QVERIFY(f.import(combos, {true}));
        if (overwrite)
            QCOMPARE(f.messages.entries().first().text,
                     QStringLiteral("Podany okres został już wcześniej zaimportowany. Przykryc dany okres ?\r"
                                    "Dane stron „Dane zbiorcze” i „Aktywne i stracone pożyczki” zostaną zaimportowane "
                                    "na nowo. Strony „Dane Funduszu”, „Kapitał pożyczkowy” i „Zasady gospodarowania” "
                                    "pozostaną bez zmian."));
        QVERIFY2(f.messages.entries().last().text.startsWith(overwrite ? QStringLiteral("Dane przyryte pomyślnie")
                                                                       : QStringLiteral("Dane zaimportowane")),
                 qPrintable(f.messages.texts().join(u'|')));
        QCOMPARE(f.workflow.period().CurrentPeriodId, id);
        QCOMPARE(f.column("select ID_OK from OKRES order by ID_OK"), periodsAfter);
        const QString where = QStringLiteral(" where ID_OK = ") + id;
        QCOMPARE(f.column("select INNE from ZASADY" + where), "zasady " + source);
        QCOMPARE(f.model.text("e_zinne"), "zasady " + source);
        QCOMPARE(f.column("select SKLADNIK from KAPITAL_FUND" + where), "skladnik " + source);
        // ORDER BY ZRODLO puts the change row first, for example source 2 gives "zmiana 2,zrodlo
        // 2".
        QCOMPARE(f.column("select NAZWA from DANE_KAP" + where + " order by ZRODLO"),
                 "zmiana " + source + ",zrodlo " + source);
        QCOMPARE(f.model.text("Przyr_spad"), "zmiana " + source);
        QCOMPARE(f.model.capitalSources().size(), 1);
        // The two computed pages hold one row each, of this import.
        QCOMPARE(f.column("select count(*) from AKT_STR" + where), QStringLiteral("1"));
        QCOMPARE(f.column("select count(*) from POZYCZKI" + where), QStringLiteral("1"));
        // threePeriods writes no AKT_STR rows, so the table-wide count of 1 shows that the row is
        // this import's alone.
        QCOMPARE(f.column("select count(*) from AKT_STR"), QStringLiteral("1"));
        // Institution data come from the stored row, not from Lokra, and stay stored.
        QCOMPARE(f.model.text("e_nazwa_inst"), QStringLiteral("Fundusz z bazy"));
        QCOMPARE(f.column("select NAZWA || '/' || KRS from DANE_INST"), QStringLiteral("Fundusz z bazy/0000123"));
    }

    // A refusal changes nothing: the open period stays as it was.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("combos");
        QTest::addColumn<QString>("message");
        // The fixture has already imported 01/2013 to 06/2013, so this asks the overwrite
        // question, which the scripted false declines.
        QTest::newRow("declined overwrite")
            << QStringList{"01", "2013", "06", "2013"}
            << "Podany okres został już wcześniej zaimportowany. Przykryc dany okres ?\r"
               "Dane stron „Dane zbiorcze” i „Aktywne i stracone pożyczki” zostaną "
               "zaimportowane na nowo. Strony „Dane Funduszu”, „Kapitał pożyczkowy” i "
               "„Zasady gospodarowania” pozostaną bez zmian.";
        // The end month comes before the start month.
        QTest::newRow("invalid period") << QStringList{"06", "2013", "05", "2013"}
                                        << "Błędnie podany okres sprawozdawczy !";
        QTest::newRow("empty year") << QStringList{"01", "", "06", "2013"} << "Błędnie podany okres sprawozdawczy !";
    }
    void refusals()
    {
        QFETCH(QStringList, combos);
        QFETCH(QString, message);
        Fixture f;
        // This first import opens period 1, the state that every refusal must leave untouched.
        QVERIFY(f.import({"01", "2013", "06", "2013"}));
        // The two counts are concatenated as text, for example "1" and "1" give "11", and compared
        // as one string afterwards.
        const QString before = f.column("select count(*) from OKRES") + f.column("select count(*) from AKT_STR");
        QVERIFY(!f.import(combos, {false}));
        // Exactly one message is expected: the question or the error, with no closing message
        // after it.
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.workflow.period().CurrentPeriodId, QStringLiteral("1"));
        QCOMPARE(f.workflow.period().PeriodEndText, QStringLiteral("2013-06-30"));
        QVERIFY(f.workflow.period().isOpen);
        QCOMPARE(f.column("select count(*) from OKRES") + f.column("select count(*) from AKT_STR"), before);
    }

    // An error half-way rolls the whole import back, an overwrite included.
    void failureHalfWayChangesNothing()
    {
        Fixture f(threePeriods());
        db::Connection lokra;
        // The drop runs on a connection of its own and is committed. The data module's Lokra
        // connection is closed during that time and opened again afterwards.
        f.dm.LOKRA.close();
        lokra.setDatabase(QString(), f.ws.path(QStringLiteral("lokra.fdb")));
        lokra.open();
        lokra.executeImmediate(QStringLiteral("drop procedure ZALEGLOSCI_AKTUALNE"));
        lokra.commitRetaining();
        lokra.close();
        f.dm.LOKRA.open();
        // Every table the import writes; row counts before and after must match.
        const QString tables[] = {"OKRES", "ZASADY", "KAPITAL_FUND", "DANE_KAP", "DANE_INST", "AKT_STR", "POZYCZKI"};
        auto snapshot = [&] {
            QStringList s;
            for (const QString &t : tables)
                s << f.column("select count(*) from " + t);
            return s;
        };
        const QStringList before = snapshot();
        // Text typed on the page but not saved must survive the rolled-back import.
        f.model.setText("e_nazwa_inst", QStringLiteral("typed"));
        try {
            // Period 2 already exists, so the overwrite question comes first and is answered yes.
            // The import then fails on the dropped procedure.
            f.import({"07", "2012", "12", "2012"}, {true});
            QFAIL("the import went through without its procedure");
        } catch (const db::Error &e) {
            QVERIFY(e.message().contains(QStringLiteral("pozostała bez zmian")));
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(f.column("select ID_OK from OKRES order by ID_OK"), QStringLiteral("1,2,4"));
        QCOMPARE(f.model.text("e_nazwa_inst"), QStringLiteral("typed"));
        // No period was opened before the import, and the failed import leaves none open.
        QVERIFY(!f.workflow.period().isOpen);
    }

    void commandLineImport()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        ws.writeEmbeddedIni();
        // Runs the built program with the workspace as home, against the TV.ini that
        // writeEmbeddedIni puts there.
        CliResult r = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Raport błędów zapisany w ")
                                + ws.path("Eksport/ERR_2013-01-01_2013-06-30.pdf")),
                 qPrintable(r.out));
        QVERIFY(QFile::exists(ws.path("Eksport/ERR_2013-01-01_2013-06-30.pdf")));
        // Without --overwrite the question is answered No: nothing happens, exit 1.
        r = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.contains(
            QStringLiteral("Pytanie: Podany okres został już wcześniej zaimportowany. Przykryc dany okres ?\n")));
        // On the command line the answer is printed after the question's text: "Nie".
        QVERIFY(r.out.contains(QStringLiteral("„Zasady gospodarowania” pozostaną bez zmian. Nie\n")));
        // The last line says how to import it again and what that replaces.
        QVERIFY2(r.out.endsWith(QStringLiteral("Okres pozostał bez zmian. Aby zaimportować go ponownie, dodaj opcję "
                                               "--overwrite: strony „Dane zbiorcze” i „Aktywne i stracone pożyczki” "
                                               "zostaną zaimportowane na nowo, a „Dane Funduszu”, „Kapitał "
                                               "pożyczkowy” i „Zasady gospodarowania” pozostaną bez zmian.\n")),
                 qPrintable(r.out));
        // --overwrite answers the question yes, so the second import of the period goes through.
        r = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013", "--overwrite"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QStringLiteral("Dane przykryte...ale wystąpiły błędy\nPlik z importem zapisany w ")));
    }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"

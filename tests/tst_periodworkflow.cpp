/*
 * Tests the reporting-period workflow at four levels. The first level is the pure helpers that
 * check and convert four combo strings into period bounds. The second is PeriodWorkflow on freshly
 * created databases seeded with two periods. The third is the main window with its buttons,
 * actions, keys and closing, and the fourth is the command-line runner. Fixture builds the
 * databases and a workflow over them. WindowFixture closes those connections and starts a
 * MainWindow through an ini that points at the same files. Every test reads what the user would
 * see from RecordingMessages, which records each box in order and replies with answers the test
 * scripted before the call.
 */
#include "common/messages.h"
#include "db/error.h"
#include "db/query.h"
#include "db/sqlscript.h"
#include "shell/filedialogs.h"
#include "shell/mainwindow.h"
#include "shell/reportpreview.h"
#include "store/periods.h"
#include "workflow/periodworkflow.h"

using namespace store;
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "support/cli.h"
#include "support/windowdriver.h"
#include "support/workspace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

using Kind = RecordingMessages::Kind;
using Entry = RecordingMessages::Entry;

namespace {

// Two imported periods: the first half of 2013 (ID_OK 1) and 02/2012 (ID_OK 2).
const char *TwoPeriods = R"(
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (1, '2013-01-01', '2013-06-30', '2013-07-02', 1);
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (2, '2012-02-01', '2012-02-29', '2012-03-02', 1);
insert into DANE_INST (ID_OK, NAZWA, NIP, FORMA) values (1, 'Fundusz Łódzki', '1234567890', 'Fundacja');
insert into ZASADY (ID_ZAS, ID_OK, FUN_NIE_ZYS, WYM_TECH, MAX_POZ, OKRES_SPL) values (1, 1, 'Tak', 'Nie dotyczy', 120000, 60);
insert into POZYCZKI (ID_OK, MIKRO_LS, MIKRO_WS, MALE_LS, MALE_WS, WPROWADZIL) values (1, 12, 1234.50, 3, 100.25, 1);
insert into AKT_STR (ID_OK, PA_L, PA_W, WSDO_L) values (1, 13, 820100, 15.384615);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 0, 'Dotacja', 5000);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Kapitał własny', 1, 0, 0);
)";

// Information text expected after every successful opening: as a box from the workflow, in the
// status bar from the window, and as the first printed line from the command line.
const QString OpenedInfo = QStringLiteral("Podany okres był już importowany i można go edytować");

// Gives each test its own databases. Members are built in declaration order, so workflow is built
// last and binds to the dm, model, messages and view that already exist. The constructor creates
// both database files, points KSU at ksu.fdb and seeds it with TwoPeriods, then opens LOKRA. No
// period is open when it finishes.
struct Fixture
{
    Workspace ws;
    store::DataModule dm;
    store::PageModel model;
    // Tests clear it after their set-up openings so that later comparisons see only the step under
    // test.
    RecordingMessages messages;
    PeriodView view;
    // Takes the members above by reference, which is why it must stay declared after them.
    PeriodWorkflow workflow{dm, model, messages, view};

    Fixture()
    {
        // Both files are created in the workspace before either connection is pointed at them.
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        dm.KSU.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        dm.KSU.open();
        // The seed script runs only on KSU, so both periods and all their rows live in ksu.fdb.
        db::runSqlScript(dm.KSU, QString::fromUtf8(TwoPeriods));
        dm.LOKRA.setDatabase(QString(), ws.path(QStringLiteral("lokra.fdb")));
        dm.LOKRA.open();
    }
};

// A window on the fixture's databases, its start-up task finished.
struct WindowFixture
{
    Fixture f;
    // The window's own DataModule, separate from f.dm; the window opens its databases from the
    // ini, not from the fixture's connections.
    store::DataModule dm;
    RecordingMessages messages;
    MainWindow window{dm, &messages};

    // The fixture's connections are closed before the ini is written, so the window opens the
    // files itself. lokraFile lets a test name another LOKRA file, as the about-box test does. A
    // start-up task that does not finish aborts the whole run, and whatever it reported is cleared
    // so tests start from an empty record.
    explicit WindowFixture(const QString &lokraFile = QStringLiteral("lokra.fdb"))
    {
        f.dm.KSU.close();
        f.dm.LOKRA.close();
        f.ws.writeEmbeddedIni(QStringLiteral("ksu.fdb"), lokraFile);
        f.ws.makeHome();
        if (!startWindow(window))
            qFatal("the start-up task did not finish");
        messages.clear();
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestPeriodWorkflow : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists start month, start year, end month and end year. Months compare as numbers,
    // so '9' to '10' passes and '01' equals '1'. An end before the start is refused whether the
    // months or the years go backwards, and any empty field is refused. Years pass from 1985
    // through the year after the current one.
    void validation_data()
    {
        QTest::addColumn<QStringList>("combos");
        QTest::addColumn<bool>("valid");
        QTest::newRow("across a year end") << QStringList{"11", "2012", "02", "2013"} << true;
        QTest::newRow("one month") << QStringList{"02", "2012", "02", "2012"} << true;
        QTest::newRow("months backwards") << QStringList{"05", "2013", "04", "2013"} << false;
        QTest::newRow("years backwards") << QStringList{"01", "2014", "12", "2013"} << false;
        QTest::newRow("empty month") << QStringList{"", "2013", "06", "2013"} << false;
        QTest::newRow("empty year") << QStringList{"01", "2013", "06", ""} << false;
        QTest::newRow("months without a leading zero") << QStringList{"9", "2013", "10", "2013"} << true;
        QTest::newRow("one month written two ways") << QStringList{"01", "2013", "1", "2013"} << true;
        QTest::newRow("year 213") << QStringList{"01", "213", "06", "2013"} << false;
        QTest::newRow("year before the list") << QStringList{"01", "1984", "06", "1984"} << false;
        QTest::newRow("first year of the list") << QStringList{"01", "1985", "06", "1985"} << true;
        // Built from today's date, so the upper year limit stays one year ahead of whenever the
        // test runs.
        QTest::newRow("next year") << QStringList{"01", QString::number(QDate::currentDate().year() + 1), "06",
                                                  QString::number(QDate::currentDate().year() + 1)}
                                   << true;
        QTest::newRow("the year after next") << QStringList{"01", QString::number(QDate::currentDate().year() + 2),
                                                            "06", QString::number(QDate::currentDate().year() + 2)}
                                             << false;
    }
    void validation()
    {
        QFETCH(QStringList, combos);
        QFETCH(bool, valid);
        // The braces build the choice in the same start-month, start-year, end-month, end-year
        // order as the data rows.
        QCOMPARE(isValidPeriodChoice({combos[0], combos[1], combos[2], combos[3]}), valid);
    }

    // The start is midnight on the first day of the start month. The end is the last millisecond
    // of the end month's last day. February 2012 therefore ends on the 29th, while 11/2012–02/2013
    // ends on 2013-02-28.
    void bounds()
    {
        const PeriodBounds leap = periodBounds({"02", "2012", "02", "2012"});
        QCOMPARE(leap.start, QDateTime(QDate(2012, 2, 1), QTime(0, 0)));
        QCOMPARE(leap.end, QDateTime(QDate(2012, 2, 29), QTime(23, 59, 59, 999)));
        QCOMPARE(FormatDateYMD(leap.end.date()), QStringLiteral("2012-02-29"));
        QCOMPARE(periodBounds({"11", "2012", "02", "2013"}).end.date(), QDate(2013, 2, 28));
        QCOMPARE(FormatDateYMD(QDate(2013, 1, 1)), QStringLiteral("2013-01-01"));
    }

    // Each row has a field that parses to no month in 1–12: letters, 13 or 0.
    void badCombosAreClearErrors_data()
    {
        QTest::addColumn<QStringList>("combos");
        QTest::newRow("letters") << QStringList{"ab", "2013", "06", "2013"};
        QTest::newRow("month 13") << QStringList{"01", "2013", "13", "2013"};
        QTest::newRow("month 0") << QStringList{"00", "2013", "06", "2013"};
    }
    void badCombosAreClearErrors()
    {
        QFETCH(QStringList, combos);
        // The helper must throw db::Error for such input instead of returning bounds.
        QVERIFY_THROWS_EXCEPTION(db::Error, periodBounds({combos[0], combos[1], combos[2], combos[3]}));
    }

    // Opening 01/2013–06/2013 matches period 1 of TwoPeriods and loads its rows into the page
    // fields. Jvw_r equals the sum of the two amounts, 1234.50 + 100.25 = 1334.75, shown with a
    // decimal comma. WSDO_L 15.384615 is shown rounded as '15,38 %'. The capital-group combo lists
    // the single SLOWNIKI entry.
    void opensAnImportedPeriod()
    {
        Fixture f;
        QVERIFY(f.workflow.openPeriod({"01", "2013", "06", "2013"}));
        QCOMPARE(f.messages.entries(), (QList<Entry>{{Kind::Information, applicationTitle(), OpenedInfo}}));
        const store::OpenPeriod &p = f.workflow.period();
        QVERIFY(p.isOpen);
        QCOMPARE(p.CurrentPeriodId, QStringLiteral("1"));
        QCOMPARE(p.PeriodStartText, QStringLiteral("2013-01-01"));
        QCOMPARE(p.PeriodEndText, QStringLiteral("2013-06-30"));
        QCOMPARE(p.PeriodEnd, QDateTime(QDate(2013, 6, 30), QTime(23, 59, 59, 999)));
        QCOMPARE(f.model.text("e_nazwa_inst"), QStringLiteral("Fundusz Łódzki"));
        QCOMPARE(f.model.text("Jvl_mik"), QStringLiteral("12"));
        QCOMPARE(f.model.text("Jvw_r"), QStringLiteral("1334,75"));
        QCOMPARE(f.model.text("cb_wym_tech"), QStringLiteral("Nie dotyczy"));
        QCOMPARE(f.model.shownText("Jvl_wspol_strat"), QStringLiteral("15,38 %"));
        QCOMPARE(f.model.items("cb_grupa"), QStringList{QStringLiteral("Kapitał własny")});
        QCOMPARE(f.workflow.capitalGroups().size(), 1);

        // Months without their leading zero name the same period.
        f.messages.clear();
        QVERIFY(f.workflow.openPeriod({"1", "2013", "6", "2013"}));
        QCOMPARE(f.workflow.period().CurrentPeriodId, QStringLiteral("1"));
    }

    // A refused or failed opening leaves the open period and the pages as they were.
    void failedOpeningsChangeNothing_data()
    {
        // The first row is a range with no OKRES row and the second has an end before its start.
        // The last row is a real period whose load fails because AKT_STR is dropped; it expects no
        // warning, since that failure arrives as a db::Error.
        QTest::addColumn<QStringList>("combos");
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QString>("warning");
        QTest::newRow("never imported") << QStringList{"01", "2013", "05", "2013"} << ""
                                        << "Podany okres, nie został jeszcze zaimportowany !";
        QTest::newRow("invalid") << QStringList{"06", "2013", "01", "2013"} << ""
                                 << "Błędnie podany okres sprawozdawczy";
        QTest::newRow("load fails") << QStringList{"02", "2012", "02", "2012"} << "drop table AKT_STR"
                                    << "";
    }
    void failedOpeningsChangeNothing()
    {
        QFETCH(QStringList, combos);
        QFETCH(QString, sabotage);
        QFETCH(QString, warning);
        Fixture f;
        // A first opening plus an unsaved edit form the state that the failing call must leave
        // untouched.
        QVERIFY(f.workflow.openPeriod({"01", "2013", "06", "2013"}));
        f.model.setText("e_nazwa_inst", QStringLiteral("typed but not saved"));
        f.messages.clear();
        // The drop is committed on the same connection, so the workflow's next reads find the
        // table gone.
        if (!sabotage.isEmpty()) {
            f.dm.KSU.executeImmediate(sabotage);
            f.dm.KSU.commitRetaining();
        }
        bool opened = true;
        try {
            opened = f.workflow.openPeriod({combos[0], combos[1], combos[2], combos[3]});
        } catch (const db::Error &) {
            opened = false;
            // An exception is accepted only in the sabotaged row; the other rows must fail by
            // returning false.
            QVERIFY(!sabotage.isEmpty());
        }
        QVERIFY(!opened);
        if (!warning.isEmpty())
            QCOMPARE(f.messages.entries(), (QList<Entry>{{Kind::Warning, QStringLiteral("Błąd!"), warning}}));
        // Period 1 and the typed text survive, so nothing may be cleared or replaced before the
        // new load succeeds.
        QVERIFY(f.workflow.period().isOpen);
        QCOMPARE(f.workflow.period().CurrentPeriodId, QStringLiteral("1"));
        QCOMPARE(f.workflow.period().PeriodEndText, QStringLiteral("2013-06-30"));
        QCOMPARE(f.model.text("e_nazwa_inst"), QStringLiteral("typed but not saved"));
        QCOMPARE(f.model.text("Jvl_mik"), QStringLiteral("12"));
    }

    // Another period replacing pages with unsaved edits: the user saves them,
    // drops them or stays where they were.
    void unsavedEditsBeforeAnotherPeriod_data()
    {
        // A value of -1 means no save question is expected, so nothing is scripted. stored is
        // MALE_LS of period 1 afterwards, which becomes 7 only when the user chooses to save.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer"); // Messages::Answer
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("stored"); // MALE_LS of period 1 afterwards
        QTest::newRow("nothing edited") << false << -1 << true << "3";
        QTest::newRow("save") << true << int(Messages::Answer::Yes) << true << "7";
        QTest::newRow("drop") << true << int(Messages::Answer::No) << true << "3";
        QTest::newRow("cancel") << true << int(Messages::Answer::Cancel) << false << "3";
    }
    void unsavedEditsBeforeAnotherPeriod()
    {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(bool, opened);
        QFETCH(QString, stored);
        Fixture f;
        QVERIFY(f.workflow.openPeriod({"01", "2013", "06", "2013"}));
        // Choosing a capital group or a recomputed sum is no edit of the user's data.
        f.model.setText("cb_grupa", QStringLiteral("Kapitał własny"));
        f.model.recomputeAllSums();
        if (edited)
            f.model.setText("Jvl_mal", QStringLiteral("7"));
        f.messages.clear();
        if (answer >= 0)
            f.messages.scriptChoices({Messages::Answer(answer)});
        // Months without leading zeros name period 2 of TwoPeriods.
        QCOMPARE(f.workflow.openPeriod({"2", "2012", "2", "2012"}), opened);
        // Texts are expected in this order: the save question if an edit was made, the save
        // confirmation on Yes, then the opened notice on success. Cancel stops after the question.
        QStringList expected;
        if (edited)
            expected << QStringLiteral("Czy chcesz zapisac zmiany?");
        if (answer == int(Messages::Answer::Yes))
            expected << QStringLiteral("Dane zaktualizowane");
        if (opened)
            expected << OpenedInfo;
        QCOMPARE(f.messages.texts(), expected);
        // Every scripted choice must be used up, so an expected question that never came fails
        // here.
        QCOMPARE(f.messages.unansweredQuestions(), 0);
        QCOMPARE(f.workflow.period().CurrentPeriodId, opened ? QStringLiteral("2") : QStringLiteral("1"));
        // Period 2 has no POZYCZKI row, so after a switch Jvl_mal is empty; after Cancel the typed
        // 7 is still there.
        QCOMPARE(f.model.text("Jvl_mal"), opened ? QString() : QStringLiteral("7"));
        db::Query q(f.dm.KSU, QStringLiteral("select MALE_LS from POZYCZKI where ID_OK = 1"));
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), stored);
        // What was just opened or saved counts as unedited.
        QCOMPARE(f.model.isModified(), !opened);
    }

    // Deleting asks, naming the dates; it removes every row of the period and,
    // when that period was open, leaves no period open and the pages empty.
    void deletePeriod_data()
    {
        // An empty answers list means no confirmation is expected, as for an unimported range,
        // which gets a warning instead.
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("deleted"); // ID_OK, or empty
        QTest::newRow("the open period") << QStringList{"01", "2013", "06", "2013"} << QList<bool>{true} << "1";
        QTest::newRow("another period") << QStringList{"02", "2012", "02", "2012"} << QList<bool>{true} << "2";
        QTest::newRow("not confirmed") << QStringList{"01", "2013", "06", "2013"} << QList<bool>{false} << "";
        QTest::newRow("not imported") << QStringList{"03", "2013", "06", "2013"} << QList<bool>{} << "";
    }
    void deletePeriod()
    {
        QFETCH(QStringList, choice);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, deleted);
        Fixture f;
        QVERIFY(f.workflow.openPeriod({"01", "2013", "06", "2013"}));
        f.messages.clear();
        f.messages.scriptAnswers(answers);
        // The call returns true only when a row was deleted, which is when deleted names an ID_OK.
        QCOMPARE(f.workflow.deletePeriod({choice[0], choice[1], choice[2], choice[3]}), !deleted.isEmpty());
        QCOMPARE(f.messages.unansweredQuestions(), 0);
        // The confirmation must contain the start date built from the choice, e.g. 'od 2013-01-01
        // do ' for the first row.
        const QString dates = QStringLiteral("od %1-%2-01 do ").arg(choice[1], choice[0]);
        if (answers.isEmpty())
            QCOMPARE(f.messages.entries().first().kind, Kind::Warning);
        else
            QVERIFY2(f.messages.entries().first().text.contains(dates), qPrintable(f.messages.texts().join(u'|')));

        // Returns the single count, or -1 when the query yields no row, so a missing result can
        // never match an expected count.
        auto count = [&](const QString &sql) {
            db::Query q(f.dm.KSU, sql);
            q.execute();
            return q.next() ? q.value(0).toInt() : -1;
        };
        // Two OKRES rows exist before the call; one confirmed deletion leaves one.
        QCOMPARE(count("select count(*) from OKRES"), deleted.isEmpty() ? 2 : 1);
        if (!deleted.isEmpty()) {
            // Every listed table must hold no rows of the deleted ID_OK, including tables the seed
            // never filled.
            for (const char *table :
                 {"ZASADY", "POZYCZKI", "AKT_STR", "KAPITAL_FUND", "DANE_INST", "DANE_KAP", "OKRES"})
                QVERIFY2(
                    count(QStringLiteral("select count(*) from %1 where ID_OK=%2").arg(QLatin1String(table), deleted))
                        == 0,
                    table);
            QCOMPARE(f.messages.entries().last().kind, Kind::Information);
        }
        QCOMPARE(count("select count(*) from DANE_INST"), 1); // the institution data stay
        // Only deleting period 1, the one opened above, closes the open period and empties the
        // pages.
        const bool openDeleted = deleted == u"1";
        QCOMPARE(f.workflow.period().isOpen, !openDeleted);
        QCOMPARE(f.model.text("e_nazwa_inst"), openDeleted ? QString() : QStringLiteral("Fundusz Łódzki"));
    }

    // The window half runs in its own scope, so the window and its fixture are destroyed before
    // the command-line half builds a fresh fixture.
    void deletePeriodInTheWindowAndOnTheCommandLine()
    {
        {
            WindowFixture w;
            MainWindow &window = w.window;
            // Fills the four combos by their edit text, then bb_edycja opens the chosen period.
            for (const auto &[name, text] :
                 {std::pair{"cb_odmc", "01"}, {"cb_odrok", "2013"}, {"cb_domc", "06"}, {"cb_dorok", "2013"}})
                window.findChild<QComboBox *>(name)->setEditText(QString::fromLatin1(text));
            QTest::mouseClick(window.findChild<QPushButton *>("bb_edycja"), Qt::LeftButton);
            QVERIFY(window.workflow().period().isOpen);
            auto *action = window.findChild<QAction *>("UsunOkres");
            QVERIFY(action && action->isEnabled());
            w.messages.scriptAnswers({true});
            action->trigger();
            // On failure the message shows every recorded text joined by '|'.
            QVERIFY2(!window.workflow().period().isOpen, qPrintable(w.messages.texts().join(u'|')));
            // With no period open, the end-date label hides and the save and print buttons are
            // disabled.
            QVERIFY(window.findChild<QLabel *>("La_do")->isHidden());
            QVERIFY(!window.findChild<QPushButton *>("bb_zapisw")->isEnabled());
            QVERIFY(!window.findChild<QPushButton *>("bb_druk")->isEnabled());
        }
        Fixture f;
        f.dm.KSU.close();
        f.dm.LOKRA.close();
        f.ws.writeEmbeddedIni();
        // Without --yes the command exits 1 and prints the dates and the --yes hint. With --yes
        // the deletion succeeds. The same command again exits 1 because the period is gone.
        const QStringList args{"--home", f.ws.path(), "delete-period", "02", "2012", "02", "2012"};
        CliResult r = runTervala(args);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("od 2012-02-01 do 2012-02-29"))
                     && r.out.contains(QStringLiteral("--yes")),
                 qPrintable(r.out));
        r = runTervala(args + QStringList{"--yes"});
        QCOMPARE(r.status, 0);
        r = runTervala(args + QStringList{"--yes"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("nie został jeszcze zaimportowany")), qPrintable(r.out));
    }

    // A saved edit reaches MALE_LS of period 1, and the save is confirmed by exactly one
    // information box.
    void saveConfirms()
    {
        Fixture f;
        QVERIFY(f.workflow.openPeriod({"01", "2013", "06", "2013"}));
        f.messages.clear();
        f.model.setText("Jvl_mal", QStringLiteral("7"));
        QVERIFY(f.workflow.save());
        QCOMPARE(f.messages.entries(), (QList<Entry>{{Kind::Information, applicationTitle(), "Dane zaktualizowane"}}));
        db::Query q(f.dm.KSU, QStringLiteral("select MALE_LS from POZYCZKI where ID_OK = 1"));
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), qint64(7));
    }

    // While the test holds reportingGate, opening is refused with a single warning and no period
    // opens. The gate is released at the end so acquisitions and releases stay balanced.
    void startupTaskHoldsTheDatabase()
    {
        Fixture f;
        f.dm.reportingGate.acquire();
        QVERIFY(!f.workflow.openPeriod({"01", "2013", "06", "2013"}));
        QCOMPARE(f.messages.entries().size(), 1);
        QCOMPARE(f.messages.entries().first().kind, Kind::Warning);
        QVERIFY(!f.workflow.period().isOpen);
        f.dm.reportingGate.release();
    }

    // The open command prints the opened notice behind the program title, then one name=value line
    // per field in shown form, with decimal commas, two decimals on amounts and a percent sign.
    // Jvl_pw must appear with an empty value. An unimported range exits 1 and prints only the
    // warning.
    void commandLineOpen()
    {
        Fixture f;
        f.dm.KSU.close();
        f.dm.LOKRA.close();
        f.ws.writeEmbeddedIni();
        CliResult r = runTervala({"--home", f.ws.path(), "open", "01", "2013", "06", "2013"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("Prog 1.16.5: ") + OpenedInfo);
        for (const char *expected : {"e_nazwa_inst=Fundusz Łódzki", "cb_forma_inst=Fundacja", "jv_max=120000,00",
                                     "Okres_spl=60", "Jvw_mik=1234,50", "Jvl_r=15", "Jvl_poz_akt=13",
                                     "Jvw_poz_akt=820100,00", "Jvl_wspol_strat=15,38 %", "Jvl_pw="})
            QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
        r = runTervala({"--home", f.ws.path(), "open", "01", "2013", "05", "2013"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QStringLiteral("Błąd!: Podany okres, nie został jeszcze zaimportowany !\n"));
    }

    // The window's ways of closing, with scripted answers.
    void closing_data()
    {
        using Answer = Messages::Answer;
        QTest::addColumn<bool>("periodOpen");
        QTest::addColumn<QList<Answer>>("save");  // Tak, Nie or Anuluj to "Czy chcesz zapisac zmiany?"
        QTest::addColumn<QList<bool>>("answers"); // the exit question's
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("ends");
        // Each row lists, in order, the texts the close must show. ends says whether the window is
        // hidden afterwards.
        const QString saveQuestion = QStringLiteral("Czy chcesz zapisac zmiany?");
        const QString exitQuestion = QStringLiteral("Czy na pewno chcesz wyjść z programu ?");
        QTest::newRow("no period, leave")
            << false << QList<Answer>{} << QList<bool>{true} << QStringList{exitQuestion} << true;
        QTest::newRow("no period, stay") << false << QList<Answer>{} << QList<bool>{false} << QStringList{exitQuestion}
                                         << false;
        // Opened and left as it was: nothing to save, nothing asked.
        QTest::newRow("open, unchanged, leave")
            << true << QList<Answer>{} << QList<bool>{true} << QStringList{exitQuestion} << true;
        QTest::newRow("edited, no save, stay") << true << QList<Answer>{Answer::No} << QList<bool>{false}
                                               << QStringList{saveQuestion, exitQuestion} << false;
        QTest::newRow("edited, no save, leave") << true << QList<Answer>{Answer::No} << QList<bool>{true}
                                                << QStringList{saveQuestion, exitQuestion} << true;
        QTest::newRow("edited, save, leave")
            << true << QList<Answer>{Answer::Yes} << QList<bool>{true}
            << QStringList{saveQuestion, QStringLiteral("Dane zaktualizowane"), exitQuestion} << true;
        // Anuluj (and Esc) calls the close off: nothing more is asked, the edit stays.
        QTest::newRow("edited, cancel") << true << QList<Answer>{Answer::Cancel} << QList<bool>{}
                                        << QStringList{saveQuestion} << false;
    }
    void closing()
    {
        QFETCH(bool, periodOpen);
        QFETCH(QList<Messages::Answer>, save);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, ends);
        WindowFixture w;
        MainWindow &window = w.window;
        RecordingMessages &messages = w.messages;
        if (periodOpen) {
            window.findChild<QComboBox *>("cb_odmc")->setEditText("01");
            window.findChild<QComboBox *>("cb_odrok")->setEditText("2013");
            window.findChild<QComboBox *>("cb_domc")->setEditText("06");
            window.findChild<QComboBox *>("cb_dorok")->setEditText("2013");
            QTest::mouseClick(window.findChild<QPushButton *>("bb_edycja"), Qt::LeftButton);
            QVERIFY(window.workflow().period().isOpen);
            QVERIFY(!window.findChild<QLabel *>("La_do")->isHidden()); // on a page not shown
            QCOMPARE(window.findChild<QLabel *>("La_do")->text(), QStringLiteral("do 2013-06-30"));
            QVERIFY(window.findChild<QPushButton *>("bb_zapisw")->isEnabled());
            // Only rows tagged 'edited' change a field, so 'open, unchanged, leave' closes with no
            // save question.
            if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QStringLiteral("edited")))
                window.model().setText("Jvl_mal", QStringLiteral("7"));
        }
        messages.clear();
        // Save choices and yes/no answers are queued separately, each for its own kind of
        // question.
        messages.scriptChoices(save);
        messages.scriptAnswers(answers);
        window.close();
        QCOMPARE(messages.texts(), questions);
        QCOMPARE(window.isVisible(), !ends);
        // Every scripted answer must be used up, so a question that should have come but did not
        // fails here.
        QCOMPARE(messages.unansweredQuestions(), 0);
        // After Cancel the edit must still count as unsaved.
        if (!ends && !save.isEmpty() && save.first() == Messages::Answer::Cancel)
            QVERIFY(window.workflow().hasUnsavedEdits());
    }

    // Esc asks the exit question; Yes closes the window, whose close asks again.
    void escape_data()
    {
        // questions counts how often the exit question appears. It is asked once when the first
        // answer is No, and twice when Yes leads to the window's own close, which asks again.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("ends");
        QTest::newRow("stay") << QList<bool>{false} << 1 << false;
        QTest::newRow("leave") << QList<bool>{true, true} << 2 << true;
        QTest::newRow("change of mind") << QList<bool>{true, false} << 2 << false;
    }
    void escape()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(bool, ends);
        WindowFixture w;
        MainWindow &window = w.window;
        RecordingMessages &messages = w.messages;
        messages.scriptAnswers(answers);
        // Focus sits in a field so Esc passes through a child widget; the window itself takes the
        // key if no widget has focus.
        window.findChild<QWidget *>("e_nazwa_inst")->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
        // The expected list holds the exit question repeated questions times.
        QCOMPARE(messages.texts(), QStringList(questions, QStringLiteral("Czy na pewno chcesz wyjść z programu ?")));
        QCOMPARE(window.isVisible(), !ends);
    }

    // The stored periods are offered the latest first, the one opened last chosen
    // (else the latest); choosing one fills the four combos. An opening says so in
    // the status bar, not in a box; the status bar names the period, the database
    // and the user.
    void storedPeriodsAndStatusBar()
    {
        WindowFixture w;
        MainWindow &window = w.window;
        const auto periodTexts = [](MainWindow &win) {
            QStringList texts;
            for (const char *name : {"cb_odmc", "cb_odrok", "cb_domc", "cb_dorok"})
                texts << win.findChild<QComboBox *>(name)->currentText();
            return texts;
        };
        auto *list = window.findChild<QComboBox *>("cb_okres");
        QVERIFY(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // Items read 'MM.YYYY–MM.YYYY' with the 2013 period before the 2012 one.
        QCOMPARE(items, (QStringList{QStringLiteral("01.2013–06.2013"), QStringLiteral("02.2012–02.2012")}));
        // Index 0 is selected, and its months and years already fill the four combos.
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(periodTexts(window), (QStringList{"01", "2013", "06", "2013"}));
        QCOMPARE(window.findChild<QLabel *>("StatusBaza")->text(),
                 QStringLiteral("Baza: ") + w.f.ws.path(QStringLiteral("ksu.fdb")));
        QCOMPARE(window.findChild<QLabel *>("StatusUzytkownik")->text(), QStringLiteral("Użytkownik: SYSDBA"));
        QCOMPARE(window.findChild<QLabel *>("StatusOkres")->text(), QStringLiteral("Okres: żaden nie jest otwarty"));

        list->setFocus();
        // Key_Down moves to period 2 and refills the combos from it.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(periodTexts(window), (QStringList{"02", "2012", "02", "2012"}));
        QTest::mouseClick(window.findChild<QPushButton *>("bb_edycja"), Qt::LeftButton);
        QCOMPARE(window.workflow().period().CurrentPeriodId, QStringLiteral("2"));
        QCOMPARE(w.messages.texts(), QStringList());
        QCOMPARE(window.statusBar()->currentMessage(), OpenedInfo);
        QCOMPARE(window.findChild<QLabel *>("StatusOkres")->text(), QStringLiteral("Okres: 2012-02-01 – 2012-02-29"));

        // The next start proposes the period opened last.
        {
            store::DataModule dm;
            RecordingMessages messages;
            // A second window with its own DataModule starts from the same home, so the last
            // opened period must have been stored where it can read it.
            MainWindow next(dm, &messages);
            QVERIFY(startWindow(next));
            QCOMPARE(next.findChild<QComboBox *>("cb_okres")->currentText(), QStringLiteral("02.2012–02.2012"));
            QCOMPARE(periodTexts(next), (QStringList{"02", "2012", "02", "2012"}));
        }

        // A deleted period leaves the list.
        w.messages.scriptAnswers({true});
        // This deletes the open period 2, so only period 1 stays listed and the status bar reports
        // no open period.
        window.findChild<QAction *>("UsunOkres")->trigger();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->itemText(0), QStringLiteral("01.2013–06.2013"));
        QCOMPARE(window.findChild<QLabel *>("StatusOkres")->text(), QStringLiteral("Okres: żaden nie jest otwarty"));
    }

    // Without the mouse: Enter presses the focused button, Ctrl+S saves and Ctrl+P
    // previews the summary from any page, and "Zapisz jako PDF" proposes the
    // summary's name with the period's days in Eksport.
    void keyboardAndProposedNames()
    {
        WindowFixture w;
        MainWindow &window = w.window;
        // Keys sent to buttons and shortcuts reach them only once the window is active.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *open = window.findChild<QPushButton *>("bb_edycja");
        open->setFocus();
        QTest::keyClick(open, Qt::Key_Return);
        QVERIFY(window.workflow().period().isOpen);

        auto *pages = window.findChild<QTabWidget *>("Pc_struktura");
        // A page other than the first is current, so Ctrl+S and Ctrl+P are checked away from the
        // start page.
        pages->setCurrentIndex(3);
        window.model().setText("Jvl_mal", QStringLiteral("7"));
        w.messages.clear();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("Dane zaktualizowane")});
        // A save through Ctrl+S clears the unsaved state just as the save button does.
        QVERIFY(!window.workflow().hasUnsavedEdits());

        // The proposed file lies in Eksport, which is created here first.
        QVERIFY(QDir().mkpath(w.f.ws.path(QStringLiteral("Eksport"))));
        QString proposed;
        QString written;
        // onNextModal handles the next modal dialog of the given type. The preview's handler arms
        // a second handler for the file dialog before triggering export, and that handler records
        // the proposed file and accepts it. Once export returns, the handler keeps the path and
        // closes the preview so the Ctrl+P call can return.
        onNextModal<ReportPreview>([&](ReportPreview *preview) {
            onNextModal<QFileDialog>([&](QFileDialog *dialog) {
                proposed = dialog->selectedFiles().value(0);
                static_cast<QDialog *>(dialog)->accept();
            });
            preview->exportAction()->trigger();
            written = proposed;
            preview->close();
        });
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        // The name is Podsumowanie_ followed by the period's start and end dates in YYYY-MM-DD,
        // separated by underscores.
        const QString expected = w.f.ws.path(QStringLiteral("Eksport/Podsumowanie_2013-01-01_2013-06-30.pdf"));
        QCOMPARE(proposed, expected);
        QVERIFY(QFileInfo(written).isFile());
        // The next dialog opens where the last one saved.
        QCOMPARE(filedialogs::startFolder(), w.f.ws.path(QStringLiteral("Eksport")));
    }

    // The memo lists the LOKRA path from the ini (brak.fdb here), the KSU path and an empty host.
    // Closing the box empties the memo.
    void aboutBoxShowsTheSettings()
    {
        WindowFixture w(QStringLiteral("brak.fdb"));
        MainWindow &window = w.window;
        const Workspace &ws = w.f.ws;
        window.Oprogramie1Click();
        auto *about = window.findChild<QWidget *>("To_prog");
        QVERIFY(about->isVisible());
        const QString memo = about->findChild<QPlainTextEdit *>("M_prog")->toPlainText();
        QCOMPARE(memo, QStringLiteral(
                           "Wersja programu: Prog 1.16.5\nŚcieżka bazy Lokra: %1\nŚcieżka bazy Tervala: %2\nHost: ")
                           .arg(ws.path("brak.fdb"), ws.path("ksu.fdb")));
        about->close();
        QCOMPARE(about->findChild<QPlainTextEdit *>("M_prog")->toPlainText(), QString());
    }
};

// Runs every private slot as a test inside an application object, which the window tests need.
QTEST_MAIN(TestPeriodWorkflow)
#include "tst_periodworkflow.moc"

// The capital workflow driven without a window: a period opened by the period
// workflow, then the capital page's work on a real embedded database.
#include "common/messages.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/sqlscript.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "support/workspace.h"
#include "workflow/capitalworkflow.h"
#include "workflow/databasecommand.h"
#include "workflow/periodworkflow.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Kind = RecordingMessages::Kind;
using Entry = RecordingMessages::Entry;

namespace {

// Period 1 (the first half of 2013) with two groups: "Kapitał własny" with a
// component of each kind (the list component has two entries) and "Dotacje";
// three components and one source in period 1, one component in period 2.
const char *const Data = R"(
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (1, '2013-01-01', '2013-06-30', '2013-07-02', 1);
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (2, '2013-07-01', '2013-12-31', '2014-01-02', 1);
insert into DANE_INST (ID_OK, NAZWA, NIP, FORMA) values (1, 'Fundusz Łódzki', '1234567890', 'Fundacja');
insert into SLOWNIKI values ('Kapitał własny', 1, 0, 0);
insert into SLOWNIKI values ('Środki własne', 10, 1, 1);
insert into SLOWNIKI values ('Pożyczki i kredyty', 11, 1, 2);
insert into SLOWNIKI values ('Inne źródła', 12, 1, 3);
insert into SLOWNIKI values ('Bank spółdzielczy', 20, 11, 0);
insert into SLOWNIKI values ('Fundusz regionalny', 21, 11, 0);
insert into SLOWNIKI values ('Dotacje', 2, 0, 0);
insert into SLOWNIKI values ('Dotacja UE', 30, 2, 1);
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (1, 1, 'Środki własne', 1234567.50, 10, 1, 1, '');
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (2, 1, 'Inne źródła', 100.25, 12, 1, 3, 'darowizna');
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (3, 1, 'Dotacja UE', 5000.00, 30, 2, 1, '');
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (7, 2, 'Środki własne', 77.00, 10, 1, 1, '');
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA, WPROWADZIL) values (1, 0, 'Wzrost', 10.00, 1);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA, WPROWADZIL) values (1, 1, 'Zysk za rok', 2500.50, 1);
)";

// Name of the page model field that holds the chosen group's total, read back with model.text. The
// total is written with a decimal comma, e.g. 1234567.50 + 100.25 shows as "1234667,75".
const QString Total = QStringLiteral("JvValidateEdit7");
// Warning expected when capital work is asked for while another database command holds the period
// workflow's command guard. The "\r" splits the text into lines.
const Entry CommandRunning{Kind::Warning, QStringLiteral("Chwileczkę"),
                           QStringLiteral("Trwa import lub zapis danych.\rPoczekaj na jego zakończenie.")};
// Warning expected when capital or period work is asked for while dm.reportingGate is held.
const Entry StartupBusy{Kind::Warning, QStringLiteral("Chwileczkę"),
                        QStringLiteral("Program kończy uruchamianie i korzysta jeszcze z bazy danych.\r"
                                       "Spróbuj ponownie za chwilę.")};

// Both databases, period 1 opened by the period workflow as "Edycja okresu"
// does, and the capital workflow beside it as the window makes it.
struct Fixture
{
    // Members are built in declaration order, so dm, model, messages and view exist before
    // periods, and periods exists before capital, which takes its command guard, period and
    // capital groups.
    Workspace ws;
    store::DataModule dm;
    store::PageModel model;
    RecordingMessages messages;
    PeriodView view;
    PeriodWorkflow periods{dm, model, messages, view};
    CapitalWorkflow capital{dm, model, messages, periods.commands(), periods.period(), periods.capitalGroups()};
    // Result of openPeriod kept for each test to check first, since every test depends on the
    // period being open.
    bool opened = false;

    Fixture()
    {
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        // The dictionary and capital rows in Data go into ksu.fdb before the period is opened, so
        // openPeriod and the capital workflow see them.
        dm.KSU.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        dm.KSU.open();
        db::runSqlScript(dm.KSU, QString::fromUtf8(Data));
        dm.LOKRA.setDatabase(QString(), ws.path(QStringLiteral("lokra.fdb")));
        dm.LOKRA.open();
        // Month and year strings from January 2013 to June 2013, which match period 1 (2013-01-01
        // to 2013-06-30) in Data.
        opened = periods.openPeriod({"01", "2013", "06", "2013"});
        // Whatever openPeriod reported is dropped, so each test's expected message list covers
        // only its own steps.
        messages.clear();
    }

    // A query's rows (columns joined by "|") as another attachment sees them:
    // only committed work shows.
    QStringList committed(const QString &sql) const
    {
        // A separate connection to the same file, so rows the workflow has not committed on dm.KSU
        // stay invisible here.
        db::Connection reader;
        reader.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
        reader.open();
        db::Query q(reader, sql);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.columnCount(); ++c)
                row << (q.value(c).isNull() ? QStringLiteral("<NULL>") : q.value(c).toString());
            // Columns are joined with '|', e.g. "8|1|Pożyczki i kredyty|200.00|11|1|2|Fundusz
            // regionalny".
            out << row.join(u'|');
        }
        return out;
    }

    // Keys of the components the capital workflow currently shows, in its order, as strings so
    // they compare against string lists.
    QStringList componentIds() const
    {
        QStringList ids;
        for (const store::CapitalComponent &c : capital.components())
            ids << QString::number(c.ID_SKL);
        return ids;
    }

    // Source names as the page model holds them, which is what the capital workflow updates after
    // adding, editing or deleting a source.
    QStringList sourceNames() const
    {
        QStringList names;
        for (const store::CapitalSource &s : model.capitalSources())
            names << s.nazwa;
        return names;
    }
};

QStringList namesOf(const store::GroupComponentList &entries)
{
    QStringList names;
    for (const store::GroupComponent &e : entries)
        names << e.Nazwa;
    return names;
}

} // namespace

class TestCapitalWorkflow : public QObject
{
    Q_OBJECT

private slots:
    void choosingAGroup()
    {
        Fixture f;
        QVERIFY(f.opened);
        // The groups are the dictionary rows inserted with 0 in their third column.
        QCOMPARE(namesOf(f.capital.groups()), (QStringList{"Kapitał własny", "Dotacje"}));
        QSignalSpy offered(&f.capital, &CapitalWorkflow::groupComponentsChanged);
        QSignalSpy shown(&f.capital, &CapitalWorkflow::componentsChanged);

        // chooseGroup takes an index into groups(), while chosenGroup() returns that group's code:
        // index 0 gives code 1.
        QVERIFY(f.capital.chooseGroup(0));
        QCOMPARE(f.model.text(QStringLiteral("cb_grupa")), QStringLiteral("Kapitał własny"));
        QCOMPARE(f.capital.chosenGroup(), 1);
        // Offered components are the dictionary rows whose third column is group code 1 (keys 10,
        // 11 and 12).
        QCOMPARE(namesOf(f.capital.groupComponents()),
                 (QStringList{"Środki własne", "Pożyczki i kredyty", "Inne źródła"}));
        // Shown components are period 1's KAPITAL_FUND rows with GRUPA 1, which are keys 1 and 2.
        // Key 7 has the same group but belongs to period 2.
        QCOMPARE(f.componentIds(), (QStringList{"1", "2"}));
        QCOMPARE(f.capital.components().at(1).NAZ_PROJEKTU_SLOWN, QStringLiteral("Inne źródła"));
        QCOMPARE(f.capital.components().at(1).SZCZEGOLY, QStringLiteral("darowizna"));
        QCOMPARE(f.model.text(Total), QStringLiteral("1234667,75"));
        // Each choice emits each of the two signals once.
        QCOMPARE(offered.count(), 1);
        QCOMPARE(shown.count(), 1);

        // Index 1 is code 2. Its only dictionary entry is key 30, and its only period 1 component
        // is key 3, worth 5000.00.
        QVERIFY(f.capital.chooseGroup(1));
        QCOMPARE(f.capital.chosenGroup(), 2);
        QCOMPARE(namesOf(f.capital.groupComponents()), QStringList{"Dotacja UE"});
        QCOMPARE(f.componentIds(), QStringList{"3"});
        QCOMPARE(f.model.text(Total), QStringLiteral("5000,00"));
        // Asking for the total again rewrites the same text.
        QVERIFY(f.capital.showGroupTotal());
        QCOMPARE(f.model.text(Total), QStringLiteral("5000,00"));

        // Clearing resets the code to 0 and empties both lists and the total text, with no
        // message.
        f.capital.clearGroup();
        QCOMPARE(f.capital.chosenGroup(), 0);
        QVERIFY(f.capital.groupComponents().isEmpty());
        QVERIFY(f.capital.components().isEmpty());
        QCOMPARE(f.model.text(Total), QString());
        QCOMPARE(f.messages.entries(), QList<Entry>{});
    }

    void addingEditingAndDeletingComponents()
    {
        Fixture f;
        QVERIFY(f.opened);
        QVERIFY(f.capital.chooseGroup(0));
        // Index 1 of the offered list is "Pożyczki i kredyty", dictionary key 11, kind 2.
        const store::GroupComponent loans = f.capital.groupComponents().at(1);
        // The list entries are the dictionary rows whose third column is 11.
        const std::optional<QStringList> entries = f.capital.listEntries(loans);
        QVERIFY(entries);
        QCOMPARE(*entries, (QStringList{"Bank spółdzielczy", "Fundusz regionalny"}));

        // The next key is one more than the largest over all periods.
        QVERIFY(f.capital.addComponent(loans, db::Money::parse(QStringLiteral("200")).value(), entries->at(1)));
        // The committed row takes ID 7 + 1 = 8, period 1, the component's name, dictionary key 11,
        // group 1 and kind 2. The chosen list entry goes into SZCZEGOLY.
        QCOMPARE(f.committed(QStringLiteral("select ID_SKL, ID_OK, SKLADNIK, cast(WARTOSC as varchar(20)), NAZWA_R, "
                                            "GRUPA, RODZAJ, SZCZEGOLY from KAPITAL_FUND where ID_SKL = 8")),
                 QStringList{"8|1|Pożyczki i kredyty|200.00|11|1|2|Fundusz regionalny"});
        // The new component is appended after the two already shown.
        QCOMPARE(f.componentIds(), (QStringList{"1", "2", "8"}));
        // 1234667,75 + 200 = 1234867,75.
        QCOMPARE(f.model.text(Total), QStringLiteral("1234867,75"));

        // A value edited is committed and changes the total; the same value writes nothing.
        QVERIFY(f.capital.setComponentValue(2, db::Money::parse(QStringLiteral("300,5")).value()));
        // Index 2 is the row with key 8. "300,5" is parsed with a decimal comma and stored as
        // 300.50.
        QCOMPARE(f.committed(QStringLiteral("select cast(WARTOSC as varchar(20)) from KAPITAL_FUND where ID_SKL = 8")),
                 QStringList{"300.50"});
        // 1234867,75 − 200 + 300,50 = 1234968,25.
        QCOMPARE(f.model.text(Total), QStringLiteral("1234968,25"));
        // Setting the same value again still reports success.
        QVERIFY(f.capital.setComponentValue(2, db::Money::parse(QStringLiteral("300,5")).value()));
        // Details edited are committed; the total stays.
        QVERIFY(f.capital.setComponentDetails(1, QStringLiteral("spadek")));
        QCOMPARE(f.committed(QStringLiteral("select SZCZEGOLY from KAPITAL_FUND where ID_SKL = 2")),
                 QStringList{"spadek"});
        QCOMPARE(f.capital.components().at(1).SZCZEGOLY, QStringLiteral("spadek"));
        QCOMPARE(f.messages.entries(), QList<Entry>{});

        // Deleting asks first: No keeps the row, Yes deletes it; no row is a warning.
        const Entry question{Kind::Question, QStringLiteral("Usuwanie rekordu"),
                             QStringLiteral("Czy na pewno chcesz usunąc zaznaczony składnik ?")};
        const Entry done{Kind::Information, QStringLiteral("Usunięto składnik"), QStringLiteral("Usunięto składnik.")};
        const Entry none{Kind::Warning, QStringLiteral("Błąd!"), QStringLiteral("Nie wybrano składnika do usunięcia")};
        // Each question takes the next scripted answer, in order: No, Yes, Yes.
        f.messages.scriptAnswers({false, true, true});
        // Answered No, so key 1 stays and the call returns false.
        QVERIFY(!f.capital.deleteComponent(0));
        // Answered Yes, so key 1 is deleted and "done" is reported.
        QVERIFY(f.capital.deleteComponent(0));
        // Index −1 is still asked about first (the third answer, Yes). Only after that is the
        // missing selection reported as a warning.
        QVERIFY(!f.capital.deleteComponent(-1));
        QCOMPARE(f.messages.entries(), (QList<Entry>{question, question, done, question, none}));
        QCOMPARE(f.componentIds(), (QStringList{"2", "8"}));
        // Only key 1 is gone: key 3 from group 2 and key 7 from period 2 are untouched.
        QCOMPARE(f.committed(QStringLiteral("select ID_SKL from KAPITAL_FUND order by ID_SKL")),
                 (QStringList{"2", "3", "7", "8"}));
        // The remaining components give 100,25 + 300,50 = 400,75.
        QCOMPARE(f.model.text(Total), QStringLiteral("400,75"));
    }

    void capitalSources()
    {
        Fixture f;
        QVERIFY(f.opened);
        // Period 1 has two DANE_KAP rows, but only the ZRODLO 1 row is listed. The ZRODLO 0 row
        // "Wzrost" is not.
        QCOMPARE(f.sourceNames(), QStringList{"Zysk za rok"});
        QVERIFY(f.capital.addSource(QStringLiteral("Pożyczka z banku"),
                                    db::Money::parse(QStringLiteral("1234,56")).value()));
        QCOMPARE(f.sourceNames(), (QStringList{"Zysk za rok", "Pożyczka z banku"}));
        // The new source's key is read back from the model, because the test never chooses it.
        const qint64 added = f.model.capitalSources().at(1).id;
        QVERIFY(f.capital.editSource(added, QStringLiteral("Kredyt"), db::Money::parse(QStringLiteral("10")).value()));
        QVERIFY(f.capital.deleteSource(f.model.capitalSources().at(0).id));
        // Key 0 matches no source. The call fails without any message, as the empty list below
        // shows.
        QVERIFY(!f.capital.deleteSource(0));
        QCOMPARE(f.sourceNames(), QStringList{"Kredyt"});
        // "Wzrost" is kept. The added source was written with ZRODLO 1 and period 1, then renamed
        // to "Kredyt" and given 10.00.
        QCOMPARE(f.committed(QStringLiteral("select NAZWA, cast(KWOTA as varchar(20)), ZRODLO, ID_OK from DANE_KAP "
                                            "order by ID")),
                 (QStringList{"Wzrost|10.00|0|1", "Kredyt|10.00|1|1"}));
        QCOMPARE(f.messages.entries(), QList<Entry>{});
    }

    // One guard for every command: while a period command runs, or the start-up
    // task holds the database, the capital work is refused, and the other way round.
    void oneCommandAtATime()
    {
        Fixture f;
        QVERIFY(f.opened);
        {
            // While this object lives it holds the period workflow's command guard, and it tests
            // true when it obtained it.
            DatabaseCommand running(f.periods.commands(), f.messages);
            QVERIFY(running);
            QVERIFY(f.periods.isRunning());
            QVERIFY(!f.capital.chooseGroup(0));
            QVERIFY(!f.capital.addSource(QStringLiteral("Nowe"), db::Money()));
            // A file that does not exist is refused with the running-command warning, not a file
            // error, so the guard is checked before the file is read.
            QVERIFY(!f.capital.loadDictionary(f.ws.path(QStringLiteral("brak.txt"))));
            QCOMPARE(f.messages.entries(), (QList<Entry>{CommandRunning, CommandRunning, CommandRunning}));
        }
        // Leaving the scope releases the guard.
        QVERIFY(!f.periods.isRunning());
        f.messages.clear();

        // Holds the gate as the start-up task would. Both the capital and the period work answer
        // with StartupBusy.
        f.dm.reportingGate.acquire();
        QVERIFY(!f.capital.chooseGroup(0));
        QVERIFY(!f.capital.showGroupTotal());
        QVERIFY(!f.periods.save());
        QCOMPARE(f.messages.entries(), (QList<Entry>{StartupBusy, StartupBusy, StartupBusy}));
        f.dm.reportingGate.release();
        // The refused chooseGroup left no components shown.
        QVERIFY(f.capital.components().isEmpty());
        // DANE_KAP still has its two rows from Data.
        QCOMPARE(f.committed(QStringLiteral("select count(*) from DANE_KAP")), QStringList{"2"});

        // Free again: the gate is not left held by a refusal.
        f.messages.clear();
        QVERIFY(f.capital.chooseGroup(0));
        QVERIFY(!f.periods.isRunning());
        // tryAcquire succeeding shows that the successful chooseGroup released the gate.
        QVERIFY(f.dm.reportingGate.tryAcquire());
        f.dm.reportingGate.release();
        QCOMPARE(f.messages.entries(), QList<Entry>{});
    }

    void loadingTheDictionary_data()
    {
        // The file holds four CRLF-ended lines per entry, name, KOD, GRUPA and RODZAJ, as the
        // expected rows show: "Grupa A\r\n5\r\n0\r\n0" becomes "Grupa A|5|0|0".
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<Entry>>("messages");
        const Entry loaded{Kind::Information, applicationTitle(), QStringLiteral("Nowy słownik zaczytany prawidłowo")};
        // Every period's components are held against the new groups, not only the open one's.
        QTest::newRow("two entries, new group codes")
            << QByteArray("Grupa A\r\n5\r\n0\r\n0\r\nSkladnik\r\n6\r\n5\r\n1\r\n") << true
            << QStringList{"Grupa A|5|0|0", "Skladnik|6|5|1"}
            << QList<Entry>{loaded,
                            {Kind::Warning, QStringLiteral("Składniki bez grupy"),
                             QStringLiteral("Składniki kapitału pożyczkowego tych okresów nie należą do żadnej grupy "
                                            "słownika:\rokres 2013-01-01 – 2013-06-30:\r– Środki własne\r– Inne "
                                            "źródła\r– Dotacja UE\rokres 2013-07-01 – 2013-12-31:\r– Środki "
                                            "własne\rNie trafią do pliku XML ani na wydruk. Dodaj je na stronie "
                                            "„Kapitał pożyczkowy” do grup nowego słownika albo wczytaj słownik, w "
                                            "którym są ich grupy.")}};
        // Codes 1 and 2 are the groups the existing components already use, so only the success
        // message appears. The old groups are replaced by the file's groups.
        QTest::newRow("group codes kept") << QByteArray("Grupa A\r\n1\r\n0\r\n0\r\nGrupa B\r\n2\r\n0\r\n0\r\n") << true
                                          << QStringList{"Grupa A|1|0|0", "Grupa B|2|0|0"} << QList<Entry>{loaded};
        QTest::newRow("letters on a KOD line")
            << QByteArray("Grupa A\r\nA\r\n0\r\n0\r\n") << false << QStringList{"Kapitał własny|1|0|0", "Dotacje|2|0|0"}
            << QList<Entry>{{Kind::Warning, QStringLiteral("Błąd!"),
                             QStringLiteral("Wystąpiły błędy podczas wczytywania nowego składnika\rWiersz 2 powinien "
                                            "zawierać liczbę całkowitą, a zawiera „A”.\rSłownik pozostał bez zmian.")}};
    }

    void loadingTheDictionary()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, loaded);
        QFETCH(QStringList, rows);
        QFETCH(QList<Entry>, messages);
        Fixture f;
        QVERIFY(f.opened);
        QFile file(f.ws.path(QStringLiteral("slownik.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QCOMPARE(f.capital.loadDictionary(file.fileName()), loaded);
        // Selects every group, plus the KOD 6 row that only the first case adds.
        QCOMPARE(
            f.committed(QStringLiteral("select NAZWA, KOD, GRUPA, RODZAJ from SLOWNIKI where GRUPA = 0 or KOD = 6")),
            rows);
        QCOMPARE(f.messages.entries(), messages);
        // No command is left running after either a successful or a failed load.
        QVERIFY(!f.periods.isRunning());
    }
};

QTEST_MAIN(TestCapitalWorkflow)
#include "tst_capitalworkflow.moc"

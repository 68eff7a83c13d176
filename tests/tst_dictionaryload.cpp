/*
 * Tests loading a dictionary file into SLOWNIKI. Each test builds its own Fixture: a fresh
 * reporting database seeded with OldDictionary, plus a workspace where the test writes the file's
 * bytes. The test then loads the file directly, through the capital page's menu item, or through
 * the command, and compares the recorded messages and the rows another attachment sees. The
 * data-driven cases cover line ends, encodings and each cause of refusal, and every refused case
 * must leave OldRows in place. The other tests check what a load leaves behind: pending work on
 * the connection, components whose group is gone, and a missing file or database.
 */
#include "cli/dictionarycommand.h"
#include "common/messages.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/sqlscript.h"
#include "db/textcodec.h"
#include "pages/capitalpage.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "support/rowstext.h"
#include "support/workspace.h"
#include "workflow/capitalworkflow.h"
#include "workflow/databasecommand.h"
#include "workflow/maintenance.h"

#include <QFile>
#include <QTest>

using Kind = RecordingMessages::Kind;
using Entry = RecordingMessages::Entry;

namespace {

// The dictionary every test starts from.
const char *const OldDictionary = R"(
insert into SLOWNIKI values ('Stara grupa', 1, 0, 0);
insert into SLOWNIKI values ('Stary składnik', 2, 1, 1);
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ) values (1, 1, 'Stary składnik', 10, 2, 1, 1);
)";
// The committed dictionary after OldDictionary, one row per entry as NAZWA|KOD|GRUPA|RODZAJ, in
// storage order. Every refused case expects exactly these rows.
const QStringList OldRows{"Stara grupa|1|0|0", "Stary składnik|2|1|1"};

// The single information message of a successful load. Tests compare whole entry lists, so any
// extra message fails them.
const Entry Loaded{Kind::Information, applicationTitle(), QStringLiteral("Nowy słownik zaczytany prawidłowo")};
// Builds the warning for a refused file: a fixed opening, the data row's cause and a closing
// sentence, joined by carriage returns, so the cause is the middle line.
Entry refused(const QString &cause)
{
    return {Kind::Warning, QStringLiteral("Błąd!"),
            QStringLiteral("Wystąpiły błędy podczas wczytywania nowego składnika\r") + cause
                + QStringLiteral("\rSłownik pozostał bez zmian.")};
}

// The Windows-1250 bytes of a text. Such files carry Polish letters that are not valid UTF-8,
// which is how the loader must tell the two encodings apart.
QByteArray win1250(const QString &text)
{
    return db::toWin1250(text);
}

// A reporting database with the old dictionary, and a place for dictionary files.
struct Fixture
{
    // The steps run in order: create the database, point the data module's KSU connection at it,
    // open it, then insert two dictionary entries and one capital component (ID_SKL 1, NAZWA_R 2)
    // that loadingAFile later checks is untouched.
    Fixture()
    {
        dbPath = ws.createReportingDatabase();
        connection.setDatabase(QString(), dbPath);
        connection.open();
        db::runSqlScript(connection, QString::fromUtf8(OldDictionary));
    }

    // Writes the bytes into the workspace and returns the full path. With the default name, a
    // second call in one test replaces the first file, as aFailedLoadUndoesOnlyItself relies on. A
    // failed write stops the whole run, since every later check would rest on a missing file.
    QString writeFile(const QByteArray &contents, const QString &name = QStringLiteral("slownik.txt")) const
    {
        QFile f(ws.path(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(name));
        f.write(contents);
        return f.fileName();
    }

    // SLOWNIKI in storage order as another attachment sees it: only committed rows show.
    QStringList committedDictionary() const
    {
        // The query has no order by, so the expected lists depend on the order in which rows are
        // stored.
        return committed(QStringLiteral("select NAZWA, KOD, GRUPA, RODZAJ from SLOWNIKI"));
    }

    // Reads through committedRows on the database path, not through the fixture's connection, so
    // work still pending on that connection never shows here.
    QStringList committed(const QString &sql) const { return committedRows(dbPath, sql); }

    Workspace ws;
    QString dbPath;
    store::DataModule dm;
    // A reference to the data module's connection. It is declared after dm, so it binds to a
    // member that is already constructed.
    db::Connection &connection = dm.KSU;
    // Records each message instead of showing it. Tests compare its entries and script its answers
    // to questions.
    RecordingMessages messages;
};

// The window's side of the page, enough for the menu's load: the capital
// workflow over the fixture's database, with no period open.
struct Context
{
    // The workflow keeps the model, period and groups it is given. They are declared before
    // commands and workflow, so they exist when those two are constructed.
    explicit Context(Fixture &f)
        : commands(f.dm.reportingGate), workflow(f.dm, model, f.messages, commands, period, groups)
    {
    }

    store::PageModel model;
    store::OpenPeriod period;
    store::CapitalGroupList groups;
    CommandGate commands;
    CapitalWorkflow workflow;
};

} // namespace

// No state lives in the test object: each slot makes its own Fixture, so no two tests share a
// database or a file.
class TestDictionaryLoad : public QObject
{
    Q_OBJECT

private slots:
    // An empty refusal means the file must load and the rows are the new dictionary; otherwise the
    // load must fail with exactly that cause and leave OldRows.
    void loadingAFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("refusal"); // the cause of a refused file; empty: loaded
        // Every entry is four lines: name, code, group code (0 for a group) and kind. Eight lines
        // give two entries, the second belonging to group 10.
        QTest::newRow("8 lines: two entries") << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\nSkladnik\r\n11\r\n10\r\n1\r\n")
                                              << QStringList{"Grupa A|10|0|0", "Skladnik|11|10|1"} << QString();
        // Blank and space-only lines after the last complete entry are dropped rather than counted
        // as an entry cut short.
        QTest::newRow("empty lines after the last entry")
            << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\n\r\n \r\n") << QStringList{"Grupa A|10|0|0"} << QString();
        // A lone LF also ends a line, and the final line needs no line end: "3" is read as the
        // kind.
        QTest::newRow("LF line ends, last line without one")
            << QByteArray("Grupa A\n10\n0\n0\nSkladnik\n11\n10\n3") << QStringList{"Grupa A|10|0|0", "Skladnik|11|10|3"}
            << QString();
        // A CR not followed by LF is removed from inside the line, so "Gru\rpa A" becomes "Grupa
        // A" and "1\r0" reads as code 10.
        QTest::newRow("a stray CR is dropped")
            << QByteArray("Gru\rpa A\r\n1\r0\r\n0\r\n0\r\n") << QStringList{"Grupa A|10|0|0"} << QString();
        // Names keep their leading and trailing spaces; only a name of nothing but spaces is
        // refused, as the blank-name row below shows.
        QTest::newRow("names kept with their spaces")
            << QByteArray("  Grupa  \r\n10\r\n0\r\n0\r\n Skladnik\r\n11\r\n10\r\n1\r\n")
            << QStringList{"  Grupa  |10|0|0", " Skladnik|11|10|1"} << QString();
        // Encodings are told apart by the bytes: a Windows-1250 text with Polish
        // letters is not valid UTF-8, a UTF-8 text is.
        QTest::newRow("Windows-1250 Polish letters")
            << win1250(QStringLiteral("Pożyczki źródłowe ĄĆĘŁŃÓŚŹŻ\r\n5\r\n0\r\n0\r\n"))
            << QStringList{QStringLiteral("Pożyczki źródłowe ĄĆĘŁŃÓŚŹŻ|5|0|0")} << QString();
        QTest::newRow("UTF-8 without byte-order mark")
            << QStringLiteral("Grupa Ł\r\n5\r\n0\r\n0\r\nŚrodki źródłowe ĄĆĘŃÓŹŻ\r\n6\r\n5\r\n1\r\n").toUtf8()
            << QStringList{QStringLiteral("Grupa Ł|5|0|0"), QStringLiteral("Środki źródłowe ĄĆĘŃÓŹŻ|6|5|1")}
            << QString();
        // The byte-order mark is dropped before decoding, and LF and CRLF line ends may mix in one
        // file.
        QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Grupa A\r\n5\r\n0\r\n0\r\nPożyczki\n6\n5\n1\n").toUtf8()
            << QStringList{QStringLiteral("Grupa A|5|0|0"), QStringLiteral("Pożyczki|6|5|1")} << QString();
        QTest::newRow("byte-order mark and ASCII only")
            << QByteArray("\xEF\xBB\xBFGrupa A\r\n5\r\n0\r\n0\r\n") << QStringList{"Grupa A|5|0|0"} << QString();
        // %1 is the 1-based line number and %2 the line's text as read.
        const QString notANumber = QStringLiteral("Wiersz %1 powinien zawierać liczbę całkowitą, a zawiera „%2”.");
        QTest::newRow("letters on the KOD line of the second entry")
            << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\nSkladnik\r\n1l\r\n10\r\n1\r\nGrupa B\r\n12\r\n0\r\n0\r\n")
            << OldRows << notANumber.arg(6).arg("1l");
        QTest::newRow("an empty number line")
            << QByteArray("Grupa A\r\n\r\n0\r\n0\r\n") << OldRows << notANumber.arg(2).arg("");
        QTest::newRow("a name too long for the column")
            << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\n") + QByteArray(201, 'x') + QByteArray("\r\n11\r\n10\r\n1\r\n")
            << OldRows << QStringLiteral("Nazwa w wierszu 5 ma 201 znaków, a mieści się najwyżej 200.");
        // The letters are valid UTF-8 but cannot be stored in the database, so the file is refused
        // with the name quoted.
        QTest::newRow("a UTF-8 letter the database cannot store")
            << QStringLiteral("Grupa A\r\n10\r\n0\r\n0\r\nФонд\r\n11\r\n10\r\n1\r\n").toUtf8() << OldRows
            << QStringLiteral("Nazwa w wierszu 5 („Фонд”) zawiera znak spoza polskiego alfabetu, którego nie da się "
                              "zapisać w bazie danych.");
        // A file cut short or contradicting itself is refused, naming the line.
        QTest::newRow("7 lines: the last entry cut short")
            << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\nSkladnik\r\n11\r\n10\r\n") << OldRows
            << QStringLiteral("Plik kończy się niepełnym wpisem (wiersze 5–7): każdy wpis to cztery wiersze (nazwa, "
                              "kod, kod grupy – 0 dla grupy, rodzaj). Plik mógł zostać ucięty; wczytaj go ponownie "
                              "w całości.");
        // Spaces alone count as no name; the refusal names the entry's first line.
        QTest::newRow("a blank name") << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\n  \r\n11\r\n10\r\n1\r\n") << OldRows
                                      << QStringLiteral("Wpis w wierszu 5 nie ma nazwy.");
        QTest::newRow("a negative code")
            << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\nSkladnik\r\n-11\r\n10\r\n1\r\n") << OldRows
            << QStringLiteral("Wpis „Skladnik” (wiersz 6) ma ujemny kod: kody są liczbami dodatnimi.");
        QTest::newRow("a code twice")
            << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\nSkladnik\r\n10\r\n10\r\n1\r\n") << OldRows
            << QStringLiteral(
                   "Kod 10 występuje dwa razy: w wierszach 2 i 6. Każdy wpis słownika musi mieć własny kod.");
        QTest::newRow("a component of a group the file lacks")
            << QByteArray("Grupa A\r\n10\r\n0\r\n0\r\nSkladnik\r\n11\r\n12\r\n1\r\n") << OldRows
            << QStringLiteral("Wpis „Skladnik” (wiersz 7) należy do wpisu o kodzie 12, którego nie ma w pliku.");
        // Files that hold no dictionary never empty the stored one.
        const QString empty = QStringLiteral("Plik jest pusty.");
        QTest::newRow("empty file") << QByteArray() << OldRows << empty;
        QTest::newRow("only carriage returns") << QByteArray("\r\r\r\r") << OldRows << empty;
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n \r\n\r\n\r\n") << OldRows << empty;
        // Three lines are refused as holding no complete entry, with a different cause than a file
        // whose later entry is cut short.
        QTest::newRow("fewer than four lines")
            << QByteArray("Grupa A\r\n10\r\n0\r\n") << OldRows
            << QStringLiteral("Plik nie zawiera ani jednego pełnego wpisu: każdy wpis to cztery wiersze (nazwa, kod, "
                              "kod grupy – 0 dla grupy, rodzaj).");
        // A single valid component with no group entry at all is refused, even though its group
        // code is set.
        QTest::newRow("no group") << QByteArray("Skladnik\r\n11\r\n10\r\n1\r\n") << OldRows
                                  << QStringLiteral("Plik nie zawiera żadnej grupy (wpisu z 0 w trzecim wierszu), więc "
                                                    "żaden składnik nie miałby swojej grupy.");
        // The explicit length keeps the embedded zero bytes, which would otherwise end the literal
        // early.
        QTest::newRow("a binary file") << QByteArray("PK\x03\x04\x14\0\x06\0\x08\0\n\0\0\0\n\n\n\n", 18) << OldRows
                                       << QStringLiteral("Plik nie jest plikiem tekstowym. Wybierz plik słownika "
                                                         "zapisany jako tekst.");
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFEG\0r\0\r\0\n\0", 10) << OldRows
                                << QStringLiteral("Plik jest zapisany w kodowaniu UTF-16. Zapisz go ponownie jako "
                                                  "UTF-8 albo Windows-1250 (ANSI) i wczytaj jeszcze raz.");
        QTest::newRow("text of another kind")
            << QByteArray("Sprawozdanie kwartalne\r\nFundusz: 12 pożyczek\r\nrazem\r\nkoniec\r\n") << OldRows
            << notANumber.arg(2).arg(QStringLiteral("Fundusz: 12 pożyczek"));
    }

    // The return value must be true exactly when the case expects a load. Exactly one message must
    // be recorded, and the committed rows must match.
    void loadingAFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, rows);
        QFETCH(QString, refusal);
        Fixture f;
        const QString file = f.writeFile(contents);
        QCOMPARE(LoadDictionary(f.connection, file, f.messages), refusal.isEmpty());
        QCOMPARE(f.messages.entries(), QList<Entry>{refusal.isEmpty() ? Loaded : refused(refusal)});
        QCOMPARE(f.committedDictionary(), rows);
        // The load touches nothing but the dictionary.
        QCOMPARE(f.committed(QStringLiteral("select ID_SKL, NAZWA_R from KAPITAL_FUND")), QStringList{"1|2"});
    }

    // Components stored under a group the new dictionary lacks are named: they
    // would be left out of the XML file.
    void componentsLeftWithoutAGroup_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QList<Entry>>("messages");
        // Every period is named, not only the open or the newest one.
        const Entry ungrouped{Kind::Warning, QStringLiteral("Składniki bez grupy"),
                              QStringLiteral("Składniki kapitału pożyczkowego tych okresów nie należą do żadnej grupy "
                                             "słownika:\rokres 2013-01-01 – 2013-06-30:\r– Stary składnik\rokres "
                                             "2013-07-01 – 2013-12-31:\r– Drugi składnik\rNie trafią do pliku XML ani "
                                             "na wydruk. Dodaj je na stronie „Kapitał pożyczkowy” do grup nowego "
                                             "słownika albo wczytaj słownik, w którym są ich grupy.")};
        // The new group keeps code 1, which both stored components use as GRUPA, so no warning
        // follows.
        QTest::newRow("group codes kept") << QByteArray("Nowa grupa\r\n1\r\n0\r\n0\r\n") << QList<Entry>{Loaded};
        // Code 1 is no longer in the file, so components of group 1 in both periods are listed
        // after the success message.
        QTest::newRow("group codes changed")
            << QByteArray("Nowa grupa\r\n5\r\n0\r\n0\r\n") << QList<Entry>{Loaded, ungrouped};
        // Code 1 survives only as a component (its group code is 5), and a component cannot be a
        // group, so the warning still comes.
        QTest::newRow("the code kept by a component, not a group")
            << QByteArray("Nowa grupa\r\n5\r\n0\r\n0\r\nSkladnik\r\n1\r\n5\r\n1\r\n")
            << QList<Entry>{Loaded, ungrouped};
    }

    // Adds two periods and a second component in period 2, both with GRUPA 1, so the warning must
    // name both periods. Stary składnik from the fixture belongs to period 1.
    void componentsLeftWithoutAGroup()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QList<Entry>, messages);
        Fixture f;
        db::runSqlScript(f.connection,
                         QStringLiteral("insert into OKRES (ID_OK, ODK, DOK) values (1, '2013-01-01', '2013-06-30');"
                                        "insert into OKRES (ID_OK, ODK, DOK) values (2, '2013-07-01', '2013-12-31');"
                                        "insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, GRUPA, RODZAJ) values "
                                        "(2, 2, 'Drugi składnik', 1, 1);"));
        QVERIFY(LoadDictionary(f.connection, f.writeFile(contents), f.messages));
        QCOMPARE(f.messages.entries(), messages);
    }

    // A file that cannot be opened raises db::Error instead of returning false, records no
    // message, and leaves the dictionary committed as it was.
    void aFileThatCannotBeOpenedChangesNothing()
    {
        Fixture f;
        try {
            LoadDictionary(f.connection, f.ws.path(QStringLiteral("brak.txt")), f.messages);
            QFAIL("no error");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Nie można otworzyć pliku słownika")),
                     qPrintable(e.message()));
        }
        QCOMPARE(f.messages.entries(), QList<Entry>{});
        QCOMPARE(f.committedDictionary(), OldRows);
    }

    void aFailedLoadUndoesOnlyItself()
    {
        // Work left pending on the connection before the load is not lost with it.
        // The database refuses a large code here, so the entry passes every check
        // of the file and is rejected only by the insert.
        Fixture f;
        db::runSqlScript(f.connection,
                         QStringLiteral("alter table SLOWNIKI add constraint KOD_MALY check (KOD < 1000);"));
        // Left pending on purpose: after the failed load it must be committed, shown by the cast
        // giving "99.00".
        db::Query(f.connection, QStringLiteral("update KAPITAL_FUND set WARTOSC = 99 where ID_SKL = 1")).execute();
        const QString file = f.writeFile("Grupa A\r\n7\r\n0\r\n0\r\nDuzy\r\n1008\r\n7\r\n1\r\n");
        QVERIFY(!LoadDictionary(f.connection, file, f.messages));
        QCOMPARE(f.messages.entries(),
                 QList<Entry>{refused(QStringLiteral("Baza danych nie przyjęła wpisu z wierszy 5–8 („Duzy”)."))});
        QCOMPARE(f.committed(QStringLiteral("select cast(WARTOSC as varchar(20)) from KAPITAL_FUND")),
                 QStringList{"99.00"});
        QCOMPARE(f.committedDictionary(), OldRows);
        // The connection goes on working.
        QVERIFY(LoadDictionary(f.connection, f.writeFile("Grupa A\r\n7\r\n0\r\n0\r\n"), f.messages));
        QCOMPARE(f.committedDictionary(), QStringList{"Grupa A|7|0|0"});
    }

    // The warning and the question always come first. The answer replies to the question, and
    // fileChosen sets whether the chooser returns the path or an empty string.
    void theMenuItem_data()
    {
        const Entry warning{
            Kind::Warning, QStringLiteral("Ostrzeżenie !"),
            QStringLiteral("Zaczytanie nowego słownika spowoduje zmiany w składnikach kapitału pożyczkowego!")};
        const Entry question{Kind::Question, QStringLiteral("Pytanie"),
                             QStringLiteral("Czy na pewno chcesz zaczytać nowy słownik?")};
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("fileChosen");
        QTest::addColumn<bool>("asked"); // the file dialog came up
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<Entry>>("messages");
        // After No the chooser is never called, even though it would have returned a file.
        QTest::newRow("No at the question") << false << true << false << OldRows << QList<Entry>{warning, question};
        // Choosing no file loads nothing and adds no message after the question.
        QTest::newRow("file dialog cancelled") << true << false << true << OldRows << QList<Entry>{warning, question};
        QTest::newRow("Yes and a file") << true << true << true << QStringList{"Grupa A|10|0|0"}
                                        << QList<Entry>{warning, question, Loaded};
    }

    // The page's file chooser is replaced by a lambda that records the call, the scripted answer
    // replies to the question, and WczytClick runs the menu action through the capital workflow.
    void theMenuItem()
    {
        QFETCH(bool, answer);
        QFETCH(bool, fileChosen);
        QFETCH(bool, asked);
        QFETCH(QStringList, rows);
        QFETCH(QList<Entry>, messages);
        Fixture f;
        const QString file = f.writeFile("Grupa A\r\n10\r\n0\r\n0\r\n");
        Context context(f);
        pages::CapitalPage page(context.model, context.workflow, f.messages);
        bool dialogShown = false;
        page.setFileChooser([&] {
            dialogShown = true;
            return fileChosen ? file : QString();
        });
        f.messages.scriptAnswers({answer});
        page.WczytClick();
        QCOMPARE(dialogShown, asked);
        QCOMPARE(f.messages.entries(), messages);
        QCOMPARE(f.committedDictionary(), rows);
    }

    // Where the direct call throws, the menu item ends after the warning and the question with a
    // third, error message naming the file, and the dictionary stays as it was.
    void theMenuItemShowsAFileThatCannotBeOpened()
    {
        Fixture f;
        Context context(f);
        pages::CapitalPage page(context.model, context.workflow, f.messages);
        page.setFileChooser([&] { return f.ws.path(QStringLiteral("brak.txt")); });
        f.messages.scriptAnswers({true});
        page.WczytClick();
        QCOMPARE(f.messages.entries().size(), 3);
        QCOMPARE(f.messages.entries().last().kind, Kind::Error);
        QVERIFY(f.messages.entries().last().text.contains(QStringLiteral("brak.txt")));
        QCOMPARE(f.committedDictionary(), OldRows);
    }

    // status is the command's result: 0 for a loaded file, 1 for a refused one.
    void theCommand_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<Entry>>("messages");
        QTest::newRow("Windows-1250 dictionary")
            << win1250(QStringLiteral("Środki własne\r\n10\r\n0\r\n0\r\n")) << 0
            << QStringList{QStringLiteral("Środki własne|10|0|0")} << QList<Entry>{Loaded};
        QTest::newRow("faulty dictionary refused")
            << QByteArray("Grupa\r\ndziesięć\r\n0\r\n0\r\n") << 1 << OldRows
            << QList<Entry>{
                   refused(QStringLiteral("Wiersz 2 powinien zawierać liczbę całkowitą, a zawiera „dziesięć”."))};
    }

    // The fixture's connection is closed before the command runs, so the command opens the
    // database from the ini written into the home folder. The check reads through a separate
    // attachment.
    void theCommand()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, status);
        QFETCH(QStringList, rows);
        QFETCH(QList<Entry>, messages);
        Fixture f;
        f.connection.close();
        // No Lokra database: the command needs none.
        f.ws.writeEmbeddedIni();
        f.ws.makeHome();
        QCOMPARE(runLoadDictionary(f.writeFile(contents), f.messages), status);
        QCOMPARE(f.messages.entries(), messages);
        QCOMPARE(f.committedDictionary(), rows);
    }

    // The ini names a database that does not exist, so the command returns 1 with a single server
    // error whose text gives the missing path twice, and the fixture's database keeps OldRows.
    void theCommandWithoutItsDatabase()
    {
        Fixture f;
        f.connection.close();
        f.ws.writeEmbeddedIni(QStringLiteral("brak.fdb"));
        f.ws.makeHome();
        QCOMPARE(runLoadDictionary(f.writeFile("Grupa\r\n1\r\n0\r\n0\r\n"), f.messages), 1);
        QCOMPARE(f.messages.entries().size(), 1);
        QCOMPARE(f.messages.entries().first().caption, QStringLiteral("Błąd serwera"));
        QVERIFY(f.messages.texts().first().startsWith(
            QStringLiteral("Błąd bazy danych programu Tervala \rBłąd serwera %1\rPlik bazy danych %1 nie istnieje.")
                .arg(f.ws.path(QStringLiteral("brak.fdb")))));
        QCOMPARE(f.committedDictionary(), OldRows);
    }
};

QTEST_MAIN(TestDictionaryLoad)
#include "tst_dictionaryload.moc"

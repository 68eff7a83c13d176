// Several users on one reporting database on a Firebird server: imports that
// exclude each other across processes, saves that do not lose another user's
// work, a window that survives a server restart, a user with granted rights
// only, and the forms of Host that name a port or the IPv6 loopback.

#include "cli/outputcommands.h"
#include "common/apppaths.h"
#include "common/inifile.h"
#include "common/messages.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "import/importcontext.h"
#include "reports/xmlreport.h"
#include "shell/mainwindow.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "store/schema.h"
#include "store/schemacheck.h"
#include "store/schemaupgrade.h"
#include "support/cli.h"
#include "support/firebirdtools.h"
#include "support/rowstext.h"
#include "support/silentoutput.h"
#include "support/windowdriver.h"
#include "support/workspace.h"
#include "workflow/capitalworkflow.h"
#include "workflow/maintenance.h"
#include "workflow/periodworkflow.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using Kind = RecordingMessages::Kind;

namespace {

const QString SharedServer = QStringLiteral("127.0.0.1");
const QStringList FirstHalf2013{"01", "2013", "06", "2013"};
const store::PeriodChoice Choice{"01", "2013", "06", "2013"};
const QString NamedChange = QStringLiteral(R"(SYSDBA, \d\d\.\d\d\.\d{4} \d\d:\d\d)");

// Both databases of the workspace on the server `host`, as `user`.
void writeServerIni(Workspace &ws, const QString &host, const QString &user = QString(),
                    const QString &password = QString())
{
    ws.writeIni(QStringLiteral("[Settings]\nHost=%1\nPath_ksu=%2\nPath=%3\nuser=%4\npassword=%5\nUpdateServer=%6\n")
                    .arg(host, ws.path(QStringLiteral("ksu.fdb")), ws.path(QStringLiteral("lokra.fdb")), user, password,
                         QString::fromLatin1(NoUpdateServer))
                    .toUtf8());
}

// The demo fund's Lokra database and an empty reporting database, reached through
// the shared server; this folder is the program's home.
void prepareFund(Workspace &ws, const QString &host = SharedServer)
{
    ws.createReportingDatabase();
    ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
    writeServerIni(ws, host);
    ws.makeHome();
}

class QuietOutput : public import::ImportOutput
{
public:
    // Runs once, on the application's thread, when the import has read its first contract.
    std::function<void()> duringImport;
    void setProgress(int) override {}
    void contractRead() override
    {
        if (duringImport)
            onApplicationThread(std::exchange(duringImport, {}));
    }
    // Runs once, while the error report is shown.
    std::function<void()> duringErrorReport;
    void showErrorReport(const reports::ReportSheet &) override
    {
        if (duringErrorReport)
            std::exchange(duringErrorReport, {})();
    }
};

// Messages that let another user act while a question waits for its answer.
class UserMessages : public RecordingMessages
{
public:
    std::function<void()> duringQuestion;    // runs once, at the next question
    std::function<void()> duringInformation; // runs once, at the next information box
    void showInformation(const QString &text, const QString &caption) override
    {
        if (duringInformation)
            std::exchange(duringInformation, {})();
        RecordingMessages::showInformation(text, caption);
    }
    bool askYesNo(const QString &text, const QString &caption) override
    {
        if (duringQuestion)
            std::exchange(duringQuestion, {})();
        return RecordingMessages::askYesNo(text, caption);
    }
    Answer askYesNoCancel(const QString &text, const QString &caption) override
    {
        if (duringQuestion)
            std::exchange(duringQuestion, {})();
        return RecordingMessages::askYesNoCancel(text, caption);
    }
};

// One user's program without a window, connected as TV.ini says.
struct User
{
    store::DataModule dm;
    store::PageModel model;
    UserMessages messages;
    PeriodView view;
    PeriodWorkflow workflow{dm, model, messages, view};
    store::ConnectResult connected;

    User()
    {
        const IniFile ini = IniFile::read(AppPaths::settingsFile());
        connected = store::connectDatabase(dm.KSU, store::reportingDatabaseSettings(ini));
        if (connected == store::ConnectResult::Connected)
            connected = store::connectDatabase(dm.LOKRA, store::lokraDatabaseSettings(ini));
    }
    bool open()
    {
        messages.clear();
        return workflow.openPeriod(Choice);
    }
};

// SYSDBA's connection to a database on a server, to look at what the program left.
std::unique_ptr<db::Connection> serverConnection(const QString &host, const QString &path)
{
    auto c = std::make_unique<db::Connection>();
    c->setDatabase(host, path);
    c->open();
    return c;
}

int periodRows(const QString &host, const QString &path)
{
    auto c = serverConnection(host, path);
    db::Query q(*c, QStringLiteral("select count(*) from OKRES"));
    q.execute();
    q.next();
    return int(q.value(0).toInt());
}

// What a period's fields hold in the database, read by a user of its own.
QString storedTextOf(const store::PeriodChoice &choice, const QString &control)
{
    User reader;
    if (reader.connected != store::ConnectResult::Connected || !reader.workflow.openPeriod(choice))
        return QStringLiteral("(nie otwarto)");
    return reader.model.text(control);
}

QString storedText(const QString &control)
{
    return storedTextOf(Choice, control);
}

// The rights a fund's everyday user needs, as the README grants them with isql-fb:
// reading and writing every table of the reporting database and its sequences, and
// reading Lokra.
const char *GrantReporting = R"(execute block as
declare name varchar(63);
begin
  for select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 into :name do
    execute statement 'grant select, insert, update, delete on ' || name || ' to TERVALA_PRACOWNIK';
  for select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 into :name do
    execute statement 'grant usage on sequence ' || name || ' to TERVALA_PRACOWNIK';
end)";
const char *GrantLokra = R"(execute block as
declare name varchar(63);
begin
  for select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 into :name do
    execute statement 'grant select on ' || name || ' to TERVALA_PRACOWNIK';
  for select trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0 into :name do
    execute statement 'grant execute on procedure ' || name || ' to TERVALA_PRACOWNIK';
end)";

// The everyday user TERVALA_PRACOWNIK (password "Prac0wnik") with the rights the
// README grants on the workspace's reporting database and, with `lokraToo`, Lokra.
void grantEverydayUser(Workspace &ws, bool lokraToo = true)
{
    auto ksu = serverConnection(SharedServer, ws.path(QStringLiteral("ksu.fdb")));
    ksu->executeImmediate(
        QStringLiteral("create or alter user TERVALA_PRACOWNIK password 'Prac0wnik' using plugin Srp"));
    ksu->commitRetaining();
    ksu->executeImmediate(QString::fromLatin1(GrantReporting));
    ksu->commitRetaining();
    if (!lokraToo)
        return;
    auto lokra = serverConnection(SharedServer, ws.path(QStringLiteral("lokra.fdb")));
    lokra->executeImmediate(QString::fromLatin1(GrantLokra));
    lokra->commitRetaining();
}

} // namespace

class TestMultiUser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        try {
            db::Connection probe;
            probe.setDatabase(SharedServer, QStringLiteral("employee"));
            probe.open();
        } catch (const db::Error &e) {
            // Any answer of the server will do; only an absent server fails here.
            if (db::isConnectionLost(e))
                QFAIL(qPrintable(QStringLiteral("no Firebird server on 127.0.0.1:3050 "
                                                "(scripts/start-test-server.sh): ")
                                 + e.message()));
        }
    }

    // Two processes import the same period at once: the second is refused at
    // once, naming the first, and so is a deletion during an import. One period
    // row stays, and the refused import goes through once the first has ended.
    void importsExcludeEachOther()
    {
        Workspace ws;
        prepareFund(ws);
        User first;
        QCOMPARE(first.connected, store::ConnectResult::Connected);
        auto refusedNamingFirst = [](const CliResult &refused) {
            QCOMPARE(refused.status, 1);
            QVERIFY2(refused.out.contains(QStringLiteral("Użytkownik SYSDBA importuje dane okresu (od ")),
                     qPrintable(refused.out));
            QVERIFY2(refused.out.contains(QStringLiteral("tylko jeden użytkownik naraz")), qPrintable(refused.out));
        };

        CliResult other;
        QuietOutput output;
        output.duringImport = [&] { other = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}); };
        QVERIFY2(first.workflow.importPeriod(Choice, output), qPrintable(first.messages.texts().join(u'|')));
        QVERIFY(!output.duringImport);
        refusedNamingFirst(other);
        QCOMPARE(periodRows(SharedServer, ws.path(QStringLiteral("ksu.fdb"))), 1);

        // Imported again, the period cannot be deleted meanwhile.
        output.duringImport = [&] {
            other = runTervala({"--home", ws.path(), "delete-period", "01", "2013", "06", "2013", "--yes"});
        };
        first.messages.scriptAnswers({true});
        QVERIFY2(first.workflow.importPeriod(Choice, output), qPrintable(first.messages.texts().join(u'|')));
        refusedNamingFirst(other);
        QCOMPARE(periodRows(SharedServer, ws.path(QStringLiteral("ksu.fdb"))), 1);

        const CliResult again = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013", "--overwrite"});
        QVERIFY2(again.status == 0, qPrintable(again.out));
        QCOMPARE(periodRows(SharedServer, ws.path(QStringLiteral("ksu.fdb"))), 1);
    }

    // A period deleted by one user while another has it open: the key never
    // goes to the next import, and a save of the deleted period writes nowhere,
    // also when an older program gave its key to another period.
    void deletedPeriodIsNeverAnother()
    {
        Workspace ws;
        prepareFund(ws);
        const QString ksuPath = ws.path(QStringLiteral("ksu.fdb"));
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
        const QString control = store::PageModel::statisticsControls().first();
        User anna, bolek;
        QVERIFY(anna.open());
        anna.model.setText(control, QStringLiteral("86"));

        bolek.messages.scriptAnswers({true});
        QVERIFY(bolek.workflow.deletePeriod(Choice));
        const CliResult second = runTervala({"--home", ws.path(), "import", "07", "2013", "12", "2013"});
        QVERIFY2(second.status == 0, qPrintable(second.out));
        auto keys = [&] {
            auto c = serverConnection(SharedServer, ksuPath);
            return rowsAsText(*c, QStringLiteral("select ID_OK, ODK from OKRES order by ID_OK"));
        };
        QCOMPARE(keys(), QStringList{QStringLiteral("2|01.07.2013")});
        const QString secondHalf = storedTextOf({"07", "2013", "12", "2013"}, control);

        auto refused = [&] {
            anna.messages.clear();
            try {
                anna.workflow.save();
            } catch (const db::Error &e) {
                return e.message();
            }
            return anna.messages.texts().join(u'|');
        };
        QVERIFY2(refused().contains(QStringLiteral("Okres od 2013-01-01 do 2013-06-30 został w międzyczasie usunięty")),
                 qPrintable(refused()));
        QCOMPARE(storedTextOf({"07", "2013", "12", "2013"}, control), secondHalf);

        // An older program still gave the last key plus 1: the second half-year
        // under the deleted period's key is not taken for it either.
        {
            auto c = serverConnection(SharedServer, ksuPath);
            for (const char *table : store::PeriodTables)
                c->executeImmediate(
                    QStringLiteral("update %1 set ID_OK = 1 where ID_OK = 2").arg(QLatin1String(table)));
            c->commitRetaining();
        }
        QVERIFY2(refused().contains(QStringLiteral("został w międzyczasie usunięty")), qPrintable(refused()));
        QCOMPARE(storedTextOf({"07", "2013", "12", "2013"}, control), secondHalf);
    }

    // A program that holds the lock and no longer answers (here: stopped inside
    // its import): the refusal says who holds it, since when and how to end it;
    // `tervala unlock` asks (No without --yes) and then ends its attachments, the
    // journal records it, and the next import goes through.
    void unlockEndsAStuckImport()
    {
        Workspace ws;
        prepareFund(ws);
        grantEverydayUser(ws, false);
        User anna;
        QuietOutput output;
        CliResult refused, withoutYes, notOwner, unlocked, afterwards;
        output.duringImport = [&] {
            refused = runTervala({"--home", ws.path(), "import", "07", "2013", "12", "2013"});
            withoutYes = runTervala({"--home", ws.path(), "unlock"});
            writeServerIni(ws, SharedServer, QStringLiteral("TERVALA_PRACOWNIK"), QStringLiteral("Prac0wnik"));
            notOwner = runTervala({"--home", ws.path(), "unlock", "--yes"});
            writeServerIni(ws, SharedServer);
            unlocked = runTervala({"--home", ws.path(), "unlock", "--yes"});
            afterwards = runTervala({"--home", ws.path(), "import", "07", "2013", "12", "2013"});
        };
        bool importFailed = false;
        try {
            anna.workflow.importPeriod(Choice, output);
        } catch (const db::Error &) {
            importFailed = true; // its attachment was ended under it
        }
        QVERIFY(!output.duringImport);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.out.contains(QRegularExpression(
                     QStringLiteral(R"(Użytkownik SYSDBA importuje dane okresu \(od \d\d\.\d\d\.\d{4} \d\d:\d\d\))"))),
                 qPrintable(refused.out));
        QVERIFY2(refused.out.contains(QStringLiteral("tervala unlock")), qPrintable(refused.out));
        QVERIFY2(withoutYes.status == 1, qPrintable(withoutYes.out));
        QVERIFY2(withoutYes.out.contains(QStringLiteral("Czy zakończyć połączenia tego użytkownika")),
                 qPrintable(withoutYes.out));
        QCOMPARE(notOwner.status, 1);
        QVERIFY2(notOwner.out.contains(QStringLiteral("może zakończyć tylko właściciel bazy danych")),
                 qPrintable(notOwner.out));
        QVERIFY2(unlocked.status == 0, qPrintable(unlocked.out));
        QVERIFY2(unlocked.out.contains(QStringLiteral("Połączenia użytkownika SYSDBA zostały zakończone")),
                 qPrintable(unlocked.out));
        QVERIFY2(afterwards.status == 0, qPrintable(afterwards.out));
        QVERIFY(importFailed);
        auto c = serverConnection(SharedServer, ws.path(QStringLiteral("ksu.fdb")));
        const QStringList journal = rowsAsText(*c, QStringLiteral("select KTO, CO from DZIENNIK"));
        QCOMPARE(journal.size(), 1);
        QVERIFY2(journal.first().startsWith(QStringLiteral("SYSDBA|Zakończono połączenia ")),
                 qPrintable(journal.first()));
        // The first half-year's import was rolled back with its attachment.
        QCOMPARE(rowsAsText(*c, QStringLiteral("select ODK from OKRES")), QStringList{QStringLiteral("01.07.2013")});
    }

    // "Usuń okres" asked, and meanwhile another user deleted the period and
    // imported it again, or saved it: the answer Yes deletes nothing and says why.
    void deleteRechecksAfterItsQuestion_data()
    {
        QTest::addColumn<bool>("reimported");
        QTest::newRow("deleted and imported again") << true;
        QTest::newRow("saved") << false;
    }
    void deleteRechecksAfterItsQuestion()
    {
        QFETCH(bool, reimported);
        Workspace ws;
        prepareFund(ws);
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
        const QString control = store::PageModel::statisticsControls().first();
        User anna;
        anna.messages.scriptAnswers({true});
        anna.messages.duringQuestion = [&] {
            User bolek;
            if (reimported) {
                bolek.messages.scriptAnswers({true});
                QVERIFY(bolek.workflow.deletePeriod(Choice));
                QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
            }
            QVERIFY(bolek.open());
            bolek.model.setText(control, QStringLiteral("321"));
            QVERIFY(bolek.workflow.save());
        };
        QVERIFY(!anna.workflow.deletePeriod(Choice));
        QVERIFY(!anna.messages.duringQuestion);
        const QList<RecordingMessages::Entry> &told = anna.messages.entries();
        QCOMPARE(told.size(), 2);
        QCOMPARE(told[1].kind, Kind::Warning);
        QCOMPARE(told[1].caption, QStringLiteral("Usuń okres"));
        QVERIFY2(told[1].text.startsWith(QStringLiteral("Okres od 2013-01-01 do 2013-06-30 %1 w międzyczasie inny "
                                                        "użytkownik")
                                             .arg(reimported ? QStringLiteral("usunął") : QStringLiteral("zmienił"))),
                 qPrintable(told[1].text));
        QVERIFY(told[1].text.contains(QStringLiteral("Nic nie zostało usunięte")));
        QCOMPARE(storedText(control), QStringLiteral("321"));
    }

    // The error report and the closing message of an import wait for the user:
    // by then the import is committed and the lock released, so that another
    // user imports and deletes meanwhile.
    void importTellsItsOutcomeAfterTheLock()
    {
        Workspace ws;
        prepareFund(ws);
        User anna;
        QuietOutput output;
        CliResult duringReport;
        CliResult duringClosing;
        output.duringErrorReport = [&] {
            duringReport = runTervala({"--home", ws.path(), "import", "07", "2013", "12", "2013"});
        };
        anna.messages.duringInformation = [&] {
            duringClosing = runTervala({"--home", ws.path(), "delete-period", "07", "2013", "12", "2013", "--yes"});
        };
        QVERIFY2(anna.workflow.importPeriod(Choice, output), qPrintable(anna.messages.texts().join(u'|')));
        QVERIFY(!output.duringErrorReport);
        QVERIFY(!anna.messages.duringInformation);
        QVERIFY2(duringReport.status == 0, qPrintable(duringReport.out));
        QVERIFY2(duringClosing.status == 0, qPrintable(duringClosing.out));
        QVERIFY2(anna.messages.texts().last().startsWith(QStringLiteral("Dane zaimportowane")),
                 qPrintable(anna.messages.texts().join(u'|')));
        QCOMPARE(periodRows(SharedServer, ws.path(QStringLiteral("ksu.fdb"))), 1);
    }

    // Two users save the same period: the second is told who saved it and when,
    // and chooses to overwrite (their value wins) or to reload (the first's value
    // stands, and their own edit is shown before it goes).
    void savesOfOnePeriod_data()
    {
        QTest::addColumn<Messages::Answer>("choice");
        QTest::addColumn<QString>("stored");
        QTest::newRow("overwrite") << Messages::Answer::Yes << "222";
        QTest::newRow("reload") << Messages::Answer::No << "111";
        QTest::newRow("cancel") << Messages::Answer::Cancel << "111";
    }
    void savesOfOnePeriod()
    {
        QFETCH(Messages::Answer, choice);
        QFETCH(QString, stored);
        Workspace ws;
        prepareFund(ws);
        const CliResult imported = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"});
        QVERIFY2(imported.status == 0, qPrintable(imported.out));

        const QString control = store::PageModel::statisticsControls().first();
        User anna, bolek;
        QVERIFY(anna.open());
        QVERIFY(bolek.open());
        anna.model.setText(control, QStringLiteral("111"));
        bolek.model.setText(control, QStringLiteral("222"));
        QVERIFY(anna.workflow.save());

        const QString was = bolek.model.unmodifiedText(control);
        bolek.messages.clear();
        bolek.messages.scriptChoices({choice});
        const bool saved = bolek.workflow.save();
        QCOMPARE(saved, choice == Messages::Answer::Yes);
        const QList<RecordingMessages::Entry> &told = bolek.messages.entries();
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.first().kind, Kind::Question);
        QCOMPARE(told.first().caption, QStringLiteral("Okres zmieniony przez innego użytkownika"));
        QVERIFY2(told.first().text.contains(QRegularExpression(NamedChange)), qPrintable(told.first().text));
        // Field by field: what it was, what the other user saved, what this one typed.
        QVERIFY2(
            told.first().text.contains(QStringLiteral("\r%1: było „%2”, SYSDBA: „111”, Ty: „222”\r").arg(control, was)),
            qPrintable(told.first().text));
        QCOMPARE(storedText(control), stored);

        switch (choice) {
        case Messages::Answer::Yes:
            QCOMPARE(bolek.messages.texts().last(), QStringLiteral("Dane zaktualizowane"));
            // Anna's next save is now the late one.
            anna.messages.clear();
            anna.messages.scriptChoices({Messages::Answer::Cancel});
            anna.model.setText(control, QStringLiteral("333"));
            QVERIFY(!anna.workflow.save());
            QCOMPARE(storedText(control), QStringLiteral("222"));
            break;
        case Messages::Answer::No:
            QCOMPARE(told.size(), 2);
            QCOMPARE(told[1].kind, Kind::Information);
            QVERIFY2(told[1].text.contains(control + QStringLiteral(": Twoja wartość „222”, zapisana „111”")),
                     qPrintable(told[1].text));
            QCOMPARE(bolek.model.text(control), QStringLiteral("111"));
            QVERIFY(!bolek.model.isModified());
            // Reloaded, the next save is no conflict.
            bolek.messages.clear();
            bolek.model.setText(control, QStringLiteral("444"));
            QVERIFY(bolek.workflow.save());
            QCOMPARE(bolek.messages.texts(), QStringList{QStringLiteral("Dane zaktualizowane")});
            QCOMPARE(storedText(control), QStringLiteral("444"));
            break;
        case Messages::Answer::Cancel:
            QCOMPARE(told.size(), 1);
            QCOMPARE(bolek.model.text(control), QStringLiteral("222"));
            QVERIFY(bolek.model.isModified());
            break;
        }
    }

    // Two users change different fields of one period, or of the institution
    // data while each has another period open: the second save keeps the first
    // one's fields, asks nothing and shows them; only one field changed by both
    // is a question.
    void changesOfDifferentFieldsAreKept_data()
    {
        QTest::addColumn<QStringList>("otherPeriod"); // empty: both open the first half of 2013
        QTest::addColumn<QString>("annasField");
        QTest::addColumn<QString>("bolesField");
        QTest::newRow("institution data, two periods") << QStringList{"07", "2013", "12", "2013"} << "e_tel_inst"
                                                       << "e_mail_inst";
        QTest::newRow("one period") << QStringList{} << "e_zinne"
                                    << "Jvl_mik";
        QTest::newRow("one period, institution and figures") << QStringList{} << "e_adres_inst"
                                                             << "Jvl_poz_akt";
    }
    void changesOfDifferentFieldsAreKept()
    {
        QFETCH(QStringList, otherPeriod);
        QFETCH(QString, annasField);
        QFETCH(QString, bolesField);
        Workspace ws;
        prepareFund(ws);
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
        store::PeriodChoice bolesPeriod = Choice;
        if (!otherPeriod.isEmpty()) {
            QCOMPARE(runTervala({"--home", ws.path(), "import", "07", "2013", "12", "2013"}).status, 0);
            bolesPeriod = {otherPeriod[0], otherPeriod[1], otherPeriod[2], otherPeriod[3]};
        }
        User anna, bolek;
        QVERIFY(anna.open());
        QVERIFY(bolek.workflow.openPeriod(bolesPeriod));
        anna.model.setText(annasField, QStringLiteral("12"));
        QVERIFY(anna.workflow.save());
        bolek.model.setText(bolesField, QStringLiteral("34"));
        bolek.messages.clear();
        QVERIFY(bolek.workflow.save());
        QCOMPARE(bolek.messages.entries().size(), 1);
        const QString told = bolek.messages.texts().first();
        QVERIFY2(told.startsWith(QStringLiteral("Dane zaktualizowane\r")), qPrintable(told));
        QVERIFY2(told.contains(QRegularExpression(NamedChange)), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("(%1): „12”").arg(annasField)), qPrintable(told));
        QCOMPARE(bolek.model.text(annasField), QStringLiteral("12"));
        QVERIFY(!bolek.model.isModified());
        QCOMPARE(storedTextOf(bolesPeriod, annasField), QStringLiteral("12"));
        QCOMPARE(storedTextOf(bolesPeriod, bolesField), QStringLiteral("34"));
        QCOMPARE(storedText(annasField), QStringLiteral("12"));

        // Both change one field: the question names both values, and "Anuluj"
        // keeps the first one's.
        const QString before = anna.model.unmodifiedText(bolesField);
        bolek.model.setText(bolesField, QStringLiteral("56"));
        QVERIFY(bolek.workflow.save());
        anna.model.setText(bolesField, QStringLiteral("78"));
        anna.messages.clear();
        anna.messages.scriptChoices({Messages::Answer::Cancel});
        QVERIFY(!anna.workflow.save());
        QCOMPARE(anna.messages.entries().size(), 1);
        const QString question = anna.messages.texts().first();
        QVERIFY2(question.contains(QRegularExpression(
                     QStringLiteral("\r[^\r]*%1\\)?: było „%2”, SYSDBA: „56”, Ty: „78”\r").arg(bolesField, before))),
                 qPrintable(question));
        QCOMPARE(storedTextOf(bolesPeriod, bolesField), QStringLiteral("56"));
    }

    // Another user saved the period after it was opened here: an output says who
    // and when before it is made from the pages, and makes nothing when the user
    // cancels; reloaded, it is made from what is stored, the unsaved edit shown
    // before it goes.
    void outputsOfAPeriodChangedElsewhere_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("xml") << "Zapisz do pliku";
        QTest::newRow("summary") << "Drukuj dane";
        QTest::newRow("check") << "Kontrola danych";
    }
    void outputsOfAPeriodChangedElsewhere()
    {
        QFETCH(QString, output);
        Workspace ws;
        prepareFund(ws);
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
        User anna, bolek;
        QVERIFY(anna.open());
        QVERIFY(bolek.open());
        anna.model.setText(QStringLiteral("Jvl_mik"), QStringLiteral("86"));
        bolek.model.setText(QStringLiteral("Jvl_mik"), QStringLiteral("999"));
        QVERIFY(bolek.workflow.save());

        const QString pdf = ws.path(QStringLiteral("wydruk.pdf"));
        auto make = [&] {
            if (output == u"Zapisz do pliku")
                return anna.workflow.writeXml();
            if (output == u"Drukuj dane")
                return anna.workflow.writePrintedSummary(pdf);
            return anna.workflow.checkData().has_value();
        };
        auto made = [&] { return QFile::exists(output == u"Zapisz do pliku" ? reports::xmlReportPath() : pdf); };
        anna.messages.clear();
        anna.messages.scriptAnswers({false});
        QVERIFY(!make());
        QCOMPARE(anna.messages.entries().size(), 1);
        const RecordingMessages::Entry asked = anna.messages.entries().first();
        QCOMPARE(asked.kind, Kind::Question);
        QVERIFY2(asked.text.contains(QRegularExpression(NamedChange)), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(output + QStringLiteral(": strony pokazują dane sprzed tej zmiany.")),
                 qPrintable(asked.text));
        QVERIFY(!made());
        QCOMPARE(anna.model.text(QStringLiteral("Jvl_mik")), QStringLiteral("86"));

        anna.messages.clear();
        anna.messages.scriptAnswers({true, true});
        QVERIFY2(make(), qPrintable(anna.messages.texts().join(u'|')));
        QVERIFY2(anna.messages.texts().value(1).contains(QStringLiteral("Jvl_mik: Twoja wartość „86”, zapisana „999”")),
                 qPrintable(anna.messages.texts().join(u'|')));
        QCOMPARE(anna.model.text(QStringLiteral("Jvl_mik")), QStringLiteral("999"));
        if (output == u"Zapisz do pliku") {
            QFile xml(reports::xmlReportPath());
            QVERIFY(xml.open(QIODevice::ReadOnly));
            QVERIFY(xml.readAll().contains("<ilosc>999</ilosc>"));
        }
        QCOMPARE(made(), output != u"Kontrola danych");
    }

    // A period opened and left unchanged: closing the window asks only whether
    // to leave, "Zapisz zmiany" writes nothing, and a colleague's save after it
    // meets no conflict.
    void unchangedPeriodWritesNothing()
    {
        Workspace ws;
        prepareFund(ws);
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
        User bolek;
        QVERIFY(bolek.open());
        auto stamp = [&] {
            auto c = serverConnection(SharedServer, ws.path(QStringLiteral("ksu.fdb")));
            return rowsAsText(*c, QStringLiteral("select ZMIANA, ZMIENIONO from OKRES"));
        };
        const QStringList before = stamp();

        store::DataModule dm;
        RecordingMessages messages;
        MainWindow window(dm, &messages);
        QVERIFY(startWindow(window));
        openPeriodInWindow(window, FirstHalf2013);
        messages.clear();
        messages.scriptAnswers({false});
        window.close();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Czy na pewno chcesz wyjść z programu ?")});
        messages.clear();
        window.findChild<QPushButton *>(QStringLiteral("bb_zapisw"))->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nie ma zmian do zapisania.")});
        QCOMPARE(stamp(), before);

        bolek.model.setText(store::PageModel::statisticsControls().first(), QStringLiteral("5"));
        bolek.messages.clear();
        QVERIFY(bolek.workflow.save());
        QCOMPARE(bolek.messages.texts(), QStringList{QStringLiteral("Dane zaktualizowane")});

        // Changed, the window asks before it closes.
        window.model().setText(store::PageModel::statisticsControls().first(), QStringLiteral("6"));
        messages.clear();
        messages.scriptChoices({Messages::Answer::No});
        messages.scriptAnswers({false});
        window.close();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Czy chcesz zapisac zmiany?"),
                                                QStringLiteral("Czy na pewno chcesz wyjść z programu ?")}));
    }

    // The capital page writes at once: a write into a period another user saved
    // meanwhile asks first, and writes nothing when the user says no.
    void capitalWriteAfterAnotherSave()
    {
        Workspace ws;
        prepareFund(ws);
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
        User anna, bolek;
        QVERIFY(anna.open());
        QVERIFY(bolek.open());
        anna.model.setText(store::PageModel::statisticsControls().first(), QStringLiteral("5"));
        QVERIFY(anna.workflow.save());

        CapitalWorkflow capital(bolek.dm, bolek.model, bolek.messages, bolek.workflow.commands(),
                                bolek.workflow.period(), bolek.workflow.capitalGroups());
        bolek.messages.clear();
        bolek.messages.scriptAnswers({false});
        QVERIFY(!capital.addSource(QStringLiteral("Dotacja"), db::Money::fromWhole(1000)));
        QCOMPARE(bolek.messages.entries().size(), 1);
        QVERIFY2(bolek.messages.texts().first().contains(QRegularExpression(NamedChange)),
                 qPrintable(bolek.messages.texts().first()));
        bolek.messages.clear();
        bolek.messages.scriptAnswers({true});
        QVERIFY(capital.addSource(QStringLiteral("Dotacja"), db::Money::fromWhole(1000)));
        QVERIFY(anna.open());
        QCOMPARE(anna.model.capitalSources().size(), 1);
    }

    // The server stops and starts again between two commands of one window: the
    // second command says that the connection was lost, connects again and saves
    // what the user typed before the restart.
    void windowSurvivesServerRestart()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        firebird::PrivateServer server;
        const QString failure = server.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        writeServerIni(ws, server.host());
        ws.makeHome();
        const CliResult imported = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"});
        QVERIFY2(imported.status == 0, qPrintable(imported.out));

        store::DataModule dm;
        RecordingMessages messages;
        MainWindow window(dm, &messages);
        QVERIFY(startWindow(window));
        messages.clear();
        openPeriodInWindow(window, FirstHalf2013);
        QVERIFY2(window.workflow().period().isOpen, qPrintable(messages.texts().join(u'|')));
        const QString control = store::PageModel::statisticsControls().first();
        window.model().setText(control, QStringLiteral("77"));

        server.stop();
        QCOMPARE(server.start(), QString());

        messages.clear();
        window.findChild<QPushButton *>(QStringLiteral("bb_zapisw"))->click();
        const QList<RecordingMessages::Entry> &told = messages.entries();
        QVERIFY2(told.size() == 2, qPrintable(messages.texts().join(u'|')));
        QCOMPARE(told[0].kind, Kind::Warning);
        QCOMPARE(told[0].caption, QStringLiteral("Połączenie przerwane"));
        QVERIFY2(told[0].text.startsWith(QStringLiteral("Połączenie z serwerem Firebird zostało przerwane – baza "
                                                        "danych programu Tervala (%1:")
                                             .arg(server.host())),
                 qPrintable(told[0].text));
        QCOMPARE(told[1].text, QStringLiteral("Dane zaktualizowane"));
        QCOMPARE(window.model().text(control), QStringLiteral("77"));
        QCOMPARE(storedText(control), QStringLiteral("77"));

        // While the server is away each command says so and fails; the first one
        // after its return connects again. The typed value waits on the page.
        window.model().setText(control, QStringLiteral("78"));
        server.stop();
        messages.clear();
        window.findChild<QPushButton *>(QStringLiteral("bb_zapisw"))->click();
        QVERIFY2(told.size() == 2, qPrintable(messages.texts().join(u'|')));
        QCOMPARE(told[0].caption, QStringLiteral("Połączenie przerwane"));
        QCOMPARE(told[1].kind, Kind::Error);
        QVERIFY2(told[1].text.contains(QStringLiteral("Nie można połączyć się z serwerem Firebird")),
                 qPrintable(told[1].text));
        QCOMPARE(window.model().text(control), QStringLiteral("78"));
        QCOMPARE(server.start(), QString());
        messages.clear();
        window.findChild<QPushButton *>(QStringLiteral("bb_zapisw"))->click();
        QVERIFY2(told.size() == 2, qPrintable(messages.texts().join(u'|')));
        QCOMPARE(told[0].caption, QStringLiteral("Połączenie przerwane"));
        QCOMPARE(told[1].text, QStringLiteral("Dane zaktualizowane"));
        QCOMPARE(storedText(control), QStringLiteral("78"));
    }

    // The server goes away while the command line's "xml" runs: the command says
    // that it stopped and wrote nothing (not what the window would do).
    void commandLineStopsOnALostServer()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        firebird::PrivateServer server;
        QCOMPARE(server.start(), QString());
        writeServerIni(ws, server.host());
        ws.makeHome();
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);
        QFile::remove(reports::xmlReportPath());

        UserMessages messages;
        messages.duringInformation = [&] { server.stop(); }; // the opening's confirmation
        QCOMPARE(runXml(FirstHalf2013, messages), 1);
        QVERIFY(!messages.duringInformation);
        const RecordingMessages::Entry told = messages.entries().last();
        QCOMPARE(told.caption, QStringLiteral("Połączenie przerwane"));
        QCOMPARE(told.text, QStringLiteral("Połączenie z serwerem Firebird zostało przerwane – baza danych programu "
                                           "Tervala (%1:%2).\rPolecenie przerwano; nic nie zostało zapisane. Uruchom "
                                           "je ponownie, gdy serwer będzie dostępny.")
                                .arg(server.host(), ws.path(QStringLiteral("ksu.fdb"))));
        QVERIFY(!QFile::exists(reports::xmlReportPath()));
    }

    // A port after a colon in Host: said at once, for each database under its
    // own name, without trying the server.
    void hostWithColonBeforePort()
    {
        Workspace ws;
        prepareFund(ws, QStringLiteral("127.0.0.1:3057"));
        const CliResult r = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"});
        QCOMPARE(r.status, 1);
        for (const QString &program : {QStringLiteral("Tervala"), QStringLiteral("Lokra")})
            QVERIFY2(r.out.contains(
                         QStringLiteral("Błąd bazy danych programu %1 \nBłąd serwera 127.0.0.1:3057:").arg(program)),
                     qPrintable(r.out));
        QCOMPARE(r.out.count(QStringLiteral("Host „127.0.0.1:3057” w pliku TV.ini podaje port po dwukropku. Numer "
                                            "portu zapisuje się po ukośniku: Host=127.0.0.1/3057.")),
                 2);
        QVERIFY2(!r.out.contains(QStringLiteral("Szczegóły")), qPrintable(r.out));
    }

    // A user with only the rights the README grants imports, saves and writes the
    // XML file; the schema upgrade's Lokra statements say they need its owner.
    void grantedUser()
    {
        Workspace ws;
        prepareFund(ws);
        grantEverydayUser(ws);
        writeServerIni(ws, SharedServer, QStringLiteral("TERVALA_PRACOWNIK"), QStringLiteral("Prac0wnik"));

        User user;
        QCOMPARE(user.connected, store::ConnectResult::Connected);
        QCOMPARE(user.dm.KSU.user(), QStringLiteral("TERVALA_PRACOWNIK"));
        QuietOutput output;
        QVERIFY2(user.workflow.importPeriod(Choice, output), qPrintable(user.messages.texts().join(u'|')));
        user.model.setText(store::PageModel::statisticsControls().first(), QStringLiteral("9"));
        user.messages.clear();
        QVERIFY(user.workflow.save());
        QCOMPARE(user.messages.texts(), QStringList{QStringLiteral("Dane zaktualizowane")});
        QVERIFY(user.workflow.writeXml());
        QVERIFY(QFile::exists(reports::xmlReportPath()));

        const QList<store::UpgradeOutcome> outcomes = upgradeSchema(user.dm.KSU, user.dm.LOKRA, user.messages);
        for (const store::UpgradeStatement &statement : store::upgradeStatements()) {
            if (!statement.onLokra)
                continue;
            const store::UpgradeOutcome &outcome = outcomes.at(statement.number - 1);
            QVERIFY(!outcome.applied);
            QVERIFY2(outcome.failure.startsWith(
                         QStringLiteral("Zmiana tabeli bazy danych programu Lokra wymaga praw jej właściciela")),
                     qPrintable(outcome.failure));
        }
    }

    // The schema upgrade run by a user without the owner's rights on a database
    // that needs it: one explanation of who may run it, not one per statement,
    // and a failure; the owner (SYSDBA here) then brings it up to date.
    void upgradeNeedsTheOwner()
    {
        Workspace ws;
        prepareFund(ws);
        {
            auto ksu = serverConnection(SharedServer, ws.path(QStringLiteral("ksu.fdb")));
            ksu->executeImmediate(QStringLiteral("drop table ZMIANY"));
            ksu->commitRetaining();
        }
        grantEverydayUser(ws);
        writeServerIni(ws, SharedServer, QStringLiteral("TERVALA_PRACOWNIK"), QStringLiteral("Prac0wnik"));
        // The automatic backup before the upgrade needs the owner as well, and says so.
        CliResult r = runTervala({"--home", ws.path(), "upgrade-schema"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("Kopię zapasową bazy danych może wykonać tylko jej właściciel")),
                 qPrintable(r.out));
        r = runTervala({"--home", ws.path(), "upgrade-schema", "--bez-kopii"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("wymaga praw jej właściciela (użytkownika, który ją utworzył) albo "
                                               "SYSDBA")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Baza danych programu Tervala nie została uaktualniona (nadal brak "
                                               "kolumny ZMIANY.NAZWA)")),
                 qPrintable(r.out));
        QVERIFY2(r.out.count(QStringLiteral("Szczegóły:")) <= 2, qPrintable(r.out)); // one per database at most
        QVERIFY2(r.out.contains(QStringLiteral("2: pominięto – brak praw, jak przy 1")), qPrintable(r.out));

        writeServerIni(ws, SharedServer);
        r = runTervala({"--home", ws.path(), "upgrade-schema"});
        QVERIFY2(r.status == 0, qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("31: zastosowano")), qPrintable(r.out));
    }

    // A named user with a wrong password, or a user the server does not know,
    // is refused and told so: never connected as SYSDBA in their place. SYSDBA's
    // own wrong password still gets the retry with the default one.
    void namedUserIsNeverSysdba_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "TERVALA_PRACOWNIK"
                                        << "zle-haslo";
        QTest::newRow("unknown user") << "NIKT_TAKI"
                                      << "Prac0wnik";
        QTest::newRow("SYSDBA, wrong password") << "sysdba"
                                                << "zle-haslo";
    }
    void namedUserIsNeverSysdba()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        Workspace ws;
        prepareFund(ws);
        {
            auto ksu = serverConnection(SharedServer, ws.path(QStringLiteral("ksu.fdb")));
            ksu->executeImmediate(
                QStringLiteral("create or alter user TERVALA_PRACOWNIK password 'Prac0wnik' using plugin Srp"));
            ksu->commitRetaining();
        }
        writeServerIni(ws, SharedServer, user, password);
        const bool sysdba = user.compare(QStringLiteral("SYSDBA"), Qt::CaseInsensitive) == 0;
        const CliResult r = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"});
        QCOMPARE(periodRows(SharedServer, ws.path(QStringLiteral("ksu.fdb"))), sysdba ? 1 : 0);
        if (sysdba) {
            QVERIFY2(r.status == 0, qPrintable(r.out));
            return;
        }
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("Błąd bazy danych programu Tervala \nBłąd serwera %1:%2\nSerwer "
                                               "Firebird odrzucił nazwę użytkownika lub hasło")
                                    .arg(SharedServer, ws.path(QStringLiteral("ksu.fdb")))),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Błąd bazy danych programu Lokra \nBłąd serwera %1:%2\nSerwer "
                                               "Firebird odrzucił nazwę użytkownika lub hasło")
                                    .arg(SharedServer, ws.path(QStringLiteral("lokra.fdb")))),
                 qPrintable(r.out));
    }

    // Host with a port, and the IPv6 loopback with or without brackets: the
    // command line creates the reporting database on the server named so.
    void hostForms_data()
    {
        QTest::addColumn<QString>("address"); // of a private server; empty: the shared one
        QTest::addColumn<QString>("host");    // %1: the private server's port
        QTest::newRow("IPv4 with port") << QString() << "127.0.0.1/3050";
        QTest::newRow("name with port") << QString() << "localhost/3050";
        QTest::newRow("IPv6 loopback with port") << "::1"
                                                 << "::1/%1";
        QTest::newRow("IPv6 loopback in brackets") << "::1"
                                                   << "[::1]/%1";
    }
    void hostForms()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        std::unique_ptr<firebird::PrivateServer> server;
        if (!address.isEmpty()) {
            server = std::make_unique<firebird::PrivateServer>(QString(), address);
            const QString failure = server->start();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            host = host.arg(server->port());
        }
        Workspace ws;
        writeServerIni(ws, host);
        const QString path = ws.path(QStringLiteral("nowa.fdb"));
        const CliResult r = runTervala({"--home", ws.path(), "create-database", path});
        QVERIFY2(r.status == 0, qPrintable(r.out));
        QCOMPARE(r.out.trimmed(), QStringLiteral("Prog 1.16.5: Utworzono pustą bazę danych %1:%2").arg(host, path));
        auto created = serverConnection(host, path);
        QCOMPARE(store::checkReportingSchema(*created).state, store::SchemaState::Current);
    }
};

QTEST_MAIN(TestMultiUser)
#include "tst_multiuser.moc"

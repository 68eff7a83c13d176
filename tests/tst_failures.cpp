// Every database failure a user meets, driven through the command line on real
// databases: the Polish cause comes first, with what to do, and Firebird's own
// text at most as the last detail line. Files that cannot be read or written are
// told the same way, Qt's own text last.
#include "common/failures.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/sqlscript.h"
#include "store/schema.h"
#include "support/cli.h"
#include "support/firebirdtools.h"
#include "support/workspace.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Words of Firebird's English messages; none may stand in a line before the detail.
const QRegularExpression EngineEnglish(
    QStringLiteral(R"(\b(error|unknown|unable|failed|database|file|operation|column|table|lock|conflict|deadlock|)"
                   R"(user name|read-only|truncation|network|request|opened|engine|instance|violation)\b)"),
    QRegularExpression::CaseInsensitiveOption);

// Reads the demo fund's SQL from the source tree and puts the Lokra schema script in front of it,
// so the demo statements run after the schema. An unreadable file stops the whole test run through
// qFatal instead of failing one case.
QString demoLokraScript()
{
    QFile f(QStringLiteral(TERVALA_SOURCE_DIR "/tools/demo/lokra-demo.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read lokra-demo.sql");
    return lokraSchemaScript() + QString::fromUtf8(f.readAll());
}

// The reporting database of the program's schema with one table made anew from
// its own CREATE statement, edited by `change`.
void recreateReportingTable(Workspace &ws, const QString &table, const QString &from, const QString &to)
{
    // Opens the workspace's ksu.fdb through the embedded engine, because the host is empty.
    db::Connection c;
    c.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
    c.open();
    // Only the statement that begins "CREATE TABLE <table> " is used. The trailing space means
    // DANE_INST does not match a statement for a table such as DANE_INST2.
    for (const QString &statement : store::reportingSchemaStatements()) {
        if (!statement.startsWith(QStringLiteral("CREATE TABLE %1 ").arg(table)))
            continue;
        // The old table is dropped and committed before the edited CREATE runs, so the new table
        // can take the same name.
        c.executeImmediate(QStringLiteral("DROP TABLE ") + table);
        c.commitRetaining();
        QString changed = statement;
        // Every occurrence of `from` in the copy is replaced by `to`, for example "NAZWA
        // VARCHAR(100)" becomes "NAZWA VARCHAR(5)". If `from` does not occur, the table is
        // recreated unchanged.
        c.executeImmediate(changed.replace(from, to));
        c.commitRetaining();
    }
    c.close();
}

// Runs `sql` as a script on the database at `path` through the embedded engine. The setups use it
// to drop one column and make a database look older.
void runStatement(const QString &path, const QString &sql)
{
    db::Connection c;
    c.setDatabase(QString(), path);
    c.open();
    db::runSqlScript(c, sql);
    c.close();
}

} // namespace

// Each case builds a fresh Workspace, damages one database or setting, runs the program's command
// line and checks how the failure is worded.
class TestFailures : public QObject
{
    Q_OBJECT

    Workspace m_template; // the demo fund's Lokra database, made once and copied

private slots:
    // Builds the Lokra database once. Each case copies the file instead of rebuilding it from the
    // script.
    void initTestCase() { m_template.createDatabase(QStringLiteral("lokra.fdb"), demoLokraScript()); }

    // `setup` picks a branch in failureIsExplained, `cause` must stand on one output line, `hint`
    // may stand anywhere in the output, and `status` is the expected exit code.
    void failureIsExplained_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("cause"); // %1: the workspace folder
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("status");

        const QStringList checkLokra{"check-lokra"};
        // The open and import commands take a period as start month, start year, end month and end
        // year, here 01/2013 to 06/2013.
        const QStringList open{"open", "01", "2013", "06", "2013"};
        const QStringList import{"import", "01", "2013", "06", "2013"};
        QTest::newRow("Lokra file missing") << "no lokra" << checkLokra << "Plik bazy danych %1/lokra.fdb nie istnieje."
                                            << "Path: baza programu Lokra" << 1;
        QTest::newRow("reporting file missing") << "no ksu" << open << "Plik bazy danych %1/ksu.fdb nie istnieje."
                                                << "Path_ksu" << 1;
        QTest::newRow("not a Firebird database")
            << "ksu is text" << open << "Plik %1/ksu.fdb nie jest bazą danych Firebird"
            << "TV.ini" << 1;
        QTest::newRow("server unreachable")
            << "closed port" << checkLokra << "Nie można połączyć się z serwerem Firebird"
            << "czy serwer Firebird działa" << 1;
        QTest::newRow("wrong user or password")
            << "private server" << checkLokra << "Serwer Firebird odrzucił nazwę użytkownika lub hasło"
            << "Popraw user i password w pliku TV.ini" << 1;
        QTest::newRow("file in use by another program")
            << "lokra held" << checkLokra << "Plik bazy danych %1/lokra.fdb jest otwarty przez inny program"
            << "Zamknij tamten program" << 1;
        QTest::newRow("file in use when the import opens it")
            << "lokra held" << import << "Plik bazy danych %1/lokra.fdb jest otwarty przez inny program"
            << "serwer Firebird" << 1;
        QTest::newRow("older reporting schema, open")
            << "ksu older" << open << "pochodzi ze starszej wersji programu (brak kolumny AKT_STR.PO_31_180_L)"
            << "tervala upgrade-schema" << 1;
        QTest::newRow("older reporting schema, import")
            << "ksu without WYM_TECH" << import << "pochodzi ze starszej wersji programu (brak kolumny ZASADY.WYM_TECH)"
            << "„Instalacja wersji”" << 1;
        QTest::newRow("no reporting database") << "ksu empty" << open << "nie jest bazą danych programu Tervala"
                                               << "Path_ksu" << 1;
        QTest::newRow("Lokra without UMOWY.RU")
            << "lokra without RU" << import << "Baza danych programu Lokra (%1/lokra.fdb) nie ma kolumny U.RU"
            << "dodaje do bazy programu Lokra kolumny WNIOSKI.OBSZAR i UMOWY.RU" << 1;
        QTest::newRow("Lokra without WNIOSKI.OBSZAR")
            << "lokra without OBSZAR" << import << "Baza danych programu Lokra (%1/lokra.fdb) nie ma kolumny"
            << "tervala upgrade-schema" << 1;
        QTest::newRow("read-only database")
            << "ksu read-only" << import << "Baza danych programu Tervala (%1/ksu.fdb) jest tylko do odczytu."
            << "gfix -mode read_write" << 1;
        // The import goes on without the institution's row.
        QTest::newRow("text too long for its column")
            << "ksu narrow name" << import << "Tekst jest za długi dla pola bazy danych"
            << "Popraw tę wartość" << 0;
    }

    void failureIsExplained()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, command);
        QFETCH(QString, cause);
        QFETCH(QString, hint);
        QFETCH(int, status);

        Workspace ws;
        const QString ksu = ws.path(QStringLiteral("ksu.fdb"));
        const QString lokra = ws.path(QStringLiteral("lokra.fdb"));
        // These three setups make their own ksu.fdb, or none at all, so they must not get the
        // ready reporting database.
        if (setup != u"no ksu" && setup != u"ksu is text" && setup != u"ksu empty")
            ws.createReportingDatabase();
        if (setup != u"no lokra")
            QVERIFY(QFile::copy(m_template.path(QStringLiteral("lokra.fdb")), lokra));
        // Every case starts from the embedded-engine settings. The "closed port" and "private
        // server" branches then overwrite TV.ini with their own host.
        ws.writeEmbeddedIni();

        // Both objects live until the end of the case, so the file stays held and the server keeps
        // running while the command runs.
        db::Connection holder; // another program holding a file through the embedded engine
        std::unique_ptr<firebird::PrivateServer> server;
        if (setup == u"ksu is text") {
            QFile f(ksu);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A plain text file of 6800 bytes stands where the database file should be.
            f.write(QByteArray("To jest notatka, nie baza danych.\n").repeated(200));
        } else if (setup == u"ksu empty") {
            // An empty script gives a valid Firebird database with no tables, which the program
            // must refuse as not its own.
            ws.createDatabase(QStringLiteral("ksu.fdb"), QString());
        } else if (setup == u"closed port") {
            // Uses Firebird's host/port form with port 1, which this row treats as the closed
            // port.
            ws.writeIni(QStringLiteral("[Settings]\nHost=127.0.0.1/1\nPath_ksu=%1\nPath=%2\nUpdateServer=%3\n")
                            .arg(ksu, lokra, QString::fromLatin1(NoUpdateServer))
                            .toUtf8());
        } else if (setup == u"private server") {
            // A server whose SYSDBA has another password than TV.ini's and the default one.
            server = std::make_unique<firebird::PrivateServer>(QStringLiteral("inne-haslo"));
            // start() returns an empty string on success, otherwise the reason, which fails the
            // case.
            const QString failure = server->start();
            if (!failure.isEmpty())
                QFAIL(qPrintable(failure));
            // The password "zle" matches neither the private server's password nor the default, so
            // the server rejects the login.
            ws.writeIni(QStringLiteral("[Settings]\nHost=%1\nPath_ksu=%2\nPath=%3\nuser=SYSDBA\npassword=zle\n"
                                       "UpdateServer=%4\n")
                            .arg(server->host(), ksu, lokra, QString::fromLatin1(NoUpdateServer))
                            .toUtf8());
        } else if (setup == u"lokra held") {
            // The test process holds lokra.fdb open through the embedded engine, so the program's
            // own open of the same file finds it in use.
            holder.setDatabase(QString(), lokra);
            holder.open();
        } else if (setup == u"ksu older") {
            runStatement(ksu, QStringLiteral("ALTER TABLE AKT_STR DROP PO_31_180_L;\n"));
        } else if (setup == u"ksu without WYM_TECH") {
            runStatement(ksu, QStringLiteral("ALTER TABLE ZASADY DROP WYM_TECH;\n"));
        } else if (setup == u"lokra without RU") {
            runStatement(lokra, QStringLiteral("ALTER TABLE UMOWY DROP RU;\n"));
        } else if (setup == u"lokra without OBSZAR") {
            runStatement(lokra, QStringLiteral("ALTER TABLE WNIOSKI DROP OBSZAR;\n"));
        } else if (setup == u"ksu read-only") {
            // An external gfix switches ksu.fdb to read-only. It may take up to 30 s and must exit
            // with code 0.
            QProcess gfix;
            gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"),
                                                QStringLiteral("-user"), QStringLiteral("SYSDBA"), ksu});
            QVERIFY(gfix.waitForFinished(30000) && gfix.exitCode() == 0);
        } else if (setup == u"ksu narrow name") {
            // Narrows NAZWA from 100 to 5 characters, so the institution name cannot fit. This row
            // expects exit status 0 because the import goes on.
            recreateReportingTable(ws, QStringLiteral("DANE_INST"), QStringLiteral("NAZWA VARCHAR(100)"),
                                   QStringLiteral("NAZWA VARCHAR(5)"));
        }

        // --home points the program at this case's workspace and its TV.ini.
        const CliResult r = runTervala(QStringList{QStringLiteral("--home"), ws.path()} + command);
        QCOMPARE(r.status, status);
        // Empty lines are dropped, so indexes count only lines that carry text.
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // arg() is applied only when the cause has a placeholder. "Plik bazy danych %1/lokra.fdb
        // nie istnieje." gets the workspace folder in place of %1.
        const QString expectedCause = cause.contains(QStringLiteral("%1")) ? cause.arg(ws.path()) : cause;
        qsizetype causeLine = -1;
        // Finds the first line that holds the cause; the loop stops as soon as causeLine is set.
        for (qsizetype i = 0; i < lines.size() && causeLine < 0; ++i) {
            if (lines[i].contains(expectedCause))
                causeLine = i;
        }
        QVERIFY2(causeLine >= 0, qPrintable(r.out));
        QVERIFY2(r.out.contains(hint), qPrintable(r.out));
        // The engine's text is only ever a detail after the cause; the database's
        // name has no stray colon of an empty host.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Detail lines may hold the engine's English text, but only below the cause.
            if (lines[i].startsWith(QStringLiteral("Szczegóły: "))) {
                QVERIFY2(i > causeLine, qPrintable(r.out));
                continue;
            }
            // The workspace path is removed first, so folder names in it cannot trip the
            // English-word check.
            const QString polish = QString(lines[i]).remove(ws.path());
            QVERIFY2(!EngineEnglish.match(polish).hasMatch(), qPrintable(lines[i]));
        }
        // This text would show a connection string with an empty host in front of the colon.
        QVERIFY2(!r.out.contains(QStringLiteral("Błąd serwera :")), qPrintable(r.out));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    // Two users of one database on the Firebird server: while this test holds a
    // period's row, the command that deletes the period waits for it as long as
    // the program waits for a lock, then names the conflict and the other user.
    void lockConflictWithAnotherUser()
    {
        Workspace ws;
        ws.createReportingDatabase();
        QVERIFY(QFile::copy(m_template.path(QStringLiteral("lokra.fdb")), ws.path(QStringLiteral("lokra.fdb"))));
        ws.writeEmbeddedIni();
        // The import runs through the embedded engine first, so OKRES has rows the holder can
        // lock.
        QCOMPARE(runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"}).status, 0);

        const QString server = QStringLiteral("127.0.0.1");
        // From here on the program reaches ksu.fdb through the server on 127.0.0.1.
        ws.writeIni(QStringLiteral("[Settings]\nHost=%1\nPath_ksu=%2\nPath=%3\nUpdateServer=%4\n")
                        .arg(server, ws.path(QStringLiteral("ksu.fdb")), ws.path(QStringLiteral("lokra.fdb")),
                             QString::fromLatin1(NoUpdateServer))
                        .toUtf8());
        db::Connection holder;
        holder.setDatabase(server, ws.path(QStringLiteral("ksu.fdb")));
        try {
            holder.open();
        } catch (const db::Error &e) {
            QFAIL(qPrintable(QStringLiteral("no Firebird server on 127.0.0.1:3050 (scripts/start-test-server.sh): ")
                             + e.message()));
        }
        // Rewriting ODK with its own value changes nothing but locks every OKRES row in the
        // holder's open transaction.
        db::Query hold(holder, QStringLiteral("update okres set odk = odk"));
        hold.execute();

        const CliResult r = runTervala({"--home", ws.path(), "delete-period", "01", "2013", "06", "2013", "--yes"});
        // The rollback releases the locks before any check can end the test early.
        holder.rollbackRetaining();
        QCOMPARE(r.status, 1);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // Expects at least four lines: the cause on the second line, the advice on the third, and
        // the engine's detail last.
        QVERIFY2(lines.size() >= 4, qPrintable(r.out));
        QVERIFY2(
            lines[1].startsWith(QStringLiteral("Prog 1.16.5: Usuwanie okresu przerwane: Inny użytkownik lub program "
                                               "(SYSDBA")),
            qPrintable(r.out));
        QVERIFY2(lines[1].contains(QStringLiteral("zmienia w tej chwili te same dane (konflikt blokad")),
                 qPrintable(r.out));
        QVERIFY2(lines[2].startsWith(QStringLiteral("Poczekaj")), qPrintable(r.out));
        QVERIFY2(lines.last().startsWith(QStringLiteral("Szczegóły: ")), qPrintable(r.out));
    }

    // No host means the embedded engine alone: a database it cannot open (here one a
    // server holds) is refused, never opened through the server on localhost instead.
    void emptyHostNeverReachesAServer()
    {
        Workspace ws;
        const QString path = ws.createReportingDatabase();
        db::Connection server;
        // The server attaches the file first, so the embedded engine cannot open it.
        server.setDatabase(QStringLiteral("127.0.0.1"), path);
        try {
            server.open();
        } catch (const db::Error &e) {
            QFAIL(qPrintable(QStringLiteral("no Firebird server on 127.0.0.1:3050 (scripts/start-test-server.sh): ")
                             + e.message()));
        }
        db::Connection local;
        local.setDatabase(QString(), path);
        try {
            // Opening must throw. Reaching QFAIL would mean the empty host fell back to the
            // server.
            local.open();
            QFAIL("opened through the server");
        } catch (const db::Error &e) {
            const QString text = explainFailure(e).text();
            // Either wording of "another program" is accepted.
            QVERIFY2(text.contains(QStringLiteral("inny program")) || text.contains(QStringLiteral("innym programie")),
                     qPrintable(text));
        }
    }

    // A file that cannot be read or written: the cause found on the disk, and Qt's
    // English text only as the detail.
    void fileFailureIsExplained_data()
    {
        QTest::addColumn<QString>("path"); // %1: the workspace folder
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("cause");

        // `path` may hold %1 for the workspace folder; `writing` chooses between opening for write
        // and reading the file to its end.
        QTest::newRow("write into a missing folder") << "%1/brak/plik.csv" << true << "folder %1/brak nie istnieje.";
        QTest::newRow("write where a folder is") << "%1/folder" << true << "w tym miejscu jest folder o tej nazwie.";
        // On Linux, every write to /dev/full fails with "no space left on device".
        QTest::newRow("write to a full disk") << "/dev/full" << true << "na dysku brakuje miejsca.";
        QTest::newRow("read a missing file") << "%1/brak.txt" << false << "plik nie istnieje.";
        QTest::newRow("read a folder") << "%1/folder" << false << "w tym miejscu jest folder, nie plik.";
    }
    void fileFailureIsExplained()
    {
        QFETCH(QString, path);
        QFETCH(bool, writing);
        QFETCH(QString, cause);
        Workspace ws;
        // The "folder" entry serves both rows that put a folder where a file is expected.
        QVERIFY(QDir(ws.path()).mkdir(QStringLiteral("folder")));
        path = path.arg(ws.path());

        QFile file(path);
        bool done = false;
        if (writing) {
            // Unbuffered makes the byte reach the device inside write(), so the /dev/full error
            // shows here and not when the file closes.
            done = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write("x") == 1;
        } else if (file.open(QIODevice::ReadOnly)) {
            file.readAll();
            done = file.error() == QFileDevice::NoError;
        }
        // The operation must really fail, or there would be nothing to explain.
        QVERIFY(!done);
        const QString text = explainFileFailure(path, file, writing ? FileAccess::Write : FileAccess::Read)
                                 .text(QStringLiteral("Nie można zapisać pliku: "));
        // Lines of the message are separated by '\r'.
        const QStringList lines = text.split(u'\r');
        // The first line is the given prefix followed by the cause found on the disk.
        QCOMPARE(lines.first(), QStringLiteral("Nie można zapisać pliku: ") + cause.arg(ws.path()));
        // Every line except the last must be free of English words; the last must be the detail.
        for (const QString &line : lines.mid(0, lines.size() - 1))
            QVERIFY2(!EngineEnglish.match(line).hasMatch(), qPrintable(text));
        QVERIFY2(lines.last().startsWith(QStringLiteral("Szczegóły: ")), qPrintable(text));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"

/*
 * Runs StartupTask end to end against real Firebird databases created in a Workspace, either
 * through the embedded engine or through a server on 127.0.0.1. Each test writes TV.ini, calls
 * makeHome, then builds a fresh store::DataModule and runs the task once with a RecordingMessages
 * and a RecordingSink. The checks then cover the caption and button states the sink received, the
 * messages in order, the DataModule's failure flags and connections, and the rows written to
 * LOGOWANIE. versionRecord runs the task twice on one workspace to see the version carried from
 * one start to the next. reportingSchema opens the reporting database directly to check its
 * trigger and column layout.
 */
#include "common/messages.h"
#include "db/error.h"
#include "db/query.h"
#include "store/datamodule.h"
#include "support/recordingsink.h"
#include "support/workspace.h"
#include "workflow/startuptask.h"

#include <QTest>

using Kind = RecordingMessages::Kind;

class TestStartup : public QObject
{
    Q_OBJECT

    // Whether a Firebird server answers on 127.0.0.1:3050 ("I/O error" for a missing
    // file is an answer; a refused connection is not).
    static bool serverAnswers()
    {
        db::Connection probe;
        // Opening a file that cannot exist separates a running server from an absent one.
        probe.setDatabase(QStringLiteral("127.0.0.1"), QStringLiteral("/nonexistent.fdb"));
        try {
            probe.open();
        } catch (const db::Error &e) {
            // Only these two error texts mean nothing answered; any other error, such as an I/O
            // error for the missing file, counts as an answer.
            return !e.message().contains(QStringLiteral("connection refused"), Qt::CaseInsensitive)
                   && !e.message().contains(QStringLiteral("Unable to complete network request"), Qt::CaseInsensitive);
        }
        // A successful open also counts as the server answering.
        return true;
    }

    // Runs the query, steps to its first row and returns column 0 as an int widened to qint64;
    // callers pass count and max queries that return a single row.
    static qint64 count(db::Connection &c, const QString &sql)
    {
        db::Query q(c, sql);
        q.execute();
        q.next();
        return q.value(0).toInt();
    }

private slots:
    // The start-up on the local files (embedded engine) and through the Firebird
    // server on 127.0.0.1, whose SYSDBA password scripts/start-test-server.sh sets.
    void connecting_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("credentials"); // user/password; empty: TV.ini names none
        QTest::addColumn<QString>("ksuFile");     // a file that is not there fails
        QTest::addColumn<QString>("lokraFile");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("failed"); // the files the error messages name, in order
        QTest::addColumn<bool>("importEnabled");
        QTest::addColumn<bool>("openEnabled");
        const QString server = QStringLiteral("127.0.0.1");
        // Credentials are written as user/password and split at the first slash in connecting, so
        // an empty string writes no user or password keys at all.
        const QString sysdba = QStringLiteral("SYSDBA/M305X718");
        QTest::newRow("embedded") << QString() << QString() << "ksu.fdb"
                                  << "lokra.fdb"
                                  << "Opis Struktur danych.." << QStringList{} << true << true;
        // A missing second file disables only import; opening stays enabled.
        QTest::newRow("embedded, Lokra missing") << QString() << QString() << "ksu.fdb"
                                                 << "brak.fdb"
                                                 << "Opis Struktur danych." << QStringList{"brak.fdb"} << false << true;
        // A missing reporting file disables both buttons, even though the second database
        // connects.
        QTest::newRow("embedded, reporting missing")
            << QString() << QString() << "brak.fdb"
            << "lokra.fdb"
            << "Opis Struktur danych." << QStringList{"brak.fdb"} << false << false;
        QTest::newRow("server") << server << sysdba << "ksu.fdb"
                                << "lokra.fdb"
                                << "Opis Struktur danych.." << QStringList{} << true << true;
        // SYSDBA's wrong password is tried once more with the default one; a
        // named user's is not (the default credentials are SYSDBA's).
        QTest::newRow("server, SYSDBA's wrong password") << server << "sysdba/zle-haslo"
                                                         << "ksu.fdb"
                                                         << "lokra.fdb"
                                                         << "Opis Struktur danych..." << QStringList{} << true << true;
        // A named user's wrong password gets no retry, so both connections fail and both messages
        // must carry the server's rejection text.
        QTest::newRow("server, a user's wrong password")
            << server << "anna/zle-haslo"
            << "ksu.fdb"
            << "lokra.fdb"
            << "Opis Struktur danych" << QStringList{"ksu.fdb", "lokra.fdb"} << false << false;
        QTest::newRow("server, Lokra missing") << server << sysdba << "ksu.fdb"
                                               << "brak.fdb"
                                               << "Opis Struktur danych." << QStringList{"brak.fdb"} << false << true;
        // Nothing listens on this port: both connections fail, both buttons stay off.
        QTest::newRow("server unreachable")
            << "127.0.0.1/3059" << QString() << "ksu.fdb"
            << "lokra.fdb"
            << "Opis Struktur danych" << QStringList{"ksu.fdb", "lokra.fdb"} << false << false;
    }
    void connecting()
    {
        QFETCH(QString, host);
        QFETCH(QString, credentials);
        QFETCH(QString, ksuFile);
        QFETCH(QString, lokraFile);
        QFETCH(QString, caption);
        QFETCH(QStringList, failed);
        QFETCH(bool, importEnabled);
        QFETCH(bool, openEnabled);
        // Server rows fail rather than being skipped when no server answers, so a missing server
        // is never counted as a pass.
        if (!host.isEmpty() && !serverAnswers())
            QFAIL("no Firebird server on 127.0.0.1:3050: run scripts/start-test-server.sh");
        // Databases are made embedded, then reached as TV.ini says.
        Workspace ws;
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        // With UpdateServer set to NoUpdateServer, every row ends with noInternetWarning(), which
        // is checked as the last entry.
        QString ini = QStringLiteral("[Settings]\nHost=%1\nPath_ksu=%2\nPath=%3\nUpdateServer=%4\n")
                          .arg(host, ws.path(ksuFile), ws.path(lokraFile), QString::fromLatin1(NoUpdateServer));
        if (!credentials.isEmpty())
            ini += QStringLiteral("user=%1\npassword=%2\n")
                       .arg(credentials.section(u'/', 0, 0), credentials.section(u'/', 1));
        ws.writeIni(ini.toUtf8());
        ws.makeHome();
        store::DataModule dm;
        RecordingMessages messages;
        RecordingSink sink;
        StartupTask(dm, messages, sink).run();

        QCOMPARE(sink.caption, caption);
        QCOMPARE(sink.importEnabled, importEnabled);
        QCOMPARE(sink.openEnabled, openEnabled);
        // The box names the database as host:path, or the path alone for a local
        // file, and goes on with the cause.
        const QList<RecordingMessages::Entry> &entries = messages.entries();
        // There is one error per failed file, in the order of the failed list, followed by the
        // warning.
        QCOMPARE(entries.size(), failed.size() + 1);
        for (qsizetype i = 0; i < failed.size(); ++i) {
            const QString name = host.isEmpty() ? ws.path(failed[i]) : host + u':' + ws.path(failed[i]);
            QCOMPARE(entries[i].kind, Kind::Error);
            QCOMPARE(entries[i].caption, QStringLiteral("Błąd serwera"));
            // The program named in the message depends on whether the failed file is the one given
            // under Path.
            const QString program = failed[i] == lokraFile ? QStringLiteral("Lokra") : QStringLiteral("Tervala");
            QVERIFY2(entries[i].text.startsWith(
                         QStringLiteral("Błąd bazy danych programu %1 \rBłąd serwera ").arg(program) + name + u'\r'),
                     qPrintable(entries[i].text));
            // The rejection text is required only for the named user's wrong password.
            if (credentials.startsWith(QStringLiteral("anna/")))
                QVERIFY2(entries[i].text.contains(QStringLiteral("odrzucił nazwę użytkownika lub hasło")),
                         qPrintable(entries[i].text));
        }
        QCOMPARE(entries.last(), noInternetWarning());
        // Each failure flag follows from whether that database's file appears in the failed list.
        QCOMPARE(dm.KsuFailed, failed.contains(ksuFile));
        QCOMPARE(dm.LokraFailed, failed.contains(lokraFile));
        // The remaining checks need both connections open.
        if (dm.LokraFailed || dm.KsuFailed)
            return;

        // databaseName is host:path through a server and the bare path for the embedded engine,
        // the same form the error messages use.
        QCOMPARE(dm.KSU.databaseName(), host.isEmpty() ? ws.path(ksuFile) : host + u':' + ws.path(ksuFile));
        // With no user in TV.ini, or after the retry for SYSDBA's wrong password, the second
        // connection ends up as SYSDBA.
        QCOMPARE(dm.LOKRA.user(), QStringLiteral("SYSDBA"));
        // On a fresh database, one start writes exactly one LOGOWANIE row with the current version
        // and a non-null dataw.
        QCOMPARE(
            count(dm.KSU,
                  QStringLiteral("select count(*) from logowanie where wersja = 'Prog 1.16.5' and dataw is not null")),
            1);
        // Polish text to the database and back.
        db::Query read(dm.KSU, QStringLiteral("select cast(:d0 as varchar(20)) from rdb$database"));
        read.execute({QStringLiteral("Łódź Żółć")});
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toString(), QStringLiteral("Łódź Żółć"));
        // The gate is free again for the user's work.
        QVERIFY(dm.reportingGate.tryAcquire());
    }

    // Both paths naming one file, however written: nothing is connected, so that
    // nothing can write the program's tables into Lokra's database.
    void onePathForBothDatabases_data()
    {
        QTest::addColumn<QByteArray>("paths");
        QTest::newRow("same text") << QByteArray("Path_ksu=lokra.fdb\r\nPath=lokra.fdb");
        // %1 becomes the workspace path, so the second path is absolute while the first is
        // relative and contains a .. step.
        QTest::newRow("relative and absolute") << QByteArray("Path_ksu=./x/../lokra.fdb\r\nPath=%1/lokra.fdb");
    }
    void onePathForBothDatabases()
    {
        QFETCH(QByteArray, paths);
        Workspace ws;
        ws.createLokraDatabase();
        ws.writeIni("[Settings]\r\nHost=\r\nUpdateServer=http://127.0.0.1:1\r\n"
                    + paths.replace("%1", ws.path().toUtf8()) + "\r\n");
        ws.makeHome();
        store::DataModule dm;
        RecordingMessages messages;
        RecordingSink sink;
        StartupTask(dm, messages, sink).run();
        // Besides the path error, the run produces exactly one more message, which follows it.
        QCOMPARE(messages.entries().size(), 2);
        QCOMPARE(messages.entries().first().kind, Kind::Error);
        QCOMPARE(
            messages.texts().first(),
            QStringLiteral("Ścieżki Path_ksu i Path w pliku TV.ini wskazują ten sam plik: %1\rBaza danych programu "
                           "Tervala i baza programu Lokra muszą być różnymi plikami. Popraw plik TV.ini i uruchom "
                           "program ponownie.")
                .arg(dm.SettingsPathKsu));
        QVERIFY(!sink.importEnabled);
        QVERIFY(!sink.openEnabled);
        // Neither connection is open, not even the one whose file exists.
        QVERIFY(!dm.KSU.isOpen());
        QVERIFY(!dm.LOKRA.isOpen());
    }

    void versionRecord()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        // Both files are reached through the embedded engine, as in the embedded rows of
        // connecting.
        ws.writeEmbeddedIni();
        ws.makeHome();
        {
            // An empty LOGOWANIE: no message on the first start.
            store::DataModule dm;
            RecordingMessages messages;
            RecordingSink sink;
            StartupTask(dm, messages, sink).run();
            QCOMPARE(messages.entries(), QList<RecordingMessages::Entry>{noInternetWarning()});
            // Pretend the last start was another version.
            db::Query q(dm.KSU, QStringLiteral("update logowanie set wersja = 'Prog 1.15.0'"));
            q.execute();
            // commitRetaining commits the update, so the second run, through a new DataModule,
            // reads the changed version.
            dm.KSU.commitRetaining();
        }
        store::DataModule dm;
        RecordingMessages messages;
        RecordingSink sink;
        StartupTask(dm, messages, sink).run();
        // The version warning names the previous version, read from LOGOWANIE, and the current
        // one, and it comes before the no-internet warning.
        QCOMPARE(messages.entries(),
                 (QList<RecordingMessages::Entry>{
                     {Kind::Warning, QStringLiteral("Zmiana wersji"),
                      QStringLiteral("Zmieniono wersję programu od ostatniego logowania\rPoprzednia to: Prog 1.15.0\r"
                                     "Aktualna to: Prog 1.16.5")},
                     noInternetWarning()}));
        // There is one row per start: the first run and this one.
        QCOMPARE(count(dm.KSU, QStringLiteral("select count(*) from logowanie")), 2);
        // The later start is now the last logged version.
        db::Query last(dm.KSU,
                       QStringLiteral("select * from logowanie where dataw=(select max(dataw) from logowanie);"));
        last.execute();
        QVERIFY(last.next());
        QCOMPARE(last.value(u"Wersja").toString(), QStringLiteral("Prog 1.16.5"));
    }

    void reportingSchema()
    {
        Workspace ws;
        db::Connection c;
        // createReportingDatabase returns the file's path, opened here with an empty host, that
        // is, through the embedded engine.
        c.setDatabase(QString(), ws.createReportingDatabase());
        c.open();
        // The trigger gives DANE_KAP rows their key, whatever the insert says.
        db::Query insert(c, QStringLiteral("insert into DANE_KAP (ID_OK, ID, ZRODLO) values (1, :d0, 0)"));
        insert.execute({500});
        insert.execute({500});
        // Both inserts passed 500, so a maximum of 2 shows that the trigger replaced the given ID
        // both times.
        QCOMPARE(count(c, QStringLiteral("select max(id) from dane_kap")), 2);
        db::Query rules(c,
                        QStringLiteral("insert into ZASADY (ID_ZAS, ID_OK, WYM_TECH, ET_ZAW) values (1, 1, :d0, :d0)"));
        rules.execute({QStringLiteral("Nie dotyczy")});
        db::Query read(c, QStringLiteral("select WYM_TECH from ZASADY"));
        read.execute();
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toString(), QStringLiteral("Nie dotyczy"));
        // POZYCZKI must have exactly this many columns, so adding or dropping one in the schema
        // breaks the count.
        QCOMPARE(
            count(c, QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'POZYCZKI'")),
            66);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

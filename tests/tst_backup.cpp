// Backups and restores of the reporting database through Firebird's services
// manager: on the embedded engine and on the real server on 127.0.0.1, every
// table's rows (the contracts lists' BLOBs included) come back equal; a backup
// never looks complete unless it is, a restore never replaces a file.
#include "common/apppaths.h"
#include "common/fileerror.h"
#include "db/connection.h"
#include "db/sqlscript.h"
#include "shell/backupactions.h"
#include "store/backups.h"
#include "store/datamodule.h"
#include "support/cli.h"
#include "support/databasedump.h"
#include "support/firebirdtools.h"
#include "support/smalldisk.h"
#include "support/windowdriver.h"
#include "support/workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QFile::copy refuses to overwrite an existing destination, so the target is removed first. If the
// removal fails, the copy fails too and the caller's QVERIFY reports it.
bool replaceFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The folder's names, hidden ones included.
QStringList namesIn(const QString &folder)
{
    // Only files count, so the subfolders of the workspace are left out. The list is sorted by
    // name, so tests can compare it with a sorted expectation. Hidden is needed to see the
    // dot-prefixed ".tervala-" temporaries that later checks look for.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray readIni(const Workspace &ws)
{
    QFile f(ws.path(QStringLiteral("TV.ini")));
    // If TV.ini cannot be opened, this returns an empty array, so a caller that appends a line
    // writes an ini holding only that line.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// initTestCase builds a stocked copy of the imported database once, and init copies it back over
// ksu.fdb before every test function. Each test therefore starts from the same rows, even after
// tests that delete periods, drop tables or move ksu.fdb away.
class TestBackup : public QObject
{
    Q_OBJECT

    Workspace m_ws;
    // This is the dump of stocked.fdb taken once. Restored databases and the results of killed
    // runs are compared against it, which is valid only because init resets ksu.fdb to the same
    // content.
    QStringList m_stockedDump;

    // This is the live database that the program and the tests open and change. stocked() is the
    // untouched reference copy beside it.
    QString ksu() const { return m_ws.path(QStringLiteral("ksu.fdb")); }
    QString stocked() const { return m_ws.path(QStringLiteral("stocked.fdb")); }

private slots:
    // A reporting database with a period imported from the demo fund: every table
    // has rows, LISTY_UMOW holds its lists as BLOBs.
    void initTestCase()
    {
        m_ws.createReportingDatabase(QStringLiteral("ksu.fdb"));
        m_ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        m_ws.writeEmbeddedIni();
        m_ws.makeHome();
        // The program itself imports the first half of 2013, reading the embedded ini just written
        // through --home. Every later test therefore has a period that it can back up, delete or
        // restore.
        const CliResult r = runTervala({"--home", m_ws.path(), "import", "01", "2013", "06", "2013"});
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        // The copy is taken after the import, so the reference holds the imported period.
        QVERIFY(QFile::copy(ksu(), stocked()));
        m_stockedDump = dump::dumpDatabaseFile(stocked());
        // This makes sure the dump really contains LISTY_UMOW rows, so the later equality checks
        // cover the BLOB lists rather than an empty table.
        QVERIFY(m_stockedDump.join(u'\n').contains(QStringLiteral("LISTY_UMOW: ")));
        // Tests start with no backup folder, whatever the import left behind.
        QDir(m_ws.path(QStringLiteral("Kopie"))).removeRecursively();
    }

    void init()
    {
        // Earlier tests change ksu.fdb, and killedBackupsAndRestores moves it away entirely.
        // Copying from stocked restores it in both cases.
        QVERIFY(replaceFile(stocked(), ksu()));
        // Kopie may be a folder or a plain blocker file left by the failure tests. Both removals
        // run, and each does nothing to the other kind.
        QDir(m_ws.path(QStringLiteral("Kopie"))).removeRecursively();
        QFile::remove(m_ws.path(QStringLiteral("Kopie")));
        // Several tests rewrite TV.ini (a Kopie count, a server host, a switched Path_ksu), so the
        // embedded settings are written again.
        m_ws.writeEmbeddedIni();
    }

    // Backup and restore on the embedded engine and over the server; the restored
    // database holds every row of the original.
    void backupAndRestore_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("embedded") << QString();
        QTest::newRow("server") << QStringLiteral("127.0.0.1");
    }
    void backupAndRestore()
    {
        QFETCH(QString, host);
        db::Connection c;
        c.setDatabase(host, ksu());
        c.open(); // the backup runs while the program holds the database, as it does in use
        store::BackupSettings settings;
        // Both folders are set, and the host decides which one receives the file. The local folder
        // was removed by init, so the backup has to create it itself.
        settings.localFolder = m_ws.path(QStringLiteral("Kopie"));
        settings.serverFolder = m_ws.path(QStringLiteral("serwer-kopie"));
        // The server folder must exist before the server is asked to write into it.
        QVERIFY(QDir().mkpath(settings.serverFolder));
        QStringList lines;
        // The callback collects the engine's progress lines so that the check further down can see
        // the LISTY_UMOW table being written.
        const store::BackupOutcome outcome = store::backupReportingDatabase(
            c, settings, store::BackupReason::ByHand, QString(), [&](const QString &line) { lines << line; });
        c.close();
        // onServer must be true exactly when a host was given.
        QCOMPARE(outcome.onServer, !host.isEmpty());
        const QString folder = host.isEmpty() ? settings.localFolder : settings.serverFolder;
        QCOMPARE(QFileInfo(outcome.file).path(), folder);
        // The name is ksu_, then date and time separated by underscores and dashes, an optional _N
        // number, and .fbk.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^ksu_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(_\d+)?\.fbk$)"))
                     .match(QFileInfo(outcome.file).fileName())
                     .hasMatch(),
                 qPrintable(outcome.file));
        // The folder must hold exactly the finished backup. Any extra name would be a temporary or
        // a partial file left behind.
        QCOMPARE(namesIn(folder), QStringList{QFileInfo(outcome.file).fileName()}); // no temporary left
        // The byte count the backup reports must match the size of the file on disk.
        QCOMPARE(QFileInfo(outcome.file).size(), outcome.bytes);
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("writing data for table LISTY_UMOW")));

        // The data tag keeps the two rows' targets apart. Both rows share the workspace, and a
        // restore never replaces an existing file.
        const QString restoredPath = m_ws.path(QStringLiteral("odtworzona-%1.fdb").arg(QTest::currentDataTag()));
        const store::RestoreOutcome restored = store::restoreReportingDatabase(outcome.file, restoredPath);
        // The restore reports the periods it found, which here is only the one imported in
        // initTestCase.
        QCOMPARE(restored.periods, QStringList{QStringLiteral("2013-01-01 – 2013-06-30")});
        QVERIFY(!restored.olderSchema);
        // The moment the restore reports must be the one encoded in the backup's file name.
        QCOMPARE(restored.backupMoment, store::backupMomentFromName(QFileInfo(outcome.file).fileName()));
        // The restore must leave no ".tervala-" temporary in the workspace.
        QCOMPARE(namesIn(m_ws.path()).filter(QStringLiteral(".tervala-")), QStringList());
        const QStringList restoredDump = dump::dumpDatabaseFile(restoredPath);
        // On a mismatch, firstDifference supplies the failure message.
        QVERIFY2(restoredDump == m_stockedDump, qPrintable(dump::firstDifference(m_stockedDump, restoredDump)));
        // What the engine reported restoring is what the new database holds.
        QVERIFY(restored.reportedRows.size() >= 7);
        // An empty list means that every table's reported row count matches the count found in the
        // restored database.
        QCOMPARE(store::rowCountDifferences(restored.reportedRows, restored.tableRows), QStringList());
        QDir(folder).removeRecursively();
    }

    // A restore never replaces a file, and a backup never replaces one either.
    void existingFilesAreKept()
    {
        db::Connection c;
        c.setDatabase(QString(), ksu());
        c.open();
        store::BackupSettings settings;
        settings.localFolder = m_ws.path(QStringLiteral("Kopie"));
        // The first backup takes its default name in Kopie. Its path becomes the explicit target
        // of the second call.
        const QString backup = store::backupReportingDatabase(c, settings, store::BackupReason::ByHand).file;
        // The modification time is recorded so that the check after the failed second backup can
        // show the file was not rewritten.
        const QByteArray before = QFileInfo(backup).lastModified().toString().toUtf8();
        // The fourth argument names an existing file, so the backup must throw FileError instead
        // of writing.
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 store::backupReportingDatabase(c, settings, store::BackupReason::ByHand, backup));
        c.close();
        QCOMPARE(QFileInfo(backup).lastModified().toString().toUtf8(), before);

        const QString occupied = m_ws.path(QStringLiteral("zajety.fdb"));
        // A copy of the reference database serves as the occupied target, and it is dumped so any
        // change to it would show.
        QVERIFY(QFile::copy(stocked(), occupied));
        const QStringList occupiedDump = dump::dumpDatabaseFile(occupied);
        try {
            store::restoreReportingDatabase(backup, occupied);
            QFAIL("the restore replaced an existing file");
        } catch (const FileError &e) {
            // The message must say in Polish that the file already exists.
            QVERIFY2(e.message().contains(QStringLiteral("już istnieje")), qPrintable(e.message()));
        }
        // The occupied database must be untouched, not just left in place.
        QCOMPARE(dump::dumpDatabaseFile(occupied), occupiedDump);
        QDir(settings.localFolder).removeRecursively();
    }

    // Each operation that removes or replaces data is preceded by an automatic
    // backup holding the database exactly as it was before it.
    void automaticBackupBeforeEachOperation_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("tag");
        // The tag is what must follow "_auto-" in the automatic backup's name for each command.
        QTest::addColumn<QString>("prepare"); // SQL run on the database first
        QTest::newRow("delete-period") << QStringList{"delete-period", "01", "2013", "06", "2013", "--yes"}
                                       << "usuwanie-okresu" << QString();
        QTest::newRow("import --overwrite")
            << QStringList{"import", "01", "2013", "06", "2013", "--overwrite"} << "przykrycie-okresu" << QString();
        QTest::newRow("load-dictionary") << QStringList{"load-dictionary", "slownik.txt"} << "wczytanie-slownika"
                                         << QString();
        QTest::newRow("upgrade-schema") << QStringList{"upgrade-schema"} << "uaktualnienie-schematu"
                                        << QStringLiteral("DROP TABLE LISTY_UMOW;");
    }
    void automaticBackupBeforeEachOperation()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, tag);
        QFETCH(QString, prepare);
        // The preparation runs before `before` is dumped, so the backup must hold the prepared
        // state.
        if (!prepare.isEmpty())
            runSql(ksu(), prepare);
        QFile dictionary(m_ws.path(QStringLiteral("slownik.txt")));
        QVERIFY(dictionary.open(QIODevice::WriteOnly));
        // The dictionary file is written for every row but is read only by load-dictionary.
        dictionary.write("Grupa\r\n1\r\n0\r\n0\r\nSkladnik\r\n2\r\n1\r\n1\r\n");
        dictionary.close();
        const QStringList before = dump::dumpDatabaseFile(ksu());
        const QString kopie = m_ws.path(QStringLiteral("Kopie"));
        // Kopie is emptied so that the count below sees only the backup this command makes.
        QDir(kopie).removeRecursively();

        const CliResult r = runTervala(QStringList{"--home", m_ws.path()} + arguments, 120000, m_ws.path());
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        const QStringList backups = QDir(kopie).entryList({QStringLiteral("*.fbk")}, QDir::Files);
        // Exactly one backup must exist: a single automatic backup per operation.
        QCOMPARE(backups.size(), 1);
        QVERIFY2(backups.first().endsWith(QStringLiteral("_auto-") + tag + QStringLiteral(".fbk")),
                 qPrintable(backups.first()));
        // The operation must have changed the database, so the equality below proves the backup
        // was taken before the change.
        QVERIFY(dump::dumpDatabaseFile(ksu()) != before);
        const QString restored = m_ws.path(QStringLiteral("przed-%1.fdb").arg(tag));
        // Restoring the automatic backup to a new file must give back the database as it was
        // before the command.
        store::restoreReportingDatabase(QDir(kopie).filePath(backups.first()), restored);
        const QStringList restoredDump = dump::dumpDatabaseFile(restored);
        QVERIFY2(restoredDump == before, qPrintable(dump::firstDifference(before, restoredDump)));
        QDir(kopie).removeRecursively();
    }

    // A failed automatic backup stops the operation before it changes anything and
    // says how to go on; --bez-kopii goes on without one.
    void failedAutomaticBackupStopsTheOperation()
    {
        const QStringList before = dump::dumpDatabaseFile(ksu());
        // A file where the folder Kopie should be: the backup cannot be written.
        QFile blocker(m_ws.path(QStringLiteral("Kopie")));
        // Creating a file named Kopie stops the backup folder from being created.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QStringList deletion{"--home", m_ws.path(), "delete-period", "01", "2013", "06", "2013", "--yes"};
        const CliResult refused = runTervala(deletion);
        // Status 1 means the deletion was refused.
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.out.contains(QStringLiteral("Kopia zapasowa: Nie udało się wykonać automatycznej kopii "
                                                     "zapasowej bazy danych (przed usunięciem okresu)")),
                 qPrintable(refused.out));
        // The refusal must name --bez-kopii as the way to go on.
        QVERIFY2(refused.out.contains(QStringLiteral("--bez-kopii")), qPrintable(refused.out));
        // The refusal must leave the database unchanged.
        QCOMPARE(dump::dumpDatabaseFile(ksu()), before);

        // The same deletion with --bez-kopii runs even though Kopie is still blocked.
        const CliResult without = runTervala(deletion + QStringList{"--bez-kopii"});
        QVERIFY2(without.status == 0, qPrintable(without.out + without.err));
        QVERIFY(dump::dumpDatabaseFile(ksu()) != before);
        // The blocker is removed, and the check also confirms it was still a plain file.
        QVERIFY(QFile::remove(m_ws.path(QStringLiteral("Kopie"))));
    }

    // Only the newest automatic backups stay, as many as TV.ini's Kopie says; backups
    // made by hand and other files are never deleted.
    void rotation()
    {
        QTemporaryDir folder;
        const QString database = QStringLiteral("/dane/ksu.fdb");
        const QDateTime start(QDate(2026, 1, 10), QTime(8, 0));
        QStringList automatic;
        // There are two automatic names per day over 5 days, giving 10, in the order: day 0
        // DailyStart, day 0 DeletePeriod, day 1 DailyStart, and so on.
        for (int i = 0; i < 5; ++i) {
            automatic << store::backupFileName(database, start.addDays(i), store::BackupReason::DailyStart);
            automatic << store::backupFileName(database, start.addDays(i), store::BackupReason::DeletePeriod, 2);
        }
        // Survivors that must stay: a by-hand backup of the same database, an automatic one of
        // another database, and a non-backup file.
        const QStringList others{
            store::backupFileName(database, start, store::BackupReason::ByHand),
            store::backupFileName(QStringLiteral("inna.fdb"), start, store::BackupReason::DeletePeriod),
            QStringLiteral("notatka.txt")};
        for (const QString &name : automatic + others) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // With a keep count of 3, the 10 automatic files lose 7. The oldest seven
        // (automatic[0..6]) are returned in order, and day 3 DeletePeriod and both day 4 files
        // stay.
        const QStringList deleted = store::rotateAutomaticBackups(folder.path(), database, 3);
        QCOMPARE(deleted, automatic.mid(0, 7));
        QStringList expected = automatic.mid(7) + others;
        // namesIn sorts by name, so the expected list is sorted the same way.
        expected.sort();
        QCOMPARE(namesIn(folder.path()), expected);

        // The program keeps TV.ini's number after each automatic backup.
        m_ws.writeIni(readIni(m_ws) + "Kopie=2\r\n");
        const QString kopie = m_ws.path(QStringLiteral("Kopie"));
        QVERIFY(QDir().mkpath(kopie));
        // The same 13 files are placed into the program's real Kopie folder.
        for (const QString &name : automatic + others) {
            QFile f(QDir(kopie).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The deletion makes one new automatic backup, and rotation then keeps 2: the newest old
        // one and the new one.
        const CliResult r = runTervala({"--home", m_ws.path(), "delete-period", "01", "2013", "06", "2013", "--yes"});
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        // The pattern matches only ksu's automatic backups, so inna's file and the by-hand backup
        // are not counted.
        const QStringList left = QDir(kopie).entryList({QStringLiteral("ksu_*_auto-*")}, QDir::Files, QDir::Name);
        QCOMPARE(left.size(), 2);
        // Sorted by name, the surviving old file (day 4 DeletePeriod) comes first, and the new one
        // with the delete-period tag comes last.
        QCOMPARE(left.first(), automatic.last());
        QVERIFY(left.last().endsWith(QStringLiteral("_auto-usuwanie-okresu.fbk")));
        QVERIFY(QFileInfo::exists(QDir(kopie).filePath(others.first())));
        // The Kopie=2 line is dropped by rewriting the plain embedded ini.
        m_ws.writeEmbeddedIni();
        QDir(kopie).removeRecursively();
    }

    // The program killed at a random moment of a backup or a restore leaves either
    // the complete result under its name or nothing under it.
    void killedBackupsAndRestores()
    {
        const QString kopie = m_ws.path(QStringLiteral("Kopie"));
        const QString backup = m_ws.path(QStringLiteral("pelna.fbk"));
        QElapsedTimer clock;
        clock.start();
        const CliResult clean = runTervala({"--home", m_ws.path(), "backup", backup});
        // restart() returns the backup's duration and starts timing the restore.
        const qint64 backupMs = clock.restart();
        QVERIFY2(clean.status == 0, qPrintable(clean.out + clean.err));
        const QString target = m_ws.path(QStringLiteral("po-przerwaniu.fdb"));
        QVERIFY(runTervala({"--home", m_ws.path(), "restore", backup, target}).status == 0);
        const qint64 restoreMs = clock.elapsed();
        // The clean restore's result is removed because a restore never replaces an existing
        // target.
        QVERIFY(QFile::remove(target));

        // A fixed seed makes the sequence of delays repeatable.
        QRandomGenerator random(20261212u);
        int killedBackups = 0, completeBackups = 0, killedRestores = 0, completeRestores = 0;
        // There are 16 runs: even runs back up and odd runs restore, giving 8 of each.
        for (int run = 0; run < 16; ++run) {
            const bool restoring = run % 2 == 1;
            const QStringList arguments = restoring ? QStringList{"--home", m_ws.path(), "restore", backup, target}
                                                    : QStringList{"--home", m_ws.path(), "backup"};
            // The delay falls in [0, 1.2 × clean duration] ms. For example, backupMs = 500 gives
            // bounded(601), which is 0..600 ms. The top sixth of the range lets some runs finish.
            const int delay = int(random.bounded(quint32((restoring ? restoreMs : backupMs) * 6 / 5 + 1)));
            QProcess program;
            // Each run gets its own firebird-lock-N path through killableEnvironment.
            program.setProcessEnvironment(
                firebird::killableEnvironment(m_ws.path(QStringLiteral("firebird-lock-%1").arg(run))));
            program.start(QStringLiteral(TERVALA_BINARY), arguments);
            QVERIFY(program.waitForStarted(30000));
            // If waitForFinished times out, the process is still running and is killed.
            const bool killed = !program.waitForFinished(delay);
            if (killed) {
                program.kill();
                // The test waits for the killed process to end before looking at files.
                QVERIFY(program.waitForFinished(30000));
            }
            if (restoring) {
                killedRestores += killed ? 1 : 0;
                // If the target exists at all, it must be the complete database. It is then
                // removed so the next restore can use the same name.
                if (QFileInfo::exists(target)) {
                    ++completeRestores;
                    const QStringList restored = dump::dumpDatabaseFile(target);
                    QVERIFY2(restored == m_stockedDump, qPrintable(dump::firstDifference(m_stockedDump, restored)));
                    QVERIFY(QFile::remove(target));
                }
            } else {
                killedBackups += killed ? 1 : 0;
                const QStringList names = QDir(kopie).entryList({QStringLiteral("*.fbk")}, QDir::Files);
                // A killed backup may leave nothing, but never more than one .fbk name. The one
                // present must pass --verify.
                QVERIFY(names.size() <= 1);
                if (!names.isEmpty()) {
                    ++completeBackups;
                    const CliResult verified =
                        runTervala({"--home", m_ws.path(), "backup", "--verify", QDir(kopie).filePath(names.first())});
                    QVERIFY2(verified.status == 0, qPrintable(verified.out + verified.err));
                }
                // Kopie is emptied so the next backup run is judged on its own.
                QDir(kopie).removeRecursively();
            }
        }
        qInfo("backups: %d killed, %d complete; restores: %d killed, %d complete", killedBackups, completeBackups,
              killedRestores, completeRestores);
        // Without at least one killed backup and one killed restore, the loop would prove nothing
        // about interruption.
        QVERIFY(killedBackups > 0 && killedRestores > 0);
        // A later restore goes through beside what killed ones left: their hidden
        // files, emptied, and no database.
        const CliResult last = runTervala({"--home", m_ws.path(), "restore", backup, target});
        QVERIFY2(last.status == 0, qPrintable(last.out + last.err));
        QCOMPARE(dump::dumpDatabaseFile(target), m_stockedDump);
        QVERIFY(QFile::remove(target));
        // Every ".tervala-" file left must be an emptied restore temporary. Backups leave none
        // behind.
        const QStringList left = namesIn(m_ws.path()).filter(QStringLiteral(".tervala-"));
        for (const QString &name : left) {
            QVERIFY2(name.startsWith(QStringLiteral(".tervala-odtwarzanie-")), qPrintable(name));
            QCOMPARE(QFileInfo(m_ws.path(name)).size(), 0);
        }
        // The files killed processes had open are kept for good on this disk, so that
        // no new database of a later test takes the identity that a killed process's
        // lock file names (Firebird would wait for its lock forever).
        const QString kept = QStringLiteral("/tmp/tervala-killed-processes");
        QVERIFY(QDir().mkpath(kept));
        // ksu.fdb goes too, since killed backups had it open. The pid and millisecond stamp keep
        // names unique across test runs, and init copies ksu.fdb back for the next test.
        for (const QString &name : left + QStringList{QStringLiteral("ksu.fdb")}) {
            QVERIFY(QFile::rename(m_ws.path(name), QStringLiteral("%1/%2-%3-%4")
                                                       .arg(kept)
                                                       .arg(QCoreApplication::applicationPid())
                                                       .arg(QDateTime::currentMSecsSinceEpoch())
                                                       .arg(name)));
        }
    }

    // Over the server the server writes the backup into TV.ini's folder and the
    // message names it; a program killed meanwhile does not stop the server, which
    // finishes the file.
    void serverBackupByCommand()
    {
        const QString folder = m_ws.path(QStringLiteral("serwer-kopie"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        m_ws.writeIni(
            QStringLiteral("[Settings]\r\nHost=127.0.0.1\r\nPath_ksu=%1\r\nPath=%2\r\nKopie_serwer=%3\r\n"
                           "UpdateServer=%4\r\n")
                .arg(ksu(), m_ws.path(QStringLiteral("lokra.fdb")), folder, QString::fromLatin1(NoUpdateServer))
                .toUtf8());
        QElapsedTimer clock;
        clock.start();
        const CliResult r = runTervala({"--home", m_ws.path(), "backup"});
        const qint64 cleanMs = clock.elapsed();
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        const QStringList written = namesIn(folder);
        QCOMPARE(written.size(), 1);
        // The message must name the file by its path on the server, inside the configured folder.
        QVERIFY2(r.out.startsWith(QStringLiteral("Kopia zapasowa: Kopia zapasowa bazy danych zapisana przez serwer "
                                                 "127.0.0.1 w pliku %1/%2 (ścieżka na serwerze)")
                                      .arg(folder, written.first())),
                 qPrintable(r.out));
        // A server backup must not create the local Kopie folder.
        QVERIFY(!QFileInfo::exists(m_ws.path(QStringLiteral("Kopie"))));

        QRandomGenerator random(3050u);
        int killed = 0;
        for (int run = 0; run < 6; ++run) {
            QProcess program;
            program.setProcessEnvironment(
                firebird::killableEnvironment(m_ws.path(QStringLiteral("firebird-lock-server-%1").arg(run))));
            program.start(QStringLiteral(TERVALA_BINARY), {"--home", m_ws.path(), "backup"});
            QVERIFY(program.waitForStarted(30000));
            // Kills fall in the second half of a clean backup. For example, cleanMs = 800 gives a
            // kill between 400 and 800 ms.
            if (!program.waitForFinished(int(cleanMs / 2 + random.bounded(quint32(cleanMs / 2 + 1))))) {
                program.kill();
                QVERIFY(program.waitForFinished(30000));
                ++killed;
            }
        }
        // Both counts are logged, since the server may or may not have produced a file for each
        // killed run.
        qInfo("%d of 6 killed, %lld files on the server", killed, namesIn(folder).size());
        for (const QString &name : namesIn(folder)) {
            const QString path = QDir(folder).filePath(name);
            // Each file on the server must eventually verify. The check retries for up to 60 s
            // because the server may still be writing a file after its client was killed.
            QTRY_VERIFY2_WITH_TIMEOUT(runTervala({"--home", m_ws.path(), "backup", "--verify", path}).status == 0,
                                      qPrintable(name), 60000);
        }
        QDir(folder).removeRecursively();
    }

    // The window: one automatic backup at the first start of the day, the menu's
    // backup, a restore that switches TV.ini to the new file (keeping the old one),
    // and the question when an automatic backup fails.
    void window()
    {
        const QString kopie = m_ws.path(QStringLiteral("Kopie"));
        // The ini is saved so the restore can be shown to change only Path_ksu.
        const QByteArray ini = readIni(m_ws);
        // Two starts in one process: the first makes the day's backup, and the second must not
        // make another.
        for (int start = 0; start < 2; ++start) {
            store::DataModule dm;
            RecordingMessages messages;
            MainWindow window(dm, &messages);
            QVERIFY(startWindow(window));
            // The second start of the day makes no backup.
            const QStringList daily = QDir(kopie).entryList({QStringLiteral("*_auto-start-dnia.fbk")}, QDir::Files);
            QCOMPARE(daily.size(), 1);
            // A successful automatic backup shows no message.
            QVERIFY2(messages.texts().filter(QStringLiteral("Kopia")).isEmpty(),
                     qPrintable(messages.texts().join(u'\n')));
            if (start == 0)
                continue;

            messages.clear();
            // Triggering the menu action by its object name runs the by-hand backup.
            window.findChild<QAction *>(QStringLiteral("KopiaZapasowa"))->trigger();
            QVERIFY2(messages.entries().size() == 1, qPrintable(messages.texts().join(u'\n')));
            QVERIFY2(messages.entries().first().text.startsWith(
                         QStringLiteral("Kopia zapasowa bazy danych zapisana w pliku ") + kopie + u'/'),
                     qPrintable(messages.entries().first().text));
            // Only the by-hand name ends in digits before .fbk, because automatic names end in an
            // "_auto-" tag.
            const QStringList byHand = QDir(kopie)
                                           .entryList({QStringLiteral("ksu_*")}, QDir::Files)
                                           .filter(QRegularExpression(QStringLiteral(R"(\d\d\.fbk$)")));
            QCOMPARE(byHand.size(), 1);
            const QStringList backedUp = dump::dumpDatabaseFile(ksu());

            messages.clear();
            // The scripted Yes answers the restore's confirmation question.
            messages.scriptAnswers({true});
            const QString restored = m_ws.path(QStringLiteral("z-okna.fdb"));
            backupactions::restoreInto(&window, dm.KSU, messages, QDir(kopie).filePath(byHand.first()), restored);
            // Two messages are expected: the question, listing the backup's periods, and then a
            // note that TV.ini now points to the restored file, with \r as the line break.
            QCOMPARE(messages.entries().size(), 2);
            QCOMPARE(messages.entries()[0].kind, RecordingMessages::Kind::Question);
            QVERIFY2(messages.entries()[0].text.contains(QStringLiteral("Okresy: 2013-01-01 – 2013-06-30")),
                     qPrintable(messages.entries()[0].text));
            QCOMPARE(messages.entries()[1].text, QStringLiteral("Zapisano w TV.ini: Path_ksu=%1.\rUruchom program "
                                                                "ponownie, aby pracować na odtworzonej bazie.")
                                                     .arg(restored));
            // The old database file is kept beside the restored one.
            QVERIFY(QFileInfo::exists(ksu()));
            QCOMPARE(dump::dumpDatabaseFile(restored), backedUp);
            const QByteArray switched = readIni(m_ws);
            // TV.ini must equal the saved text, with only the Path_ksu value swapped for the
            // restored path.
            QCOMPARE(QString::fromUtf8(switched),
                     QString::fromUtf8(ini).replace(QStringLiteral("Path_ksu=") + ksu(),
                                                    QStringLiteral("Path_ksu=") + restored));

            // An automatic backup that fails: the window asks; No keeps the period.
            m_ws.writeEmbeddedIni();
            QDir(kopie).removeRecursively();
            QFile blocker(kopie);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            messages.clear();
            // The first answer, Yes, goes to the first question. The second, No, goes to the
            // backup-failure question checked at entries()[1].
            messages.scriptAnswers({true, false});
            const char *const combos[] = {"cb_odmc", "cb_odrok", "cb_domc", "cb_dorok"};
            const QStringList period{"01", "2013", "06", "2013"};
            // The period is typed into the four combos that deletePeriod reads.
            for (int i = 0; i < 4; ++i)
                window.findChild<QComboBox *>(QLatin1String(combos[i]))->setEditText(period.at(i));
            window.deletePeriod();
            QCOMPARE(messages.entries().size(), 2);
            QVERIFY2(messages.entries()[1].text.startsWith(QStringLiteral(
                         "Nie udało się wykonać automatycznej kopii zapasowej bazy danych (przed usunięciem okresu)")),
                     qPrintable(messages.entries()[1].text));
            QVERIFY(messages.entries()[1].text.endsWith(QStringLiteral("Czy kontynuować bez kopii zapasowej?")));
            // Answering No must leave the connection open.
            QCOMPARE(dm.KSU.isOpen(), true);
            // Only the second start reaches this point, so this clears the blocker for later
            // tests.
            QVERIFY(QFile::remove(kopie));
        }
        // The periods are all there: nothing was deleted without the backup.
        QCOMPARE(dump::dumpDatabaseFile(ksu()).filter(QStringLiteral("OKRES: ")),
                 m_stockedDump.filter(QStringLiteral("OKRES: ")));
    }

    // A disk that fills up during a backup: the backup fails, says so in Polish,
    // leaves no file in the folder, and the operation waiting for it does not run.
    void fullDisk()
    {
        const QString kopie = m_ws.path(QStringLiteral("Kopie"));
        // A disk with room for half of the backup.
        const QString measured = m_ws.path(QStringLiteral("rozmiar.fbk"));
        // A full backup is written once to learn its size.
        QVERIFY(runTervala({"--home", m_ws.path(), "backup", measured}).status == 0);
        // size / 2048 is half the backup in KiB. For example, 1,000,000 bytes gives 488.
        const int kilobytes = int(QFileInfo(measured).size() / 2048);
        QVERIFY(kilobytes >= 8);
        // A file system of that size is mounted at Kopie. If that fails, the test is skipped.
        SmallDisk disk(kopie, kilobytes);
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root");
        const QStringList before = dump::dumpDatabaseFile(ksu());
        const CliResult byHand = runTervala({"--home", m_ws.path(), "backup"});
        QCOMPARE(byHand.status, 1);
        // The failure message must say in Polish that space is lacking.
        QVERIFY2(byHand.out.contains(QStringLiteral("brakuje miejsca")), qPrintable(byHand.out));
        // A failed backup must leave no partial file on the small disk.
        QCOMPARE(namesIn(kopie), QStringList());

        // The deletion's automatic backup hits the same full disk. It must refuse, offer
        // --bez-kopii and leave the database unchanged.
        const CliResult deletion =
            runTervala({"--home", m_ws.path(), "delete-period", "01", "2013", "06", "2013", "--yes"});
        QCOMPARE(deletion.status, 1);
        QVERIFY2(deletion.out.contains(QStringLiteral("brakuje miejsca")), qPrintable(deletion.out));
        QVERIFY2(deletion.out.contains(QStringLiteral("--bez-kopii")), qPrintable(deletion.out));
        QCOMPARE(namesIn(kopie), QStringList());
        QCOMPARE(dump::dumpDatabaseFile(ksu()), before);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the class with Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

// Backups and restores of the reporting database through Firebird's services
// manager: on the embedded engine and on the real server on 127.0.0.1, every
// table's rows (the contracts lists' BLOBs included) come back equal; a backup
// never looks complete unless it is, a restore never replaces a file.
#include "common/apppaths.h"
#include "common/fileerror.h"
#include "db/connection.h"
#include "store/backups.h"
#include "support/cli.h"
#include "support/databasedump.h"
#include "support/workspace.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

bool replaceFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The folder's names, hidden ones included.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    Workspace m_ws;
    QStringList m_stockedDump;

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
        const CliResult r = runTervala({"--home", m_ws.path(), "import", "01", "2013", "06", "2013"});
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        QVERIFY(QFile::copy(ksu(), stocked()));
        m_stockedDump = dump::dumpDatabaseFile(stocked());
        QVERIFY(m_stockedDump.join(u'\n').contains(QStringLiteral("LISTY_UMOW: ")));
        QDir(m_ws.path(QStringLiteral("Kopie"))).removeRecursively();
    }

    void init() { QVERIFY(replaceFile(stocked(), ksu())); }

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
        settings.localFolder = m_ws.path(QStringLiteral("Kopie"));
        settings.serverFolder = m_ws.path(QStringLiteral("serwer-kopie"));
        QVERIFY(QDir().mkpath(settings.serverFolder));
        QStringList lines;
        const store::BackupOutcome outcome = store::backupReportingDatabase(
            c, settings, store::BackupReason::ByHand, QString(), [&](const QString &line) { lines << line; });
        c.close();
        QCOMPARE(outcome.onServer, !host.isEmpty());
        const QString folder = host.isEmpty() ? settings.localFolder : settings.serverFolder;
        QCOMPARE(QFileInfo(outcome.file).path(), folder);
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^ksu_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.fbk$)"))
                     .match(QFileInfo(outcome.file).fileName())
                     .hasMatch(),
                 qPrintable(outcome.file));
        QCOMPARE(namesIn(folder), QStringList{QFileInfo(outcome.file).fileName()}); // no temporary left
        QCOMPARE(QFileInfo(outcome.file).size(), outcome.bytes);
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("writing data for table LISTY_UMOW")));

        const QString restoredPath = m_ws.path(QStringLiteral("odtworzona-%1.fdb").arg(QTest::currentDataTag()));
        const store::RestoreOutcome restored = store::restoreReportingDatabase(outcome.file, restoredPath);
        QCOMPARE(restored.periods, QStringList{QStringLiteral("2013-01-01 – 2013-06-30")});
        QVERIFY(!restored.olderSchema);
        QCOMPARE(restored.backupMoment, store::backupMomentFromName(QFileInfo(outcome.file).fileName()));
        QCOMPARE(namesIn(m_ws.path()).filter(QStringLiteral(".tervala-")), QStringList());
        const QStringList restoredDump = dump::dumpDatabaseFile(restoredPath);
        QVERIFY2(restoredDump == m_stockedDump, qPrintable(dump::firstDifference(m_stockedDump, restoredDump)));
        // What the engine reported restoring is what the new database holds.
        QVERIFY(restored.reportedRows.size() >= 7);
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
        const QString backup = store::backupReportingDatabase(c, settings, store::BackupReason::ByHand).file;
        const QByteArray before = QFileInfo(backup).lastModified().toString().toUtf8();
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 store::backupReportingDatabase(c, settings, store::BackupReason::ByHand, backup));
        c.close();
        QCOMPARE(QFileInfo(backup).lastModified().toString().toUtf8(), before);

        const QString occupied = m_ws.path(QStringLiteral("zajety.fdb"));
        QVERIFY(QFile::copy(stocked(), occupied));
        const QStringList occupiedDump = dump::dumpDatabaseFile(occupied);
        try {
            store::restoreReportingDatabase(backup, occupied);
            QFAIL("the restore replaced an existing file");
        } catch (const FileError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("już istnieje")), qPrintable(e.message()));
        }
        QCOMPARE(dump::dumpDatabaseFile(occupied), occupiedDump);
        QDir(settings.localFolder).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"

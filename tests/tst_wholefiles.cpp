// Files are whole or not written. On a real small disk that fills up, and on one
// that is read-only, every writer keeps the old file exactly as it was, leaves no
// temporary file behind and says why in Polish; an import whose reports cannot be
// saved keeps its data and says that; staged reports wait beside their final place,
// so another file system there is no obstacle, and a killed import's leftovers go
// at the next import.
#include "common/csv.h"
#include "common/fileerror.h"
#include "common/outputfiles.h"
#include "db/connection.h"
#include "db/sqlscript.h"
#include "support/cli.h"
#include "support/smalldisk.h"
#include "support/workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// One period whose "Kontrola danych" finds no error, with every kind of figure.
const char *CleanPeriod = R"(
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (1, '2013-01-01', '2013-06-30', '2013-07-02', 1);
insert into DANE_INST (ID_OK, NAZWA, NIP, ADRES, KOD_POCZTA, MIASTO, FORMA)
  values (1, 'Fundusz Łódzki', '7251801126', 'Piotrkowska 1', '90-001 Łódź', 'Łódź', 'Fundacja');
insert into ZASADY (ID_ZAS, ID_OK, FUN_NIE_ZYS, MIN_OPR, PO_ANALIZ, MAX_POZ, TRUD_SYT, POT_EKO, KWAL_PRAC, INNE,
                    WYM_TECH, WYM_EKO, WYM_USL, ET_ZAW, OKRES_SPL)
  values (1, 1, 'Tak', 3, 'Tak', 120000, 'Tak', 'Tak', 'Tak', '', 'Tak', 'Tak', 'Tak', 'Tak', 60);
insert into POZYCZKI (ID_OK, MIKRO_LS, MIKRO_WS, OBROT_LS, OBROT_WS, US_LS, US_WS, JVL_10, JVW_10, S_PRZP_LS,
                      S_PRZP_WS, PL_KOB_LS, PL_KOB_WS, RK_POC_LS, RK_POC_WS, MZ_WIEJ_LS, MZ_WIEJ_WS, WPROWADZIL)
  values (1, 2, 15000, 2, 15000, 2, 15000, 2, 15000, 2, 15000, 2, 15000, 2, 15000, 2, 15000, 1);
insert into AKT_STR (ID_OK, PA_L, PA_W, ST_L, ST_W, PO_31_180_L, PO_31_180_W, PO_180_L, PO_180_W, PS_L, PS_W,
                     WSDO_L, WSDO_W)
  values (1, 4, 40000, 4, 40000, 0, 0, 0, 0, 1, 2000, 25, 5);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Kapitał własny', 1, 0, 0);
insert into SLOWNIKI (NAZWA, KOD, GRUPA, RODZAJ) values ('Gotówka', 10, 1, 1);
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ)
  values (1, 1, 'Gotówka', 250000, 10, 1, 1);
)";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

bool isRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

class TestWholeFiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!isRoot())
            QSKIP("mounting a small file system needs root");
    }

    // Every output of the command line on a full and on a read-only disk.
    void outputsKeepTheOldFile_data()
    {
        QTest::addColumn<QStringList>("command"); // %1 stands for the small disk's folder
        QTest::addColumn<QString>("target");      // the file on the small disk
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<bool>("readOnly");
        const QByteArray oldXml = "<?xml version=\"1.0\"?>\n<sprawozdanie>stary plik</sprawozdanie>\n";
        const QByteArray oldPdf = "%PDF-1.4\nstary plik\n%%EOF\n";
        const QByteArray oldPng = "\x89PNG\r\n\x1A\nstary plik";
        for (const bool readOnly : {false, true}) {
            const char *disk = readOnly ? "read-only" : "full";
            QTest::addRow("xml, %s", disk)
                << QStringList{"xml", "01", "2013", "06", "2013"} << QStringLiteral("plik.xml") << oldXml << readOnly;
            QTest::addRow("summary, %s", disk) << QStringList{"summary", "01", "2013", "06", "2013", "%1/wydruk.pdf"}
                                               << QStringLiteral("wydruk.pdf") << oldPdf << readOnly;
            QTest::addRow("chart png, %s", disk)
                << QStringList{"chart", "PA_L", "%1/wykres.png"} << QStringLiteral("wykres.png") << oldPng << readOnly;
            QTest::addRow("chart pdf, %s", disk)
                << QStringList{"chart", "PA_L", "%1/wykres.pdf"} << QStringLiteral("wykres.pdf") << oldPdf << readOnly;
        }
    }
    void outputsKeepTheOldFile()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, target);
        QFETCH(QByteArray, old);
        QFETCH(bool, readOnly);
        Workspace ws;
        runSql(ws.createReportingDatabase(), QString::fromUtf8(CleanPeriod));
        ws.createLokraDatabase();
        ws.writeEmbeddedIni();
        // The program's own Eksport folder is the small disk: the XML file goes there.
        const QString folder = ws.path(QStringLiteral("Eksport"));
        const SmallDisk disk(folder, 200);
        QVERIFY(disk.mounted());
        writeAll(QDir(folder).filePath(target), old);
        if (readOnly)
            disk.makeReadOnly();
        else
            disk.fill();

        QStringList arguments{QStringLiteral("--home"), ws.path()};
        for (const QString &a : std::as_const(command))
            arguments << QString(a).replace(QStringLiteral("%1"), folder);
        const CliResult r = runTervala(arguments);
        const QString said = r.out + r.err;
        QCOMPARE(r.status, 1);
        QVERIFY2(said.contains(readOnly ? QStringLiteral("dysk jest tylko do odczytu")
                                        : QStringLiteral("na dysku brakuje miejsca")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("pomyślnie")) && !said.contains(QStringLiteral("zapisany w")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("libpng")), qPrintable(said));
        QCOMPARE(readAll(QDir(folder).filePath(target)), old);
        QCOMPARE(disk.names(), QStringList{target});
    }

    // The writers the window uses besides those: the CSV lists.
    void csvListOnAFullDisk()
    {
        QTemporaryDir dir;
        const SmallDisk disk(dir.path(), 100);
        QVERIFY(disk.mounted());
        const QString path = dir.filePath(QStringLiteral("lista.csv"));
        writeAll(path, "stara lista\r\n");
        disk.fill();
        QList<QStringList> rows{{QStringLiteral("umowa"), QStringLiteral("klient")}};
        for (int i = 0; i < 5000; ++i)
            rows << QStringList{QString::number(i), QStringLiteral("Klient numer %1").arg(i)};
        try {
            csv::writeFile(path, rows);
            QFAIL("written on a full disk");
        } catch (const FileError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Nie można zapisać pliku CSV")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("na dysku brakuje miejsca")), qPrintable(e.message()));
        }
        QCOMPARE(readAll(path), QByteArray("stara lista\r\n"));
        QCOMPARE(disk.names(), QStringList{QStringLiteral("lista.csv")});
    }

    // The import with Eksport on a disk of its own: with room there the reports go in
    // place (a rename beside them, never across file systems); without room the data
    // are imported all the same and the message says what was not saved and why.
    void importWithEksportOnASmallDisk_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("room") << false;
        QTest::newRow("full") << true;
    }
    void importWithEksportOnASmallDisk()
    {
        QFETCH(bool, full);
        Workspace ws;
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        ws.writeEmbeddedIni();
        const QString folder = ws.path(QStringLiteral("Eksport"));
        const SmallDisk disk(folder, full ? 200 : 4096);
        QVERIFY(disk.mounted());
        const QString report = QDir(folder).filePath(QStringLiteral("IMP_2013-01-01_2013-06-30.pdf"));
        const QByteArray old = "%PDF-1.4\nstary raport\n%%EOF\n";
        writeAll(report, old);
        const QFileDevice::Permissions newFileRights = QFile::permissions(report);
        // What a killed import left: gone at the next one.
        writeAll(QDir(folder).filePath(QStringLiteral(".tervala-IMP_2013-01-01_2013-06-30.pdf.a1B2c3")), "%PDF-1.4\n");
        if (full)
            disk.fill();

        const CliResult r = runTervala({"--home", ws.path(), "import", "01", "2013", "06", "2013"});
        const QString said = r.out + r.err;
        const CliResult opened = runTervala({"--home", ws.path(), "open", "01", "2013", "06", "2013"});
        QVERIFY2(opened.status == 0, qPrintable(opened.out + opened.err)); // the data are there either way
        if (full) {
            QCOMPARE(r.status, 3);
            QVERIFY2(said.contains(QStringLiteral("Dane zostały zaimportowane, ale nie zapisano raportu")),
                     qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("na dysku brakuje miejsca")), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral(".tervala-")), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("Plik z importem zapisany")), qPrintable(said));
            QCOMPARE(readAll(report), old);
        } else {
            QVERIFY2(r.status == 0, qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("Plik z importem zapisany w ")), qPrintable(said));
            QVERIFY(readAll(report).startsWith("%PDF-"));
            QVERIFY(readAll(report) != old);
            // Readable as any new file is, not only by its owner as a temporary file would be.
            QCOMPARE(QFile::permissions(report), newFileRights);
        }
        const QStringList left = disk.names().filter(QStringLiteral(".tervala-"));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(TestWholeFiles)
#include "tst_wholefiles.moc"

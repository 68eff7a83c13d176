/*
 * Runs the tervala command-line program as a child process through runTervala and checks its exit
 * status and output. Each slot builds its own temporary Workspace as the home folder, so the slots
 * share no state. Exit status 0 means success, 1 means a failure the program reported on its
 * output, and 2 means a usage error, written to the error stream with the "Użycie: tervala" usage
 * text. The data-driven slots take their rows from the matching _data function through QFETCH.
 */
#include "support/cli.h"
#include "support/workspace.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void createDatabaseThenCheckLokra()
    {
        Workspace ws;
        const QString ksu = ws.path(QStringLiteral("ksu.fdb"));
        // The command must succeed and name the database file it created on its output.
        CliResult r = runTervala({"--home", ws.path(), "create-database", ksu});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(ksu));

        // Creating the same file a second time must be refused with status 1 and the "już
        // istnieje" message, not overwrite the first database.
        r = runTervala({"--home", ws.path(), "create-database", ksu});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("już istnieje")), qPrintable(r.out));

        // A Lokra database without the columns the import reads: said, and exit 1.
        ws.createLokraDatabase(QStringLiteral("15.0"));
        // check-lokra reads TV.ini from the home folder, and without it the command stops with the
        // settings message tested in commandsWithoutSettings.
        ws.writeEmbeddedIni();
        r = runTervala({"--home", ws.path(), "check-lokra"});
        QCOMPARE(r.status, 1);
        // Compared exactly, so the order matters: the version warning comes before the two
        // connection lines, and the missing columns are named as TABLE.COLUMN. %1 is the Tervala
        // database just created and %2 the workspace's lokra.fdb.
        QCOMPARE(r.out,
                 QStringLiteral("Opis Struktur danych..\n"
                                "Ostrzeżenie: Brak wymaganej wersji orpogramowania lokra, aby móc korzystać w pełni "
                                "z Tervala należy zainstalować aktualizację przynajmniej do wersji 4.16P\n"
                                "Baza danych programu Tervala: połączono (%1)\n"
                                "Baza danych programu Lokra: połączono (%2)\n"
                                "Wersja programu Lokra: 15.0 – za stara (wymagana co najmniej 4.16P)\n"
                                "Błąd!: W bazie danych programu Lokra brak kolumn, których potrzebuje import: "
                                "WNIOSKI.OBSZAR, UMOWY.RU.\nUruchom „Instalacja wersji” (tervala upgrade-schema) "
                                "jako właściciel bazy programu Lokra albo SYSDBA.\n")
                     .arg(ksu, ws.path(QStringLiteral("lokra.fdb"))));

        // The demo fund's Lokra has them all.
        QFile::remove(ws.path(QStringLiteral("lokra.fdb")));
        // The file is rebuilt under the same name, so the TV.ini written above still points at it
        // and need not be written again.
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        r = runTervala({"--home", ws.path(), "check-lokra"});
        // Only the status and the absence of any "Błąd" line are checked here, not the full text.
        QVERIFY2(r.status == 0, qPrintable(r.out));
        QVERIFY2(!r.out.contains(QStringLiteral("Błąd")), qPrintable(r.out));
    }

    // Every command that reads TV.ini says where it looked when there is none,
    // instead of trying the built-in defaults.
    void commandsWithoutSettings_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("history") << QStringList{"history"};
        QTest::newRow("contracts") << QStringList{"contracts", "01", "2013", "06", "2013", "PA_L"};
        QTest::newRow("chart") << QStringList{"chart", "PA_L", "wykres.png"};
        QTest::newRow("open") << QStringList{"open", "01", "2013", "06", "2013"};
    }
    void commandsWithoutSettings()
    {
        QFETCH(QStringList, command);
        Workspace ws;
        // The program is started from the empty workspace itself, so looking for TV.ini in the
        // current folder finds nothing either.
        const CliResult r = runTervala(QStringList{QStringLiteral("--home"), ws.path()} + command, 120000, ws.path());
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains(QStringLiteral("Nie znaleziono pliku ustawień TV.ini (szukano w: %1)").arg(ws.path())),
                 qPrintable(r.out));
        // Proves there was no fallback: neither the localhost host nor the built-in database
        // folder may appear in the output.
        QVERIFY2(!r.out.contains(QStringLiteral("localhost")) && !r.out.contains(QStringLiteral("Tervala\\Baza")),
                 qPrintable(r.out));
    }

    void checkLokraReportsAMissingDatabase()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.writeEmbeddedIni();
        const CliResult r = runTervala({"--home", ws.path(), "check-lokra"});
        // A missing Lokra file is a reported failure, status 1, not a usage error.
        QCOMPARE(r.status, 1);
        // The database is named without the colon of an empty host, and the cause follows.
        QVERIFY2(r.out.startsWith(QStringLiteral("Błąd serwera: Błąd bazy danych programu Lokra \nBłąd serwera %1\n"
                                                 "Plik bazy danych %1 nie istnieje.\n")
                                      .arg(ws.path(QStringLiteral("lokra.fdb")))),
                 qPrintable(r.out));
        // The structure description still comes last, after the error.
        QVERIFY(r.out.endsWith(QStringLiteral("\nOpis Struktur danych.\n")));
    }

    // TV.ini's relative paths name files in the home folder, not in the folder
    // the program happens to be started from, even when that one holds a fund too.
    void relativePathsBelongToTheHomeFolder()
    {
        Workspace home;
        home.createReportingDatabase();
        home.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        // Both database paths are relative and Host is empty. The update server is a loopback
        // address, so no outside server is contacted.
        home.writeIni(
            "[Settings]\r\nHost=\r\nPath_ksu=ksu.fdb\r\nPath=./lokra.fdb\r\nUpdateServer=http://127.0.0.1:1\r\n");
        Workspace elsewhere;
        elsewhere.createReportingDatabase();
        // The start folder holds the too-old 15.0 Lokra, so status 0 and the 4.17P line show that
        // the home folder's files were the ones opened.
        elsewhere.createLokraDatabase(QStringLiteral("15.0"));
        const CliResult r = runTervala({"--home", home.path(), "check-lokra"}, 120000, elsewhere.path());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Opis Struktur danych..\n" // 4.17P: no version warning
                                       "Baza danych programu Tervala: połączono (%1)\n"
                                       "Baza danych programu Lokra: połączono (%2)\n"
                                       "Wersja programu Lokra: 4.17P – wystarczająca (wymagana co najmniej 4.16P)\n")
                            .arg(home.path(QStringLiteral("ksu.fdb")), home.path(QStringLiteral("lokra.fdb"))));
    }

    // --help lists every command, each followed by its one-line description.
    void helpAndVersion()
    {
        CliResult r = runTervala({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        const QStringList lines = r.out.split(u'\n');
        const QStringList commands{
            "create-database", "check-lokra",     "open",          "import",        "xml", "summary",
            "delete-period",   "load-dictionary", "check-updates", "upgrade-schema"};
        for (const QString &command : commands) {
            // Anchored pattern: the whole line is two spaces, the command name, and optionally a
            // space followed by its arguments.
            const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^  %1( .*)?$").arg(command)));
            // at + 1 < size makes sure a description line follows the command's line.
            QVERIFY2(at >= 0 && at + 1 < lines.size(), qPrintable(command));
            // The description line is indented six spaces and holds more than 10 characters once
            // trimmed.
            QVERIFY2(lines[at + 1].startsWith(QStringLiteral("      ")) && lines[at + 1].trimmed().size() > 10,
                     qPrintable(command));
        }
        // The short form -h prints usage to standard output with status 0, unlike a usage error.
        r = runTervala({"-h"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("Użycie: tervala")));
        r = runTervala({"--version"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("tervala Prog 1.16.5\n"));
    }

    // A loaded dictionary is summed up by its three levels.
    void loadDictionaryCounts()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.writeEmbeddedIni();
        QFile file(ws.path(QStringLiteral("slownik.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Seven records of four CRLF-terminated lines each: two "Grupa", three "Skladnik" and two
        // "Pozycja", which match the counts expected in the summary.
        file.write("Grupa A\r\n1\r\n0\r\n0\r\nGrupa B\r\n2\r\n0\r\n0\r\n"
                   "Skladnik X\r\n10\r\n1\r\n2\r\nSkladnik Y\r\n11\r\n2\r\n1\r\nSkladnik Z\r\n12\r\n2\r\n3\r\n"
                   "Pozycja 1\r\n100\r\n10\r\n0\r\nPozycja 2\r\n101\r\n10\r\n0\r\n");
        file.close();
        const CliResult r = runTervala({"--home", ws.path(), "load-dictionary", file.fileName()});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.endsWith(QStringLiteral("\nWczytano grup: 2, składników: 3, pozycji list: 2.\n")),
                 qPrintable(r.out));
    }

    void usageErrors_data()
    {
        // reason is text that must appear in the first line of the error output.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "frobnicate";
        QTest::newRow("missing path") << QStringList{"create-database"} << "create-database";
        // An empty path and a whitespace-only path are both treated like a missing one.
        QTest::newRow("empty path") << QStringList{"create-database", ""} << "create-database";
        QTest::newRow("blank path") << QStringList{"create-database", "  "} << "create-database";
        QTest::newRow("home without folder") << QStringList{"--home"} << "--home";
        QTest::newRow("home that is not there")
            << QStringList{"--home", "/nie/ma/takiego", "check-lokra"} << "/nie/ma/takiego";
        // The --home=folder form, given alone with no command, is still checked for an existing
        // folder.
        QTest::newRow("window with a home that is not there") << QStringList{"--home=/nie/ma"} << "/nie/ma";
        // check-lokra takes no arguments, so an extra one is a usage error.
        QTest::newRow("extra argument") << QStringList{"check-lokra", "x"} << "check-lokra";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        const CliResult r = runTervala(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains(QStringLiteral("Użycie: tervala")));
        // section(u'\n', 0, 0) keeps only the first line, so the reason must be named before the
        // usage text.
        QVERIFY2(r.err.section(u'\n', 0, 0).contains(reason), qPrintable(r.err));
    }
};

// No widgets are built here, only child processes are run, so a GUI-less application object is
// enough.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

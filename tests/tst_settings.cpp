/*
 * Checks how IniFile reads and rewrites TV.ini-style bytes, and how store turns a parsed file into
 * connection settings and credentials. IniFile::parse takes raw bytes, value looks a key up by
 * section and name, and withValue returns rewritten bytes that the tests parse again.
 * store::reportingDatabaseSettings and lokraDatabaseSettings both read the same parsed file, and
 * connectDatabase applies the chosen user to a db::Connection. Each slot builds its own input, so
 * the slots share no state and can run in any order.
 */
#include "common/inifile.h"
#include "db/textcodec.h"
#include "store/datamodule.h"
#include "support/workspace.h"

#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void windowsIniSemantics()
    {
        // The input mixes CRLF and LF endings, padded and upper-case section and key names, a
        // quoted value, a semicolon inside a value and a repeated key, so that each comparison
        // below checks one rule.
        const IniFile ini = IniFile::parse("; comment line\r\n"
                                           "[other]\r\nHost=wrong\r\n"
                                           "  [ SETTINGS ]  \r\n"
                                           "HOST = serwer  \r\n"
                                           "Path_KSU=c:\\Tervala\\BazaDanych\\baza.fdb\r\n"
                                           "path=\"c:\\fundacja\\bazy danych\\f.fdb\"\n"
                                           "password=ab;cd\n"
                                           "user=\n"
                                           "host=second occurrence\n");
        // Section and key match without regard to case or surrounding spaces, trailing spaces on
        // the value are dropped, and of the two host keys in the section the first one wins.
        QCOMPARE(ini.value("settings", "host", "x"), QStringLiteral("serwer"));
        QCOMPARE(ini.value("Settings", "Path_ksu", "x"), QStringLiteral("c:\\Tervala\\BazaDanych\\baza.fdb"));
        // The surrounding double quotes are stripped, while the space inside the path stays.
        QCOMPARE(ini.value("Settings", "Path", "x"), QStringLiteral("c:\\fundacja\\bazy danych\\f.fdb"));
        // A semicolon after a value has started belongs to the value and does not begin a comment.
        QCOMPARE(ini.value("Settings", "password", "x"), QStringLiteral("ab;cd"));
        // A key that is present with nothing after the equals sign gives an empty string, not the
        // default.
        QCOMPARE(ini.value("Settings", "user", "x"), QString());
        // With no default passed, only an absent key gives an empty optional.
        QVERIFY(!ini.value("Settings", "missing").has_value());
        // The same key in another section is kept apart, so the earlier [other] section does not
        // leak into Settings.
        QCOMPARE(ini.value("other", "host", "x"), QStringLiteral("wrong"));
    }

    // One key's value changed, every other line as it was.
    void valueReplaced_data()
    {
        // Each row holds the exact bytes before and after setting Settings/Path_ksu, so any change
        // to another line, its line ending or the order of lines fails the comparison.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The key keeps its place but is written in the casing passed to withValue, with no spaces
        // around the equals sign, and the same key under [other] is left alone.
        QTest::newRow("key in the section, CRLF")
            << QByteArray("; uwaga\r\n[other]\r\nPath_ksu=x\r\n[ settings ]\r\nHost=\r\nPATH_KSU = c:\\a.fdb\r\n"
                          "Path=l.fdb\r\n")
            << QByteArray("; uwaga\r\n[other]\r\nPath_ksu=x\r\n[ settings ]\r\nHost=\r\nPath_ksu=d:\\nowa.fdb\r\n"
                          "Path=l.fdb\r\n");
        // When the section lacks the key, the new line goes straight after the section header and
        // uses the file's LF ending.
        QTest::newRow("key missing, LF") << QByteArray("[Settings]\nHost=\n")
                                         << QByteArray("[Settings]\nPath_ksu=d:\\nowa.fdb\nHost=\n");
        // When the section is missing, the header and key are appended at the end, with CRLF like
        // the rest of the file.
        QTest::newRow("section missing") << QByteArray("[Inne]\r\nA=1\r\n")
                                         << QByteArray("[Inne]\r\nA=1\r\n[Settings]\r\nPath_ksu=d:\\nowa.fdb\r\n");
        // Non-UTF-8 bytes on another line must come through byte for byte.
        QTest::newRow("Windows-1250 kept")
            << QByteArray("[Settings]\r\nPath=") + db::toWin1250(QStringLiteral("Łódź")) + "\r\nPath_ksu=a\r\n"
            << QByteArray("[Settings]\r\nPath=") + db::toWin1250(QStringLiteral("Łódź"))
                   + "\r\nPath_ksu=d:\\nowa.fdb\r\n";
    }
    void valueReplaced()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray changed = IniFile::withValue(before, "Settings", "Path_ksu", "d:\\nowa.fdb");
        QCOMPARE(changed, after);
        QCOMPARE(IniFile::parse(changed).value("Settings", "Path_ksu", ""), QStringLiteral("d:\\nowa.fdb"));
    }

    void windows1250File()
    {
        // The bytes carry no encoding marker, yet reading must give the Polish letters back.
        const IniFile ini = IniFile::parse("[Settings]\nPath=" + db::toWin1250(QStringLiteral("d:\\bazy\\Łódź.fdb")));
        QCOMPARE(ini.value("Settings", "Path", ""), QStringLiteral("d:\\bazy\\Łódź.fdb"));
    }

    void connectionSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("reporting"); // host, path, user, password
        QTest::addColumn<QStringList>("lokra");
        const QString ksuDefault = QStringLiteral("c:\\Tervala\\BazaDanych\\baza.fdb");
        const QString lokraDefault = QStringLiteral("c:\\fundacja\\bazadanych\\fundacja.fdb");
        // With no file the reporting host defaults to localhost, the other host stays empty, and
        // each path has its own default.
        QTest::newRow("no file") << QByteArray() << QStringList{"localhost", ksuDefault, "", ""}
                                 << QStringList{"", lokraDefault, "", ""};
        // Only the reporting side turns a missing Host key into localhost.
        QTest::newRow("no Host key") << QByteArray("[Settings]\nPath_ksu=/a.fdb\nPath=/b.fdb\n")
                                     << QStringList{"localhost", "/a.fdb", "", ""} << QStringList{"", "/b.fdb", "", ""};
        // An empty Host value is taken as given, unlike a missing key.
        QTest::newRow("empty Host") << QByteArray("[Settings]\nHost=\n") << QStringList{"", ksuDefault, "", ""}
                                    << QStringList{"", lokraDefault, "", ""};
        // Host, user and password are shared by both settings; only the path differs between them.
        QTest::newRow("credentials") << QByteArray("[Settings]\nHost=srv\nuser=\npassword=tajne\n")
                                     << QStringList{"srv", ksuDefault, "", "tajne"}
                                     << QStringList{"srv", lokraDefault, "", "tajne"};
    }
    void connectionSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, reporting);
        QFETCH(QStringList, lokra);
        const IniFile file = IniFile::parse(ini);
        const auto r = store::reportingDatabaseSettings(file);
        const auto l = store::lokraDatabaseSettings(file);
        QCOMPARE((QStringList{r.host, r.path, r.user, r.password}), reporting);
        QCOMPARE((QStringList{l.host, l.path, l.user, l.password}), lokra);
    }

    void missingFileReadsEmpty()
    {
        Workspace ws;
        // The file is never written, so a missing file reads as an empty IniFile instead of
        // failing.
        const IniFile ini = IniFile::read(ws.path(QStringLiteral("TV.ini")));
        QVERIFY(!ini.value("Settings", "Host").has_value());
    }

    // Which credentials the connection ends up with: an empty user means SYSDBA, an
    // empty password the default, both empty leave the connection's own values.
    void credentialsChosen_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expectedUser");
        QTest::newRow("empty user, password set") << ""
                                                  << "tajne"
                                                  << "SYSDBA";
        QTest::newRow("both empty keep the connection's") << ""
                                                          << ""
                                                          << "KEPT";
        QTest::newRow("user set") << "anna"
                                  << ""
                                  << "anna";
    }
    void credentialsChosen()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, expectedUser);
        Workspace ws;
        db::Connection c;
        // Credentials set in advance show whether connectDatabase left them in place.
        c.setCredentials(QStringLiteral("KEPT"), QStringLiteral("KEPT"));
        // A missing file fails both attempts; the retry then sets the defaults, so
        // look at the user before the retry through a database that exists.
        ws.createLokraDatabase();
        const store::DatabaseSettings s{QString(), ws.path(QStringLiteral("lokra.fdb")), user, password};
        // Because the database exists, the first attempt succeeds, so the user seen here is the
        // one chosen before any retry.
        QCOMPARE(store::connectDatabase(c, s), store::ConnectResult::Connected);
        QCOMPARE(c.user(), expectedUser);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

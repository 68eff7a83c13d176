/*
 * Tests for choosing the home folder of an installed or portable copy, the command line without
 * TV.ini, the IniFile format round trip, and SetupDialog, which writes TV.ini. Dialog tests find
 * child widgets by object name, click them, and read results back through RecordingMessages with
 * scripted answers, or through IniFile::read. Where the check after OK finishes later, a
 * QSignalSpy on checkFinished waits for it. Several tests then run the built program on the
 * written settings, through runTervala or QProcess.
 */
#include "common/apppaths.h"
#include "common/inifile.h"
#include "common/messages.h"
#include "shell/setupdialog.h"
#include "support/cli.h"
#include "support/workspace.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Where an installed copy keeps its files, and the dialog that makes TV.ini on the
// first start of one.
class TestInstall : public QObject
{
    Q_OBJECT

    static void click(QWidget &dialog, const QString &button)
    {
        // QVERIFY2 inside a helper returns only from the helper, so the calling test goes on after
        // a missing button. The failure is still recorded under the button's name.
        auto *b = dialog.findChild<QPushButton *>(button);
        QVERIFY2(b, qPrintable(button));
        b->click();
    }

    static void clickBox(QWidget &dialog, QDialogButtonBox::StandardButton which)
    {
        // Takes the first QDialogButtonBox among the dialog's children. The button asked for must
        // exist in it, or button() gives null.
        auto *box = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(box);
        box->button(which)->click();
    }

private slots:
    void homeChoice_data()
    {
        // "file" puts a TV.ini file beside the executable, "folder" creates a directory with that
        // name, and "" leaves the folder empty.
        QTest::addColumn<QString>("besideExecutable"); // "file", "folder" (named TV.ini) or ""
        QTest::addColumn<bool>("homeOption");
        QTest::addColumn<QString>("expected"); // "executable", "option" or "data"
        QTest::newRow("portable: TV.ini beside the executable") << "file" << false << "executable";
        QTest::newRow("installed: no TV.ini beside it") << "" << false << "data";
        QTest::newRow("a folder named TV.ini is no settings file") << "folder" << false << "data";
        QTest::newRow("--home wins over TV.ini beside the executable") << "file" << true << "option";
        QTest::newRow("--home wins without one") << "" << true << "option";
    }
    void homeChoice()
    {
        QFETCH(QString, besideExecutable);
        QFETCH(bool, homeOption);
        QFETCH(QString, expected);
        Workspace ws;
        // chooseHome receives this folder, ws/bin, as the executable's folder.
        const QString executable = ws.path(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(executable));
        if (besideExecutable == u"file") {
            // writeIni writes ws/TV.ini, and the rename moves it into bin beside the executable.
            ws.writeIni("[Settings]\r\n");
            QVERIFY(QFile::rename(ws.path("TV.ini"), executable + "/TV.ini"));
        }
        if (besideExecutable == u"folder")
            QVERIFY(QDir().mkpath(executable + "/TV.ini"));
        const QString option = homeOption ? ws.path(QStringLiteral("home")) : QString();
        const QString data = ws.path(QStringLiteral("data"));
        const QString chosen = AppPaths::chooseHome(executable, option, data);
        // Maps the expected name to a path, for example "option" gives ws/home and "data" gives
        // ws/data.
        const QString want = expected == u"executable" ? executable : expected == u"option" ? option : data;
        QCOMPARE(chosen, want);
    }

    // The installed program started from a folder without TV.ini keeps its files in
    // the user's data folder, ~/.local/share/tervala, and makes it; the command line
    // names both places it looked.
    void dataFolderOfAnInstalledCopy()
    {
        const QString buildFolder = QFileInfo(QStringLiteral(TERVALA_BINARY)).absolutePath();
        // A TV.ini in the build folder would make it the home, so the test is skipped there.
        if (QFileInfo::exists(buildFolder + "/TV.ini"))
            QSKIP("the build folder holds a TV.ini: it is the home, as for a portable copy");
        Workspace ws;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the XDG data folder into the workspace, so the data folder is made at
        // ws/share/tervala and not in the user's real one.
        env.insert(QStringLiteral("XDG_DATA_HOME"), ws.path(QStringLiteral("share")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TERVALA_BINARY), {QStringLiteral("check-lokra")});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Exit code 1: there is no TV.ini in either place looked at.
        QCOMPARE(p.exitCode(), 1);
        const QString data = ws.path(QStringLiteral("share/tervala"));
        QVERIFY(QFileInfo(data).isDir());
        QVERIFY2(
            out.contains(
                QStringLiteral("Nie znaleziono pliku ustawień TV.ini (szukano w: %1, %2).").arg(buildFolder, data)),
            qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("opcją --home")), qPrintable(out));
    }

    void commandLineWithoutSettings()
    {
        Workspace ws;
        const CliResult r =
            runTervala({QStringLiteral("--home"), ws.path(), QStringLiteral("import"), QStringLiteral("01"),
                        QStringLiteral("2013"), QStringLiteral("06"), QStringLiteral("2013")});
        QCOMPARE(r.status, 1);
        // Given --home, the message names only that one folder.
        QVERIFY2(r.out.contains(QStringLiteral("Nie znaleziono pliku ustawień TV.ini (szukano w: %1).").arg(ws.path())),
                 qPrintable(r.out));
        const CliResult unknown = runTervala({QStringLiteral("--home"), ws.path(), QStringLiteral("--wersja")});
        // An unknown option ends with status 2, distinct from the 1 for missing settings.
        QCOMPARE(unknown.status, 2);
        // Creating a database needs no settings.
        const CliResult created =
            runTervala({QStringLiteral("--home"), ws.path(), QStringLiteral("create-database"), ws.path("k.fdb")});
        QCOMPARE(created.status, 0);
        QVERIFY(!QFileInfo::exists(ws.path(QStringLiteral("TV.ini"))));
    }

    // What the dialog writes is read back as written: Windows paths with
    // backslashes, blanks at the ends of a password, quotes, Polish letters.
    void settingsFileRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("windows path") << QStringLiteral("c:\\Tervala\\BazaDanych\\baza.fdb");
        QTest::newRow("blanks at both ends") << QStringLiteral("  tajne hasło ");
        QTest::newRow("wrapped in quotes") << QStringLiteral("\"cytat\"");
        QTest::newRow("semicolon and equals") << QStringLiteral("a;b=c");
        QTest::newRow("empty") << QString();
    }
    void settingsFileRoundTrip()
    {
        QFETCH(QString, value);
        // "Path" follows the value under test, which checks that a later key survives blanks,
        // quotes, ';' and '=' in the value before it.
        const QByteArray text =
            IniFile::format(QStringLiteral("Settings"), {{QStringLiteral("password"), value}, {"Path", "/x.fdb"}});
        const IniFile ini = IniFile::parse(text);
        // The "absent" default tells a missing key apart from a present empty value, as in the
        // "empty" row.
        QCOMPARE(ini.value("Settings", "password", "absent"), value);
        QCOMPARE(ini.value("Settings", "Path", "absent"), QStringLiteral("/x.fdb"));
    }

    // Creating a reporting database through the button and choosing Lokra's writes
    // a TV.ini on which the program connects both databases.
    void setupWritesSettingsTheProgramOpens()
    {
        Workspace ws;
        const QString lokra = ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        RecordingMessages messages;
        SetupDialog dialog(ws.path(QStringLiteral("TV.ini")), &messages);
        // The chooser is called with newFile true when the reporting database is created, and
        // returns a name without an extension. The created file is expected at sprawozdania.fdb.
        // Otherwise it returns the Lokra demo file.
        dialog.setFileChooser(
            [&](const QString &, bool newFile) { return newFile ? ws.path(QStringLiteral("sprawozdania")) : lokra; });
        dialog.show();
        click(dialog, QStringLiteral("bb_utworzKsu"));
        click(dialog, QStringLiteral("bb_wybierzLokra"));
        const QString created = ws.path(QStringLiteral("sprawozdania.fdb"));
        // Creating the reporting database produces exactly one message, with the created file's
        // path.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Utworzono pustą bazę danych ") + created});
        QVERIFY(QFileInfo(created).isFile());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Path_ksu"))->text(), created);
        clickBox(dialog, QDialogButtonBox::Ok);
        // OK's checks finish after the click, so the result is polled while events are processed,
        // for up to 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 30000);

        const IniFile ini = IniFile::read(ws.path(QStringLiteral("TV.ini")));
        QCOMPARE(ini.value("Settings", "Path_ksu", "absent"), created);
        QCOMPARE(ini.value("Settings", "Path", "absent"), lokra);
        QCOMPARE(ini.value("Settings", "Host", "absent"), QString());
        // The written TV.ini must be enough for the program to connect both databases: status 0
        // and no "Błąd" in the output.
        const CliResult r = runTervala({QStringLiteral("--home"), ws.path(), QStringLiteral("check-lokra")});
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("Błąd")), qPrintable(r.out));
    }

    // Nothing is written without both databases, and nothing on Cancel.
    void setupWritesNothingUnfinished_data()
    {
        QTest::addColumn<QString>("reporting");
        QTest::addColumn<QString>("lokra");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no reporting database")
            << ""
            << "lokra.fdb" << false << QStringList{"Podaj ścieżkę bazy danych sprawozdań."};
        QTest::newRow("Lokra's file missing")
            << "ksu.fdb"
            << "brak.fdb" << false << QStringList{"Nie ma pliku bazy danych programu Lokra: %1/brak.fdb"};
        QTest::newRow("cancel") << "ksu.fdb"
                                << "lokra.fdb" << true << QStringList{};
    }
    void setupWritesNothingUnfinished()
    {
        QFETCH(QString, reporting);
        QFETCH(QString, lokra);
        QFETCH(bool, cancel);
        QFETCH(QStringList, messages);
        Workspace ws;
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        RecordingMessages recorded;
        SetupDialog dialog(ws.path(QStringLiteral("TV.ini")), &recorded);
        dialog.show();
        // An empty row value leaves the reporting path blank, not ws.path("").
        dialog.findChild<QLineEdit *>(QStringLiteral("Path_ksu"))
            ->setText(reporting.isEmpty() ? "" : ws.path(reporting));
        dialog.findChild<QLineEdit *>(QStringLiteral("Path"))->setText(ws.path(lokra));
        clickBox(dialog, cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QFileInfo::exists(ws.path(QStringLiteral("TV.ini"))));
        for (QString &m : messages)
            m.replace(QStringLiteral("%1"), ws.path());
        QCOMPARE(recorded.texts(), messages);
    }

    // OK opens both databases before anything is written and says what is wrong:
    // a database that does not open, one of the other kind (the two swapped), an
    // old Lokra (written only when the user still wants it).
    void setupChecksBothDatabases_data()
    {
        QTest::addColumn<QString>("reporting");
        QTest::addColumn<QString>("lokra");
        QTest::addColumn<QList<bool>>("answers");
        // Every part must appear in the single message shown, in the order listed.
        QTest::addColumn<QStringList>("said"); // a part of each message, in order
        QTest::addColumn<bool>("written");
        QTest::newRow("swapped") << "lokra.fdb"
                                 << "ksu.fdb" << QList<bool>{}
                                 << QStringList{"jest bazą danych programu Lokra, nie bazą sprawozdań",
                                                "jest bazą sprawozdań programu Tervala, nie bazą programu Lokra"}
                                 << false;
        QTest::newRow("a text file") << "notatki.txt"
                                     << "lokra.fdb" << QList<bool>{} << QStringList{"nie daje się otworzyć"} << false;
        QTest::newRow("one file for both") << "ksu.fdb"
                                           << "ksu.fdb" << QList<bool>{} << QStringList{"to ten sam plik"} << false;
        QTest::newRow("old Lokra, not wanted")
            << "ksu.fdb"
            << "stara.fdb" << QList<bool>{false} << QStringList{"Brak wymaganej wersji orpogramowania lokra"} << false;
        QTest::newRow("old Lokra, wanted")
            << "ksu.fdb"
            << "stara.fdb" << QList<bool>{true} << QStringList{"Brak wymaganej wersji orpogramowania lokra"} << true;
        QTest::newRow("both right") << "ksu.fdb"
                                    << "lokra.fdb" << QList<bool>{} << QStringList{} << true;
    }
    void setupChecksBothDatabases()
    {
        QFETCH(QString, reporting);
        QFETCH(QString, lokra);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, said);
        QFETCH(bool, written);
        Workspace ws;
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        // stara.fdb is a Lokra database made with the version text 15.9Z, next to the demo
        // lokra.fdb and ksu.fdb.
        ws.createLokraDatabase(QStringLiteral("15.9Z"), QStringLiteral("stara.fdb"));
        QFile text(ws.path(QStringLiteral("notatki.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("To nie jest baza danych.\n");
        text.close();
        RecordingMessages recorded;
        recorded.scriptAnswers(answers);
        SetupDialog dialog(ws.path(QStringLiteral("TV.ini")), &recorded);
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("Path_ksu"))->setText(ws.path(reporting));
        dialog.findChild<QLineEdit *>(QStringLiteral("Path"))->setText(ws.path(lokra));
        // The spy is attached before Enter is pressed, so a checkFinished emitted during the key
        // press is not missed.
        QSignalSpy checked(&dialog, &SetupDialog::checkFinished);
        // Enter in a field is OK.
        QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("Path")), Qt::Key_Return);
        QVERIFY(checked.wait(30000));
        const QStringList texts = recorded.texts();
        // A non-empty said expects exactly one message holding all its parts, and an empty one
        // expects none.
        QCOMPARE(texts.size(), said.size() ? 1 : 0);
        for (const QString &part : said)
            QVERIFY2(texts.first().contains(part), qPrintable(texts.first()));
        QCOMPARE(recorded.unansweredQuestions(), 0);
        QCOMPARE(QFileInfo::exists(ws.path(QStringLiteral("TV.ini"))), written);
        QCOMPARE(dialog.result(), int(written ? QDialog::Accepted : QDialog::Rejected));
        if (!written) {
            // Esc leaves without writing.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            QVERIFY(!QFileInfo::exists(ws.path(QStringLiteral("TV.ini"))));
        }
    }

    // From the menu the dialog shows TV.ini as it is, keeps the lines it does not
    // show and a copy of the previous file.
    void setupReplacesTvIniKeepingACopy()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        // druga.fdb is a second reporting database that the test switches Path_ksu to.
        ws.createReportingDatabase(QStringLiteral("druga.fdb"));
        ws.writeEmbeddedIni();
        // The original TV.ini bytes are read once; an empty array results if the file cannot be
        // opened.
        const QByteArray before = [&] {
            QFile f(ws.path(QStringLiteral("TV.ini")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        RecordingMessages recorded;
        SetupDialog dialog(ws.path(QStringLiteral("TV.ini")), &recorded);
        dialog.show();
        auto *reporting = dialog.findChild<QLineEdit *>(QStringLiteral("Path_ksu"));
        // Opened from an existing TV.ini, the dialog starts with the stored paths in its fields.
        QCOMPARE(reporting->text(), ws.path(QStringLiteral("ksu.fdb")));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Path"))->text(), ws.path(QStringLiteral("lokra.fdb")));
        reporting->setText(ws.path(QStringLiteral("druga.fdb")));
        QSignalSpy checked(&dialog, &SetupDialog::checkFinished);
        clickBox(dialog, QDialogButtonBox::Ok);
        QVERIFY(checked.wait(30000));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(recorded.texts().size(), 1);
        QVERIFY2(recorded.texts().first().startsWith(QStringLiteral("Ustawienia zapisano")),
                 qPrintable(recorded.texts().first()));
        const IniFile ini = IniFile::read(ws.path(QStringLiteral("TV.ini")));
        QCOMPARE(ini.value("Settings", "Path_ksu", "absent"), ws.path(QStringLiteral("druga.fdb")));
        // UpdateServer is not one of the fields edited here, yet it must keep the value written by
        // writeEmbeddedIni.
        QCOMPARE(ini.value("Settings", "UpdateServer", "absent"), QString::fromLatin1(NoUpdateServer));
        // The backup must equal the earlier TV.ini byte for byte.
        QFile copy(dialog.backupFile());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), before);
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"

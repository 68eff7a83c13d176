/*
 * Checks how a Lokra version text is judged. A table of version strings is matched against whether
 * each counts as too old, and a text without digits must raise a db::Error that names Lokra.
 * CheckLoanSystemVersion then reads a Lokra database that Workspace builds for a given version. It
 * has to return the same verdict and report it through RecordingMessages.
 */
#include "common/messages.h"
#include "db/connection.h"
#include "db/error.h"
#include "import/versioncheck.h"
#include "support/workspace.h"
#include "workflow/databasechecks.h"

#include <QTest>

using import::LokraVersionVerdict;

class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    // The rows settle the rule. Versions below 16 warn, while 17 and the longer 2345 pass. A 16
    // passes with P or Z third from the end, but not with A or a lower-case p.
    void rule_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("warns");
        QTest::newRow("17") << "17.01A" << false;
        QTest::newRow("18 or more") << "2345" << false;
        QTest::newRow("15") << "15.9Z" << true;
        QTest::newRow("16 with P third from the end") << "16.P01" << false;
        QTest::newRow("16 with Z third from the end") << "v16Zab" << false;
        QTest::newRow("16 with A third from the end") << "16.A01" << true;
        QTest::newRow("16 with lower-case p") << "16.p01" << true;
        QTest::newRow("single digit 9") << "9" << true;
        // Digits separated by letters still have to give a version that needs no warning.
        QTest::newRow("digits spread out") << "w1e7" << false;
        // The text 16 has no character three places from the end, and this row expects that to
        // count as too old.
        QTest::newRow("16 short text, position below 1") << "16" << true;
    }
    void rule()
    {
        QFETCH(QString, version);
        QFETCH(bool, warns);
        // Only the TooOld verdict counts as a warning, so any other verdict must compare equal to
        // false.
        QCOMPARE(import::judgeLokraVersion(version) == LokraVersionVerdict::TooOld, warns);
    }

    // Any db::Error whose message mentions Lokra passes, so the wording may change. Returning
    // without a throw fails the test.
    void noDigitIsAClearError()
    {
        try {
            import::judgeLokraVersion(QStringLiteral("brak"));
            QFAIL("a version without digits was judged");
        } catch (const db::Error &e) {
            QVERIFY(e.message().contains(QStringLiteral("Lokra")));
        }
    }

    void warningFromTheDatabase_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("warns");
        QTest::newRow("old") << "15.01" << true;
        QTest::newRow("new") << "17.02" << false;
    }
    void warningFromTheDatabase()
    {
        QFETCH(QString, version);
        QFETCH(bool, warns);
        Workspace ws;
        db::Connection lokra;
        // The file is the Lokra database the workspace creates with this version text stored in
        // it.
        lokra.setDatabase(QString(), ws.createLokraDatabase(version));
        lokra.open();
        RecordingMessages messages;
        // The return value must be true exactly when the warning is shown.
        QCOMPARE(CheckLoanSystemVersion(lokra, messages), warns);
        if (warns) {
            // The warning must be a single Warning entry with exactly this caption and text.
            QCOMPARE(messages.entries(),
                     (QList<RecordingMessages::Entry>{
                         {RecordingMessages::Kind::Warning, QStringLiteral("Ostrzeżenie"),
                          QStringLiteral("Brak wymaganej wersji orpogramowania lokra, aby móc korzystać w pełni z "
                                         "Tervala należy zainstalować aktualizację przynajmniej do wersji 4.16P")}}));
        } else {
            QVERIFY(messages.entries().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"

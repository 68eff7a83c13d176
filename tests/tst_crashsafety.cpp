// The command-line import killed with SIGKILL at random moments: the reporting
// database afterwards holds either the whole state before the import or the whole
// imported period, and passes Firebird's own validation; a period imported again
// keeps what the user edited; the Eksport folder holds the old report or the
// complete new one, never a report of figures the database does not hold.
#include "db/sqlscript.h"
#include "support/cli.h"
#include "support/databasedump.h"
#include "support/firebirdtools.h"
#include "support/workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Today's date and the keys DANE_KAP draws from its sequence differ between an
// interrupted run followed by a complete one and a clean run; nothing else may.
const dump::IgnoredColumns Volatile{QStringLiteral("*.DATAW"), QStringLiteral("DANE_KAP.ID")};

// One kind of import, with the database files before and after a clean run.
struct Operation
{
    QString name;
    QStringList arguments; // after "import"
    QString before;
    QString after;
    QString reportPdf;  // the import report the run writes
    QString userEdits;  // SQL making `before` from the previous operation's `after`: what a user changed
    QStringList kept;   // texts of the user's edits that must stay through this import
    qint64 cleanMs = 0; // how long a clean run takes, process start to end
    QStringList beforeDump;
    QStringList afterDump;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool replaceFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// A PDF written whole: the header at the start and the end-of-file mark at the end.
bool isCompletePdf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    return data.startsWith("%PDF-") && data.right(32).contains("%%EOF");
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

    Workspace m_ws;
    QList<Operation> m_operations;
    qint64 m_startupMs = 0; // start-up, connections and the Lokra version check, without an import

    QString ksu() const { return m_ws.path(QStringLiteral("ksu.fdb")); }

    QStringList runArguments(const Operation &op) const
    {
        return QStringList{QStringLiteral("--home"), m_ws.path(), QStringLiteral("import")} + op.arguments;
    }

private slots:
    // The states before and after each kind of import, from clean runs of the program.
    void initTestCase()
    {
        m_ws.createReportingDatabase(QStringLiteral("state0.fdb"));
        m_ws.createDatabase(QStringLiteral("lokra.fdb"), lokraDemoScript());
        m_ws.writeEmbeddedIni();
        auto operation = [](const char *name, QStringList arguments, const char *before, const char *after,
                            const char *reportPdf) {
            Operation op;
            op.name = QString::fromUtf8(name);
            op.arguments = std::move(arguments);
            op.before = QString::fromLatin1(before);
            op.after = QString::fromLatin1(after);
            op.reportPdf = QString::fromLatin1(reportPdf);
            return op;
        };
        m_operations = {
            operation("new period", {"01", "2013", "06", "2013"}, "state0.fdb", "state1.fdb",
                      "IMP_2013-01-01_2013-06-30.pdf"),
            operation("second period with carry-over", {"07", "2012", "12", "2012"}, "state1.fdb", "state2.fdb",
                      "IMP_2012-07-01_2012-12-31.pdf"),
            operation("overwrite", {"01", "2013", "06", "2013", "--overwrite"}, "state2-edited.fdb", "state3.fdb",
                      "IMP_2013-01-01_2013-06-30.pdf"),
        };
        // Before the overwrite the user edited the first period's rules, capital and
        // institution data, and a figure the import computes (which it restores).
        m_operations[2].userEdits = QStringLiteral(
            "update ZASADY set INNE = 'zasady poprawione ręcznie' where ID_OK = 1;\n"
            "insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, GRUPA) values (900, 1, 'składnik dopisany', "
            "58000000.01, 1);\n"
            "update DANE_KAP set NAZWA = 'zmiana opisana ręcznie', KWOTA = 1234.56 where ID_OK = 1 and ZRODLO = 0;\n"
            "insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA) values (1, 1, 'źródło dopisane', 99.99);\n"
            "update DANE_INST set NAZWA = 'Fundusz poprawiony ręcznie';\n"
            "update POZYCZKI set MIKRO_LS = MIKRO_LS + 100 where ID_OK = 1;\n");
        m_operations[2].kept =
            QStringList{"zasady poprawione ręcznie", "składnik dopisany", "58000000",
                        "zmiana opisana ręcznie",    "źródło dopisane",   "Fundusz poprawiony ręcznie"};
        // A period the import refuses after everything that precedes its work.
        {
            QVERIFY(replaceFile(m_ws.path(QStringLiteral("state0.fdb")), ksu()));
            QElapsedTimer clock;
            clock.start();
            const CliResult r = runTervala({"--home", m_ws.path(), "import", "06", "2013", "05", "2013"});
            m_startupMs = clock.elapsed();
            QVERIFY2(r.status == 1, qPrintable(r.out + r.err));
            qInfo("a refused import (start-up only) takes %lld ms", m_startupMs);
        }
        for (qsizetype i = 0; i < m_operations.size(); ++i) {
            Operation &op = m_operations[i];
            if (!op.userEdits.isEmpty()) {
                QVERIFY(replaceFile(m_ws.path(m_operations[i - 1].after), m_ws.path(op.before)));
                db::Connection c;
                c.setDatabase(QString(), m_ws.path(op.before));
                c.open();
                db::runSqlScript(c, op.userEdits);
                c.close();
            }
            QVERIFY(replaceFile(m_ws.path(op.before), ksu()));
            QElapsedTimer clock;
            clock.start();
            const CliResult r = runTervala(runArguments(op));
            op.cleanMs = clock.elapsed();
            QVERIFY2(r.status == 0, qPrintable(op.name + u'\n' + r.out + r.err));
            QVERIFY(replaceFile(ksu(), m_ws.path(op.after)));
            const firebird::Validation clean = firebird::validateDatabase(m_ws.path(op.after));
            QVERIFY2(clean.output.isEmpty(), qPrintable(clean.output));
            op.beforeDump = dump::dumpDatabaseFile(m_ws.path(op.before), Volatile);
            op.afterDump = dump::dumpDatabaseFile(m_ws.path(op.after), Volatile);
            QVERIFY(op.beforeDump != op.afterDump);
            for (const QString &text : std::as_const(op.kept)) {
                QVERIFY2(op.beforeDump.join(u'\n').contains(text), qPrintable(text));
                QVERIFY2(op.afterDump.join(u'\n').contains(text),
                         qPrintable(op.name + QStringLiteral(" lost ") + text));
            }
            // The report of the clean run, kept to stand as the earlier report in the runs below.
            QVERIFY(replaceFile(m_ws.path(QStringLiteral("Eksport/") + op.reportPdf),
                                m_ws.path(op.name + QStringLiteral(".pdf"))));
            qInfo("%s: a clean run takes %lld ms", qPrintable(op.name), op.cleanMs);
        }
    }

    void killedImportsLeaveOldOrNewState()
    {
        constexpr int Runs = 60;
        const quint32 seed = qEnvironmentVariableIsSet("TERVALA_CRASH_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TERVALA_CRASH_SEED"))
                                 : 20130630u;
        QRandomGenerator random(seed);
        int killed = 0, oldState = 0, newState = 0, rolledBackAfterReport = 0, leftovers = 0;
        int withWarnings = 0, orphanPages = 0;
        for (int run = 0; run < Runs; ++run) {
            const Operation &op = m_operations[run % m_operations.size()];
            QVERIFY(replaceFile(m_ws.path(op.before), ksu()));
            // A period imported again has its earlier report in Eksport; a new one has none.
            const QString eksport = m_ws.path(QStringLiteral("Eksport"));
            QDir(eksport).removeRecursively();
            const QString report = m_ws.path(QStringLiteral("Eksport/") + op.reportPdf);
            QByteArray oldReport;
            if (op.arguments.contains(QStringLiteral("--overwrite"))) {
                QVERIFY(QDir().mkpath(eksport));
                oldReport = readAll(m_ws.path(m_operations[0].name + QStringLiteral(".pdf")));
                QFile f(report);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(oldReport);
            }

            // A delay spread over the import's work, from a little before it begins to
            // a little after a clean run would have ended.
            const qint64 first = m_startupMs * 3 / 4;
            const qint64 last = std::max(op.cleanMs * 23 / 20, first + 1);
            const int delay = int(first + random.bounded(quint32(last - first)));
            QProcess program;
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.setProcessEnvironment(
                firebird::killableEnvironment(m_ws.path(QStringLiteral("firebird-lock-%1").arg(run))));
            program.start(QStringLiteral(TERVALA_BINARY), runArguments(op));
            QVERIFY(program.waitForStarted(30000));
            const bool finished = program.waitForFinished(delay);
            if (!finished) {
                program.kill();
                QVERIFY(program.waitForFinished(30000));
                ++killed;
            } else {
                QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                         qPrintable(QString::fromLocal8Bit(program.readAll())));
            }
            const QString context = QStringLiteral("run %1 (%2, %3 ms%4)")
                                        .arg(run)
                                        .arg(op.name)
                                        .arg(delay)
                                        .arg(finished ? QStringLiteral(", finished") : QStringLiteral(", killed"));

            const firebird::Validation validation = firebird::validateDatabase(ksu());
            QVERIFY2(validation.sound(), qPrintable(context + QStringLiteral(": gfix: ") + validation.output));
            orphanPages += validation.warnings;
            if (!validation.output.isEmpty())
                ++withWarnings;

            const QStringList state = dump::dumpDatabaseFile(ksu(), Volatile);
            const bool isOld = state == op.beforeDump;
            const bool isNew = state == op.afterDump;
            QVERIFY2(isOld || isNew, qPrintable(context + QStringLiteral(": partial state; against the new period ")
                                                + dump::firstDifference(op.afterDump, state)));
            QVERIFY2(isNew || !finished, qPrintable(context + QStringLiteral(": finished without the new period")));
            isOld ? ++oldState : ++newState;

            // The report is the old one or a complete new one, and a new one only
            // once the database holds its figures (a kill between the commit and
            // the report taking its place leaves the old report beside new figures).
            const QByteArray now = readAll(report);
            const bool oldReportThere = QFile::exists(report) == !oldReport.isNull() && now == oldReport;
            if (!oldReportThere) {
                QVERIFY2(isCompletePdf(report), qPrintable(context + QStringLiteral(": incomplete ") + report));
                QVERIFY2(isNew,
                         qPrintable(context + QStringLiteral(": a new report of figures that were rolled back")));
            } else if (isNew) {
                ++rolledBackAfterReport;
            }
            // Nothing else in Eksport but the error report a finished import writes, and
            // what a killed run staged under its hidden names (the next import removes
            // them; tst_wholefiles shows it).
            const QString errorReport = QString(op.reportPdf).replace(QStringLiteral("IMP_"), QStringLiteral("ERR_"));
            const QStringList files = QDir(eksport).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &file : files) {
                if (file != op.reportPdf && !(file == errorReport && isNew && isCompletePdf(eksport + u'/' + file))
                    && !(!finished && file.startsWith(QStringLiteral(".tervala-"))))
                    ++leftovers;
            }
        }
        qInfo("seed %u: %d runs, %d killed; %d left the state before the import, %d the complete new period "
              "(%d of them with the earlier report, killed between the commit and the report's renaming); gfix: no "
              "errors, %d orphan pages in %d runs; %d stray files in Eksport",
              seed, Runs, killed, oldState, newState, rolledBackAfterReport, orphanPages, withWarnings, leftovers);
        QCOMPARE(leftovers, 0);
        // The delays must reach both sides of the commit, or the test proves little.
        QVERIFY(oldState > 0);
        QVERIFY(newState > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"

// "Podręcznik użytkownika": the menu "Pomoc" opens the manual's contents, F1 the
// chapter of the page in view, and a manual that cannot be found or opened is
// told in Polish.
#include "common/messages.h"
#include "shell/mainwindow.h"
#include "shell/manual.h"
#include "store/datamodule.h"
#include "support/windowdriver.h"
#include "support/workspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestManual : public QObject
{
    Q_OBJECT

    Workspace m_ws;
    // Holds the manual folder that the tests point the window at; initTestCase writes an empty
    // index.html into it, and only that file's presence is needed here.
    QTemporaryDir m_manual;
    store::DataModule m_dm;
    RecordingMessages m_messages;
    std::unique_ptr<MainWindow> m_window;
    // Records every URL handed to the opener installed in init, in order, so the tests can compare
    // what would have been opened.
    QList<QUrl> m_opened;
    // The opener's return value; true means the system opened the URL, and false makes the window
    // show its warning.
    bool m_opens = true;

    QString manualFile(const QString &name) const { return QDir(m_manual.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        m_ws.createReportingDatabase();
        m_ws.createLokraDatabase();
        m_ws.writeEmbeddedIni();
        m_ws.makeHome();
        // An empty index.html is enough: the F1 test expects kwartal.html in this same folder
        // without that file existing, since the opener only records the URL.
        QFile index(manualFile(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // m_dm and m_messages are declared before m_window, so they outlive the window that uses
        // them.
        m_window = std::make_unique<MainWindow>(m_dm, &m_messages);
        QVERIFY(startWindow(*m_window));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void init()
    {
        m_messages.clear();
        m_opened.clear();
        // Reset because manualTheSystemCannotOpenIsTold sets it to false.
        m_opens = true;
        // The first folder has no manual: the second one's is taken.
        m_window->setManualAccess({m_ws.path(QStringLiteral("brak")), m_manual.path()}, [this](const QUrl &url) {
            m_opened << url;
            return m_opens;
        });
    }

    void f1OpensThePageInView_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("anchor");
        // Page index of the Pc_struktura tab, then the fragment F1 must add to kwartal.html. For
        // example, page 1 gives kwartal.html#kapital.
        QTest::newRow("Dane Funduszu") << 0 << "dane-funduszu";
        QTest::newRow("Kapitał pożyczkowy") << 1 << "kapital";
        QTest::newRow("Zasady gospodarowania") << 2 << "zasady";
        QTest::newRow("Dane zbiorcze") << 3 << "dane-zbiorcze";
        QTest::newRow("Aktywne i stracone pożyczki") << 4 << "aktywne";
    }

    void f1OpensThePageInView()
    {
        QFETCH(int, page);
        QFETCH(QString, anchor);
        m_window->findChild<QTabWidget *>(QStringLiteral("Pc_struktura"))->setCurrentIndex(page);
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        QUrl chapter = QUrl::fromLocalFile(manualFile(QStringLiteral("kwartal.html")));
        chapter.setFragment(anchor);
        // Exactly one URL, with no warning recorded in messages, means the chapter was opened on
        // the first try.
        QCOMPARE(m_opened, QList<QUrl>{chapter});
        QVERIFY(m_messages.entries().isEmpty());
    }

    void menuOpensTheContents()
    {
        auto *help = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("Pomoc"));
        QVERIFY(help);
        QCOMPARE(help->title(), QStringLiteral("&Pomoc"));
        auto *contents = m_window->findChild<QAction *>(QStringLiteral("Podrecznik1"));
        QVERIFY(help->actions().contains(contents));
        QCOMPARE(contents->text(), QStringLiteral("&Podręcznik użytkownika\tF1"));
        // A page with its own chapter (3, dane-zbiorcze) is put in view to show that the menu
        // ignores it and opens index.html.
        m_window->findChild<QTabWidget *>(QStringLiteral("Pc_struktura"))->setCurrentIndex(3);
        contents->trigger();
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(manualFile(QStringLiteral("index.html")))});
    }

    void missingManualIsTold()
    {
        const QStringList nowhere{m_ws.path(QStringLiteral("brak")), m_ws.path(QStringLiteral("też-brak"))};
        m_window->setManualAccess(nowhere, [this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        // With no index.html in either folder, the opener is never called; only the warning
        // follows.
        QVERIFY(m_opened.isEmpty());
        const RecordingMessages::Entry expected{
            RecordingMessages::Kind::Warning, QStringLiteral("Podręcznik użytkownika"),
            QStringLiteral("Nie znaleziono podręcznika użytkownika (plik index.html). Szukano w folderach:\r%1\r%2\r"
                           "Podręcznik jest instalowany razem z programem: zainstaluj program ponownie.")
                .arg(QDir::toNativeSeparators(nowhere[0]), QDir::toNativeSeparators(nowhere[1]))};
        // The warning lists each searched folder in native separators, each followed by \r, in the
        // order they were given.
        QCOMPARE(m_messages.entries(), QList<RecordingMessages::Entry>{expected});
    }

    void manualTheSystemCannotOpenIsTold()
    {
        m_opens = false;
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        // The opener was still called once; its false return is what produces the warning, which
        // names the index.html to open by hand.
        QCOMPARE(m_opened.size(), 1);
        const RecordingMessages::Entry expected{
            RecordingMessages::Kind::Warning, QStringLiteral("Podręcznik użytkownika"),
            QStringLiteral("Nie udało się otworzyć podręcznika użytkownika w przeglądarce internetowej.\r"
                           "Otwórz w przeglądarce plik:\r")
                + QDir::toNativeSeparators(manualFile(QStringLiteral("index.html")))};
        QCOMPARE(m_messages.entries(), QList<RecordingMessages::Entry>{expected});
    }

    // An installed program finds the manual where the installers put it.
    void installedProgramFindsTheManual_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("manual");
        QTest::newRow("Debian") << "usr/bin"
                                << "usr/share/tervala/podrecznik";
        QTest::newRow("Windows") << "Tervala"
                                 << "Tervala/podrecznik";
    }

    void installedProgramFindsTheManual()
    {
        QFETCH(QString, program);
        QFETCH(QString, manual);
        QTemporaryDir root;
        const QDir dir(root.path());
        // For example, in the Debian row the program sits in root/usr/bin, and the index must be
        // found in root/usr/share/tervala/podrecznik.
        QVERIFY(dir.mkpath(program) && dir.mkpath(manual));
        QFile index(dir.filePath(manual + QStringLiteral("/index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // The comparison uses the absolute path, so findIndex must return index.html's absolute
        // file path.
        QCOMPARE(manual::findIndex(manual::folders(dir.filePath(program))), QFileInfo(index).absoluteFilePath());
    }

    // The program run from its build folder finds the source tree's manual, with every chapter F1 opens.
    void buildFolderFindsTheManual()
    {
        // Uses the test binary's own folder, so this passes only when the manual lies where
        // folders() looks from the build tree.
        const QString index = manual::findIndex(manual::folders(QCoreApplication::applicationDirPath()));
        QVERIFY2(!index.isEmpty(), "no manual for the build folder");
        // The five pages match the five rows of f1OpensThePageInView_data.
        for (int page = 0; page < 5; ++page) {
            const QUrl url = manual::pageUrl(index, page);
            QFile chapter(url.toLocalFile());
            QVERIFY2(chapter.open(QIODevice::ReadOnly), qPrintable(url.toString()));
            // Turns the URL's fragment into the HTML attribute the chapter must contain. For
            // example, page 4 needs id="aktywne" in its file.
            const QByteArray anchor = "id=\"" + url.fragment().toUtf8() + '"';
            QVERIFY2(chapter.readAll().contains(anchor), anchor.constData());
        }
    }

    // Destroys the window right after the last test, while the data module, messages and temporary
    // folder it may use still exist.
    void cleanupTestCase() { m_window.reset(); }
};

QTEST_MAIN(TestManual)
#include "tst_manual.moc"

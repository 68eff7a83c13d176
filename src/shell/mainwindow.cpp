/*
 * Builds and runs the program's main window: five tab pages made from one table, each inside a
 * scroll area, with the period frame of combos and buttons beside the first page, plus the menus
 * and keyboard access. The first show starts a startup task on its own thread; when it ends,
 * startupFinished is emitted back on the window's thread and runs the daily backup and the loading
 * of stored periods. Button and menu slots hand the work to m_workflow, m_capital or the store,
 * and wrap it in runAction so an exception becomes a failure message. Callbacks that may come from
 * another thread (caption, period buttons, progress) queue their work onto the window's thread.
 * Closing runs through closeEvent, and the m_ending flag lets a close that has already been
 * confirmed through.
 */
#include "mainwindow.h"

#include "aboutbox.h"
#include "backupactions.h"
#include "figurecontractsdialog.h"
#include "filedialogs.h"
#include "findingsdialog.h"
#include "manual.h"
#include "pages/activelostpage.h"
#include "pages/figurelookup.h"
#include "pages/institutionpage.h"
#include "pages/pagelayout.h"
#include "pages/rulespage.h"
#include "pages/statisticspage.h"
#include "periodcomparisonwindow.h"
#include "reportpreview.h"
#include "reports/xmlreport.h"
#include "store/datamodule.h"
#include "store/history.h"
#include "store/periods.h"
#include "storedperiodsbox.h"
#include "workflow/maintenance.h"
#include "workflow/unlock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Makes an editable combo whose items are first to last, padded to two digits: with 1 and 12 the
// items are "01" to "12". rightJustified does not cut longer text, so the years stay as they are.
QComboBox *periodCombo(const char *name, int first, int last, int width)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    for (int i = first; i <= last; ++i)
        combo->addItem(QString::number(i).rightJustified(2, u'0'));
    // With no item chosen and an empty edit text, nothing is preselected; the user picks or types
    // a value.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    combo->setMinimumWidth(width);
    return combo;
}

// The object name lets findChild and showFinding reach the button by name.
QPushButton *button(const char *name, const QString &caption, bool enabled)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(enabled);
    return b;
}

// These texts are shared by closeEvent, bb_wyjscieClick and keyPressEvent, so the three ways out
// speak alike.
const QString ClosingCaption = QStringLiteral("Zamykanie");
const QString ExitQuestion = QStringLiteral("Czy na pewno chcesz wyjść z programu ?");
const QString ImportRunningText = QStringLiteral("Trwa import danych.\rPoczekaj na jego zakończenie.");

} // namespace

// m_messages is either the given object or the window's own m_boxes. The workflows take
// *m_messages, so m_boxes and m_messages must be built before them.
MainWindow::MainWindow(store::DataModule &dataModule, Messages *messages, QWidget *parent)
    : QMainWindow(parent), m_dm(dataModule), m_boxes(this), m_messages(messages ? messages : &m_boxes),
      m_workflow(dataModule, m_model, *m_messages, *this),
      m_capital(dataModule, m_model, *m_messages, m_workflow.commands(), m_workflow.period(),
                m_workflow.capitalGroups()),
      m_automaticBackup(dataModule.KSU, *m_messages, backup::WithoutBackup::Ask)
{
    // Both workflows get the same backup object, which is built after them in the initialiser
    // list.
    m_workflow.setAutomaticBackup(&m_automaticBackup);
    m_capital.setAutomaticBackup(&m_automaticBackup);
    // Qt calls the slots of one signal in the order they were connected, so the daily backup runs
    // before loadStoredPeriods, which is connected at the end.
    connect(this, &MainWindow::startupFinished, this, &MainWindow::dailyBackup);
    setObjectName(QStringLiteral("TGlowne"));
    setWindowTitle(QStringLiteral("Opis Struktur danych"));
    resize(1264, 744);
    // buildMenu connects a menu item to m_capitalPage, which buildPages creates, so the pages must
    // be built first.
    buildPages();
    buildMenu();
    buildPeriodMenu();
    buildHelpMenu();
    buildKeyboardAccess();
    m_about = new AboutBox(this);
    buildStatusBar();
    connect(this, &MainWindow::startupFinished, this, &MainWindow::loadStoredPeriods);
}

// The startup thread is joined before any member it uses (m_dm, m_messages, the window itself) is
// destroyed.
MainWindow::~MainWindow()
{
    finishStartupTask();
    // The pages read the workflows and the page model, members that go before
    // QWidget's destructor would hide and delete the child widgets: the pages go first.
    delete takeCentralWidget();
}

// Returns true when the action ends without throwing. That says nothing about the action's own
// outcome, so callers that need one capture it by reference (deleted, built, saved). Only
// std::exception is caught and reported.
template <typename F>
bool MainWindow::runAction(F &&action)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        showFailure(*m_messages, e);
        return false;
    }
}

void MainWindow::buildPages()
{
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    Pc_struktura = new QTabWidget;
    Pc_struktura->setObjectName(QStringLiteral("Pc_struktura"));
    layout->addWidget(Pc_struktura);

    // One row per tab. name is the page's object name, caption the tab text, title the bold
    // header, and from and to the object names of the header's two period labels.
    struct PageDescription
    {
        const char *name;
        const char *caption;
        const char *title;
        const char *from;
        const char *to;
    };
    static const PageDescription pages[] = {
        {"Ts_dane_inst", "Dane Funduszu", "Dane o podmiocie prowadzącym fundusz pożyczkowy w okresie", "Ld_od",
         "Ld_do"},
        {"Ts_kap_poz", "Kapitał pożyczkowy", "Kapitał pożyczkowy w okresie", "Lkp_od", "Lkp_do"},
        {"Ts_zasady", "Zasady gospodarowania", "Zasady gospodarowania Funduszem Pożyczkowym w okresie", "Lz_od",
         "Lz_do"},
        {"Ts_dane", "Dane zbiorcze", "Dane dotyczące udzielonych pożyczek za okres", "Lp_od", "Lp_do"},
        {"Ts_akt_strat", "Aktywne i stracone pożyczki", "Dane dotyczące aktywnych i straconych pożyczek w okresie",
         "La_od", "La_do"},
    };
    // The five contents widgets are kept in the same order as the rows of pages[], because the
    // loop below pairs contents[i] with pages[i].
    QList<QWidget *> &contents = m_pageContents;
    contents << new pages::InstitutionPage(m_model, *m_messages);

    m_capitalPage = new pages::CapitalPage(m_model, m_capital, *m_messages);
    contents << m_capitalPage;
    contents << new pages::RulesPage(m_model);
    contents << new pages::StatisticsPage(m_model);
    contents << new pages::ActiveLostPage(m_model);
    // The lookup watches the figures of the fourth and fifth pages (indices 3 and 4). Its request
    // for contracts opens showFigureContracts.
    auto *lookup = new pages::FigureLookup(this);
    lookup->watchFigures(contents.at(3));
    lookup->watchFigures(contents.at(4));
    connect(lookup, &pages::FigureLookup::contractsRequested, this, &MainWindow::showFigureContracts);

    // The bound 5 must match both pages[] and the five widgets in contents.
    for (int i = 0; i < 5; ++i) {
        const PageDescription &p = pages[i];
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        auto *pageLayout = new QVBoxLayout(page);
        // Each header appends a from label and then a to label to m_periodLabels. After the loop
        // the list holds ten labels in from/to pairs, which ShowPeriodLabels relies on.
        pageLayout->addWidget(pageHeader(QString::fromUtf8(p.title), p.from, p.to));
        // A page never squeezes its fields below what they need to show: where
        // the screen is smaller than that, the page scrolls.
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QString::fromLatin1(p.name) + QStringLiteral("_przewijanie"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The scroll area takes ownership of the contents widget.
        scroll->setWidget(contents[i]);
        // The page keeps the look of the tab behind it.
        scroll->viewport()->setAutoFillBackground(false);
        contents[i]->setAutoFillBackground(false);
        // buildPeriodFrame is called only here. It creates cb_okres, the period combos and the bb_
        // buttons, which the tab order list after the loop reads, so that list must come after the
        // loop.
        if (i == 0) {
            // The period frame stays in sight beside the fund's data, whatever scrolls.
            auto *first = new QHBoxLayout;
            first->addWidget(scroll, 1);
            first->addWidget(buildPeriodFrame(), 0, Qt::AlignTop);
            pageLayout->addLayout(first, 1);
        } else {
            pageLayout->addWidget(scroll, 1);
        }
        // The progress bar and the hidden spr_imp label exist on the first page only. The bar's 0
        // to 100 range is the percent that setProgress passes.
        if (i == 0) {
            Postep = new QProgressBar;
            Postep->setObjectName(QStringLiteral("Postep"));
            Postep->setRange(0, 100);
            Postep->setValue(0);
            pageLayout->addWidget(Postep);
            spr_imp = new QLabel;
            spr_imp->setObjectName(QStringLiteral("spr_imp"));
            spr_imp->hide();
            pageLayout->addWidget(spr_imp);
        }
        Pc_struktura->addTab(page, QString::fromUtf8(p.caption));
    }
    // The period frame takes the tab positions between the telephone and the
    // founding date, and the saving buttons those after the e-mail.
    QList<QWidget *> tabOrder{findChild<QWidget *>(QStringLiteral("e_tel_inst")),
                              cb_okres,
                              cb_odmc,
                              cb_odrok,
                              cb_domc,
                              cb_dorok,
                              bb_zdane,
                              bb_edycja,
                              bb_porownanie,
                              findChild<QWidget *>(QStringLiteral("dt_rok_inst")),
                              findChild<QWidget *>(QStringLiteral("e_fax_inst")),
                              findChild<QWidget *>(QStringLiteral("e_mail_inst")),
                              bb_zapisw,
                              bb_zapis,
                              bb_kontrola,
                              bb_druk,
                              bb_wyjscie};
    // The chain reads the fields of the institution page by object name through findChild, which
    // searches the whole window.
    pages::chainTabOrder(tabOrder);
    // Index 1 is the second row of pages[], the capital page. Ts_kap_pozEnter runs each time that
    // tab becomes current.
    connect(Pc_struktura, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_capitalPage->Ts_kap_pozEnter();
    });
    Pc_struktura->widget(1)->setToolTip(QStringLiteral("Aby usunąc nalezy wybrac pozycje z listy i nacisnac przycisk"));
    // The window owns the central widget from here on; the destructor takes it back so it can be
    // deleted early.
    setCentralWidget(central);
}

// The caption's font is bold and 1.2 times the default size: a 9 pt font becomes 10.8 pt. The two
// period labels share that font and stay hidden until ShowPeriodLabels fills them.
QWidget *MainWindow::pageHeader(const QString &title, const char *fromName, const char *toName)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(title);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    caption->setFont(bold);
    row->addWidget(caption);
    for (const char *name : {fromName, toName}) {
        auto *label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(bold);
        label->hide();
        row->addWidget(label);
        m_periodLabels << label;
    }
    row->addStretch(1);
    return header;
}

// Every button here except bb_wyjscie starts disabled. setPeriodButtons enables the import, edit
// and comparison buttons, and enablePeriodButtons enables the four saving buttons.
QWidget *MainWindow::buildPeriodFrame()
{
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);

    auto *period = new QGroupBox(QStringLiteral("Dane"));
    auto *periodColumn = new QVBoxLayout(period);
    // The periods stored already, to be chosen instead of typed.
    cb_okres = new StoredPeriodsBox;
    // The buddy makes the label's Alt+S accelerator move the focus into cb_okres.
    auto *storedLabel = new QLabel(QStringLiteral("Zapi&sane okresy:"));
    storedLabel->setBuddy(cb_okres);
    periodColumn->addWidget(storedLabel);
    periodColumn->addWidget(cb_okres);
    connect(cb_okres, &StoredPeriodsBox::periodChosen, this, &MainWindow::choosePeriod);
    auto *grid = new QGridLayout;
    periodColumn->addLayout(grid);
    cb_odmc = periodCombo("cb_odmc", 1, 12, 60);
    // Year combos run from store::FirstPeriodYear to store::lastPeriodYear() and are wider (80)
    // than the month combos (60).
    cb_odrok = periodCombo("cb_odrok", store::FirstPeriodYear, store::lastPeriodYear(), 80);
    cb_domc = periodCombo("cb_domc", 1, 12, 60);
    cb_dorok = periodCombo("cb_dorok", store::FirstPeriodYear, store::lastPeriodYear(), 80);
    // Row 0 has an "od" and a "do" label, each over two columns. Row 1 holds the from month and
    // year and the to month and year. Rows 2 to 4 hold a button across all four columns.
    grid->addWidget(new QLabel(QStringLiteral("od")), 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("do")), 0, 2, 1, 2, Qt::AlignHCenter);
    grid->addWidget(cb_odmc, 1, 0);
    grid->addWidget(cb_odrok, 1, 1);
    grid->addWidget(cb_domc, 1, 2);
    grid->addWidget(cb_dorok, 1, 3);
    bb_zdane = button("bb_zdane", QStringLiteral("Za&importuj dane"), false);
    bb_edycja = button("bb_edycja", QStringLiteral("&Edycja okresu"), false);
    connect(bb_edycja, &QPushButton::clicked, this, &MainWindow::bb_edycjaClick);
    connect(bb_zdane, &QPushButton::clicked, this, &MainWindow::bb_zdaneClick);
    bb_porownanie = button("bb_porownanie", QStringLiteral("Po&równanie okresów"), false);
    connect(bb_porownanie, &QPushButton::clicked, this, &MainWindow::bb_porownanieClick);
    grid->addWidget(bb_zdane, 2, 0, 1, 4);
    grid->addWidget(bb_edycja, 3, 0, 1, 4);
    grid->addWidget(bb_porownanie, 4, 0, 1, 4);
    column->addWidget(period);

    auto *saving = new QGroupBox(QStringLiteral("Zapisywanie danych"));
    auto *savingColumn = new QVBoxLayout(saving);
    bb_zapisw = button("bb_zapisw", QStringLiteral("&Zapisz zmiany"), false);
    connect(bb_zapisw, &QPushButton::clicked, this, &MainWindow::bb_zapiswClick);
    bb_zapis = button("bb_zapis", QStringLiteral("Zapisz do p&liku"), false);
    bb_zapis->setToolTip(QStringLiteral("Zapis i wysłanie danych do KSU"));
    bb_druk = button("bb_druk", QStringLiteral("&Drukuj dane"), false);
    connect(bb_zapis, &QPushButton::clicked, this, &MainWindow::bb_zapisClick);
    connect(bb_druk, &QPushButton::clicked, this, &MainWindow::bb_drukClick);
    bb_kontrola = button("bb_kontrola", QStringLiteral("&Kontrola danych"), false);
    bb_kontrola->setToolTip(QStringLiteral("Sprawdza spójność danych okresu przed zapisem do pliku"));
    connect(bb_kontrola, &QPushButton::clicked, this, &MainWindow::bb_kontrolaClick);
    savingColumn->addWidget(bb_zapisw);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(bb_zapis);
    fileRow->addWidget(bb_kontrola);
    savingColumn->addLayout(fileRow);
    savingColumn->addWidget(bb_druk);
    column->addWidget(saving);

    // This button is enabled from the start. Its click goes to close() and so through closeEvent's
    // questions, while the menu's exit item goes to bb_wyjscieClick.
    bb_wyjscie = button("bb_wyjscie", QStringLiteral("&Wyjście"), true);
    connect(bb_wyjscie, &QPushButton::clicked, this, &QWidget::close);
    column->addWidget(bb_wyjscie);
    column->addStretch(1);
    return frame;
}

void MainWindow::buildMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Menu"));
    menu->setObjectName(QStringLiteral("Menu"));
    QAction *about = menu->addAction(QStringLiteral("O programie"));
    about->setObjectName(QStringLiteral("Oprogramie1"));
    connect(about, &QAction::triggered, this, &MainWindow::Oprogramie1Click);
    QAction *dictionary = menu->addAction(QStringLiteral("Wczytanie słownika składników"));
    dictionary->setObjectName(QStringLiteral("Wczyt"));
    // The dictionary item is handled by the capital page itself, not by the window.
    connect(dictionary, &QAction::triggered, m_capitalPage, &pages::CapitalPage::WczytClick);
    QAction *upgrade = menu->addAction(QStringLiteral("Instalacja wersji"));
    upgrade->setObjectName(QStringLiteral("Instalacjawersji1"));
    connect(upgrade, &QAction::triggered, this, &MainWindow::Instalacjawersji1Click);
    m_deletePeriod = menu->addAction(QStringLiteral("Usuń okres"));
    m_deletePeriod->setObjectName(QStringLiteral("UsunOkres"));
    m_deletePeriod->setEnabled(false); // with "Edycja okresu", once the reporting database is open
    connect(m_deletePeriod, &QAction::triggered, this, &MainWindow::deletePeriod);
    QAction *backUp = menu->addAction(QStringLiteral("Kopia zapasowa bazy"));
    backUp->setObjectName(QStringLiteral("KopiaZapasowa"));
    connect(backUp, &QAction::triggered, this, &MainWindow::backupDatabaseClick);
    QAction *restore = menu->addAction(QStringLiteral("Przywróć z kopii"));
    restore->setObjectName(QStringLiteral("PrzywrocZKopii"));
    connect(restore, &QAction::triggered, this, &MainWindow::restoreFromBackupClick);
    QAction *unlock = menu->addAction(QStringLiteral("Zwolnij blokadę"));
    unlock->setObjectName(QStringLiteral("ZwolnijBlokade"));
    connect(unlock, &QAction::triggered, this, &MainWindow::unlockDatabase);
    m_comparePeriods = menu->addAction(QStringLiteral("Porównanie okresów"));
    m_comparePeriods->setObjectName(QStringLiteral("Porownanieokresow1"));
    m_comparePeriods->setEnabled(false); // with the button, once the reporting database is open
    connect(m_comparePeriods, &QAction::triggered, this, &MainWindow::bb_porownanieClick);
    QAction *settings = menu->addAction(QStringLiteral("Ustawienia programu"));
    settings->setObjectName(QStringLiteral("Ustawienia1"));
    connect(settings, &QAction::triggered, this, &MainWindow::Ustawienia1Click);
    menu->addSeparator();
    QAction *quit = menu->addAction(QStringLiteral("Zamknięcie programu"));
    quit->setObjectName(QStringLiteral("Zamknij"));
    // The exit item calls bb_wyjscieClick, which ends with endProgram, not close() directly.
    connect(quit, &QAction::triggered, this, &MainWindow::bb_wyjscieClick);
}

void MainWindow::buildHelpMenu()
{
    // The manual folders are worked out once, when the window is built. m_openManual is a
    // replaceable opener whose default hands the URL to QDesktopServices.
    m_manualFolders = manual::folders(QCoreApplication::applicationDirPath());
    m_openManual = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Pomoc"));
    help->setObjectName(QStringLiteral("Pomoc"));
    // The menu shows F1 beside the item; the key itself opens the chapter of the page in view.
    QAction *contents = help->addAction(QStringLiteral("&Podręcznik użytkownika\tF1"));
    contents->setObjectName(QStringLiteral("Podrecznik1"));
    // The menu item passes -1 rather than a tab index, while F1 passes the index of the tab in
    // view (0 to 4).
    connect(contents, &QAction::triggered, this, [this] { showManual(-1); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { showManual(Pc_struktura->currentIndex()); });
}

// Two failures are told apart: no index found in any folder gives the missing text, which lists
// the folders; an index that the opener reports as not opened gives the not-opened text.
void MainWindow::showManual(int page)
{
    const QString index = manual::findIndex(m_manualFolders);
    const QString caption = QStringLiteral("Podręcznik użytkownika");
    if (index.isEmpty())
        m_messages->showWarning(manual::missingText(m_manualFolders), caption);
    else if (!m_openManual(manual::pageUrl(index, page)))
        m_messages->showWarning(manual::notOpenedText(index), caption);
}

// m_activated makes FormActivate run on the first show only, not on each later show, such as after
// the window is restored from a minimise.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

// The task's exceptions are caught inside the thread, so they reach the user as a failure message.
// startupFinished is queued onto the window's thread, and it is sent even after a failure.
void MainWindow::FormActivate()
{
    Pc_struktura->setCurrentIndex(0);
    m_startupThread = QThread::create([this] {
        try {
            StartupTask(m_dm, *m_messages, *this).run();
        } catch (const std::exception &e) {
            showFailure(*m_messages, e);
        }
        QMetaObject::invokeMethod(this, &MainWindow::startupFinished, Qt::QueuedConnection);
    });
    m_startupThread->setObjectName(QStringLiteral("StartupTask"));
    m_startupThread->start();
}

// main calls this after the event loop ends, and the destructor calls it again; clearing
// m_startupThread makes the second call return at once.
void MainWindow::finishStartupTask()
{
    if (!m_startupThread)
        return;
    // After shutDown, questions the task still asks are answered without a box, so nothing waits
    // on a user who is no longer there.
    m_boxes.shutDown();
    // Pending calls of the task into this thread are delivered (and answered
    // without a box) until it ends.
    if (!m_startupThread->isFinished()) {
        // Without this loop, a blocking call from the task into this thread (as in setProgress)
        // could never be delivered, and wait() would hang.
        QEventLoop waiting;
        connect(m_startupThread, &QThread::finished, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    // finished is sent from inside the thread before it has fully ended; wait() makes sure it has
    // before the object is deleted.
    m_startupThread->wait();
    delete m_startupThread;
    m_startupThread = nullptr;
}

// spr_imp gets the workflow's error count only when importPeriod returns true.
void MainWindow::bb_zdaneClick()
{
    runAction([this] {
        if (m_workflow.importPeriod(
                {cb_odmc->currentText(), cb_odrok->currentText(), cb_domc->currentText(), cb_dorok->currentText()},
                *this))
            spr_imp->setText(QString::number(m_workflow.lastErrorCount()));
    });
}

void MainWindow::showErrorReport(const reports::ReportSheet &errorReport)
{
    ReportPreview::showModal(errorReport, reports::SheetKind::ErrorReport, *m_messages, m_workflow.outputGuard(), this);
}

void MainWindow::bb_edycjaClick()
{
    runAction([this] {
        m_workflow.openPeriod(
            {cb_odmc->currentText(), cb_odrok->currentText(), cb_domc->currentText(), cb_dorok->currentText()});
    });
}

// The choice is read before the action, so periodDeleted gets the same texts that were deleted.
// deleted stays false when the action throws.
void MainWindow::deletePeriod()
{
    const store::PeriodChoice choice{cb_odmc->currentText(), cb_odrok->currentText(), cb_domc->currentText(),
                                     cb_dorok->currentText()};
    bool deleted = false;
    runAction([&] { deleted = m_workflow.deletePeriod(choice); });
    if (deleted)
        periodDeleted(choice);
}

// When the command cannot be had or the history fails to load, no window opens. The braces end the
// command before the comparison window starts.
void MainWindow::bb_porownanieClick()
{
    QList<store::PeriodFigures> periods;
    {
        DatabaseCommand command(m_workflow.commands(), *m_messages);
        if (!command || !runAction([&] { periods = store::LoadPeriodHistory(m_dm.KSU); }))
            return;
    }
    // The database is free again while the user compares the periods.
    PeriodComparisonWindow window(std::move(periods), *m_messages, m_workflow.outputGuard(), this);
    // The comparison window opens modally at the size of the main window.
    window.resize(size());
    window.exec();
}

void MainWindow::bb_zapiswClick()
{
    runAction([this] { m_workflow.save(); });
}

void MainWindow::bb_zapisClick()
{
    runAction([this] { m_workflow.checkAndWriteXml(); });
}

// The three outcomes: no value means the check did not run, so nothing happens; an empty list
// closes any open findings dialog and reports no errors; otherwise one dialog, built once, shows
// the findings.
void MainWindow::bb_kontrolaClick()
{
    runAction([this] {
        const std::optional<QList<check::Finding>> findings = m_workflow.checkData();
        if (!findings)
            return;
        if (findings->isEmpty()) {
            if (m_findings)
                m_findings->close();
            m_messages->showInformation(QStringLiteral("Kontrola danych nie wykazała błędów ani ostrzeżeń."),
                                        applicationTitle());
            return;
        }
        // The dialog and its connections are made once. Later checks reuse it, so each signal
        // reaches one slot only. Check again simply reruns this method.
        if (!m_findings) {
            m_findings = new FindingsDialog(this);
            connect(m_findings, &FindingsDialog::findingActivated, this, &MainWindow::showFinding);
            connect(m_findings, &FindingsDialog::checkAgainRequested, this, &MainWindow::bb_kontrolaClick);
        }
        m_findings->setFindings(*findings);
        // The dialog is non-modal (show, not exec), so the user can move between findings and
        // fields.
        m_findings->show();
        m_findings->raise();
    });
}

// The dialog title shows the open period as start – end. When m_presentContracts is set, it shows
// the dialog in place of exec().
void MainWindow::showFigureContracts(const QString &control)
{
    std::optional<FigureExplanation> explanation;
    if (!runAction([&] { explanation = m_workflow.explainFigure(control); }) || !explanation)
        return;
    // The database is free again while the list is shown.
    const store::OpenPeriod &period = m_workflow.period();
    FigureContractsDialog dialog(*explanation, period.PeriodStartText + QStringLiteral(" – ") + period.PeriodEndText,
                                 *m_messages, m_workflow.outputGuard(), this);
    if (m_presentContracts)
        m_presentContracts(dialog);
    else
        dialog.exec();
}

// finding.field is an object name searched for anywhere in the tabs. An unknown name does nothing.
// Otherwise the tab holding the field becomes current and the field gets the focus.
void MainWindow::showFinding(const check::Finding &finding)
{
    auto *field = Pc_struktura->findChild<QWidget *>(finding.field);
    if (!field)
        return;
    for (int i = 0; i < Pc_struktura->count(); ++i) {
        if (Pc_struktura->widget(i)->isAncestorOf(field))
            Pc_struktura->setCurrentIndex(i);
    }
    activateWindow();
    field->setFocus(Qt::OtherFocusReason);
}

// The preview offers a file name built from "Podsumowanie" with a .pdf extension.
void MainWindow::bb_drukClick()
{
    bool built = false;
    runAction([&] { built = m_workflow.buildPrintedSummary(); });
    // The database is free again while the user looks at the preview.
    if (built)
        ReportPreview::showModal(m_workflow.importReport, reports::SheetKind::ImportReport, *m_messages,
                                 m_workflow.outputGuard(), this, {},
                                 filedialogs::proposedName(QStringLiteral("Podsumowanie"), QStringLiteral(".pdf")));
}

// Returns false both when save returns false and when it throws.
bool MainWindow::savePeriodForClosing()
{
    bool saved = false;
    runAction([&] { saved = m_workflow.save(); });
    return saved;
}

// Without unsaved edits, this returns true without asking. Yes returns the result of the save, No
// returns true and drops the edits, and Cancel returns false.
bool MainWindow::saveOrDropForClosing(const QString &question)
{
    if (!m_workflow.hasUnsavedEdits())
        return true;
    switch (m_messages->askYesNoCancel(question, ClosingCaption)) {
    case Messages::Answer::Yes:
        // A save that fails keeps the window open: what the user typed is still there.
        return savePeriodForClosing();
    case Messages::Answer::No:
        return true;
    case Messages::Answer::Cancel:
        break;
    }
    return false;
}

bool MainWindow::askClosing(const QString &question)
{
    return m_messages->askYesNo(question, ClosingCaption);
}

// m_ending lets the closeEvent that close() triggers accept at once, without asking again.
void MainWindow::endProgram()
{
    m_ending = true;
    close();
}

// The event is ignored first and accepted only once every check has passed. A running import, a
// cancelled or failed save, or a No to the exit question each keep the window open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_workflow.isRunning()) {
        m_messages->showWarning(ImportRunningText, ClosingCaption);
        return;
    }
    if (!saveOrDropForClosing(QStringLiteral("Czy chcesz zapisac zmiany?")))
        return;
    if (askClosing(ExitQuestion)) {
        m_ending = true;
        event->accept();
    }
}

// This repeats closeEvent's checks; endProgram then sets m_ending so the close it starts does not
// ask again.
void MainWindow::bb_wyjscieClick()
{
    // The menu's way out waits for a running import as the window's close does.
    if (m_workflow.isRunning()) {
        m_messages->showWarning(ImportRunningText, ClosingCaption);
        return;
    }
    if (!saveOrDropForClosing(QStringLiteral("Czy chcesz zapisac zmiany ?")))
        return;
    if (askClosing(ExitQuestion))
        endProgram();
}

// Escape is consumed here and never reaches the base class; every other key goes to QMainWindow.
void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_workflow.isRunning())
            m_messages->showWarning(ImportRunningText, ClosingCaption);
        else if (askClosing(ExitQuestion))
            close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Nothing is shown when the shortfall is empty or when there is no value.
void MainWindow::Instalacjawersji1Click()
{
    DatabaseCommand command(m_workflow.commands(), *m_messages);
    if (!command)
        return;
    // Each statement is applied or skipped silently; only what the program still
    // lacks afterwards (a user without the owner's rights ran it) is told.
    runAction([this] {
        const std::optional<QString> shortfall = InstallVersion(m_dm.KSU, m_dm.LOKRA, *m_messages, m_automaticBackup);
        if (shortfall && !shortfall->isEmpty())
            m_messages->showWarning(*shortfall, QStringLiteral("Instalacja wersji"));
    });
}

// The :: calls the free function of the same name, not this member. Nothing happens while the
// database is closed.
void MainWindow::unlockDatabase()
{
    DatabaseCommand command(m_workflow.commands(), *m_messages);
    if (!command)
        return;
    runAction([this] {
        if (m_dm.KSU.isOpen())
            ::unlockDatabase(m_dm.KSU, *m_messages);
    });
}

// Unlike restore, a backup first needs the database to be open, and reports the connection failure
// when it is not.
void MainWindow::backupDatabaseClick()
{
    DatabaseCommand command(m_workflow.commands(), *m_messages);
    if (!command)
        return;
    if (!m_dm.KSU.isOpen()) {
        m_messages->showError(store::connectionFailureText(m_dm.KSU), QStringLiteral("Kopia zapasowa"));
        return;
    }
    backupactions::backUp(this, m_dm.KSU, *m_messages);
}

void MainWindow::restoreFromBackupClick()
{
    DatabaseCommand command(m_workflow.commands(), *m_messages);
    if (!command)
        return;
    backupactions::restore(this, m_dm.KSU, *m_messages);
}

// When the database is closed this returns at once, before a command is taken, and shows nothing.
void MainWindow::dailyBackup()
{
    if (!m_dm.KSU.isOpen())
        return;
    DatabaseCommand command(m_workflow.commands(), *m_messages);
    if (command)
        runAction([this] { m_automaticBackup.atDailyStart(); });
}

void MainWindow::Oprogramie1Click()
{
    m_about->showWith({QStringLiteral("Wersja programu: ") + applicationTitle(),
                       QStringLiteral("Ścieżka bazy Lokra: ") + m_dm.SettingsPathLokra,
                       QStringLiteral("Ścieżka bazy Tervala: ") + m_dm.SettingsPathKsu,
                       QStringLiteral("Host: ") + m_dm.SettingsHost});
}

// The title change is queued onto the window's thread, so other threads may call this. The suffix
// is copied into the lambda because the caller's string may be gone by the time it runs.
void MainWindow::appendCaption(const QString &suffix)
{
    QMetaObject::invokeMethod(
        this, [this, suffix] { setWindowTitle(windowTitle() + suffix); }, Qt::QueuedConnection);
}

// Queued like appendCaption. The delete item and both comparison controls follow openEnabled,
// together with bb_edycja.
void MainWindow::setPeriodButtons(bool importEnabled, bool openEnabled)
{
    QMetaObject::invokeMethod(
        this,
        [this, importEnabled, openEnabled] {
            bb_zdane->setEnabled(importEnabled);
            bb_edycja->setEnabled(openEnabled);
            m_deletePeriod->setEnabled(openEnabled);
            bb_porownanie->setEnabled(openEnabled);
            m_comparePeriods->setEnabled(openEnabled);
        },
        Qt::QueuedConnection);
}

void MainWindow::clearCapitalGroupText()
{
    m_capitalPage->clearGroup();
}

// Even indices are from labels and odd ones to labels: with ten labels, index 0 shows "od " plus
// the start and index 1 shows "do " plus the end, on each of the five pages.
void MainWindow::ShowPeriodLabels(const store::OpenPeriod &period)
{
    for (int i = 0; i < m_periodLabels.size(); ++i) {
        QLabel *label = m_periodLabels[i];
        label->setText(i % 2 == 0 ? QStringLiteral("od ") + period.PeriodStartText
                                  : QStringLiteral("do ") + period.PeriodEndText);
        label->show();
    }
    periodShown(period);
}

// Opening a period enables the four saving buttons, closes any findings dialog and tells the
// capital page.
void MainWindow::enablePeriodButtons()
{
    for (QPushButton *b : {bb_zapis, bb_kontrola, bb_druk, bb_zapisw})
        b->setEnabled(true);
    // The findings of another period's check would mislead.
    if (m_findings)
        m_findings->close();
    m_capitalPage->periodOpened();
}

// The reverse of enablePeriodButtons. It also hides the period labels and ends with periodClosed.
void MainWindow::closePeriod()
{
    for (QPushButton *b : {bb_zapis, bb_kontrola, bb_druk, bb_zapisw})
        b->setEnabled(false);
    if (m_findings)
        m_findings->close();
    for (QLabel *label : std::as_const(m_periodLabels))
        label->hide();
    m_capitalPage->periodOpened(false);
    periodClosed();
}

// When no widget has that object name, nothing happens.
void MainWindow::focusInstitutionName()
{
    if (auto *name = findChild<QWidget *>(QStringLiteral("e_nazwa_inst")))
        name->setFocus();
}

// A BlockingQueuedConnection from the window's own thread would deadlock, so calls made on that
// thread set the value directly.
void MainWindow::setProgress(int percent)
{
    // The import's thread waits until the bar shows its step: the steps are seen
    // in order, and the window is always in an event loop while an import runs.
    if (QThread::currentThread() == thread())
        Postep->setValue(percent);
    else
        QMetaObject::invokeMethod(
            Postep, [this, percent] { Postep->setValue(percent); }, Qt::BlockingQueuedConnection);
}

// Only the five contents widgets are disabled; the period frame, the menus and the tab bar stay
// usable.
void MainWindow::importRunning(bool running)
{
    for (QWidget *contents : std::as_const(m_pageContents))
        contents->setEnabled(!running);
}

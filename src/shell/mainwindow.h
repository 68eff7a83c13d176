#pragma once

#include "import/importcontext.h"
#include "pages/capitalpage.h"
#include "store/pagemodel.h"
#include "store/storedperiods.h"
#include "widgetmessages.h"
#include "workflow/backupworkflow.h"
#include "workflow/capitalworkflow.h"
#include "workflow/periodworkflow.h"
#include "workflow/startuptask.h"

#include <QMainWindow>

#include <functional>

class AboutBox;
class StoredPeriodsBox;
class FigureContractsDialog;
class FindingsDialog;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QUrl;
class QThread;

namespace store {
class DataModule;
}

// The main window TGlowne: five pages over one reporting period, the period
// frame with its buttons, the progress bar and the menu.
class MainWindow : public QMainWindow, private StartupSink, private PeriodView, private import::ImportOutput
{
    Q_OBJECT

public:
    // `messages` replaces the window's message boxes (the tests' recorder).
    explicit MainWindow(store::DataModule &dataModule, Messages *messages = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    Messages &messages() { return *m_messages; }
    store::PageModel &model() { return m_model; }
    const PeriodWorkflow &workflow() const { return m_workflow; }
    CapitalWorkflow &capitalWorkflow() { return m_capital; }
    // Waits for the start-up task, answering nothing more on its behalf.
    void finishStartupTask();

    void bb_zdaneClick();
    void bb_edycjaClick();
    void bb_zapiswClick();
    void bb_zapisClick();
    // "Kontrola danych": the findings of the open period in a list.
    void bb_kontrolaClick();
    // Switches to the page of a finding and puts the focus in its field.
    void showFinding(const check::Finding &finding);
    // "Pokaż umowy" on a count or value field: the contracts behind its figure.
    void showFigureContracts(const QString &control);
    // Where the contracts lists are shown; the tests replace it to look at the dialog.
    void setContractsPresenter(std::function<void(FigureContractsDialog &)> present)
    {
        m_presentContracts = std::move(present);
    }
    // "Podręcznik użytkownika": the chapter of the page at `page` of Pc_struktura,
    // the table of contents for -1.
    void showManual(int page);
    // Where the manual is looked for and how it is opened; the tests replace both.
    void setManualAccess(QStringList folders, std::function<bool(const QUrl &)> open)
    {
        m_manualFolders = std::move(folders);
        m_openManual = std::move(open);
    }
    FindingsDialog *findingsDialog() const { return m_findings; }
    void bb_drukClick();
    void bb_wyjscieClick();
    void Oprogramie1Click();
    void Instalacjawersji1Click();
    // "Zwolnij blokadę": ends the attachments of a user whose lock outlived their program.
    void unlockDatabase();
    // "Usuń okres" in the menu: the period chosen in the four combo boxes.
    void deletePeriod();
    // "Porównanie okresów", the button and the menu item: every stored period side by side.
    void bb_porownanieClick();
    // "Kopia zapasowa bazy" and "Przywróć z kopii" in the menu.
    void backupDatabaseClick();
    void restoreFromBackupClick();
    // The first start of a day backs the reporting database up once the start-up task is done.
    void dailyBackup();

signals:
    void startupFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPages();
    QWidget *buildPeriodFrame();
    QWidget *pageHeader(const QString &title, const char *fromName, const char *toName);
    void buildMenu();
    void buildHelpMenu();
    // "Okres": the period frame's commands, reachable from every page.
    void buildPeriodMenu();
    // Accelerators, F10 and Alt for the menu, Enter on buttons.
    void buildKeyboardAccess();
    void FormActivate();
    // Saves with the confirmation; false when the save failed or was refused.
    bool savePeriodForClosing();
    bool askClosing(const QString &question);
    // The unsaved edits before the window closes: saved (Tak), dropped (Nie), or the
    // close called off (Anuluj, Esc). True when the window may go on closing.
    bool saveOrDropForClosing(const QString &question);
    void endProgram();
    // Runs one user action; an error ends it and is shown by the general error display.
    template <typename F>
    bool runAction(F &&action);

    // StartupSink, called from the start-up task's thread.
    void appendCaption(const QString &suffix) override;
    void setPeriodButtons(bool importEnabled, bool openEnabled) override;
    // PeriodView.
    void clearCapitalGroupText() override;
    void ShowPeriodLabels(const store::OpenPeriod &period) override;
    void enablePeriodButtons() override;
    void closePeriod() override;
    void focusInstitutionName() override;
    // Also the import's progress, from its own thread.
    void setProgress(int percent) override;
    void importRunning(bool running) override;
    bool showStatus(const QString &text) override;

    // The status bar and the list of stored periods (mainwindowstatus.cpp).
    void buildStatusBar();
    // The stored periods, once the start-up task has connected the reporting database.
    void loadStoredPeriods();
    // The four combos show `period`.
    void choosePeriod(const store::StoredPeriod &period);
    void periodShown(const store::OpenPeriod &period);
    void periodClosed();
    void periodDeleted(const store::PeriodChoice &choice);
    // "Ustawienia programu": TV.ini in the set-up dialog, for the next start.
    void Ustawienia1Click();
    // ImportOutput.
    void showErrorReport(const reports::ReportSheet &errorReport) override;

    store::DataModule &m_dm;
    WidgetMessages m_boxes;
    Messages *m_messages;
    store::PageModel m_model;
    PeriodWorkflow m_workflow;
    CapitalWorkflow m_capital;
    backup::AutomaticBackup m_automaticBackup;
    QAction *m_deletePeriod = nullptr;
    QAction *m_comparePeriods = nullptr;
    QThread *m_startupThread = nullptr;
    AboutBox *m_about = nullptr;
    bool m_activated = false;
    bool m_ending = false;

    QTabWidget *Pc_struktura = nullptr;
    QList<QWidget *> m_pageContents; // the fields of each page
    QComboBox *cb_odmc = nullptr;
    QComboBox *cb_odrok = nullptr;
    QComboBox *cb_domc = nullptr;
    QComboBox *cb_dorok = nullptr;
    pages::CapitalPage *m_capitalPage = nullptr;
    QPushButton *bb_zdane = nullptr;
    QPushButton *bb_edycja = nullptr;
    QPushButton *bb_porownanie = nullptr;
    QPushButton *bb_zapisw = nullptr;
    QPushButton *bb_zapis = nullptr;
    QPushButton *bb_kontrola = nullptr;
    FindingsDialog *m_findings = nullptr;
    std::function<void(FigureContractsDialog &)> m_presentContracts;
    QStringList m_manualFolders;
    std::function<bool(const QUrl &)> m_openManual;
    QPushButton *bb_druk = nullptr;
    QPushButton *bb_wyjscie = nullptr;
    QProgressBar *Postep = nullptr;
    QLabel *spr_imp = nullptr;
    QList<QLabel *> m_periodLabels;
    StoredPeriodsBox *cb_okres = nullptr;
    QLabel *m_statusPeriod = nullptr;
    QLabel *m_statusDatabase = nullptr;
    QLabel *m_statusUser = nullptr;
};

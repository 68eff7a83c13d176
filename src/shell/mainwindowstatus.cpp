// The main window's status bar (the open period, the database, the user), its
// list of stored periods and the way back to the program's settings.
#include "common/apppaths.h"
#include "filedialogs.h"
#include "mainwindow.h"
#include "setupdialog.h"
#include "store/datamodule.h"
#include "store/periods.h"
#include "storedperiodsbox.h"
#include "windowmemory.h"

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>

namespace {
// The period label shows this at start and again after periodClosed.
const QString NoPeriodText = QStringLiteral("Okres: żaden nie jest otwarty");

// Only the dates are kept, so the open period compares equal to entries of the stored list and to
// the remembered period.
store::StoredPeriod storedPeriodOf(const store::OpenPeriod &period)
{
    return {period.PeriodStart.date(), period.PeriodEnd.date()};
}
} // namespace

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The database label reads "connecting" until loadStoredPeriods replaces it with the database
    // name.
    m_statusPeriod = new QLabel(NoPeriodText);
    m_statusPeriod->setObjectName(QStringLiteral("StatusOkres"));
    m_statusDatabase = new QLabel(QStringLiteral("Baza: łączenie…"));
    m_statusDatabase->setObjectName(QStringLiteral("StatusBaza"));
    m_statusUser = new QLabel;
    m_statusUser->setObjectName(QStringLiteral("StatusUzytkownik"));
    bar->addPermanentWidget(m_statusPeriod);
    bar->addPermanentWidget(m_statusDatabase);
    bar->addPermanentWidget(m_statusUser);
    // The capital page asks for its dictionary file through this callback, with the main window as
    // the dialog's parent; m_capitalPage must already exist here.
    m_capitalPage->setFileChooser([this] {
        return filedialogs::askOpenFile(this, QStringLiteral("Wczytanie słownika składników"),
                                        QStringLiteral("Pliki tekstowe (*.txt *.TXT);;Wszystkie pliki (*)"));
    });
}

bool MainWindow::showStatus(const QString &text)
{
    // The message stays until another replaces it or periodClosed clears it.
    statusBar()->showMessage(text);
    return true;
}

void MainWindow::loadStoredPeriods()
{
    // The labels are filled before the checks below, so the database and user are shown even when
    // the list cannot be read.
    const bool connected = m_dm.KSU.isOpen();
    m_statusDatabase->setText(QStringLiteral("Baza: ") + m_dm.KSU.databaseName()
                              + (connected ? QString() : QStringLiteral(" (bez połączenia)")));
    m_statusDatabase->setToolTip(QStringLiteral("Baza danych programu Lokra: ") + m_dm.LOKRA.databaseName());
    m_statusUser->setText(QStringLiteral("Użytkownik: ") + m_dm.KSU.user());
    if (!connected || m_workflow.isRunning()) {
        cb_okres->setUnavailable();
        return;
    }
    QList<store::StoredPeriod> periods;
    {
        // The list is read only while this DatabaseCommand holds; when it tests false the combo is
        // left as it was.
        DatabaseCommand command(m_workflow.commands(), *m_messages);
        if (!command)
            return;
        try {
            periods = store::listStoredPeriods(m_dm.KSU);
        } catch (const std::exception &) {
            // Only the list is missing: the period can still be typed.
            cb_okres->setUnavailable();
            return;
        }
    }
    // An empty list leaves nothing chosen.
    cb_okres->setPeriods(periods);
    if (periods.isEmpty())
        return;
    // The period the user worked on last, or else the latest.
    const std::optional<store::StoredPeriod> last = windowmemory::lastOpenedPeriod();
    if (!last || !cb_okres->choose(*last))
        cb_okres->choose(periods.first());
}

void MainWindow::choosePeriod(const store::StoredPeriod &period)
{
    // Months are padded to two digits: 3 becomes "03" and 11 stays "11".
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    cb_odmc->setEditText(twoDigits(period.first.month()));
    cb_odrok->setEditText(QString::number(period.first.year()));
    cb_domc->setEditText(twoDigits(period.last.month()));
    cb_dorok->setEditText(QString::number(period.last.year()));
}

void MainWindow::periodShown(const store::OpenPeriod &period)
{
    const store::StoredPeriod shown = storedPeriodOf(period);
    // The shown period is also remembered, so the next loadStoredPeriods preselects it.
    cb_okres->showPeriod(shown);
    windowmemory::rememberOpenedPeriod(shown);
    filedialogs::setPeriodDays(period.PeriodStartText, period.PeriodEndText);
    m_statusPeriod->setText(QStringLiteral("Okres: %1 – %2").arg(period.PeriodStartText, period.PeriodEndText));
}

void MainWindow::periodClosed()
{
    // This undoes what periodShown gave the file dialogs and the status bar; the list keeps its
    // current choice.
    filedialogs::setPeriodDays({}, {});
    m_statusPeriod->setText(NoPeriodText);
    statusBar()->clearMessage();
}

void MainWindow::periodDeleted(const store::PeriodChoice &choice)
{
    try {
        // The list entry is found by the bounds that the choice resolves to, reduced to their
        // dates.
        const store::PeriodBounds bounds = store::periodBounds(choice);
        cb_okres->removePeriod({bounds.start.date(), bounds.end.date()});
    } catch (const std::exception &) {
        // A choice that names no period deleted nothing either.
    }
}

void MainWindow::Ustawienia1Click()
{
    // Passing m_messages means a replaced message sink also receives the dialog's messages.
    SetupDialog dialog(AppPaths::settingsFile(), m_messages, this);
    dialog.exec();
}

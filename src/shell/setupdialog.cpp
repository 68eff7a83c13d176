/*
 * Edits the Settings section of the settings file: both database paths, the server, the user and
 * the password, loaded from the existing file when there is one. Saving goes through accept and
 * then startCheck, which runs checkSettings on a QThread. finishCheck then runs on the dialog's
 * thread, shows the errors or asks about doubts, and calls writeSettings to back up the old file
 * and write the new one. m_check is non-null exactly while a check runs: a second accept is
 * ignored and the buttons stay disabled. The destructor waits for it.
 */
#include "setupdialog.h"

#include "common/failures.h"
#include "common/fileerror.h"
#include "common/inifile.h"
#include "common/messages.h"
#include "common/outputfiles.h"
#include "store/schema.h"
#include "widgetmessages.h"
#include "workflow/settingscheck.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Ustawienia programu");

// Each edit gets its settings key as its object name, matching the keys the constructor reads and
// settingsText writes.
QLineEdit *makeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Puts an edit and its buttons on one line with no margins. The edit takes all the spare width
// (stretch 1).
QWidget *row(QWidget *parent, QLineEdit *edit, const QList<QPushButton *> &buttons)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    for (QPushButton *b : buttons)
        layout->addWidget(b);
    return box;
}
} // namespace

// m_ownMessages is declared before m_messages, so it already exists when m_messages takes its
// pointer. When the caller passes a Messages, m_ownMessages stays null.
SetupDialog::SetupDialog(const QString &settingsFile, Messages *messages, QWidget *parent)
    : QDialog(parent), m_settingsFile(settingsFile),
      m_ownMessages(messages ? nullptr : std::make_unique<WidgetMessages>(this)),
      m_messages(messages ? messages : m_ownMessages.get()),
      m_reportingPath(makeEdit(this, QStringLiteral("Path_ksu"))), m_lokraPath(makeEdit(this, QStringLiteral("Path"))),
      m_host(makeEdit(this, QStringLiteral("Host"))), m_user(makeEdit(this, QStringLiteral("user"))),
      m_password(makeEdit(this, QStringLiteral("password")))
{
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(Caption);
    // This is the default chooser, and setFileChooser replaces it. The open and save variants
    // share one starting folder and one filter.
    m_chooseFile = [this](const QString &caption, bool newFile) {
        const QString filter = QStringLiteral("Bazy danych Firebird (*.fdb *.FDB);;Wszystkie pliki (*)");
        // The dialog opens where the database named so far lies.
        QString folder = QFileInfo(m_reportingPath->text().trimmed()).absolutePath();
        // An empty field, or a folder that is not there, starts the dialog in the home folder
        // instead.
        if (m_reportingPath->text().trimmed().isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        return newFile ? QFileDialog::getSaveFileName(this, caption, folder, filter)
                       : QFileDialog::getOpenFileName(this, caption, folder, filter);
    };
    m_password->setEchoMode(QLineEdit::Password);
    m_host->setPlaceholderText(QStringLiteral("puste: pliki baz na tym komputerze"));

    // A readable existing file switches the dialog to replacing. Its whole text is kept for the
    // backup and for settingsText. If the file is absent or unreadable, m_previous stays empty and
    // m_replacing false.
    QFile previous(settingsFile);
    if (previous.open(QIODevice::ReadOnly)) {
        m_previous = previous.readAll();
        m_replacing = true;
    }
    const IniFile ini = IniFile::parse(m_previous);
    // These key names must match those in settingsText, or a loaded value would be saved under
    // another key. A key the file lacks gives the empty default.
    for (auto [edit, key] : {std::pair{m_reportingPath, "Path_ksu"}, std::pair{m_lokraPath, "Path"},
                             std::pair{m_host, "Host"}, std::pair{m_user, "user"}, std::pair{m_password, "password"}})
        edit->setText(ini.value(QStringLiteral("Settings"), QString::fromLatin1(key), QString()));
    const QString file = QDir::toNativeSeparators(settingsFile);
    auto *intro = new QLabel(
        m_replacing ? QStringLiteral("Ustawienia z pliku %1. Przed zapisaniem zmian program sprawdzi obie bazy "
                                     "danych, a poprzedni plik zachowa jako %2. Nowe ustawienia obowiązują od "
                                     "następnego uruchomienia programu.")
                          .arg(file, QDir::toNativeSeparators(backupFile()))
                    : QStringLiteral("Nie znaleziono pliku ustawień TV.ini. Wskaż bazę danych sprawozdań "
                                     "i bazę danych programu Lokra; ustawienia zostaną zapisane w pliku %1.")
                          .arg(file),
        this);
    intro->setWordWrap(true);

    QPushButton *chooseReporting = makeButton(this, QStringLiteral("bb_wybierzKsu"), QStringLiteral("&Wybierz…"));
    QPushButton *create = makeButton(this, QStringLiteral("bb_utworzKsu"), QStringLiteral("&Utwórz nową…"));
    QPushButton *chooseLokra = makeButton(this, QStringLiteral("bb_wybierzLokra"), QStringLiteral("W&ybierz…"));
    connect(chooseReporting, &QPushButton::clicked, this, &SetupDialog::chooseReportingDatabase);
    connect(create, &QPushButton::clicked, this, &SetupDialog::createReportingDatabase);
    connect(chooseLokra, &QPushButton::clicked, this, &SetupDialog::chooseLokraDatabase);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Baza danych sprawozdań:"), row(this, m_reportingPath, {chooseReporting, create}));
    form->addRow(QStringLiteral("Baza danych programu &Lokra:"), row(this, m_lokraPath, {chooseLokra}));
    form->addRow(QStringLiteral("&Serwer bazy danych:"), m_host);
    form->addRow(QStringLiteral("Uży&tkownik:"), m_user);
    form->addRow(QStringLiteral("&Hasło:"), m_password);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Zapisz"));
    // Enter in a field saves; on a focused button it presses that button. Esc cancels.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Anuluj"));
    // Kept as a plain QWidget, because only its enabled state changes around the check.
    m_buttons = buttons;
    m_checking = new QLabel(QStringLiteral("Sprawdzanie baz danych…"), this);
    m_checking->setObjectName(QStringLiteral("l_sprawdzanie"));
    m_checking->hide();
    // accepted goes to the overridden accept, which only starts the check. QDialog::accept is
    // called later, from finishCheck.
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetupDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_checking);
    layout->addWidget(buttons);
    // The dialog is 640 wide, and as tall as the layout asks for.
    resize(640, sizeHint().height());
}

SetupDialog::~SetupDialog()
{
    // Qt treats deleting a QThread that is still running as an error, so a check in progress is
    // waited for first.
    if (m_check) {
        m_check->wait();
        delete m_check;
    }
}

QByteArray SetupDialog::settingsText() const
{
    // The password is the only value not trimmed, so leading or trailing spaces in it are kept.
    const QList<std::pair<QString, QString>> values{{QStringLiteral("Host"), m_host->text().trimmed()},
                                                    {QStringLiteral("Path_ksu"), m_reportingPath->text().trimmed()},
                                                    {QStringLiteral("Path"), m_lokraPath->text().trimmed()},
                                                    {QStringLiteral("user"), m_user->text().trimmed()},
                                                    {QStringLiteral("password"), m_password->text()}};
    // A new file holds only these five keys in the Settings section, written in this order.
    if (!m_replacing)
        return IniFile::format(QStringLiteral("Settings"), values);
    // The keys the dialog does not show (the update server, the backups) stay as they were.
    QByteArray text = m_previous;
    // Each value is applied in turn to the text produced so far, so the result carries all five
    // changes on top of the previous file.
    for (const auto &[key, value] : values)
        text = IniFile::withValue(text, QStringLiteral("Settings"), key, value);
    return text;
}

void SetupDialog::chooseReportingDatabase()
{
    // Cancel leaves the field as it was. A chosen path is shown with native separators.
    const QString path = m_chooseFile(QStringLiteral("Baza danych sprawozdań"), false);
    if (!path.isEmpty())
        m_reportingPath->setText(QDir::toNativeSeparators(path));
}

void SetupDialog::chooseLokraDatabase()
{
    // Same as the reporting database: the field changes only when a file was chosen.
    const QString path = m_chooseFile(QStringLiteral("Baza danych programu Lokra"), false);
    if (!path.isEmpty())
        m_lokraPath->setText(QDir::toNativeSeparators(path));
}

void SetupDialog::createReportingDatabase()
{
    QString path = m_chooseFile(QStringLiteral("Nowa baza danych sprawozdań"), true);
    if (path.isEmpty())
        return;
    // A name with no suffix gets .fdb, so "raporty" becomes "raporty.fdb". A name with any suffix
    // is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fdb");
    // If creation throws, the failure is shown and the field keeps its old path.
    try {
        store::createReportingDatabase(path);
    } catch (const std::exception &e) {
        showFailure(*m_messages, e);
        return;
    }
    m_reportingPath->setText(QDir::toNativeSeparators(path));
    // The message shows the path as the chooser returned it, not the native form put into the
    // field.
    m_messages->showInformation(QStringLiteral("Utworzono pustą bazę danych ") + path, Caption);
}

// With no server named the files are opened on this computer: each must be there.
bool SetupDialog::checkDatabasePath(QLineEdit *edit, const QString &what)
{
    const QString path = edit->text().trimmed();
    if (path.isEmpty()) {
        m_messages->showWarning(QStringLiteral("Podaj ścieżkę bazy danych %1.").arg(what), Caption);
        edit->setFocus();
        return false;
    }
    // With a server named, the path refers to the server and is not checked here. With host "srv",
    // "D:\db\x.fdb" passes even when no such local file exists.
    if (m_host->text().trimmed().isEmpty() && !QFileInfo(path).isFile()) {
        m_messages->showWarning(QStringLiteral("Nie ma pliku bazy danych %1: %2").arg(what, path), Caption);
        edit->setFocus();
        return false;
    }
    return true;
}

void SetupDialog::accept()
{
    // A second OK during a check, such as Enter pressed again, is ignored.
    if (m_check)
        return;
    // The reporting path is checked first, and the Lokra path only when that passes, so at most
    // one warning appears.
    if (!checkDatabasePath(m_reportingPath, QStringLiteral("sprawozdań"))
        || !checkDatabasePath(m_lokraPath, QStringLiteral("programu Lokra")))
        return;
    // At the first start TV.ini is never replaced: one written meanwhile by hand stays as it is.
    if (!m_replacing && QFileInfo::exists(m_settingsFile)) {
        m_messages->showError(
            QStringLiteral("Plik ustawień %1 już istnieje; nie został zmieniony.").arg(m_settingsFile), Caption);
        return;
    }
    startCheck();
}

void SetupDialog::startCheck()
{
    // The check parses the exact text that would be written, so it tests what saving would store,
    // including the previous file's other keys.
    const IniFile ini = IniFile::parse(settingsText());
    const store::DatabaseSettings reporting = store::reportingDatabaseSettings(ini);
    const store::DatabaseSettings lokra = store::lokraDatabaseSettings(ini);
    // The verdict is shared between the thread's lambda and the dialog: the thread fills it, and
    // finishCheck reads it after finished. The two settings are captured by value, so the thread
    // does not touch the dialog's fields.
    auto verdict = std::make_shared<SettingsVerdict>();
    m_verdict = verdict;
    m_buttons->setEnabled(false);
    m_checking->show();
    m_check = QThread::create([verdict, reporting, lokra] { *verdict = checkSettings(reporting, lokra); });
    m_check->setObjectName(QStringLiteral("SettingsCheck"));
    // finished is emitted on the check thread, but the receiver lives on the dialog's thread, so
    // the automatic connection is queued and finishCheck runs on the UI thread.
    connect(m_check, &QThread::finished, this, &SetupDialog::finishCheck);
    m_check->start();
}

void SetupDialog::finishCheck()
{
    // The thread has already finished, so wait returns at once. It makes sure the run is fully
    // over before the object is deleted.
    m_check->wait();
    delete m_check;
    m_check = nullptr;
    m_buttons->setEnabled(true);
    m_checking->hide();
    // m_check is cleared and the verdict copied before checkFinished is emitted, so isChecking()
    // is already false for its receivers.
    const SettingsVerdict verdict = *m_verdict;
    emit checkFinished();
    // The program writes "\r" as a line break, so two of them leave a blank line between the
    // listed problems.
    const QString separator = QStringLiteral("\r\r");
    if (!verdict.errors.isEmpty()) {
        m_messages->showWarning(verdict.errors.join(separator) + separator + QStringLiteral("Ustawień nie zapisano."),
                                Caption);
        return;
    }
    // Errors block saving outright. Doubts ask first, and No keeps the dialog open with nothing
    // written.
    if (!verdict.doubts.isEmpty()
        && !m_messages->askYesNo(
            verdict.doubts.join(separator) + separator + QStringLiteral("Zapisać ustawienia mimo to?"), Caption))
        return;
    // The dialog closes only when the file was actually written.
    if (writeSettings())
        QDialog::accept();
}

bool SetupDialog::writeSettings()
{
    try {
        // The backup is written before the settings file. If the backup throws, the settings file
        // is left untouched.
        if (m_replacing) {
            // The previous settings stay at hand, whatever the new ones turn out to be.
            output::writeWholeFile(backupFile(), m_previous, QStringLiteral("kopii ustawień"));
        } else if (QFileInfo::exists(m_settingsFile)) {
            m_messages->showError(
                QStringLiteral("Plik ustawień %1 już istnieje; nie został zmieniony.").arg(m_settingsFile), Caption);
            return false;
        }
        output::writeWholeFile(m_settingsFile, settingsText(), QStringLiteral("ustawień"));
    } catch (const FileError &e) {
        m_messages->showError(e.message(), Caption);
        return false;
    }
    // Only a replacement is confirmed with a message, which names both the new file and the
    // backup.
    if (m_replacing)
        m_messages->showInformation(
            QStringLiteral("Ustawienia zapisano w pliku %1 (poprzednie zachowano w pliku %2). "
                           "Obowiązują od następnego uruchomienia programu.")
                .arg(QDir::toNativeSeparators(m_settingsFile), QDir::toNativeSeparators(backupFile())),
            Caption);
    return true;
}

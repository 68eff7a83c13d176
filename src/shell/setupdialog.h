#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class Messages;
class QLabel;
class QLineEdit;
class QThread;
struct SettingsVerdict;

// "Ustawienia programu": the user names both databases (or creates a new
// reporting database) and the connection, and the dialog writes TV.ini in the
// home folder. At the first start there is no TV.ini yet; from the menu the
// dialog shows the one there is and keeps a copy of it (TV.ini.bak) before it is
// replaced. OK checks both databases first (on a thread of its own) and says
// what is wrong; Cancel writes nothing.
class SetupDialog : public QDialog
{
    Q_OBJECT
public:
    // Asks for a database file: an existing one, or with `newFile` a name for a
    // new one. Empty when the user cancels.
    using FileChooser = std::function<QString(const QString &caption, bool newFile)>;

    // Messages go to `messages`, or to message boxes over the dialog when null.
    explicit SetupDialog(const QString &settingsFile, Messages *messages = nullptr, QWidget *parent = nullptr);
    ~SetupDialog() override;

    // The file dialogs by default; the tests choose without one.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // TV.ini's contents for what the dialog shows: the file's other lines kept.
    QByteArray settingsText() const;
    // Where the previous TV.ini is kept when the dialog replaces it.
    QString backupFile() const { return m_settingsFile + QStringLiteral(".bak"); }
    // True while OK's check of the databases runs.
    bool isChecking() const { return m_check != nullptr; }

signals:
    // OK's check of the databases is over (whatever it found).
    void checkFinished();

public slots:
    void accept() override;

private slots:
    void chooseReportingDatabase();
    void chooseLokraDatabase();
    void createReportingDatabase();

private:
    bool checkDatabasePath(QLineEdit *edit, const QString &what);
    void startCheck();
    void finishCheck();
    // Writes TV.ini, keeping the previous one; false (and said why) when it could not.
    bool writeSettings();

    QByteArray m_previous; // the TV.ini there was when the dialog opened; empty at the first start
    bool m_replacing = false;
    QThread *m_check = nullptr;
    QWidget *m_buttons = nullptr;
    QLabel *m_checking = nullptr;
    std::shared_ptr<SettingsVerdict> m_verdict;
    QString m_settingsFile;
    std::unique_ptr<Messages> m_ownMessages;
    Messages *m_messages;
    FileChooser m_chooseFile;
    QLineEdit *m_reportingPath;
    QLineEdit *m_lokraPath;
    QLineEdit *m_host;
    QLineEdit *m_user;
    QLineEdit *m_password;
};

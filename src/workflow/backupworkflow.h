#pragma once

#include "store/backups.h"

#include <QString>

class Messages;
namespace db {
class Connection;
}

namespace backup {

// What becomes of an operation whose automatic backup failed.
enum class WithoutBackup {
    Ask,    // the window asks whether to go on without it
    Refuse, // the command line stops, saying how to go on (--bez-kopii)
    Skip,   // the command line with --bez-kopii: no automatic backup is made
};

// The backup settings of the home's TV.ini.
store::BackupSettings currentSettings();

// "Kopia zapasowa zapisana w pliku …" or "… na serwerze HOST w pliku …".
QString writtenText(const store::BackupOutcome &outcome, const db::Connection &ksu);

// Why a backup failed, in Polish: the engine's or the file's own cause, and on
// this computer a full disk named as such.
QString failureText(const std::exception &error, const db::Connection &ksu, const store::BackupSettings &settings);

// The automatic backups: before every operation that removes or replaces data of
// the reporting database, and at the first start of a day. Each one is written
// and checked like a backup by hand, and the oldest automatic ones beyond TV.ini's
// `Kopie` are deleted afterwards.
class AutomaticBackup
{
public:
    AutomaticBackup(db::Connection &ksu, Messages &messages, WithoutBackup policy);

    // The backup before an operation. True when the operation may go on: the
    // backup was made, the user chose to go on without it, or the policy skips it.
    bool before(store::BackupReason reason);
    // The same before the schema upgrade, when it has something to change in the
    // reporting database.
    bool beforeSchemaUpgrade();

    // The first start of the day makes one backup; a failure is only a warning.
    void atDailyStart();

private:
    store::BackupOutcome make(const store::BackupSettings &settings, store::BackupReason reason);

    db::Connection &m_ksu;
    Messages &m_messages;
    WithoutBackup m_policy;
};

} // namespace backup

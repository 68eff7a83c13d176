#pragma once

#include "store/schemaupgrade.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Messages;
namespace backup {
class AutomaticBackup;
}
namespace db {
class Connection;
}

// The maintenance commands of the window's menu and of the command line, with
// what they tell the user.

// "Wczytaj słownik": refuses a database that is not a reporting database of the
// current schema, then replaces the component dictionary with the file's entries,
// all or nothing (store::replaceDictionary). A refused file or an undone load
// shows "Wystąpiły błędy podczas wczytywania nowego składnika" with its cause;
// success shows "Nowy słownik zaczytany prawidłowo", then names in a warning the
// components of every period that belong to no group of the new dictionary,
// period by period. True when the new dictionary was committed. A file that
// cannot be opened is thrown as db::Error before anything changes.
bool LoadDictionary(db::Connection &ksu, const QString &path, Messages &messages);

// "Instalacja wersji" without its window (store::upgradeSchema): a statement whose
// commit failed shows "Problem z zapisem transakcji" as it is done, before
// `onStatement` hears of it. Shows no summary.
QList<store::UpgradeOutcome> upgradeSchema(db::Connection &reporting, db::Connection &lokra, Messages &messages,
                                           const std::function<void(const store::UpgradeOutcome &)> &onStatement = {});

// "Instalacja wersji" for the window and the command line: an open reporting
// database must be one of this program's (of any schema) and is backed up first,
// then upgradeSchema runs. Returns what the program still lacks afterwards
// (store::upgradeShortfall, empty when nothing), for the caller to tell; nothing
// when the upgrade was refused, which has been told.
std::optional<QString> InstallVersion(db::Connection &reporting, db::Connection &lokra, Messages &messages,
                                      backup::AutomaticBackup &backup,
                                      const std::function<void(const store::UpgradeOutcome &)> &onStatement = {});

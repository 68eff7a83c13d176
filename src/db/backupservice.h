#pragma once

#include "error.h"

#include <QString>

#include <functional>

namespace db {

// Firebird's services manager, the engine's own backup and restore (the format gbak
// writes and reads): a consistent copy of a database in use, made by the engine
// that holds it. An empty host is this computer's embedded engine; otherwise the
// server on `host` reads and writes the files, and the paths are its paths.
struct ServiceLogin
{
    QString host;
    QString user;
    QString password;
};

// What the service said, line by line; its last line tells whether it finished.
struct ServiceRun
{
    QStringList lines;
    bool finished = false; // the engine's closing line came
};

// Called with each line of the engine's output as it comes (the tables it copies).
using ServiceProgress = std::function<void(const QString &line)>;

// Backs `database` up into `backupFile`. Throws db::Error with the engine's own
// text when the service fails; a run whose output ends without the engine's
// closing line is a failure too (the service was cut short).
ServiceRun backupDatabase(const ServiceLogin &login, const QString &database, const QString &backupFile,
                          const ServiceProgress &progress = {});

// Restores `backupFile` into a new database file `database`, which must not exist
// (the engine refuses to replace one). Throws as backupDatabase.
ServiceRun restoreDatabase(const ServiceLogin &login, const QString &backupFile, const QString &database,
                           const ServiceProgress &progress = {});

} // namespace db

#pragma once

#include <QStringList>

class Messages;

// tervala backup [PLIK] | backup --verify PLIK: a backup of the reporting database
// by hand, or the check of a backup file by restoring it into a temporary file.
int runBackup(const QStringList &args, Messages &messages);
// tervala restore PLIK NOWA_BAZA: a backup restored into a new database file.
int runRestore(const QStringList &args, Messages &messages);

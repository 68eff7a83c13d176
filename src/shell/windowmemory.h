#pragma once

#include "store/storedperiods.h"

#include <QString>

#include <optional>

// What the window remembers from one run to the next, in okno.ini in the home
// folder: the period opened last and the folder a file was last saved in or
// read from. A file that cannot be read or written only makes it forget.
namespace windowmemory {

std::optional<store::StoredPeriod> lastOpenedPeriod();
void rememberOpenedPeriod(const store::StoredPeriod &period);

// Empty when none was remembered or it no longer exists.
QString lastFolder();
void rememberFolder(const QString &folder);

} // namespace windowmemory

#pragma once

#include "openperiod.h"

#include <QString>

namespace db {
class Connection;
}

namespace store {

// Replaces the component dictionary (SLOWNIKI) with the entries of a dictionary
// file, all or nothing: the old rows are deleted and every complete four-line
// entry inserted in one unit of work, which is committed only when every line
// was read and every entry taken. Any failure rolls the unit back, leaving the
// old dictionary complete. A file that dictionaryFault refuses (empty, no group,
// not a dictionary) is refused before anything changes.
//
// Returns why the file was refused or the load undone, in Polish; empty when the
// new dictionary was committed. A file that cannot be opened is thrown as
// db::Error before anything changes.
QString replaceDictionary(db::Connection &ksu, const QString &path);

} // namespace store

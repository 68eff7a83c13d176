#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace store {

// What a database attached as the reporting database turns out to be.
enum class SchemaState {
    Current,      // every table and column the program uses, at its current width
    Older,        // a reporting database that the schema upgrade has not brought up to date
    NotReporting, // no table OKRES: some other database
};

struct SchemaCheck
{
    SchemaState state = SchemaState::Current;
    QString missing; // Older: the first thing missing, e.g. "kolumny AKT_STR.PO_31_180_L", "sekwencji OKRES_GEN"
};

// Compares the database's own description of its tables with the program's schema.
SchemaCheck checkReportingSchema(db::Connection &ksu);

// Why the work may not go on with the database of `ksu`, in Polish, naming the
// database and what to do: it is not a reporting database or (unless `allowOlder`)
// one of an older schema. Empty when the work may go on.
QString reportingDatabaseRefusal(db::Connection &ksu, bool allowOlder = false);

} // namespace store

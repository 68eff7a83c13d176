#pragma once

class Messages;
namespace db {
class Connection;
}

// The checks a workflow makes on the databases before its work, telling the user
// what stands in the way.

// Refuses, with an error naming the database and what to do, a database that is
// not a reporting database or (unless `allowOlder`) one of an older schema. True
// when the work may go on.
bool requireReportingDatabase(db::Connection &ksu, Messages &messages, bool allowOlder = false);

// Reads the Lokra version and warns when it is too old; true when it warned.
bool CheckLoanSystemVersion(db::Connection &lokra, Messages &messages);

// The access-layer symbols that the fuzzed sources name but the fuzz targets never
// reach: the Firebird client is not linked, so each one refuses loudly.
#include "db/connection.h"
#include "db/fbapi.h"

#include <stdexcept>

namespace {
// Every stub below ends here by throwing std::logic_error. A fuzz target that does reach the
// access layer then stops with this message, and the Firebird client never has to be linked.
[[noreturn]] void noDatabase()
{
    throw std::logic_error("the fuzz build has no database");
}
} // namespace

namespace db {

namespace fb {
// noDatabase is [[noreturn]], so these stubs need no return statement for their pointer, QString
// or Error results.
Firebird::IMaster *master()
{
    noDatabase();
}
Firebird::IUtil *util()
{
    noDatabase();
}
QString formatStatus(const Firebird::IStatus *)
{
    noDatabase();
}
Error statusError(const Firebird::IStatus *)
{
    noDatabase();
}
} // namespace fb

// Construction and destruction stay defaulted, so a Connection can still be created and destroyed;
// only its operations throw.
Connection::Connection() = default;
Connection::~Connection() = default;
QString Connection::attachName() const
{
    noDatabase();
}
void Connection::setDatabase(const QString &, const QString &)
{
    noDatabase();
}
void Connection::setCredentials(const QString &, const QString &)
{
    noDatabase();
}
void Connection::open()
{
    noDatabase();
}
void Connection::create()
{
    noDatabase();
}
void Connection::close()
{
    noDatabase();
}
void Connection::executeImmediate(const QString &)
{
    noDatabase();
}
void Connection::commitRetaining()
{
    noDatabase();
}
Firebird::IAttachment *Connection::attachment() const
{
    noDatabase();
}
Firebird::ITransaction *Connection::transaction()
{
    noDatabase();
}
void Connection::annotateFailure(Error &)
{
    noDatabase();
}
void Connection::registerQuery(Query *)
{
    noDatabase();
}
// This is the one Connection operation that returns quietly instead of throwing.
void Connection::unregisterQuery(Query *) {}
// The reference member is bound before the body throws, so no AtomicWork is ever completed in this
// build.
AtomicWork::AtomicWork(Connection &connection) : m_connection(connection)
{
    noDatabase();
}
AtomicWork::~AtomicWork() = default;
void AtomicWork::commit()
{
    noDatabase();
}

} // namespace db

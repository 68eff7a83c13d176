/*
 * Builds the SQL texts of the reporting schema. The POZYCZKI, AKT_STR and ZASADY tables are
 * generated from the field descriptors, so their columns follow those lists. Alongside them it
 * builds the statement and the query that raise and test OKRES_GEN against the largest period key.
 * createReportingDatabase runs the full statement list on a new database, one commit per
 * statement. The same list is what the schema check parses for its expected columns and sequences.
 */
#include "schema.h"

#include "db/connection.h"
#include "db/error.h"
#include "fields.h"
#include "figurecontracts.h"
#include "sharedaccess.h"
#include "statisticpairs.h"

#include <QFileInfo>

#include <stdexcept>

namespace store {

namespace {

// The column type of a count, an amount or a ratio on the computed pages.
QString figureType(FieldKind kind)
{
    // Text and Date reach the throw, as does any value outside the switch, so asking for the
    // column type of a text or date figure raises std::logic_error.
    switch (kind) {
    case FieldKind::Count:
        return QStringLiteral("INTEGER");
    case FieldKind::Money:
        return QStringLiteral("DECIMAL(15,2)");
    case FieldKind::Decimal:
        return QStringLiteral("DOUBLE PRECISION");
    case FieldKind::Text:
    case FieldKind::Date:
        break;
    }
    throw std::logic_error("a figure is a count, an amount or a ratio");
}

QString column(std::string_view name, const QString &type)
{
    return QString::fromLatin1(name) + u' ' + type;
}

QString createTable(const QString &table, const QStringList &columns)
{
    // createTable("T", {"A INTEGER", "B DATE"}) gives "CREATE TABLE T (A INTEGER, B DATE);", the
    // shape the schema check's pattern expects.
    return QStringLiteral("CREATE TABLE %1 (%2);").arg(table, columns.join(QStringLiteral(", ")));
}

QString pozyczkiTable()
{
    QStringList columns{QStringLiteral("ID_OK INTEGER NOT NULL PRIMARY KEY")};
    // Each pair adds its count column as INTEGER and then its value column as DECIMAL(15,2), in
    // StatisticPairs order.
    for (const StatisticPair &p : StatisticPairs) {
        columns << column(p.countColumn, figureType(FieldKind::Count));
        columns << column(p.valueColumn, figureType(FieldKind::Money));
    }
    columns << QStringLiteral("WPROWADZIL INTEGER");
    return createTable(QStringLiteral("POZYCZKI"), columns);
}

QString aktStrTable()
{
    QStringList columns{QStringLiteral("ID_OK INTEGER NOT NULL PRIMARY KEY")};
    // Here each row's own kinds choose the types, so a value column may also be a count or a
    // DOUBLE PRECISION ratio.
    for (const ActiveLostRow &row : ActiveLostRows) {
        columns << column(row.count.column, figureType(row.count.kind));
        columns << column(row.value.column, figureType(row.value.kind));
    }
    return createTable(QStringLiteral("AKT_STR"), columns);
}

QString zasadyTable()
{
    // ZASADY has its own ID_ZAS key, and ID_OK is a plain column. Each rule's declared type text
    // is copied as it is.
    QStringList columns{QStringLiteral("ID_ZAS INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("ID_OK INTEGER")};
    for (const RuleSpec &rule : Rules)
        columns << column(rule.field.column, QString::fromLatin1(rule.columnType));
    return createTable(QStringLiteral("ZASADY"), columns);
}

// The largest period key any period table holds, or NULL.
QString largestPeriodKey()
{
    QStringList maxima;
    // There is one subselect per entry of PeriodTables. The outer max skips NULLs, so the result
    // is NULL only when every table is empty.
    for (const char *table : PeriodTables)
        maxima << QStringLiteral("select max(ID_OK) as M from %1").arg(QLatin1String(table));
    return QStringLiteral("select max(M) from (%1)").arg(maxima.join(QStringLiteral(" union all ")));
}

} // namespace

QString raisePeriodSequenceStatement()
{
    // GEN_ID with step 0 reads the sequence without changing it. With a largest key of 42 and a
    // sequence at 30, N is 12 and the sequence moves to 42. At 50, N is -8 and nothing changes. An
    // empty database counts as key 0.
    return QStringLiteral("EXECUTE BLOCK AS DECLARE N BIGINT; BEGIN N = COALESCE((%1), 0) - GEN_ID(OKRES_GEN, 0); "
                          "IF (N > 0) THEN N = GEN_ID(OKRES_GEN, N); END")
        .arg(largestPeriodKey());
}

QString periodSequenceRaisedQuery()
{
    // rdb$database has one row, so the count is 1 when the sequence has reached the largest key
    // and 0 otherwise.
    return QStringLiteral("select count(*) from rdb$database where gen_id(OKRES_GEN, 0) >= coalesce((%1), 0)")
        .arg(largestPeriodKey());
}

QStringList reportingSchemaStatements()
{
    // The DANE_KAP trigger names DKAP_GEN, so it follows the sequence in this list.
    return {
        QStringLiteral("CREATE TABLE OKRES (ID_OK INTEGER NOT NULL PRIMARY KEY, ODK DATE, DOK DATE, "
                       "DATAW DATE, WPROWADZIL INTEGER, ZMIANA INTEGER DEFAULT 0, ZMIENIL VARCHAR(63), "
                       "ZMIENIONO TIMESTAMP);"),
        QStringLiteral("CREATE TABLE DANE_INST (ID_OK INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(100), "
                       "NIP VARCHAR(15), KRS VARCHAR(30), ADRES VARCHAR(50), KOD_POCZTA VARCHAR(30), "
                       "MIASTO VARCHAR(30), TELEFON VARCHAR(30), FAX VARCHAR(30), EMAIL VARCHAR(30), "
                       "ROK_ZAL DATE, FORMA VARCHAR(25), DATAW DATE);"),
        QStringLiteral("CREATE TABLE KAPITAL_FUND (ID_SKL INTEGER NOT NULL PRIMARY KEY, ID_OK INTEGER, "
                       "SKLADNIK VARCHAR(200), WARTOSC DECIMAL(15,2), DATAW TIMESTAMP, WPROWADZIL INTEGER, "
                       "NAZWA_R INTEGER, GRUPA INTEGER, RODZAJ INTEGER, SZCZEGOLY VARCHAR(100));"),
        QString::fromLatin1(CreateDaneKapTable),
        QString::fromLatin1(CreateDaneKapSequence),
        QString::fromLatin1(CreateDaneKapTrigger),
        zasadyTable(),
        pozyczkiTable(),
        aktStrTable(),
        QStringLiteral("CREATE TABLE SLOWNIKI (NAZWA VARCHAR(200), KOD INTEGER, GRUPA INTEGER, RODZAJ INTEGER);"),
        // The database stamps each start; the program names only WERSJA.
        QStringLiteral("CREATE TABLE LOGOWANIE (WERSJA VARCHAR(50), "
                       "DATAW TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL);"),
        QString::fromLatin1(CreateFigureContractsTable),
        QString::fromLatin1(CreateFigureContractsIndex),
        QString::fromLatin1(CreateLockTable),
        QString::fromLatin1(CreatePeriodSequence),
        QString::fromLatin1(CreateStampTable),
        QString::fromLatin1(CreateJournalTable),
    };
}

void createReportingDatabase(const QString &path, const QString &host, const QString &user, const QString &password)
{
    // QFileInfo looks at the local file system, so this check means something only when no host is
    // given.
    if (host.isEmpty() && QFileInfo::exists(path))
        throw db::Error(QStringLiteral("Plik %1 już istnieje – nowej bazy danych nie utworzono.").arg(path));
    db::Connection connection;
    connection.setDatabase(host, path);
    // Credentials are set only when either part is given. A missing part takes the Connection
    // default, so a user without a password connects with DefaultPassword.
    if (!user.isEmpty() || !password.isEmpty())
        connection.setCredentials(user.isEmpty() ? QString::fromLatin1(db::Connection::DefaultUser) : user,
                                  password.isEmpty() ? QString::fromLatin1(db::Connection::DefaultPassword) : password);
    connection.create();
    // Each statement is committed before the next one runs, so later statements find the earlier
    // objects committed. After a failure, the statements already run stay committed.
    for (const QString &statement : reportingSchemaStatements()) {
        connection.executeImmediate(statement);
        connection.commitRetaining();
    }
    connection.close();
}

} // namespace store

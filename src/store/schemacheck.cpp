/*
 * Compares an opened database's schema with the program's own, which it gets by parsing
 * reportingSchemaStatements. checkReportingSchema reads every user column from the system tables.
 * It returns NotReporting when there is no OKRES table, and Older at the first missing column,
 * too-narrow DECIMAL or missing sequence; otherwise it returns Current. Extra tables, columns or
 * sequences do not matter. reportingDatabaseRefusal turns the result into the message shown to the
 * user, or an empty text.
 */
#include "schemacheck.h"

#include "db/connection.h"
#include "db/query.h"
#include "schema.h"

#include <QHash>
#include <QRegularExpression>

namespace store {

namespace {

// One column of the program's schema and the least precision its type needs
// (0: not a DECIMAL).
struct ExpectedColumn
{
    QString table;
    QString column;
    int precision = 0;
};

// The columns of every CREATE TABLE of the schema, read from the statements
// themselves so that the schema stays described in one place.
QList<ExpectedColumn> expectedColumns()
{
    // Statements that are not a CREATE TABLE do not match and are skipped. The greedy .* captures
    // everything from the first "(" to the last ")".
    static const QRegularExpression createTable(QStringLiteral(R"(^CREATE TABLE (\w+) \((.*)\);?$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    // For "DECIMAL(15,2)", the capture is 15, the precision.
    static const QRegularExpression decimal(QStringLiteral(R"(DECIMAL\((\d+),)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<ExpectedColumn> out;
    for (const QString &statement : reportingSchemaStatements()) {
        const QRegularExpressionMatch m = createTable.match(statement.trimmed());
        if (!m.hasMatch())
            continue;
        const QString table = m.captured(1).toUpper();
        // Split at the commas outside parentheses: "DECIMAL(15,2)" is one type.
        QStringList definitions;
        int depth = 0;
        QString current;
        // "ID INTEGER, KWOTA DECIMAL(15,2)" splits into two definitions, because the comma inside
        // the parentheses is seen at depth 1.
        for (QChar c : m.captured(2)) {
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            if (c == u',' && depth == 0) {
                definitions << current;
                current.clear();
            } else {
                current += c;
            }
        }
        // The text after the last top-level comma is the final definition.
        definitions << current;
        for (const QString &definition : std::as_const(definitions)) {
            const QString trimmed = definition.trimmed();
            // The first word is the column name, uppercased to match the stored names. "DATAW
            // TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL" gives DATAW.
            const QString name = trimmed.section(u' ', 0, 0).toUpper();
            const QRegularExpressionMatch d = decimal.match(trimmed);
            out.append({table, name, d.hasMatch() ? d.captured(1).toInt() : 0});
        }
    }
    return out;
}

// The sequences the schema creates.
QStringList expectedSequences()
{
    // "CREATE SEQUENCE OKRES_GEN;" gives OKRES_GEN.
    static const QRegularExpression createSequence(QStringLiteral(R"(^CREATE SEQUENCE (\w+);?$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &statement : reportingSchemaStatements()) {
        const QRegularExpressionMatch m = createSequence.match(statement.trimmed());
        if (m.hasMatch())
            out << m.captured(1).toUpper();
    }
    return out;
}

} // namespace

SchemaCheck checkReportingSchema(db::Connection &ksu)
{
    // Every user column with its precision (NULL for other than exact numbers).
    db::Query query(ksu,
                    QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), "
                                   "f.rdb$field_precision from rdb$relation_fields rf join rdb$fields f on "
                                   "f.rdb$field_name = rf.rdb$field_source where coalesce(rf.rdb$system_flag, 0) = 0"));
    query.execute();
    QHash<QString, int> present; // "TABLE.COLUMN" -> precision
    bool hasPeriods = false;
    while (query.next()) {
        const QString table = query.value(0).toString();
        // Any column of OKRES marks the database as a reporting one.
        hasPeriods = hasPeriods || table == u"OKRES";
        present.insert(table + u'.' + query.value(1).toString(), int(query.value(2).toInt()));
    }
    query.closeCursor();
    // Without OKRES, no other table is looked at.
    if (!hasPeriods)
        return {SchemaState::NotReporting, QString()};
    // For a column that is not DECIMAL, the expected precision is 0.
    for (const ExpectedColumn &c : expectedColumns()) {
        const QString key = c.table + u'.' + c.column;
        const auto found = present.constFind(key);
        // The first mismatch is reported, for example "kolumny DANE_KAP.ZRODLO". A DECIMAL(9,2)
        // column where 15 is expected counts as older, while a wider one passes.
        if (found == present.cend() || *found < c.precision)
            return {SchemaState::Older, QStringLiteral("kolumny ") + key};
    }
    db::Query sequences(ksu, QStringLiteral("select trim(rdb$generator_name) from rdb$generators"));
    sequences.execute();
    QStringList presentSequences;
    while (sequences.next())
        presentSequences << sequences.value(0).toString();
    for (const QString &sequence : expectedSequences()) {
        // The names are compared exactly, both sides trimmed and in uppercase.
        if (!presentSequences.contains(sequence))
            return {SchemaState::Older, QStringLiteral("sekwencji ") + sequence};
    }
    return {SchemaState::Current, QString()};
}

QString reportingDatabaseRefusal(db::Connection &ksu, bool allowOlder)
{
    const SchemaCheck check = checkReportingSchema(ksu);
    // A non-reporting database is refused whatever allowOlder says.
    if (check.state == SchemaState::NotReporting)
        return QStringLiteral("Baza danych %1 nie jest bazą danych programu Tervala (nie ma w niej tabeli "
                              "OKRES).\rSprawdź ścieżkę Path_ksu w pliku TV.ini.")
            .arg(ksu.path());
    if (check.state == SchemaState::Older && !allowOlder)
        return QStringLiteral("Baza danych %1 pochodzi ze starszej wersji programu (brak %2).\r"
                              "Uaktualnij ją poleceniem menu „Instalacja wersji” (w wierszu poleceń: "
                              "tervala upgrade-schema).")
            .arg(ksu.path(), check.missing);
    // An empty text means the database may be used.
    return {};
}

} // namespace store

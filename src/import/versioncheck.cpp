/*
 * Decides whether a Lokra database is new enough for the import. It reads FIRMA.wersja and judges
 * it by its leading digits and, for 16, by one letter. It also lists the two columns the import
 * needs that rdb$relation_fields does not report. lokraVersionTooOld chains the read and the
 * judgement.
 */
#include "versioncheck.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"

namespace import {

LokraVersionVerdict judgeLokraVersion(const QString &version)
{
    // Digits are gathered from anywhere in the text, skipping dots and letters.
    QString digits;
    for (QChar c : version) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    if (digits.isEmpty())
        throw db::Error(
            QStringLiteral("Nie można odczytać numeru wersji programu Lokra: \"%1\" nie zawiera cyfr").arg(version));
    // "16.0P01" gives digits "1601" and n = 16; a lone "9" gives n = 9, which is TooOld.
    const int n = digits.left(2).toInt();
    if (n >= 17)
        return LokraVersionVerdict::Recent;
    if (n < 16)
        return LokraVersionVerdict::TooOld;
    // Third character from the end, counted from 1; a position below 1 counts as 1.
    const qsizetype position = std::max<qsizetype>(1, version.size() - 2);
    const QChar letter = version.at(position - 1);
    return letter >= u'P' && letter <= u'Z' ? LokraVersionVerdict::Recent : LokraVersionVerdict::TooOld;
}

QString readLokraVersion(db::Connection &lokra)
{
    db::Query query(lokra, QStringLiteral("select wersja from firma;"));
    query.execute();
    // Only the first row of FIRMA is read. No row gives an empty text, which judgeLokraVersion
    // rejects by throwing.
    QString version = query.next() ? query.value(0).toString() : QString();
    query.closeCursor();
    return version;
}

QStringList missingLokraColumns(db::Connection &lokra)
{
    // Each name is trimmed and joined as TABLE.FIELD, so it can be compared with the literals
    // below.
    db::Query query(lokra, QStringLiteral("select trim(rdb$relation_name) || '.' || trim(rdb$field_name) from "
                                          "rdb$relation_fields where (rdb$relation_name = 'WNIOSKI' and "
                                          "rdb$field_name = 'OBSZAR') or (rdb$relation_name = 'UMOWY' and "
                                          "rdb$field_name = 'RU')"));
    query.execute();
    QStringList present;
    while (query.next())
        present << query.value(0).toString();
    QStringList missing;
    // The result keeps this list's order, whatever order the query returned.
    for (const QString &column : {QStringLiteral("WNIOSKI.OBSZAR"), QStringLiteral("UMOWY.RU")}) {
        if (!present.contains(column))
            missing << column;
    }
    return missing;
}

// Throws db::Error when FIRMA has no row or its version holds no digit.
bool lokraVersionTooOld(db::Connection &lokra)
{
    return judgeLokraVersion(readLokraVersion(lokra)) == LokraVersionVerdict::TooOld;
}

} // namespace import

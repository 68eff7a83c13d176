#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace import {

enum class LokraVersionVerdict { Recent, TooOld };

// The rule on FIRMA.wersja: the number N of its first two digits must be at least
// 17, or 16 with one of P..Z third from the end. Throws db::Error when the text
// has no digit at all.
LokraVersionVerdict judgeLokraVersion(const QString &version);

// FIRMA.wersja of the Lokra database; empty when FIRMA has no row.
QString readLokraVersion(db::Connection &lokra);

// The columns the import reads that an older Lokra database lacks until the schema
// upgrade adds them ("WNIOSKI.OBSZAR", "UMOWY.RU"): those missing, in that order.
QStringList missingLokraColumns(db::Connection &lokra);

// Reads the Lokra version: true when it is too old for the import to be complete.
bool lokraVersionTooOld(db::Connection &lokra);

} // namespace import

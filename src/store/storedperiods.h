#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace store {

// One period of OKRES by its first and last day.
struct StoredPeriod
{
    QDate first;
    QDate last;
    bool operator==(const StoredPeriod &) const = default;
};

// Every period of OKRES, the latest first (by its last day, then its first).
QList<StoredPeriod> listStoredPeriods(db::Connection &ksu);

// "01.2013–06.2013": the months of a period as the period list shows them.
QString periodMonthsText(const StoredPeriod &period);

} // namespace store

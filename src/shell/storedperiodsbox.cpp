/*
 * Keeps the stored periods in a combo box. Each item's data is a two-element list of its first and
 * last day, and periodAt rebuilds the period from it. indexOf searches with periodAt, so lookups
 * compare dates, not the shown text. A choice by the user or through choose emits periodChosen.
 * setPeriods, showPeriod and removePeriod change the list and the selection without emitting it.
 */
#include "storedperiodsbox.h"

namespace {
const QString NewPeriodHint = QStringLiteral("nowy okres: wpisz go poniżej");
}

StoredPeriodsBox::StoredPeriodsBox(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cb_okres"));
    setPlaceholderText(NewPeriodHint);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on a user's choice, not on setCurrentIndex, so filling or updating the
    // list never emits periodChosen.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            emit periodChosen(periodAt(index));
    });
}

void StoredPeriodsBox::setPeriods(const QList<store::StoredPeriod> &periods)
{
    clear();
    // setUnavailable may have replaced the placeholder, so a fresh list restores the hint.
    setPlaceholderText(NewPeriodHint);
    for (const store::StoredPeriod &p : periods)
        addItem(store::periodMonthsText(p), QVariant::fromValue(QList<QVariant>{p.first, p.last}));
    // Nothing is selected, so the placeholder shows.
    setCurrentIndex(-1);
}

QList<store::StoredPeriod> StoredPeriodsBox::periods() const
{
    QList<store::StoredPeriod> listed;
    for (int i = 0; i < count(); ++i)
        listed << periodAt(i);
    return listed;
}

void StoredPeriodsBox::showPeriod(const store::StoredPeriod &period)
{
    int index = indexOf(period);
    if (index < 0) {
        // The latest first: by the last day, then the first.
        index = 0;
        while (index < count()) {
            const store::StoredPeriod p = periodAt(index);
            if (p.last < period.last || (p.last == period.last && p.first < period.first))
                break;
            ++index;
        }
        insertItem(index, store::periodMonthsText(period),
                   QVariant::fromValue(QList<QVariant>{period.first, period.last}));
    }
    setCurrentIndex(index);
}

void StoredPeriodsBox::removePeriod(const store::StoredPeriod &period)
{
    const int index = indexOf(period);
    if (index < 0)
        return;
    removeItem(index);
    // After a removal nothing is selected, even when the removed item was not the current one.
    setCurrentIndex(-1);
}

bool StoredPeriodsBox::choose(const store::StoredPeriod &period)
{
    const int index = indexOf(period);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    emit periodChosen(period);
    return true;
}

void StoredPeriodsBox::setUnavailable()
{
    clear();
    setPlaceholderText(QStringLiteral("lista okresów niedostępna"));
}

store::StoredPeriod StoredPeriodsBox::periodAt(int index) const
{
    const QList<QVariant> days = itemData(index).toList();
    // An item whose data is not a two-element list gives a default StoredPeriod.
    return days.size() == 2 ? store::StoredPeriod{days[0].toDate(), days[1].toDate()} : store::StoredPeriod{};
}

int StoredPeriodsBox::indexOf(const store::StoredPeriod &period) const
{
    for (int i = 0; i < count(); ++i) {
        if (periodAt(i) == period)
            return i;
    }
    // Returns -1 when the period is absent. If a period is listed twice, the first match wins.
    return -1;
}

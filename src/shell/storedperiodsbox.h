#pragma once

#include "store/storedperiods.h"

#include <QComboBox>

#include <optional>

// The list of the periods stored in the reporting database, the latest first
// ("07.2013–12.2013"). Choosing one fills the period frame's four combos; a new
// period is still typed there.
class StoredPeriodsBox : public QComboBox
{
    Q_OBJECT
public:
    explicit StoredPeriodsBox(QWidget *parent = nullptr);

    void setPeriods(const QList<store::StoredPeriod> &periods);
    QList<store::StoredPeriod> periods() const;
    // Adds a period not listed yet in its place and selects it (without periodChosen).
    void showPeriod(const store::StoredPeriod &period);
    void removePeriod(const store::StoredPeriod &period);
    // Selects a listed period and announces it; false when it is not listed.
    bool choose(const store::StoredPeriod &period);
    // Says that the list could not be read.
    void setUnavailable();

signals:
    void periodChosen(const store::StoredPeriod &period);

private:
    store::StoredPeriod periodAt(int index) const;
    int indexOf(const store::StoredPeriod &period) const;
};

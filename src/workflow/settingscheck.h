#pragma once

#include "store/datamodule.h"

#include <QStringList>

// What the set-up dialog checks before it writes TV.ini: that each database
// opens with the settings given, that each is of its kind (the reporting
// database has the program's tables, Lokra's has its FIRMA), and Lokra's version.
struct SettingsVerdict
{
    QStringList errors; // TV.ini is not written while any stands
    QStringList doubts; // written only when the user still wants it

    bool isClean() const { return errors.isEmpty() && doubts.isEmpty(); }
};

// Opens both databases on their own attachments (so it may run off the window's
// thread) and closes them again. Never throws: every failure is a finding.
SettingsVerdict checkSettings(const store::DatabaseSettings &reporting, const store::DatabaseSettings &lokra);

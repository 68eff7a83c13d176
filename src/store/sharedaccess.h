#pragma once

#include "db/connection.h"
#include "db/error.h"
#include "openperiod.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// Several users on one reporting database (a Firebird server): the imports,
// period deletions and schema upgrades exclude each other, and each period
// carries a change stamp that a save checks, so that no one's work is lost.
namespace store {

// The table of the exclusion: a row that the running import, deletion or upgrade
// holds locked in a transaction of its own, and a row that names who runs it.
// POLACZENIE and PROGRAM: the holder's attachments (the lock's and the program's),
// which the owner or SYSDBA may end when the holder's program no longer runs.
inline constexpr const char *CreateLockTable =
    "CREATE TABLE BLOKADY (NAZWA VARCHAR(20) NOT NULL PRIMARY KEY, KTO VARCHAR(63), CZYNNOSC INTEGER, OD TIMESTAMP, "
    "POLACZENIE BIGINT, PROGRAM BIGINT);";
// The same columns for a lock table made before they were.
inline constexpr const char *AddLockHolderColumns = "ALTER TABLE BLOKADY ADD POLACZENIE BIGINT, ADD PROGRAM BIGINT;";
// What was done to another user's work: an ended lock, with who did it and when.
inline constexpr const char *CreateJournalTable =
    "CREATE TABLE DZIENNIK (KIEDY TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL, KTO VARCHAR(63), CO VARCHAR(500));";
// The change stamps of what all periods share, one row each: the institution
// data (DANE_INST, the row "DANE_INST").
inline constexpr const char *CreateStampTable = "CREATE TABLE ZMIANY (NAZWA VARCHAR(20) NOT NULL PRIMARY KEY, "
                                                "ZMIANA INTEGER DEFAULT 0, ZMIENIL VARCHAR(63), ZMIENIONO TIMESTAMP);";
// The change stamp of a period: how often it was saved, by whom and when.
inline constexpr const char *AddPeriodStamp =
    "ALTER TABLE OKRES ADD ZMIANA INTEGER DEFAULT 0, ADD ZMIENIL VARCHAR(63), ADD ZMIENIONO TIMESTAMP;";

// The work that only one user at a time may do.
enum class ExclusiveWork { Import = 1, DeletePeriod = 2, SchemaUpgrade = 3 };

// Another user runs exclusive work: the Polish refusal, naming them and since when.
class WorkRefused : public db::Error
{
public:
    using db::Error::Error;
};

// Held while exclusive work runs. The lock row is updated in a transaction of a
// second attachment that refuses to wait: a second user is refused at once, and
// a program that crashes loses its attachment and with it the lock.
class ExclusiveLock
{
public:
    // Takes the lock on the database of `ksu` as `ksu`'s user, or throws
    // WorkRefused. A database without the lock table (an older schema, which the
    // upgrade is about to bring up to date) is not locked.
    ExclusiveLock(db::Connection &ksu, ExclusiveWork work);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;

private:
    std::unique_ptr<db::Connection> m_holder;
};

// Who holds the lock of exclusive work, since when, and through which attachments.
struct LockHolder
{
    QString user;
    int work = 0; // ExclusiveWork
    QDateTime since;
    qint64 lockAttachment = 0;
    qint64 programAttachment = 0;
};
// The holder of the lock now; none when no import, deletion or upgrade holds it.
std::optional<LockHolder> ReadLockHolder(db::Connection &ksu);
// "Użytkownik ANNA importuje dane okresu (od 11.12.2026 10:15)".
QString describeLockHolder(const LockHolder &holder);
// Ends the holder's attachments through the monitoring tables, which rolls
// their work back and frees the lock (waited for, up to the lock timeout), and
// writes so into DZIENNIK. False when `ksu`'s user may not end them: only the
// database's owner and SYSDBA see and end other users' attachments.
bool EndLockHolder(db::Connection &ksu, const LockHolder &holder);

// A period's change stamp as stored.
struct PeriodStamp
{
    qint64 counter = 0;
    QString user;   // who changed it last; empty before any change was recorded
    QDateTime when; // the server's time of that change
};
PeriodStamp ReadPeriodStamp(db::Connection &ksu, qint64 periodId);
// The stamp of the open period; none when its key no longer holds the period of
// its dates (it was deleted).
std::optional<PeriodStamp> ReadPeriodStamp(db::Connection &ksu, const OpenPeriod &period);

// The institution data's stamp as stored (counter 0 before any change was recorded).
PeriodStamp ReadInstitutionStamp(db::Connection &ksu);

// What a save writes was changed by someone else since it was read here.
class ChangedMeanwhile : public db::Error
{
public:
    ChangedMeanwhile(const QString &message, PeriodStamp stamp) : db::Error(message), m_stamp(std::move(stamp)) {}
    const PeriodStamp &stamp() const { return m_stamp; }

private:
    PeriodStamp m_stamp;
};
// The period.
class PeriodChanged : public ChangedMeanwhile
{
public:
    using ChangedMeanwhile::ChangedMeanwhile;
};
// The institution data, which every period shares.
class InstitutionChanged : public ChangedMeanwhile
{
public:
    using ChangedMeanwhile::ChangedMeanwhile;
};

// The period was deleted by someone else (its key holds no row, or a row of
// other dates) since it was opened here.
class PeriodGone : public db::Error
{
public:
    using db::Error::Error;
};

// Inside a unit of work: locks the period's row until the unit ends and returns
// its counter. Throws PeriodGone when the period's key no longer holds the
// period of these dates, PeriodChanged when the counter is not `expected` (a
// negative `expected` takes any) or another unit holds the row.
qint64 LockPeriodStamp(db::Connection &ksu, const OpenPeriod &period, qint64 expected);

// Inside the save's transaction: counts a change of the period by `ksu`'s user
// and returns the new counter. Throws PeriodGone when the period's key no longer
// holds the period of these dates, PeriodChanged when the stored counter is not
// `expected` (someone else saved the period meanwhile, or is saving it now); a
// negative `expected` takes any counter (an overwrite the user chose).
qint64 BumpPeriodStamp(db::Connection &ksu, const OpenPeriod &period, qint64 expected);

// The same for the institution data, inside the unit of the save that writes
// them: throws InstitutionChanged when their counter is not `expected`.
qint64 BumpInstitutionStamp(db::Connection &ksu, qint64 expected);

// "ANNA, 11.12.2026 10:15": who and when, as the messages name them.
QString describeChange(const PeriodStamp &stamp);

} // namespace store

#include "sharedaccess.h"

#include "db/query.h"

#include <QLocale>

#include <ibase.h>

namespace store {

namespace {

bool isLockConflict(const db::Error &e)
{
    for (const long code : {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout,
                            isc_unique_key_violation, isc_no_dup}) {
        if (e.hasCode(code))
            return true;
    }
    return false;
}

bool hasLockTable(db::Connection &ksu)
{
    db::Query q(ksu, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'BLOKADY'"));
    q.execute();
    return q.next();
}

QString shownTime(const QDateTime &when)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(when, QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString workText(qint64 work)
{
    switch (ExclusiveWork(work)) {
    case ExclusiveWork::Import:
        return QStringLiteral("importuje dane okresu");
    case ExclusiveWork::DeletePeriod:
        return QStringLiteral("usuwa okres");
    case ExclusiveWork::SchemaUpgrade:
        return QStringLiteral("uaktualnia schemat bazy danych");
    }
    return QStringLiteral("importuje dane, usuwa okres albo uaktualnia schemat bazy danych");
}

// The lock itself: an update of one row, held uncommitted while the work runs.
constexpr const char *TakeLock =
    "update or insert into BLOKADY (NAZWA, OD) values ('PRACA', current_timestamp) matching (NAZWA)";

// The holder named in the lock table, whether or not the lock is held.
LockHolder namedHolder(db::Connection &ksu)
{
    db::Query who(ksu,
                  QStringLiteral("select KTO, CZYNNOSC, OD, POLACZENIE, PROGRAM from BLOKADY where NAZWA = 'KTO'"));
    who.execute();
    LockHolder holder;
    if (who.next()) {
        holder.user = who.value(0).toString();
        holder.work = int(who.value(1).toInt());
        holder.since = who.value(2).toDateTime();
        holder.lockAttachment = who.value(3).toInt();
        holder.programAttachment = who.value(4).toInt();
    }
    who.closeCursor();
    return holder;
}

QString refusal(db::Connection &ksu)
{
    return describeLockHolder(namedHolder(ksu))
           + QStringLiteral(" w bazie danych programu Tervala.\rImport, usuwanie okresu i uaktualnienie schematu "
                            "może wykonywać tylko jeden użytkownik naraz. Spróbuj ponownie, gdy tamta praca się "
                            "zakończy; nic nie zostało zmienione.\rJeśli program tamtego użytkownika już nie działa "
                            "albo się zawiesił, właściciel bazy danych albo SYSDBA może zwolnić blokadę: menu "
                            "„Zwolnij blokadę” (w wierszu poleceń: tervala unlock).");
}

// A second attachment of `ksu`'s database as `ksu`'s user.
std::unique_ptr<db::Connection> sibling(db::Connection &ksu, bool noWait)
{
    auto c = std::make_unique<db::Connection>();
    c->setDatabase(ksu.host(), ksu.path());
    c->setCredentials(ksu.user(), ksu.password());
    c->setDescription(ksu.description());
    c->setNoWait(noWait);
    c->open();
    return c;
}

// Whether a transaction of another attachment holds the lock row; with `wait`,
// waits for it up to the lock timeout first.
bool lockIsHeld(db::Connection &ksu, bool noWait)
{
    auto probe = sibling(ksu, noWait);
    try {
        // As the lock is taken (the row may never have been committed), then undone.
        db::Query take(*probe, QString::fromLatin1(TakeLock));
        take.execute();
        probe->rollbackRetaining();
        return false;
    } catch (const db::Error &e) {
        if (!isLockConflict(e))
            throw;
        return true;
    }
}

// The stamp (counter, user, time) in the first row of an executed query; a
// counter of 0 when there is none.
PeriodStamp firstStamp(db::Query &q)
{
    PeriodStamp stamp;
    if (q.next()) {
        stamp.counter = q.value(0).toInt();
        stamp.user = q.value(1).toString();
        stamp.when = q.value(2).toDateTime();
    }
    q.closeCursor();
    return stamp;
}

} // namespace

ExclusiveLock::ExclusiveLock(db::Connection &ksu, ExclusiveWork work)
{
    if (!ksu.isOpen() || !hasLockTable(ksu))
        return;
    auto holder = sibling(ksu, true);
    try {
        db::Query take(*holder, QString::fromLatin1(TakeLock));
        take.execute();
    } catch (const db::Error &e) {
        if (!isLockConflict(e))
            throw;
        holder.reset();
        throw WorkRefused(refusal(ksu));
    }
    // Named at once in a row of its own, so that the refused can read who it is,
    // with the attachments that end the work when its program no longer runs.
    db::Query lockAttachment(*holder, QStringLiteral("select current_connection from rdb$database"));
    lockAttachment.execute();
    lockAttachment.next();
    const qint64 lockId = lockAttachment.value(0).toInt();
    lockAttachment.closeCursor();
    db::Query name(ksu, QStringLiteral("update or insert into BLOKADY (NAZWA, KTO, CZYNNOSC, OD, POLACZENIE, PROGRAM) "
                                       "values ('KTO', :d0, :d1, current_timestamp, :d2, current_connection) "
                                       "matching (NAZWA)"));
    name.execute({ksu.user(), int(work), lockId});
    ksu.commitRetaining();
    m_holder = std::move(holder);
}

std::optional<LockHolder> ReadLockHolder(db::Connection &ksu)
{
    if (!hasLockTable(ksu) || !lockIsHeld(ksu, true))
        return std::nullopt;
    return namedHolder(ksu);
}

QString describeLockHolder(const LockHolder &holder)
{
    if (holder.user.isEmpty())
        return QStringLiteral("Inny użytkownik %1").arg(workText(0));
    return QStringLiteral("Użytkownik %1 %2 (od %3)").arg(holder.user, workText(holder.work), shownTime(holder.since));
}

bool EndLockHolder(db::Connection &ksu, const LockHolder &holder)
{
    // Other users' attachments are visible only to the owner and SYSDBA.
    db::Query visible(ksu, QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID in (:d0, :d1) "
                                          "and MON$ATTACHMENT_ID <> current_connection"));
    visible.execute({holder.lockAttachment, holder.programAttachment});
    visible.next();
    const bool seen = visible.value(0).toInt() > 0;
    visible.closeCursor();
    if (!seen)
        return !lockIsHeld(ksu, true);
    db::Query end(ksu, QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID in (:d0, :d1) and "
                                      "MON$ATTACHMENT_ID <> current_connection"));
    end.execute({holder.lockAttachment, holder.programAttachment});
    ksu.commitRetaining();
    // The server rolls the ended work back; the lock is free once it has.
    if (lockIsHeld(ksu, false))
        return false;
    db::Query journal(ksu, QStringLiteral("insert into DZIENNIK (KTO, CO) values (:d0, :d1)"));
    journal.execute({ksu.user(), QStringLiteral("Zakończono połączenia %1 i %2: %3; blokada zwolniona.")
                                     .arg(holder.lockAttachment)
                                     .arg(holder.programAttachment)
                                     .arg(describeLockHolder(holder))});
    ksu.commitRetaining();
    return true;
}

ExclusiveLock::~ExclusiveLock()
{
    if (!m_holder)
        return;
    try {
        m_holder->rollbackRetaining();
        m_holder->close();
    } catch (const db::Error &) {
        // The attachment is gone, and the lock with it.
    }
}

PeriodStamp ReadPeriodStamp(db::Connection &ksu, qint64 periodId)
{
    db::Query q(ksu, QStringLiteral("select coalesce(ZMIANA, 0), ZMIENIL, ZMIENIONO from OKRES where ID_OK = :d0"));
    q.execute({periodId});
    return firstStamp(q);
}

std::optional<PeriodStamp> ReadPeriodStamp(db::Connection &ksu, const OpenPeriod &period)
{
    db::Query q(ksu, QStringLiteral("select ODK, DOK from OKRES where ID_OK = :d0"));
    q.execute({period.id()});
    if (!q.next() || q.value(0).toDate() != period.PeriodStart.date() || q.value(1).toDate() != period.PeriodEnd.date())
        return std::nullopt;
    q.closeCursor();
    return ReadPeriodStamp(ksu, period.id());
}

PeriodStamp ReadInstitutionStamp(db::Connection &ksu)
{
    db::Query q(ksu, QStringLiteral("select coalesce(ZMIANA, 0), ZMIENIL, ZMIENIONO from ZMIANY where NAZWA = "
                                    "'DANE_INST'"));
    q.execute();
    return firstStamp(q);
}

qint64 BumpInstitutionStamp(db::Connection &ksu, qint64 expected)
{
    auto changed = [&ksu] {
        const PeriodStamp now = ReadInstitutionStamp(ksu);
        return InstitutionChanged(QStringLiteral("Dane Funduszu zmienił w międzyczasie %1.").arg(describeChange(now)),
                                  now);
    };
    try {
        // The row is locked (or, before the first change, made) until the save
        // commits: a second save of the institution data waits and then finds it changed.
        db::Query lock(ksu, QStringLiteral("select coalesce(ZMIANA, 0) from ZMIANY where NAZWA = 'DANE_INST' "
                                           "with lock"));
        lock.execute();
        const qint64 stored = lock.next() ? lock.value(0).toInt() : 0;
        lock.closeCursor();
        if (expected >= 0 && stored != expected)
            throw changed();
        db::Query bump(ksu, QStringLiteral("update or insert into ZMIANY (NAZWA, ZMIANA, ZMIENIL, ZMIENIONO) values "
                                           "('DANE_INST', :d0, :d1, current_timestamp) matching (NAZWA)"));
        bump.execute({stored + 1, ksu.user()});
        return stored + 1;
    } catch (const InstitutionChanged &) {
        throw;
    } catch (const db::Error &e) {
        if (!isLockConflict(e))
            throw;
        throw changed();
    }
}

QString describeChange(const PeriodStamp &stamp)
{
    const QString who = stamp.user.isEmpty() ? QStringLiteral("inny użytkownik") : stamp.user;
    return stamp.when.isValid() ? who + QStringLiteral(", ") + shownTime(stamp.when) : who;
}

qint64 LockPeriodStamp(db::Connection &ksu, const OpenPeriod &period, qint64 expected)
{
    const qint64 periodId = period.id();
    qint64 stored = 0;
    try {
        // Locks the period's row until the save commits: a second save of the
        // period waits for this one and then finds the counter changed.
        db::Query lock(ksu,
                       QStringLiteral("select coalesce(ZMIANA, 0), ODK, DOK from OKRES where ID_OK = :d0 with lock"));
        lock.execute({periodId});
        // The key alone does not make the period: a row of other dates under this
        // key is another period (an older database gave a deleted period's key again).
        if (!lock.next() || lock.value(1).toDate() != period.PeriodStart.date()
            || lock.value(2).toDate() != period.PeriodEnd.date())
            throw PeriodGone(QStringLiteral("Okres od %1 do %2 został w międzyczasie usunięty przez innego "
                                            "użytkownika; nic nie zostało zapisane.")
                                 .arg(period.PeriodStartText, period.PeriodEndText));
        stored = lock.value(0).toInt();
        lock.closeCursor();
    } catch (const PeriodGone &) {
        throw;
    } catch (const db::Error &e) {
        if (!isLockConflict(e))
            throw;
        // Held by a save that has not ended within the lock timeout: a change
        // only when one was committed meanwhile, otherwise the conflict itself
        // (who holds it, wait and try again).
        const PeriodStamp now = ReadPeriodStamp(ksu, periodId);
        if (expected < 0 || now.counter == expected)
            throw;
        throw PeriodChanged(QStringLiteral("Okres zmienił w międzyczasie %1.").arg(describeChange(now)), now);
    }
    if (expected >= 0 && stored != expected) {
        const PeriodStamp now = ReadPeriodStamp(ksu, periodId);
        throw PeriodChanged(QStringLiteral("Okres zmienił w międzyczasie %1.").arg(describeChange(now)), now);
    }
    return stored;
}

qint64 BumpPeriodStamp(db::Connection &ksu, const OpenPeriod &period, qint64 expected)
{
    const qint64 stored = LockPeriodStamp(ksu, period, expected);
    db::Query bump(ksu, QStringLiteral("update OKRES set ZMIANA = :d0, ZMIENIL = :d1, ZMIENIONO = current_timestamp "
                                       "where ID_OK = :d2"));
    bump.execute({stored + 1, ksu.user(), period.id()});
    return stored + 1;
}

} // namespace store

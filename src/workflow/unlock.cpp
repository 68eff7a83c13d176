/*
 * Frees the reporting database's lock held by another user. It reads who holds the lock. If nobody
 * does, it just says so. Otherwise it ends the holder's connections once the user agrees.
 */
#include "unlock.h"

#include "common/messages.h"
#include "db/connection.h"
#include "store/sharedaccess.h"

namespace {
const QString Caption = QStringLiteral("Zwolnij blokadę");
} // namespace

bool unlockDatabase(db::Connection &ksu, Messages &messages)
{
    const std::optional<store::LockHolder> holder = store::ReadLockHolder(ksu);
    // With no holder there is nothing to end, so the lock counts as free and the result is true.
    if (!holder) {
        messages.showInformation(QStringLiteral("Nikt nie importuje danych, nie usuwa okresu ani nie uaktualnia "
                                                "schematu: blokada bazy danych programu Tervala jest wolna."),
                                 Caption);
        return true;
    }
    const QString who = store::describeLockHolder(*holder);
    // The holder's description opens the question. Answering No leaves everything as it was.
    if (!messages.askYesNo(who
                               + QStringLiteral(".\rCzy zakończyć połączenia tego użytkownika z bazą danych? Jego "
                                                "przerwana praca zostanie wycofana (nic z niej nie zostanie "
                                                "zapisane). Zrób to tylko wtedy, gdy jego program już nie działa "
                                                "albo się zawiesił."),
                           Caption))
        return false;
    // A false result means the attachments could not be ended. The message names the owner or
    // SYSDBA as the only users allowed to end them.
    if (!store::EndLockHolder(ksu, *holder)) {
        messages.showError(QStringLiteral("Blokady nie zwolniono: połączenie innego użytkownika może zakończyć tylko "
                                          "właściciel bazy danych (użytkownik, który ją utworzył) albo SYSDBA."),
                           Caption);
        return false;
    }
    messages.showInformation(QStringLiteral("Połączenia użytkownika %1 zostały zakończone, a blokada zwolniona. "
                                            "Zapisano to w dzienniku bazy danych (tabela DZIENNIK).")
                                 .arg(holder->user.isEmpty() ? QStringLiteral("(nieznany)") : holder->user),
                             Caption);
    return true;
}

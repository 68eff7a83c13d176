/*
 * A DatabaseCommand is a scoped claim on a CommandGate. The constructor refuses while another
 * command runs or while the start-up task holds the reporting gate, then checks the reporting
 * connection. On success it sets m_running and keeps a pointer to the gate, and the destructor
 * undoes both. Every refusal taken after tryAcquire releases the gate before returning, so only an
 * accepted command holds it. reconnectIfLost keeps a lost connection in `pending` across calls, so
 * a reopen that threw is tried again by the next command.
 */
#include "databasecommand.h"

#include "common/messages.h"
#include "db/connection.h"
#include "store/datamodule.h"

void warnCommandRunning(Messages &messages)
{
    messages.showWarning(QStringLiteral("Trwa import lub zapis danych.\rPoczekaj na jego zakończenie."),
                         QStringLiteral("Chwileczkę"));
}

void warnStartupBusy(Messages &messages)
{
    messages.showWarning(QStringLiteral("Program kończy uruchamianie i korzysta jeszcze z bazy danych.\r"
                                        "Spróbuj ponownie za chwilę."),
                         QStringLiteral("Chwileczkę"));
}

void reconnectIfLost(db::Connection &connection, Messages &messages, bool &pending)
{
    // With no loss pending, there is nothing to do for a connection that is closed or still
    // answers. A connection that is open but dead is marked pending and closed, so the reopen
    // below starts from a closed connection.
    if (!pending) {
        if (!connection.isOpen() || connection.isAlive())
            return;
        pending = true;
        connection.close();
    }
    messages.showWarning(QStringLiteral("Połączenie z serwerem Firebird zostało przerwane – %1 (%2).\r"
                                        "Program łączy się ponownie. Niezapisane zmiany na stronach pozostały; "
                                        "praca przerwana przez utratę połączenia nie została zapisana.")
                             .arg(connection.description(), connection.databaseName()),
                         QStringLiteral("Połączenie przerwane"));
    // If open throws, pending=false is skipped. The next call then goes straight to the warning
    // and a new reopen, and the exception reaches the caller.
    connection.open();
    pending = false;
}

DatabaseCommand::DatabaseCommand(CommandGate &gate, Messages &messages)
{
    // Tested before tryAcquire, so a second command started while events are processed during an
    // import is refused without touching the reporting gate.
    if (gate.m_running) {
        warnCommandRunning(messages);
        return;
    }
    if (!gate.m_reportingGate.tryAcquire()) {
        warnStartupBusy(messages);
        return;
    }
    if (gate.m_reporting) {
        try {
            // A window reconnects and lets the command go on. After stopOnLostConnection, a dead
            // connection refuses the command instead and nothing is reopened.
            if (gate.m_reconnects) {
                reconnectIfLost(*gate.m_reporting, messages, gate.m_reconnectPending);
            } else if (gate.m_reporting->isOpen() && !gate.m_reporting->isAlive()) {
                messages.showError(QStringLiteral("Połączenie z serwerem Firebird zostało przerwane – %1 (%2).\r"
                                                  "Polecenie przerwano; nic nie zostało zapisane. Uruchom je "
                                                  "ponownie, gdy serwer będzie dostępny.")
                                       .arg(gate.m_reporting->description(), gate.m_reporting->databaseName()),
                                   QStringLiteral("Połączenie przerwane"));
                gate.m_reportingGate.release();
                return;
            }
        } catch (const std::exception &e) {
            // The server is still away: the command is refused with the cause.
            showFailure(messages, e);
            gate.m_reportingGate.release();
            return;
        }
    }
    // Only an accepted command reaches this point. Setting m_gate makes operator bool true and
    // gives the destructor the release that matches the tryAcquire above.
    gate.m_running = true;
    m_gate = &gate;
}

DatabaseCommand::~DatabaseCommand()
{
    // A refused command either never acquired the gate or has already released it, so it must not
    // touch the gate here.
    if (!m_gate)
        return;
    m_gate->m_running = false;
    m_gate->m_reportingGate.release();
}

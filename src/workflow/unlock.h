#pragma once

class Messages;
namespace db {
class Connection;
}

// "Zwolnij blokadę" (tervala unlock): when an import, a period deletion or a
// schema upgrade holds the lock of the reporting database and its program no
// longer runs (a computer switched off, a frozen program), the database's owner
// or SYSDBA ends that user's attachments after asking, which rolls their work
// back and frees the lock; the journal DZIENNIK records it. True when the lock
// is free afterwards (or was); false when the user said No or lacks the rights.
bool unlockDatabase(db::Connection &ksu, Messages &messages);

#pragma once

class Messages;
class QString;
class QWidget;
namespace db {
class Connection;
}

// The window's two menu items for backups.
namespace backupactions {

// "Kopia zapasowa bazy": a backup into the folder Kopie (or the server's folder),
// with a progress dialog that follows the tables the engine copies.
void backUp(QWidget *parent, db::Connection &ksu, Messages &messages);

// "Przywróć z kopii": the user picks a backup and a new file; the backup is
// restored into it, what it holds is shown, and the user may switch TV.ini's
// Path_ksu to it (the old database file stays as it was).
void restore(QWidget *parent, db::Connection &ksu, Messages &messages);
// The same with the two files chosen.
void restoreInto(QWidget *parent, db::Connection &ksu, Messages &messages, const QString &backupFile,
                 const QString &newPath);

} // namespace backupactions

#include "dictionaryload.h"

#include "common/failures.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "dictionaryfile.h"

#include <QFile>

namespace store {

QString replaceDictionary(db::Connection &ksu, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(explainFileFailure(path, file, FileAccess::Read)
                            .text(QStringLiteral("Nie można otworzyć pliku słownika %1: ").arg(path)));
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return explainFileFailure(path, file, FileAccess::Read).text(QStringLiteral("Nie udało się odczytać pliku: "));
    file.close();

    // A file that cannot be a dictionary is refused before the old one is touched:
    // an empty or unreadable file must not leave the fund with no dictionary.
    const QStringList lines = dictionaryLines(contents);
    if (QString fault = dictionaryFault(contents, lines); !fault.isEmpty())
        return fault;

    QString rejected;
    {
        db::AtomicWork work(ksu);
        db::Query remove(ksu, QStringLiteral("delete from Slowniki"));
        remove.execute();
        db::Query insert(ksu, QStringLiteral("insert into Slowniki (Nazwa,Kod,Grupa,Rodzaj) values (:d0,:d1,:d2,:d3)"));
        // The number lines go to the database as text: it converts them, and a line
        // that is not a whole number fails that entry.
        const QList<DictionaryEntry> entries = dictionaryEntries(lines);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const DictionaryEntry &entry = entries[i];
            try {
                insert.execute({entry.name, entry.kod, entry.grupa, entry.rodzaj});
            } catch (const db::Error &) {
                if (rejected.isEmpty())
                    rejected = QStringLiteral("Baza danych nie przyjęła wpisu z wierszy %1–%2 („%3”).")
                                   .arg(4 * i + 1)
                                   .arg(4 * i + 4)
                                   .arg(entry.name);
            }
        }
        if (rejected.isEmpty())
            work.commit();
    }
    return rejected;
}

} // namespace store

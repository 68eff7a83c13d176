/*
 * Lets the table windows ask for a save path through filedialogs and write rows as CSV;
 * exportCsvFile writes nothing unless the output guard approves the path, and turns any
 * std::exception into a shown message and a false result.
 */
#include "exportfiles.h"

#include "common/csv.h"
#include "common/messages.h"
#include "filedialogs.h"

QString askSavePath(QWidget *parent, const QString &caption, const QString &filter, const QString &suffix,
                    const QString &name)
{
    return filedialogs::askSaveFile(parent, caption, filter, suffix, name);
}

bool exportCsvFile(const QString &path, const QList<QStringList> &rows, const output::OutputGuard &guard,
                   Messages &messages)
{
    try {
        if (!guard.approve(path, output::FileKind::Csv, messages))
            return false;
        csv::writeFile(path, rows);
        return true;
    } catch (const std::exception &error) {
        showFailure(messages, error);
        return false;
    }
}

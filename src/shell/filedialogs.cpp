/*
 * Opens the window's file dialogs in a shared folder: windowmemory keeps the folder of the last
 * chosen file, and a file-level string keeps the open period's days for the proposed names.
 * setPeriodDays must run before proposedName for the days to appear in a name.
 */
#include "filedialogs.h"

#include "common/apppaths.h"
#include "windowmemory.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace filedialogs {

namespace {
// Holds "start_end" while a period is shown; empty when none is.
QString g_periodDays;

void rememberFolderOf(const QString &path)
{
    if (!path.isEmpty())
        windowmemory::rememberFolder(QFileInfo(path).absolutePath());
}
} // namespace

QString startFolder()
{
    QString last = windowmemory::lastFolder();
    if (!last.isEmpty())
        return last;
    const QString exportFolder = AppPaths::file(QStringLiteral("Eksport"));
    return QFileInfo(exportFolder).isDir() ? exportFolder : AppPaths::home();
}

void setPeriodDays(const QString &startText, const QString &endText)
{
    // An empty start clears the days whatever the end, while start "S" and end "E" give "S_E".
    g_periodDays = startText.isEmpty() ? QString() : startText + u'_' + endText;
}

QString proposedName(const QString &what, const QString &suffix)
{
    QString name = what;
    name.replace(u' ', u'_');
    if (!g_periodDays.isEmpty())
        name += u'_' + g_periodDays;
    return name + suffix;
}

QString askSaveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &suffix,
                    const QString &name)
{
    QString path = QFileDialog::getSaveFileName(parent, caption, QDir(startFolder()).filePath(name), filter);
    if (path.isEmpty())
        return path;
    rememberFolderOf(path);
    // The suffix check ignores case, so "x.CSV" stays as it is while "x" becomes "x.csv".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

QString askOpenFile(QWidget *parent, const QString &caption, const QString &filter)
{
    const QString last = windowmemory::lastFolder();
    // Unlike askSaveFile, this falls back to the home folder at once, without trying Eksport; a
    // cancel gives an empty path, which rememberFolderOf ignores.
    QString path = QFileDialog::getOpenFileName(parent, caption, last.isEmpty() ? AppPaths::home() : last, filter);
    rememberFolderOf(path);
    return path;
}

} // namespace filedialogs

/*
 * Locates the user manual and builds the texts and links that lead into it. folders lists the
 * candidate directories, findIndex takes the first that holds index.html, and pageUrl adds a tab's
 * chapter anchor to that file's URL. The two text functions build the warnings for a manual that
 * is missing or could not be opened. Nothing is cached, so each findIndex call checks the file
 * system again.
 */
#include "manual.h"

#include <QDir>
#include <QFileInfo>

namespace manual {

namespace {

// The chapters of the five pages, in the order of their tabs.
const char *const PageChapters[] = {
    "kwartal.html#dane-funduszu", "kwartal.html#kapital", "kwartal.html#zasady",
    "kwartal.html#dane-zbiorcze", "kwartal.html#aktywne",
};

} // namespace

// cleanPath removes the "../" step, so the second folder is tried and shown without dot segments;
// the build-time folder is added only when TERVALA_SOURCE_MANUAL is defined.
QStringList folders(const QString &executableFolder)
{
    const QDir program(executableFolder);
    QStringList result{QDir::cleanPath(program.filePath(QStringLiteral("podrecznik"))),
                       QDir::cleanPath(program.filePath(QStringLiteral("../share/tervala/podrecznik")))};
#ifdef TERVALA_SOURCE_MANUAL
    result << QStringLiteral(TERVALA_SOURCE_MANUAL);
#endif
    return result;
}

// The first folder with a regular index.html file wins, so the order from folders() decides
// between copies.
QString findIndex(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo index(QDir(folder).filePath(QStringLiteral("index.html")));
        if (index.isFile())
            return index.absoluteFilePath();
    }
    return {};
}

QUrl pageUrl(const QString &indexFile, int tabIndex)
{
    QUrl index = QUrl::fromLocalFile(indexFile);
    if (tabIndex < 0 || tabIndex >= int(std::size(PageChapters)))
        return index;
    // A relative reference replaces the index's file name in the same folder: tab 1 gives
    // ".../podrecznik/kwartal.html#kapital", while -1 or 5 gives index.html itself.
    return index.resolved(QUrl(QString::fromLatin1(PageChapters[tabIndex])));
}

QString missingText(const QStringList &folders)
{
    QStringList shown;
    for (const QString &folder : folders)
        shown << QDir::toNativeSeparators(folder);
    // Each folder gets its own line, with native separators, so on Windows the user sees
    // backslashed paths to check.
    return QStringLiteral("Nie znaleziono podręcznika użytkownika (plik index.html). Szukano w folderach:\r")
           + shown.join(u'\r')
           + QStringLiteral("\rPodręcznik jest instalowany razem z programem: zainstaluj program ponownie.");
}

QString notOpenedText(const QString &indexFile)
{
    return QStringLiteral("Nie udało się otworzyć podręcznika użytkownika w przeglądarce internetowej.\r"
                          "Otwórz w przeglądarce plik:\r")
           + QDir::toNativeSeparators(indexFile);
}

} // namespace manual

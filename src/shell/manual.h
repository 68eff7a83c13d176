#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where the user manual ("Podręcznik użytkownika") lies and which of its
// chapters describes each page of the main window.
namespace manual {
// The folders that may hold the manual's index.html, in the order they are tried:
// beside the program (Windows), the installed data folder (Linux), the source tree
// (a program run from its build folder).
QStringList folders(const QString &executableFolder);
// The first index.html of `folders`; empty when none has one.
QString findIndex(const QStringList &folders);
// The chapter of the page at `tabIndex` of the main window's pages, resolved
// against the manual's index; the index itself for any other number.
QUrl pageUrl(const QString &indexFile, int tabIndex);
// The warning shown when no folder holds the manual.
QString missingText(const QStringList &folders);
// The warning shown when the system could not open the manual.
QString notOpenedText(const QString &indexFile);
} // namespace manual

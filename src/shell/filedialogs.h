#pragma once

#include <QString>

class QWidget;

// The window's file dialogs: they open in the folder used last (or Eksport in the
// home folder) and propose a name that says what the file holds and of which period.
namespace filedialogs {

// The folder used last when it still exists; else Eksport in the home folder when
// it exists; else the home folder.
QString startFolder();

// The open period's days, set by the window when a period is shown; empty when none is.
void setPeriodDays(const QString &startText, const QString &endText);
// `what` + "_" + the period's days + `suffix` ("Podsumowanie_2013-01-01_2013-06-30.pdf"),
// or `what` + `suffix` when no period is open. Blanks become "_".
QString proposedName(const QString &what, const QString &suffix);

// Asks where to save, starting in startFolder() with `name` proposed; `suffix`
// (".csv") is added to a name without it. Empty when the user cancelled; the
// folder chosen is remembered.
QString askSaveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &suffix,
                    const QString &name);
// Asks for an existing file, starting in the folder used last (else the home
// folder). Empty when the user cancelled; the folder chosen is remembered.
QString askOpenFile(QWidget *parent, const QString &caption, const QString &filter);

} // namespace filedialogs

#pragma once

#include <QStringList>

class Messages;
class PeriodWorkflow;

// tervala check MC RRRR MC RRRR: opens the period as "Edycja okresu" does and
// prints the findings of "Kontrola danych", one a line ("poziom | strona | pole |
// wartości | wyjaśnienie"), then their count. Exit status 0 when no finding is an
// error (warnings allowed), 1 when one is or the period could not be opened, 2 for
// a usage error.
int runCheck(const QStringList &args, Messages &messages);

// Before xml and summary write a file: the same check. With an error the findings
// are printed and, without `force`, the file is not written (false).
bool checkedForOutput(PeriodWorkflow &workflow, bool force);

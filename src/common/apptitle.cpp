/*
 * Returns the fixed title and version string shown to users.
 */
#include "apptitle.h"

QString applicationTitle()
{
    return QStringLiteral("Prog 1.16.5");
}

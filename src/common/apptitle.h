#pragma once

#include <QString>

// The program's name and version as the user sees it: the caption of information
// boxes that name none, and the version line of the printed pages and the findings.
QString applicationTitle();

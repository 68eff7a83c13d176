#pragma once

// The fields of the pages (InstitutionFields, Rules, ActiveLostRows,
// CapitalFields) are described in the figure catalogue.

#include "figurecatalogue.h"

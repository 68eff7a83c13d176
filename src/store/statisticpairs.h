#pragma once

// The count/value pairs of "Dane zbiorcze" (StatisticPairs, StatisticGroups) are
// described in the figure catalogue.

#include "figurecatalogue.h"

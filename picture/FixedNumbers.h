#pragma once

#include <MacTypes.h>

// A Double as Fixed: times 65536, cut toward zero; values beyond Fixed's range saturate and
// NaN gives 0.
Fixed DoubleToFixed(double value);

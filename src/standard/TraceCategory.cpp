#include "standard/TraceCategory.h"

// Debug and above, whatever Qt's default for categories becomes.
Q_LOGGING_CATEGORY(lcTrace, "lumacast.trace", QtDebugMsg)

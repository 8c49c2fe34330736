#pragma once
// The one logging category of the program's trace lines. Its debug lines are
// on by default; QT_LOGGING_RULES="lumacast.trace.debug=false" silences them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

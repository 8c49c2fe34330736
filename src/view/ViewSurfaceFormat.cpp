/*
 * Keeps one atomic sample count for the whole program, which replaces the default format's count
 * once it is zero or more.
 */
#include "view/ViewSurfaceFormat.h"

#include <atomic>

namespace ViewSurfaceFormat {
namespace {
std::atomic<int> samplesOfViews{-1};
}

void setViewSamples(int samples) { samplesOfViews = samples; }

QSurfaceFormat forViews()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (samplesOfViews >= 0)
        format.setSamples(samplesOfViews);
    return format;
}

} // namespace ViewSurfaceFormat

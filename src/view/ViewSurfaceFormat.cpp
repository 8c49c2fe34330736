#include "view/ViewSurfaceFormat.h"

#include <atomic>

namespace ViewSurfaceFormat {
namespace {
std::atomic<int> samplesOfViews{4};
}

void setViewSamples(int samples) { samplesOfViews = samples; }

int viewSamples() { return samplesOfViews; }

QSurfaceFormat forViews()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(samplesOfViews);
    return format;
}

} // namespace ViewSurfaceFormat

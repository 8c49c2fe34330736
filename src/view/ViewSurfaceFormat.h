#pragma once

#include <QSurfaceFormat>

// The GL views draw multisampled into their own framebuffers. The windows
// that compose them need no samples: a multisampled window on a software
// renderer costs its first showing a few hundred milliseconds of clearing
// buffers and every frame a resolve, for a picture that is only laid in.
namespace ViewSurfaceFormat {

// Samples of every GL view made from now on; a negative count (as at the
// start) leaves the default surface format's.
void setViewSamples(int samples);

// The default surface format with the views' samples.
QSurfaceFormat forViews();

} // namespace ViewSurfaceFormat

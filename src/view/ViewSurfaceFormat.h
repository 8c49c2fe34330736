#pragma once

#include <QSurfaceFormat>

// The GL views draw multisampled into their own framebuffers. The windows
// that compose them need no samples: a multisampled window on a software
// renderer costs its first showing a few hundred milliseconds of clearing
// buffers and every frame a resolve, for a picture that is only laid in.
namespace ViewSurfaceFormat {

// Samples of every GL view made from now on (4 unless set).
void setViewSamples(int samples);
int viewSamples();

// The default surface format with the views' samples.
QSurfaceFormat forViews();

} // namespace ViewSurfaceFormat

#pragma once
// Reads another program's top-level window as the X server holds it, so a
// test can look at what a child process shows.
#include "X11Close.h"

#include <QImage>
#include <X11/Xutil.h>

// The first viewable top-level window of process pid, or a null image when it
// has none (or the server keeps its pixels in a form other than 32 bits).
inline QImage GrabWindowOfProcess(qint64 pid)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return QImage();
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    QImage grabbed;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && grabbed.isNull(); ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
                !x11close::windowOfProcess(display, children[i], pidAtom, static_cast<unsigned long>(pid)))
                continue;
            XImage *image = XGetImage(display, children[i], 0, 0, static_cast<unsigned>(attributes.width),
                                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
            if (!image)
                continue;
            if (image->bits_per_pixel == 32)
                grabbed = QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height,
                                 image->bytes_per_line, QImage::Format_RGB32)
                              .copy();
            XDestroyImage(image);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return grabbed;
}

/*
 * Asks a process to close its windows through the X server, without needing its cooperation beyond
 * the usual window properties. SendDeleteWindow opens its own display connection, goes through the
 * direct children of the root window, and uses windowOfProcess to pick the viewable ones whose
 * process id matches. The message is only a request: the count says how many windows were asked,
 * not how many closed.
 */
#pragma once
// Closes another program's top-level windows the way a window manager does:
// a WM_DELETE_WINDOW client message to each window that carries its process id.
#include <QtGlobal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstring>

namespace x11close {

// Reads a single 32-bit item of the property. A window without the property yields no items and so
// doesn't match.
inline bool windowOfProcess(Display *display, Window window, Atom pidAtom, unsigned long pid)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    bool match = false;
    // Xlib hands back format 32 data as an array of longs, even where long has 64 bits, hence the
    // cast to unsigned long below.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && items == 1 && format == 32)
        match = *reinterpret_cast<unsigned long *>(data) == pid;
    // The buffer belongs to the caller whether or not the id matched.
    if (data)
        XFree(data);
    return match;
}

} // namespace x11close

// Number of windows of process `pid` that were sent the message.
inline int SendDeleteWindow(qint64 pid)
{
    Display *display = XOpenDisplay(nullptr);
    // No display gives the same 0 as no matching window.
    if (!display)
        return 0;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    int sent = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            if (!x11close::windowOfProcess(display, children[i], pidAtom, static_cast<unsigned long>(pid)))
                continue;
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the server delivers the event to the client that created
            // the window.
            XSendEvent(display, children[i], False, NoEventMask, &event);
            ++sent;
        }
        if (children)
            XFree(children);
    }
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

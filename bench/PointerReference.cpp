// The yardstick for the overlay's pointer path: a 12-pixel window that follows the pointer the way a
// single-purpose pointer highlighter does. One Xlib connection and one loop: each raw motion event
// asks where the pointer is and moves the window there. Translucent under a compositor, a shaped disc
// without one. With --shape FILE it takes the size and shape of an X bitmap instead (one written by
// bench_follow_ratio --save-shape: the items' own shape, to tell what the shape costs the X server from
// what the program costs). Runs until it is terminated.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* const title = "pointer reference";

struct Shape {
    unsigned width = 12, height = 12;
    // None: a disc of that size.
    Pixmap mask = None;
};

bool composited(Display* dpy) {
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(dpy));
    return XGetSelectionOwner(dpy, XInternAtom(dpy, name, False)) != None;
}

Window createWindow(Display* dpy, const Shape& shape) {
    const int screen = DefaultScreen(dpy);
    XVisualInfo visual{};
    const bool argb = composited(dpy) && XMatchVisualInfo(dpy, screen, 32, TrueColor, &visual);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.border_pixel = 0;
    unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel;
    if (argb) {
        attributes.colormap = XCreateColormap(dpy, RootWindow(dpy, screen), visual.visual, AllocNone);
        attributes.background_pixel = 0x80806000; // yellow at half opacity, premultiplied
        mask |= CWColormap;
    } else {
        attributes.background_pixel = 0xffc000;
    }
    const Window window = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, shape.width, shape.height, 0,
                                        argb ? 32 : CopyFromParent, InputOutput,
                                        argb ? visual.visual : CopyFromParent, mask, &attributes);
    XStoreName(dpy, window, title);
    // Clicks go through, as they do through the overlay.
    XShapeCombineRectangles(dpy, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    if (shape.mask != None) {
        XShapeCombineMask(dpy, window, ShapeBounding, 0, 0, shape.mask, ShapeSet);
    } else if (!argb) {
        const Pixmap disc = XCreatePixmap(dpy, window, shape.width, shape.height, 1);
        const GC gc = XCreateGC(dpy, disc, 0, nullptr);
        XFillRectangle(dpy, disc, gc, 0, 0, shape.width, shape.height);
        XSetForeground(dpy, gc, 1);
        XFillArc(dpy, disc, gc, 0, 0, shape.width, shape.height, 0, 360 * 64);
        XShapeCombineMask(dpy, window, ShapeBounding, 0, 0, disc, ShapeSet);
        XFreeGC(dpy, gc);
        XFreePixmap(dpy, disc);
    }
    XMapRaised(dpy, window);
    return window;
}

void follow(Display* dpy, Window window, const Shape& shape) {
    Window root = None, child = None;
    int x = 0, y = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &winX, &winY, &buttons);
    XMoveWindow(dpy, window, x - int(shape.width) / 2, y - int(shape.height) / 2);
    XFlush(dpy);
}

} // namespace

int main(int argc, char** argv) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    Shape shape;
    if (argc == 3 && std::strcmp(argv[1], "--shape") == 0) {
        int hotX = 0, hotY = 0;
        if (XReadBitmapFile(dpy, DefaultRootWindow(dpy), argv[2], &shape.width, &shape.height, &shape.mask,
                            &hotX, &hotY) != BitmapSuccess) {
            std::fprintf(stderr, "cannot read the bitmap %s\n", argv[2]);
            return 1;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--shape BITMAP]\n", argv[0]);
        return 2;
    }
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(dpy, &major, &minor) != Success) {
        std::fprintf(stderr, "the X server has no XInput 2\n");
        return 1;
    }
    std::signal(SIGTERM, [](int) { _exit(0); });
    const Window window = createWindow(dpy, shape);
    unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    follow(dpy, window, shape);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == GenericEvent && ev.xcookie.extension == opcode && ev.xcookie.evtype == XI_RawMotion)
            follow(dpy, window, shape);
    }
}

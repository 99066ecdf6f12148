/*
 * Finds windows on an X display and acts on them for the end-to-end tests, over one Xlib
 * connection that the object holds. Lookups by title mostly go through shownWindowId, which walks
 * the tree of viewable windows from the root; its id then serves to read properties, climb to the
 * window's frame or send events. What the window manager knows (managed, active and stacked
 * windows) is read from properties on the root instead. Following works in two steps: followFrame
 * or followNewWindows selects events first, and followedFrames or shownPlaces later drains them
 * from the same connection. Grab checks use separate xcb connections, and some input goes through
 * xdotool.
 */
#include "e2e/X11Probe.h"

#include "common/EventLoopWait.h"
#include "platform/x11/XlibErrorHandlers.h"

#include <QElapsedTimer>
#include <QProcess>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

// Windows come and go while the probe walks the tree; an error about one that just went must not end the
// test.
X11Probe::X11Probe()
    : display((installNonExitingXlibHandlers(), XOpenDisplay(nullptr))) {}

X11Probe::~X11Probe() {
    // XOpenDisplay gives null when it reaches no server, and XCloseDisplay must not be handed
    // that.
    if (display) XCloseDisplay(display);
}

std::optional<QRect> X11Probe::shownWindow(const QString& title) const {
    const auto found = shownWindowId(title);
    return found ? std::optional(found->second) : std::nullopt;
}

// Waits for the window to keep one place and size for more than a second, within a limit of three.
// One that shows at once and moves after 500 ms restarts the clock there and settles a little past
// 1500 ms; one that keeps moving gives nothing.
std::optional<QRect> X11Probe::settledWindow(const QString& title, CallSite where) const {
    std::optional<QRect> shown, previous;
    QElapsedTimer unchanged;
    const bool kept = waitFor(
        [&] {
            // The new look is taken before the exchange, so previous holds the last look and shown
            // the present one.
            previous = std::exchange(shown, shownWindow(title));
            // A missing window restarts the clock too, so the time it was away never counts
            // towards the second.
            if (!shown || shown != previous || !unchanged.isValid()) unchanged.start();
            return shown && unchanged.elapsed() > 1000;
        },
        3000, where);
    return kept ? shown : std::nullopt;
}

// Gives the outer rectangle with the window manager's decoration, where shownWindow gives only the
// window's own area. The outermost window's parent is the root, so its attributes are already
// screen coordinates.
std::optional<QRect> X11Probe::framedWindow(const QString& title) const {
    const auto found = shownWindowId(title);
    if (!found) return std::nullopt;
    // The window manager's frame is the window's ancestor just below the root.
    const Window outermost = topLevelOf(found->first);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, outermost, &attributes)) return std::nullopt;
    // X counts the border outside width and height, on both sides: a frame 400 wide with a border
    // of 2 covers 404 pixels.
    const int border = attributes.border_width;
    return QRect(attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border);
}

// Call it before the moves to be watched, and once the window has its frame: it is the ancestor
// below the root at this moment that is followed, not the title.
bool X11Probe::followFrame(const QString& title) {
    const auto found = shownWindowId(title);
    if (!found) return false;
    followed = topLevelOf(found->first);
    // This sets the whole event mask this connection has on that window, replacing an earlier one
    // rather than adding to it.
    XSelectInput(display, followed, StructureNotifyMask);
    // What an earlier follow of the same window left unread is no part of this one.
    followedFrames();
    return true;
}

// Returns the outer rectangles the followed frame was given since the last call, oldest first.
// Reading takes them off the queue, so a second call straight after gives an empty list unless the
// frame moved again.
QList<QRect> X11Probe::followedFrames() {
    QList<QRect> frames;
    if (!followed) return frames;
    // The round trip brings in every event the server has already sent, as the check below looks
    // without waiting for new ones.
    XSync(display, False);
    XEvent event;
    // Takes only this window's ConfigureNotify events; others, such as those on the root that
    // shownPlaces reads, stay queued.
    while (XCheckTypedWindowEvent(display, followed, ConfigureNotify, &event)) {
        const XConfigureEvent& given = event.xconfigure;
        frames << QRect(given.x, given.y, given.width + 2 * given.border_width,
                        given.height + 2 * given.border_width);
    }
    return frames;
}

// The server reports only what happens after the selection, so this has to come before the window
// whose places are wanted is made.
void X11Probe::followNewWindows() {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    placed.clear();
}

// Tells every place the window had while it could be seen, by replaying the recorded changes of
// its frame. Made at (0, 0), moved to (100, 50), mapped, then moved to (120, 60) gives (100, 50)
// and (120, 60): the place it was made at was never shown.
QList<QRect> X11Probe::shownPlaces(const QString& title) {
    XSync(display, False);
    XEvent event;
    // One loop takes all kinds in the order they came, since the replay below depends on a move
    // being before or after the mapping. Kinds not handled here are taken off the queue and
    // dropped.
    while (XCheckWindowEvent(display, DefaultRootWindow(display), SubstructureNotifyMask, &event)) {
        if (event.type == CreateNotify) {
            const XCreateWindowEvent& made = event.xcreatewindow;
            placed.append({made.window, Change::made, QRect(made.x, made.y, made.width, made.height)});
        } else if (event.type == ConfigureNotify) {
            const XConfigureEvent& given = event.xconfigure;
            placed.append({given.window, Change::moved, QRect(given.x, given.y, given.width, given.height)});
        } else if (event.type == MapNotify) {
            placed.append({event.xmap.window, Change::mapped, {}});
        } else if (event.type == UnmapNotify) {
            placed.append({event.xunmap.window, Change::unmapped, {}});
        }
    }
    // Looked up only after the queue is drained. If the window is not shown yet the changes stay
    // in placed, so a later call still has the whole story.
    const auto found = shownWindowId(title);
    if (!found) return {};
    // A window's number may be given again to a new one: only the last one made under it counts.
    const unsigned long frame = topLevelOf(found->first);
    QList<QRect> places;
    QRect place;
    bool mapped = false;
    for (const Placed& each : std::as_const(placed)) {
        // Changes are recorded for the root's children, so under a framing window manager it is
        // the frame's number that matches, not the window's own.
        if (each.window != frame) continue;
        if (each.change == Change::made) {
            places.clear();
            mapped = false;
        }
        // The place is kept up while the window is unmapped as well, so that the next mapping
        // reports where it really appears.
        if (each.change == Change::made || each.change == Change::moved) place = each.place;
        if (each.change == Change::mapped || each.change == Change::unmapped)
            mapped = each.change == Change::mapped;
        // A change that leaves the rectangle as it was, such as a restacking, adds the same place
        // again.
        if (mapped) places.append(place);
    }
    return places;
}

std::optional<std::pair<unsigned long, QRect>> X11Probe::shownWindowId(const QString& title) const {
    if (!display) return std::nullopt;
    // Our overlay is a child of the root; windows the window manager frames sit a level or two below.
    return findNamed(DefaultRootWindow(display), title, 3);
}

// Searches depth first and stops at the first match. The server lists children from the bottom up,
// so of two siblings with one title the lower wins. With depth 3 from the root it looks at
// children, grandchildren and great-grandchildren, and no further.
std::optional<std::pair<unsigned long, QRect>> X11Probe::findNamed(unsigned long under, const QString& title,
                                                                   int depth) const {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<std::pair<unsigned long, QRect>> found;
    if (!XQueryTree(display, under, &rootReturn, &parent, &children, &count)) return std::nullopt;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Nothing below a window that is not viewable can be viewable, so its whole branch is left
        // out. A window that went since the query fails here as well.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        const bool named = XFetchName(display, children[i], &name) && name;
        const bool match = named && QString::fromUtf8(name) == title;
        if (named) XFree(name);
        if (match) {
            int x = 0, y = 0;
            Window child = 0;
            // The attributes give a position relative to the parent, which for a framed window is
            // the frame; this turns it into screen coordinates.
            XTranslateCoordinates(display, children[i], DefaultRootWindow(display), 0, 0, &x, &y, &child);
            found = std::pair(children[i], QRect(x, y, attributes.width, attributes.height));
        } else if (depth > 1) {
            found = findNamed(children[i], title, depth - 1);
        }
    }
    if (children) XFree(children);
    return found;
}

// Works out where the content lies from a property of four numbers: the x and y to take from the
// window's corner, then width and height. A window at (100, 80) with 12 and 8 has its content at
// (88, 72); with -12 and -8, at (112, 88).
std::optional<QRectF> X11Probe::contentOf(const QString& title) const {
    const auto window = shownWindowId(title);
    if (!window) return std::nullopt;
    const QList<unsigned long> values = longs(window->first, "_QUILLMERE_CONTENT", XA_CARDINAL, 4);
    // A property that is missing or of another type comes back from longs as an empty list.
    if (values.size() != 4) return std::nullopt;
    // The offset may be negative.
    const QPoint origin = window->second.topLeft() - QPoint(int(long(values[0])), int(long(values[1])));
    return QRectF(origin, QSizeF(double(values[2]), double(values[3])));
}

// Gives the class part of WM_CLASS, not the instance name; empty when the window has none or is
// gone. Both strings are Xlib's allocations and have to be freed.
QString X11Probe::classOf(unsigned long window) const {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return {};
    const QString name = QString::fromUtf8(hint.res_class ? hint.res_class : "");
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return name;
}

std::optional<QRect> X11Probe::placeOf(unsigned long window) const {
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QRect(x, y, attributes.width, attributes.height);
}

// Starts with the window itself and climbs, so the nearest match wins; the root is never tested.
std::optional<QRect> X11Probe::ancestorOfClass(unsigned long window, const QString& windowClass) const {
    const Window root = DefaultRootWindow(display);
    for (Window current = window; current && current != root;) {
        if (classOf(current).compare(windowClass, Qt::CaseInsensitive) == 0) return placeOf(current);
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count)) return std::nullopt;
        // Only the parent is wanted, but Xlib allocates the list of children with every query.
        if (children) XFree(children);
        current = parent;
    }
    return std::nullopt;
}

// Finds a viewable window of the one class that sits inside a window of the other, both in the
// tree and on the screen.
std::optional<QRect> X11Probe::findEmbedded(unsigned long under, const QString& windowClass,
                                            const QString& trayClass) const {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &rootReturn, &parent, &children, &count)) return std::nullopt;
    std::optional<QRect> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        const bool viewable =
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
        if (viewable && classOf(children[i]).compare(windowClass, Qt::CaseInsensitive) == 0) {
            const std::optional<QRect> tray = ancestorOfClass(children[i], trayClass);
            const std::optional<QRect> icon = tray ? placeOf(children[i]) : std::nullopt;
            // Being a descendant of the tray is not enough: the icon's rectangle must lie wholly
            // within the tray's. Otherwise the search goes on with the next sibling.
            if (icon && tray->contains(*icon)) found = icon;
        } else {
            // Windows that are not viewable are searched as well, but a window of the wanted class
            // is not searched any deeper.
            found = findEmbedded(children[i], windowClass, trayClass);
        }
    }
    if (children) XFree(children);
    return found;
}

QSet<unsigned long> X11Probe::shownWindowsOfClass(const QString& windowClass) const {
    QSet<unsigned long> found;
    if (display) collectOfClass(DefaultRootWindow(display), windowClass, found);
    return found;
}

// Goes down without a depth limit, and below a match too, so nested windows of the class are each
// collected.
void X11Probe::collectOfClass(unsigned long under, const QString& windowClass,
                              QSet<unsigned long>& into) const {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &rootReturn, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (classOf(children[i]).compare(windowClass, Qt::CaseInsensitive) == 0) into.insert(children[i]);
        collectOfClass(children[i], windowClass, into);
    }
    if (children) XFree(children);
}

std::optional<QRect> X11Probe::embeddedWindow(const QString& windowClass, const QString& trayClass) const {
    if (!display) return std::nullopt;
    return findEmbedded(DefaultRootWindow(display), windowClass, trayClass);
}

// False creates the atom if no program has used the name yet, so the server is never asked about
// atom None, which is an error.
bool X11Probe::selectionOwned(const char* selection) const {
    return display && XGetSelectionOwner(display, XInternAtom(display, selection, False)) != None;
}

QPoint X11Probe::pointer() const {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
}

QImage X11Probe::grab(const QRect& area) const {
    // The server refuses a grab that reaches past the screen, and a window may hang past its edge: what is
    // on the screen is taken, the rest stays black, and the picture keeps the area's own coordinates.
    const Screen* screen = DefaultScreenOfDisplay(display);
    // An area at (-20, 10) of 100 by 50 is cut to (0, 10) of 80 by 50. The offset below is then
    // 20, so the screen's first column lands in column 20 of the copy.
    const QRect shown = area & QRect(0, 0, WidthOfScreen(screen), HeightOfScreen(screen));
    if (shown.isEmpty()) return {};
    XImage* image = XGetImage(display, DefaultRootWindow(display), shown.x(), shown.y(),
                              unsigned(shown.width()), unsigned(shown.height()), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage copy(area.size(), QImage::Format_RGB32);
    copy.fill(Qt::black);
    const QPoint offset = shown.topLeft() - area.topLeft();
    // Format_RGB32 wants the top byte set to 0xFF, which the server's pixel need not have. The
    // lower three bytes are taken as red, green and blue, so the screen's visual must lay them out
    // that way.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            copy.setPixel(offset.x() + x, offset.y() + y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
    XDestroyImage(image);
    return copy;
}

// Blocks until xdotool ends. False stands for a program that could not be started, ran past the
// deadline or reported failure; one still running then is killed as the QProcess goes out of
// scope.
bool X11Probe::xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(stretchedDeadline(5000)) && process.exitCode() == 0;
}

bool X11Probe::moveShownWindow(const QString& title, QPoint to) {
    // Only a shown window: the program's hidden ones may carry its name as their title.
    return waitFor([&] {
        // The name is a regular expression that matches anywhere in a title unless anchored:
        // without the anchors "Quillmere" would also find "About Quillmere".
        return xdotool({"search", "--onlyvisible", "--name", "^" + title + "$", "windowmove",
                        QString::number(to.x()), QString::number(to.y())});
    });
}

bool X11Probe::setResources(const QByteArray& resources) {
    QProcess xrdb;
    xrdb.start(QStringLiteral("xrdb"), {resources.isEmpty() ? "-remove" : "-load"});
    xrdb.write(resources);
    // xrdb reads its input to the end, so it would wait until the deadline if the channel stayed
    // open.
    xrdb.closeWriteChannel();
    return xrdb.waitForFinished(stretchedDeadline(5000)) && xrdb.exitCode() == 0;
}

bool X11Probe::waitFor(const std::function<bool()>& check, int timeoutMs, CallSite where) {
    return waitUntil(check, timeoutMs, where);
}

bool X11Probe::staysFalse(const std::function<bool()>& check, int ms) {
    return staysFalseFor(check, ms);
}

// Holds the key until this connection closes. True says only that the keyboard has such a key: a
// refusal by the server arrives as an X error, not through this value.
bool X11Probe::grabSuperShiftKey(const char* keysymName) {
    if (!display) return false;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    XGrabKey(display, code, Mod4Mask | ShiftMask, DefaultRootWindow(display), True, GrabModeAsync,
             GrabModeAsync);
    // The grab is in force at the server on return, before another program's next request can be
    // tested against it.
    XSync(display, False);
    return code != 0;
}

// Finds out by trying to take the key. A client's grab clashes only with those of other clients,
// so the attempt comes from a second connection; on display itself, a key held by
// grabSuperShiftKey would pass for free.
bool X11Probe::superShiftKeyFree(const char* keysymName) const {
    static xcb_connection_t* const other = xcb_connect(nullptr, nullptr);
    if (!display || xcb_connection_has_error(other)) return false;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    constexpr uint16_t modifiers = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
    // Under a grab of the server: a program grabbing the key meanwhile (ours, as its shortcuts come back) is
    // served only once this grab of the key has been let go, and is not refused for it.
    xcb_grab_server(other);
    xcb_generic_error_t* refused =
        xcb_request_check(other, xcb_grab_key_checked(other, 1, root, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC));
    // Only a grab that was won is given back, while the server is still held.
    if (!refused) xcb_ungrab_key(other, code, root, modifiers);
    xcb_ungrab_server(other);
    // The ungrabs have no reply. Waiting for the answer to a later request on the same connection
    // makes sure both have been carried out before the caller goes on.
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    const bool free = !refused;
    std::free(refused);
    return free;
}

bool X11Probe::grabSuperButton() {
    if (!display) return false;
    XGrabButton(display, Button1, Mod4Mask, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                GrabModeAsync, None, None);
    XSync(display, False);
    return true;
}

// Tries button 1 with a combination of four modifiers. A grab of the button under any modifier,
// held by another client, refuses it; one for a single combination, such as grabSuperButton's,
// does not.
bool X11Probe::rootButtonFree() const {
    static xcb_connection_t* const other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(other)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    constexpr uint16_t modifiers =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_3 | XCB_MOD_MASK_4;
    xcb_generic_error_t* refused = xcb_request_check(
        other, xcb_grab_button_checked(other, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 1, modifiers));
    if (!refused) xcb_ungrab_button(other, 1, root, modifiers);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    const bool free = !refused;
    std::free(refused);
    return free;
}

namespace {
// Owns a connection and an input-only window on it that is never mapped. The display name is
// declared first because the connection's initializer reads it.
struct UnmappedWindow {
    QByteArray displayName = qgetenv("DISPLAY");
    xcb_connection_t* connection = xcb_connect(displayName.constData(), nullptr);
    xcb_window_t window = 0;
    UnmappedWindow() {
        // xcb_connect never returns null, so failure shows only here; window then stays 0, which
        // tells the caller there is nothing to ask with.
        if (xcb_connection_has_error(connection)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        // This is only buffered; it goes out ahead of the first grab request, whose reply is
        // waited for.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    // A connection that failed has to be released in this way too.
    ~UnmappedWindow() { xcb_disconnect(connection); }
};
} // namespace

bool X11Probe::keyboardGrabbedElsewhere() {
    // On the display of the test that runs now: a test with an X server of its own has a display of its
    // own, whose number a later test's server may take again once it has gone.
    static std::unique_ptr<UnmappedWindow> unmapped;
    if (!unmapped || unmapped->displayName != qgetenv("DISPLAY") ||
        xcb_connection_has_error(unmapped->connection))
        unmapped = std::make_unique<UnmappedWindow>();
    // The failed connection is noticed above on the next call, which tries afresh.
    if (!unmapped->window) return false;
    // The X server answers "already grabbed" before it looks at the window; as the window is never shown,
    // no grab is ever taken, so the look moves no focus and cannot stand in the way of the menu's grab.
    xcb_grab_keyboard_reply_t* reply =
        xcb_grab_keyboard_reply(unmapped->connection,
                                xcb_grab_keyboard(unmapped->connection, 0, unmapped->window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    // With the keyboard free the status is "not viewable" instead. No reply at all counts as not
    // grabbed.
    const bool elsewhere = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    free(reply);
    return elsewhere;
}

// Asks the program to close the window, as a window manager's close button does. True means the
// request was sent, so callers wait for the window to go.
bool X11Probe::closeWindow(const QString& title) const {
    const auto window = shownWindowId(title);
    if (!window) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window->first;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window, whatever events it
    // selected.
    XSendEvent(display, window->first, False, NoEventMask, &event);
    XFlush(display);
    return true;
}

// Sends the events straight to the window, unlike pressTogether, so the server's own idea of which
// keys are down is untouched and no key can be left held. The state stays zero: no modifiers.
bool X11Probe::sendKey(const QString& title, const char* keysymName) const {
    const auto window = shownWindowId(title);
    if (!window) return false;
    XKeyEvent key{};
    key.display = display;
    key.window = window->first;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    // No real key has code 0; it stands for a name that is unknown or not on this keyboard.
    if (key.keycode == 0) return false;
    // The release may find the window gone: the press closed it.
    for (const auto& [type, mask] :
         {std::pair{KeyPress, KeyPressMask}, std::pair{KeyRelease, KeyReleaseMask}}) {
        key.type = type;
        // With propagation on, an event nobody selected on this window passes to its ancestors.
        XSendEvent(display, key.window, True, mask, reinterpret_cast<XEvent*>(&key));
    }
    XFlush(display);
    return true;
}

// Presses the keys as the keyboard would, so grabs and the focus decide who gets them.
bool X11Probe::pressTogether(std::initializer_list<const char*> keysymNames) const {
    if (!display) return false;
    std::vector<KeyCode> codes;
    for (const char* name : keysymNames) {
        codes.push_back(XKeysymToKeycode(display, XStringToKeysym(name)));
        // All names are resolved before the first press, so an unknown one leaves no key held
        // down.
        if (codes.back() == 0) return false;
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    // Released in reverse: Super, Shift, S go down in that order and come up as S, Shift, Super,
    // so the modifiers hold for as long as the key does.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XFlush(display);
    return true;
}

// The window manager does the work, after a message to the root; true means that message was sent.
bool X11Probe::minimize(const QString& title) const {
    const auto window = shownWindowId(title);
    if (!window) return false;
    const bool sent = XIconifyWindow(display, window->first, DefaultScreen(display)) != 0;
    XFlush(display);
    return sent;
}

QString X11Probe::titleOf(unsigned long window) const {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return {};
    const QString title = QString::fromUtf8(name);
    XFree(name);
    return title;
}

// Reads at most length items, cutting off a longer property. A missing property, another type or a
// window that is gone gives an empty list.
QList<unsigned long> X11Probe::longs(unsigned long window, const char* name, unsigned long type,
                                     long length) const {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type, &actual,
                       &format, &count, &remaining, &data);
    QList<unsigned long> values;
    // Xlib hands 32-bit items over as longs.
    for (unsigned long i = 0; actual == type && format == 32 && i < count; ++i)
        values << reinterpret_cast<const unsigned long*>(data)[i];
    if (data) XFree(data);
    return values;
}

// Goes by the window manager's list rather than the tree, so a minimized window is found too,
// while one not managed yet, or never, is not.
std::optional<unsigned long> X11Probe::managedWindow(const QString& title) const {
    if (!display) return std::nullopt;
    for (const unsigned long window : longs(DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW, 1024))
        if (titleOf(window) == title) return window;
    return std::nullopt;
}

// The two masks deliver the event to whoever manages the root's children, which is the window
// manager.
bool X11Probe::sendToRoot(unsigned long window, const char* messageType, long data0) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, messageType, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(display);
    return sent;
}

bool X11Probe::activate(const QString& title) const {
    const auto window = managedWindow(title);
    // Source 2: a pager or taskbar, which the window manager obeys.
    return window && sendToRoot(*window, "_NET_ACTIVE_WINDOW", 2);
}

QString X11Probe::activeWindowTitle() const {
    if (!display) return {};
    const QList<unsigned long> active = longs(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    // A window manager may keep the property with a zero in it when nothing is active.
    return active.isEmpty() || !active.first() ? QString() : titleOf(active.first());
}

// Asks the server who has the keyboard, where activeWindowTitle repeats what the window manager
// claims; the two may differ for a moment during a change.
QString X11Probe::focusedWindowTitle() const {
    if (!display) return {};
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None and PointerRoot are no window.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) return {};
    // The focus may lie on a nested window, so the title is read from its ancestor just below the
    // root, which is the frame where there is one.
    return titleOf(topLevelOf(focus));
}

bool X11Probe::hasInputFocus(const QString& title) const {
    const auto window = shownWindowId(title);
    if (!window) return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Only the titled window itself counts, not a child of it that has the focus.
    return focus == window->first;
}

// Ordered by the root's children, each window by its frame: some window managers (fluxbox) leave their
// layers out of _NET_CLIENT_LIST_STACKING.
QStringList X11Probe::stackedTitles() const {
    if (!display) return {};
    const Window root = DefaultRootWindow(display);
    QList<unsigned long> frames;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The server lists children from bottom to top, so the index in frames is the height in the
    // stack.
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return {};
    for (unsigned int i = 0; i < count; ++i)
        frames << children[i];
    if (children) XFree(children);
    QList<std::pair<qsizetype, unsigned long>> stacked;
    // If the property lists windows whose frames are third and first in the tree, they get 2 and 0
    // and change places in the sort. A frame no longer in the list gets -1 and sorts lowest.
    for (const unsigned long window : longs(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 1024))
        stacked.append({frames.indexOf(topLevelOf(window)), window});
    // Windows that share a frame have equal positions; a stable sort leaves them in the window
    // manager's order.
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList titles;
    for (const auto& [position, window] : stacked)
        titles << titleOf(window);
    return titles;
}

// Climbs until the parent is the root. A window directly below the root is its own answer, and so
// is the root; if the window goes meanwhile, the number given is returned, so callers always have
// one to use.
unsigned long X11Probe::topLevelOf(unsigned long window) const {
    const Window root = DefaultRootWindow(display);
    for (Window current = window; current;) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root) return current;
        current = parent;
    }
    return window;
}

QString X11Probe::windowClass(const QString& title) const {
    const auto window = shownWindowId(title);
    return window ? classOf(window->first) : QString();
}

int X11Probe::iconWidth(const QString& title) const {
    const auto window = shownWindowId(title);
    // Width and height first, then that many pixels.
    const QList<unsigned long> size =
        window ? longs(window->first, "_NET_WM_ICON", XA_CARDINAL, 2) : QList<unsigned long>();
    // A window may offer several icons in a row; this is the width of the first, and 0 if there is
    // none.
    return size.size() == 2 ? int(size.first()) : 0;
}

std::optional<X11Probe::SizeLimits> X11Probe::sizeLimits(const QString& title) const {
    const auto window = shownWindowId(title);
    XSizeHints hints{};
    long supplied = 0;
    if (!window || !XGetWMNormalHints(display, window->first, &hints, &supplied)) return std::nullopt;
    // Hints that set neither limit count as having none. With only one set, the other keeps the
    // value SizeLimits starts with.
    if (!(hints.flags & (PMinSize | PMaxSize))) return std::nullopt;
    SizeLimits limits;
    if (hints.flags & PMinSize) limits.minimum = QSize(hints.min_width, hints.min_height);
    if (hints.flags & PMaxSize) limits.maximum = QSize(hints.max_width, hints.max_height);
    return limits;
}

QStringList X11Probe::allowedActions(const QString& title) const {
    const auto window = shownWindowId(title);
    if (!window) return {};
    QStringList names;
    for (const unsigned long atom : longs(window->first, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM, 64)) {
        char* name = XGetAtomName(display, atom);
        // A number that is no atom has no name and is left out.
        if (!name) continue;
        names << QString::fromLatin1(name);
        XFree(name);
    }
    return names;
}

void X11Probe::drag(QPoint from, QPoint by) {
    constexpr int steps = 6;
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    // Whole-number division: 100 pixels make six steps of 16, 96 in all, so only multiples of six
    // arrive exactly. The double dash keeps xdotool from reading a negative distance as an option.
    for (int step = 0; step < steps; ++step)
        xdotool(
            {"mousemove_relative", "--", QString::number(by.x() / steps), QString::number(by.y() / steps)});
    xdotool({"mouseup", "1"});
}

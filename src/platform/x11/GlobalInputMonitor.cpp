#include "platform/x11/GlobalInputMonitor.h"

#include "platform/x11/XlibErrorHandlers.h"

#include <QPointer>
#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <bitset>
#include <optional>
#include <vector>

namespace {

using Kind = GlobalInputMonitor::PointerEventKind;

constexpr int keycodeCount = 256;
// Bounds one batch so a flood of input cannot keep the Qt event loop from running.
constexpr int maxEventsPerBatch = 4096;
constexpr unsigned int heldButtonMask = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) | (1u << 9);
constexpr unsigned int scrollButtonMask = (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7);

unsigned int buttonBit(int button) {
    return button > 0 && button < 32 ? 1u << button : 0;
}

bool isModifierKeysym(KeySym sym) {
    return IsModifierKey(sym) || sym == XK_Scroll_Lock;
}

struct Press {
    enum class Type { button, scroll, key } type;
    bool commandHeld = false;
};

class X11InputMonitor : public GlobalInputMonitor {
public:
    X11InputMonitor(Display* display, QObject* parent);
    ~X11InputMonitor() override;
    bool start();

private:
    static void connectionLost(Display*, void* self) { static_cast<X11InputMonitor*>(self)->lost = true; }
    void readKeyboardMap();
    void readInitialState();
    void processAvailable();
    void readBatch();
    void handle(XEvent& event);
    void handleRaw(int type, int detail);
    void notePress(Press::Type type, bool commandHeld = false);
    void noteMotion();
    void emitBatch();
    bool emitAll(QPoint position);
    void emitPress(const Press& press, QPoint position);
    struct PointerState {
        QPoint position;
        unsigned int buttons = 0;
    };
    PointerState queryPointer();
    void scheduleRerun();

    Display* display;
    QSocketNotifier notifier;
    int xiOpcode = 0;
    bool lost = false;
    bool busy = false;
    std::bitset<keycodeCount> modifierKeys;
    std::bitset<keycodeCount> superKeys;
    std::bitset<keycodeCount> heldKeys;
    unsigned int heldButtons = 0;
    // One batch: presses in arrival order, and where among them the last motion fell.
    std::vector<Press> presses;
    qsizetype pressesBeforeMove = 0;
    std::optional<Kind> pendingMove;
    bool pointerInBatch = false;
};

X11InputMonitor::X11InputMonitor(Display* openDisplay, QObject* parent)
    : GlobalInputMonitor(parent)
    , display(openDisplay)
    , notifier(ConnectionNumber(openDisplay), QSocketNotifier::Read) {
    // Without these a server that goes away would make Xlib exit the process.
    installNonExitingXlibHandlers();
    XSetIOErrorExitHandler(display, connectionLost, this);
    presses.reserve(64);
    connect(&notifier, &QSocketNotifier::activated, this, &X11InputMonitor::processAvailable);
}

X11InputMonitor::~X11InputMonitor() {
    notifier.setEnabled(false);
    XCloseDisplay(display);
}

bool X11InputMonitor::start() {
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode, &event, &error)) return false;
    // Announcing 2.2 makes the server send raw events even while another client holds a grab.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2) return false;

    unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
    for (int type : {XI_RawMotion, XI_RawButtonPress, XI_RawButtonRelease, XI_RawKeyPress, XI_RawKeyRelease})
        XISetMask(bits, type);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    readKeyboardMap();
    readInitialState();
    XSync(display, False);
    if (lost) return false;
    if (XQLength(display) > 0) scheduleRerun();
    return true;
}

// Modifier keys are known by their keysym and by their place in the modifier map, which also
// says which keys make up Mod4.
void X11InputMonitor::readKeyboardMap() {
    modifierKeys.reset();
    superKeys.reset();
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    for (int keycode = minKeycode; keycode <= maxKeycode && keycode < keycodeCount; ++keycode)
        if (isModifierKeysym(XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0))) modifierKeys.set(keycode);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
            if (keycode == 0) continue;
            modifierKeys.set(keycode);
            if (modifier == Mod4MapIndex) superKeys.set(keycode);
        }
    }
    XFreeModifiermap(map);
}

// Keys and buttons already down when watching starts have no raw press to tell us about them.
void X11InputMonitor::readInitialState() {
    char keys[keycodeCount / 8] = {};
    XQueryKeymap(display, keys);
    for (int keycode = 0; keycode < keycodeCount; ++keycode)
        heldKeys[keycode] = (keys[keycode / 8] >> (keycode % 8)) & 1;
    const unsigned int buttons = queryPointer().buttons;
    for (int button = 1; button <= 3; ++button)
        if (buttons & (Button1Mask << (button - 1))) heldButtons |= buttonBit(button);
}

void X11InputMonitor::processAvailable() {
    // A slot that runs a nested event loop must not see this batch again; wait until it returns.
    if (busy) {
        notifier.setEnabled(false);
        return;
    }
    busy = true;
    const QPointer<X11InputMonitor> alive(this);
    readBatch();
    emitBatch();
    if (!alive) return;
    busy = false;
    if (lost) {
        notifier.setEnabled(false);
        return;
    }
    notifier.setEnabled(true);
    // The pointer query can pull events off the socket, where the notifier no longer sees them.
    if (XQLength(display) > 0) scheduleRerun();
}

void X11InputMonitor::scheduleRerun() {
    QMetaObject::invokeMethod(this, &X11InputMonitor::processAvailable, Qt::QueuedConnection);
}

void X11InputMonitor::readBatch() {
    XEvent event;
    // XPending flushes and reads whatever the socket holds, so nothing stays unread in Xlib's queue.
    for (int count = 0; count < maxEventsPerBatch && !lost && XPending(display) > 0; ++count) {
        XNextEvent(display, &event);
        handle(event);
    }
}

void X11InputMonitor::handle(XEvent& event) {
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        readKeyboardMap();
        return;
    }
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xiOpcode) return;
    // Motion needs no payload; leaving its data unclaimed lets Xlib free it on the next read.
    if (cookie.evtype == XI_RawMotion) {
        noteMotion();
        return;
    }
    if (!XGetEventData(display, &cookie)) return;
    handleRaw(cookie.evtype, static_cast<const XIRawEvent*>(cookie.data)->detail);
    XFreeEventData(display, &cookie);
}

void X11InputMonitor::handleRaw(int type, int detail) {
    const bool validKey = detail >= 0 && detail < keycodeCount;
    switch (type) {
    case XI_RawButtonPress:
        if (buttonBit(detail) & scrollButtonMask) notePress(Press::Type::scroll);
        if (buttonBit(detail) & heldButtonMask) {
            heldButtons |= buttonBit(detail);
            notePress(Press::Type::button);
        }
        break;
    case XI_RawButtonRelease:
        heldButtons &= ~buttonBit(detail);
        break;
    case XI_RawKeyPress:
        if (!validKey) break;
        heldKeys.set(detail);
        if (!modifierKeys.test(detail)) notePress(Press::Type::key, (heldKeys & superKeys).any());
        break;
    case XI_RawKeyRelease:
        if (validKey) heldKeys.reset(detail);
        break;
    }
}

void X11InputMonitor::notePress(Press::Type type, bool commandHeld) {
    presses.push_back({type, commandHeld});
    pointerInBatch |= type != Press::Type::key;
}

void X11InputMonitor::noteMotion() {
    pendingMove = heldButtons ? Kind::dragged : Kind::moved;
    pressesBeforeMove = qsizetype(presses.size());
    pointerInBatch = true;
}

// Key presses alone need no position, so typing costs no round trip.
void X11InputMonitor::emitBatch() {
    if (presses.empty() && !pendingMove) return;
    const QPoint position = pointerInBatch ? queryPointer().position : QPoint();
    if (!lost && !emitAll(position)) return;
    presses.clear();
    pressesBeforeMove = 0;
    pendingMove.reset();
    pointerInBatch = false;
}

// The one coalesced move goes where the last motion came among the presses. Returns false once a
// receiver has deleted the monitor.
bool X11InputMonitor::emitAll(QPoint position) {
    const QPointer<X11InputMonitor> alive(this);
    const qsizetype count = qsizetype(presses.size());
    for (qsizetype i = 0; i < pressesBeforeMove && alive; ++i)
        emitPress(presses[size_t(i)], position);
    if (pendingMove && alive) emit pointerEvent(*pendingMove, position);
    for (qsizetype i = pressesBeforeMove; i < count && alive; ++i)
        emitPress(presses[size_t(i)], position);
    return bool(alive);
}

void X11InputMonitor::emitPress(const Press& press, QPoint position) {
    if (press.type == Press::Type::key)
        emit keyDown(press.commandHeld);
    else
        emit pointerEvent(press.type == Press::Type::scroll ? Kind::scroll : Kind::buttonDown, position);
}

X11InputMonitor::PointerState X11InputMonitor::queryPointer() {
    Window root = None;
    Window child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int state = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state);
    return {{rootX, rootY}, state};
}

} // namespace

GlobalInputMonitor::GlobalInputMonitor(QObject* parent)
    : QObject(parent) {}

std::unique_ptr<GlobalInputMonitor> GlobalInputMonitor::create(QObject* parent) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    auto monitor = std::make_unique<X11InputMonitor>(display, parent);
    if (!monitor->start()) return nullptr;
    return monitor;
}

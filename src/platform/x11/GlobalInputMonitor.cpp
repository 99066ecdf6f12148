#include "platform/x11/GlobalInputMonitor.h"

#include "platform/x11/PointerConnection.h"
#include "platform/x11/RawInputReader.h"
#include "platform/x11/XcbHandles.h"

#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <X11/keysym.h>
#include <bitset>
#include <functional>
#include <optional>
#include <vector>
#include <xcb/xinput.h>

namespace {

using Kind = GlobalInputMonitor::PointerEventKind;

constexpr int keycodeCount = 256;
// Bounds one batch so a flood of input cannot keep the Qt event loop from running.
constexpr int maxEventsPerBatch = 4096;
constexpr int maxBatchesInARow = 4;
constexpr unsigned int heldButtonMask = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) | (1u << 9);
constexpr unsigned int scrollButtonMask = (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7);

unsigned int buttonBit(uint32_t button) {
    return button > 0 && button < 32 ? 1u << button : 0;
}

// Xlib's IsModifierKey, and Scroll Lock.
bool isModifierKeysym(xcb_keysym_t sym) {
    return (sym >= XK_Shift_L && sym <= XK_Hyper_R) || (sym >= XK_ISO_Lock && sym <= XK_ISO_Level5_Lock) ||
           sym == XK_Mode_switch || sym == XK_Num_Lock || sym == XK_Scroll_Lock;
}

struct Press {
    enum class Type { button, scroll, key } type;
    bool commandHeld = false;
};

using Event = Reply<xcb_generic_event_t>;

// Calls ready straight from the event loop's notice that the socket can be read. QSocketNotifier would
// emit two activated signals first, about 400 instructions of the 9,800 a pointer event costs. ready may
// delete the notifier.
class ReadyNotifier : public QSocketNotifier {
public:
    ReadyNotifier(qintptr socket, std::function<void()> onReady)
        : QSocketNotifier(socket, QSocketNotifier::Read)
        , ready(std::move(onReady)) {}

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::SockAct && e->type() != QEvent::SockClose) return QSocketNotifier::event(e);
        ready();
        return true;
    }

private:
    std::function<void()> ready;
};

class X11InputMonitor : public GlobalInputMonitor {
public:
    X11InputMonitor(std::shared_ptr<PointerConnection> connection, QObject* parent);
    ~X11InputMonitor() override;
    bool start();
    void setFollower(Follower follower) override;

private:
    xcb_connection_t* x() const { return connection->get(); }
    void selectRawEvents(uint32_t mask);
    void readKeyboardMap();
    void readInitialState();
    void readSocket();
    void readQueued();
    void processAvailable();
    void processBatch();
    bool enterBatch();
    void handle(const xcb_generic_event_t& event);
    void handleRaw(uint16_t type, uint32_t detail);
    void notePress(Press::Type type, bool commandHeld = false);
    void noteMotion();
    bool hasBatch() const { return !presses.empty() || pendingMove; }
    void emitBatch(const QPointer<X11InputMonitor>& alive);
    void emitAll(QPoint position, const QPointer<X11InputMonitor>& alive);
    void emitPress(const Press& press, QPoint position);
    struct PointerState {
        QPoint position;
        unsigned int buttons = 0;
    };
    std::optional<PointerState> queryPointer();
    void scheduleRerun();
    bool startReader();
    void readHandedOver();

    std::shared_ptr<PointerConnection> connection;
    // Reads the connection when it could be started; the main thread then handles what it hands over.
    std::unique_ptr<RawInputReader> reader;
    std::unique_ptr<ReadyNotifier> notifier;
    uint8_t xiOpcode = 0;
    bool lost = false;
    bool busy = false;
    bool rerunScheduled = false;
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

X11InputMonitor::X11InputMonitor(std::shared_ptr<PointerConnection> shared, QObject* parent)
    : GlobalInputMonitor(parent)
    , connection(std::move(shared)) {
    presses.reserve(64);
}

// The overlay window may keep the connection open; raw input nobody reads must not pile up there.
X11InputMonitor::~X11InputMonitor() {
    if (notifier) notifier->setEnabled(false);
    reader.reset();
    connection->setEventReader(nullptr);
    if (!connection->hasError() && xiOpcode) {
        selectRawEvents(0);
        xcb_flush(x());
        connection->afterIo();
    }
}

void X11InputMonitor::selectRawEvents(uint32_t mask) {
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_input_xi_select_events(x(), connection->root(), 1, &selection.head);
}

bool X11InputMonitor::start() {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x(), &xcb_input_id);
    if (!extension || !extension->present) return false;
    // Announcing 2.2 makes the server send raw events even while another client holds a grab.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(x(), xcb_input_xi_query_version(x(), 2, 2), nullptr));
    if (!version || version->major_version < 2) return false;
    xiOpcode = extension->major_opcode;
    selectRawEvents(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
    readKeyboardMap();
    readInitialState();
    if (connection->hasError()) return false;
    // Events that came with the replies above are in xcb's queue; a reader thread starts with them.
    if (startReader()) return true;
    notifier = std::make_unique<ReadyNotifier>(xcb_get_file_descriptor(x()), [this] { processAvailable(); });
    connection->setEventReader([this] {
        if (busy) return;
        readQueued();
        if (hasBatch()) scheduleRerun();
    });
    readQueued();
    if (hasBatch()) scheduleRerun();
    return true;
}

bool X11InputMonitor::startReader() {
    reader = RawInputReader::start(connection, [opcode = xiOpcode](const xcb_generic_event_t& event) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        return (event.response_type & eventTypeMask) == XCB_GE_GENERIC && generic.extension == opcode &&
               generic.event_type == XCB_INPUT_RAW_MOTION;
    });
    if (!reader) return false;
    notifier = std::make_unique<ReadyNotifier>(reader->readyDescriptor(), [this] { processAvailable(); });
    return true;
}

void X11InputMonitor::setFollower(Follower follower) {
    if (reader) reader->setFollower(std::move(follower));
}

// Modifier keys are known by their keysym and by their place in the modifier map, which also
// says which keys make up Mod4.
void X11InputMonitor::readKeyboardMap() {
    modifierKeys.reset();
    superKeys.reset();
    const xcb_setup_t* setup = xcb_get_setup(x());
    const int first = setup->min_keycode;
    const auto symbolsCookie = xcb_get_keyboard_mapping(x(), setup->min_keycode,
                                                        uint8_t(setup->max_keycode - setup->min_keycode + 1));
    const auto modifiersCookie = xcb_get_modifier_mapping(x());
    const Reply<xcb_get_keyboard_mapping_reply_t> symbols(
        xcb_get_keyboard_mapping_reply(x(), symbolsCookie, nullptr));
    if (symbols && symbols->keysyms_per_keycode > 0) {
        const xcb_keysym_t* table = xcb_get_keyboard_mapping_keysyms(symbols.get());
        const int count =
            xcb_get_keyboard_mapping_keysyms_length(symbols.get()) / symbols->keysyms_per_keycode;
        for (int i = 0; i < count && first + i < keycodeCount; ++i)
            if (isModifierKeysym(table[i * symbols->keysyms_per_keycode]))
                modifierKeys.set(size_t(first + i));
    }
    const Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(x(), modifiersCookie, nullptr));
    if (!modifiers) return;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0) continue;
            modifierKeys.set(keycode);
            if (modifier == XCB_MAP_INDEX_4) superKeys.set(keycode);
        }
    }
}

// Keys and buttons already down when watching starts have no raw press to tell us about them.
void X11InputMonitor::readInitialState() {
    const Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(x(), xcb_query_keymap(x()), nullptr));
    if (keymap) {
        for (int keycode = 0; keycode < keycodeCount; ++keycode)
            heldKeys[size_t(keycode)] = (keymap->keys[keycode / 8] >> (keycode % 8)) & 1;
    }
    const unsigned int buttons = queryPointer().value_or(PointerState{}).buttons;
    for (uint32_t button = 1; button <= 3; ++button)
        if (buttons & (XCB_BUTTON_MASK_1 << (button - 1))) heldButtons |= buttonBit(button);
}

void X11InputMonitor::processAvailable() {
    if (!enterBatch()) return;
    readSocket();
    processBatch();
}

// A slot that runs a nested event loop must not see this batch again; wait until it returns.
bool X11InputMonitor::enterBatch() {
    if (!busy) return true;
    notifier->setEnabled(false);
    return false;
}

// Input that arrives while a batch is handled is read along with the pointer's position or the
// overlay's writes, where the socket no longer signals it; it is handled straight away, a few batches
// at most before the event loop has its turn again.
void X11InputMonitor::processBatch() {
    const QPointer<X11InputMonitor> alive(this);
    for (int pass = 0; pass < maxBatchesInARow; ++pass) {
        busy = true;
        emitBatch(alive);
        if (!alive) return;
        busy = false;
        lost = lost || connection->hasError();
        if (lost) {
            notifier->setEnabled(false);
            return;
        }
        readQueued();
        if (!hasBatch()) break;
    }
    if (!notifier->isEnabled()) notifier->setEnabled(true);
    if (hasBatch()) {
        scheduleRerun();
    } else if (reader) {
        reader->caughtUp();
    }
}

void X11InputMonitor::scheduleRerun() {
    if (rerunScheduled) return;
    rerunScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rerunScheduled = false;
            if (enterBatch()) processBatch();
        },
        Qt::QueuedConnection);
}

// One read of the socket, then what it brought: asking again would cost a read that finds nothing.
void X11InputMonitor::readSocket() {
    if (reader) {
        readHandedOver();
        return;
    }
    if (Event event{xcb_poll_for_event(x())}) {
        handle(*event);
        readQueued();
    } else if (connection->hasError()) {
        lost = true;
    }
}

void X11InputMonitor::readQueued() {
    if (reader) {
        readHandedOver();
        return;
    }
    for (int count = 0; count < maxEventsPerBatch; ++count) {
        const Event event{xcb_poll_for_queued_event(x())};
        if (!event) return;
        handle(*event);
    }
}

void X11InputMonitor::readHandedOver() {
    for (const Event& event : reader->take())
        handle(*event);
    lost = lost || reader->connectionLost();
}

void X11InputMonitor::handle(const xcb_generic_event_t& event) {
    const uint8_t type = event.response_type & eventTypeMask;
    if (type == XCB_MAPPING_NOTIFY) {
        readKeyboardMap();
        return;
    }
    if (type != XCB_GE_GENERIC) return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != xiOpcode) return;
    if (generic.event_type == XCB_INPUT_RAW_MOTION) {
        noteMotion();
        return;
    }
    // Raw key and button events share one layout.
    handleRaw(generic.event_type, reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event).detail);
}

void X11InputMonitor::handleRaw(uint16_t type, uint32_t detail) {
    const bool validKey = detail < keycodeCount;
    switch (type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
        if (buttonBit(detail) & scrollButtonMask) notePress(Press::Type::scroll);
        if (buttonBit(detail) & heldButtonMask) {
            heldButtons |= buttonBit(detail);
            notePress(Press::Type::button);
        }
        break;
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        heldButtons &= ~buttonBit(detail);
        break;
    case XCB_INPUT_RAW_KEY_PRESS:
        if (!validKey) break;
        heldKeys.set(detail);
        if (!modifierKeys.test(detail)) notePress(Press::Type::key, (heldKeys & superKeys).any());
        break;
    case XCB_INPUT_RAW_KEY_RELEASE:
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

// Key presses alone need no position, so typing costs no round trip. alive tells when a receiver has
// deleted the monitor.
void X11InputMonitor::emitBatch(const QPointer<X11InputMonitor>& alive) {
    if (!hasBatch()) return;
    std::optional<QPoint> position = QPoint();
    if (pointerInBatch) {
        const auto pointer = queryPointer();
        position = pointer ? std::optional(pointer->position) : std::nullopt;
    }
    if (position) emitAll(*position, alive);
    if (!alive) return;
    presses.clear();
    pressesBeforeMove = 0;
    pendingMove.reset();
    pointerInBatch = false;
}

// The one coalesced move goes where the last motion came among the presses.
void X11InputMonitor::emitAll(QPoint position, const QPointer<X11InputMonitor>& alive) {
    const qsizetype count = qsizetype(presses.size());
    for (qsizetype i = 0; i < pressesBeforeMove && alive; ++i)
        emitPress(presses[size_t(i)], position);
    if (pendingMove && alive) emit pointerEvent(*pendingMove, position);
    for (qsizetype i = pressesBeforeMove; i < count && alive; ++i)
        emitPress(presses[size_t(i)], position);
}

void X11InputMonitor::emitPress(const Press& press, QPoint position) {
    if (press.type == Press::Type::key)
        emit keyDown(press.commandHeld);
    else
        emit pointerEvent(press.type == Press::Type::scroll ? Kind::scroll : Kind::buttonDown, position);
}

// Nothing when the server has gone.
std::optional<X11InputMonitor::PointerState> X11InputMonitor::queryPointer() {
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(x(), xcb_query_pointer(x(), connection->root()), nullptr));
    if (!reply) return std::nullopt;
    return PointerState{{reply->root_x, reply->root_y}, reply->mask};
}

} // namespace

GlobalInputMonitor::GlobalInputMonitor(QObject* parent)
    : QObject(parent) {}

void GlobalInputMonitor::setFollower(Follower) {}

std::unique_ptr<GlobalInputMonitor> GlobalInputMonitor::create(QObject* parent) {
    auto connection = PointerConnection::acquireForReading();
    if (!connection) return nullptr;
    auto monitor = std::make_unique<X11InputMonitor>(std::move(connection), parent);
    if (!monitor->start()) return nullptr;
    return monitor;
}

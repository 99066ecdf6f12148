#pragma once

#include "platform/x11/HotKeyServer.h"
#include "platform/x11/XcbHandles.h"

#include <QHash>
#include <QList>
#include <cstdint>
#include <memory>

class QSocketNotifier;
struct xkb_context;
struct xkb_keymap;

// Hot keys as passive key grabs on the root window, on an X connection of its own; reports arrive on
// the thread that created it (the main thread). A held key reports one press and one release.
class X11HotKeyServer : public HotKeyServer {
    Q_OBJECT
public:
    ~X11HotKeyServer() override;
    // nullptr without a display, the XKB extension or an application object.
    static std::unique_ptr<X11HotKeyServer> create(QObject* parent = nullptr);

    int registerHotKey(qint64 identifier, quint16 keyCode, quint64 modifierFlags, bool exclusive) override;
    void removeHotKey(qint64 identifier) override;
    void setHotKeyEnabled(qint64 identifier, bool enabled) override;
    bool isHotKeyEnabled(qint64 identifier) const override;
    bool isHotKeyRefused(qint64 identifier) const override;
    OperatingMode operatingMode() const override { return mode; }
    void setOperatingMode(OperatingMode newMode) override;

private:
    struct ContextDeleter {
        void operator()(xkb_context* context) const;
    };
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const;
    };
    struct HotKey {
        quint16 keyCode = 0;
        uint16_t modifiers = 0;
        // 0 while the keyboard has no key for keyCode.
        xcb_keycode_t keycode = 0;
        bool enabled = true;
        bool grabbed = false;
        // The Num Lock modifier the grab was taken with: its variants are the ones to let go.
        uint16_t grabbedNumLock = 0;
    };

    explicit X11HotKeyServer(QObject* parent);
    bool start();
    bool connectToDisplay();
    bool setUpKeyboardEvents();
    bool loadKeymap();
    uint16_t findNumLockMask() const;
    xcb_keycode_t keycodeFor(quint16 keyCode) const;
    static QList<uint16_t> variants(uint16_t modifiers, uint16_t numLock);
    bool combinationTaken(xcb_keycode_t keycode, uint16_t modifiers) const;
    bool shouldGrab(const HotKey& hotKey) const;
    bool grab(HotKey& hotKey);
    void ungrab(HotKey& hotKey);
    void regrabAll();
    void readEventsLater();
    void readEvents();
    bool isKeymapChange(const xcb_generic_event_t* event) const;
    bool deliver(const xcb_generic_event_t* event);
    bool keyPressed(const xcb_key_press_event_t* event);
    bool keyReleased(const xcb_key_release_event_t* event);
    void reloadKeymap();

    XcbPtr connection;
    // Declared after the connection so it is gone before the socket closes.
    std::unique_ptr<QSocketNotifier> notifier;
    xcb_window_t root = XCB_NONE;
    int32_t device = -1;
    uint8_t xkbEventBase = 0;
    std::unique_ptr<xkb_context, ContextDeleter> context;
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap;
    uint16_t numLockMask = 0;
    QHash<qint64, HotKey> hotKeys;
    // Which hot key each key held down now was pressed for, so its release finds it whatever the modifiers.
    QHash<xcb_keycode_t, qint64> held;
    OperatingMode mode = OperatingMode::enabled;
};

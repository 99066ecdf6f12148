#pragma once

#include "platform/x11/XcbHandles.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

// What a click on each window the root holds means for the keyboard, known before the click comes: the
// client in it (the window its window manager gave a WM_STATE), whether that takes the keys, asks to take
// them itself, or is the desktop's own (a dock, the desktop, a window no window manager manages). Learnt once
// and kept current from the X server's events on the connection it is given, so that a click is answered
// without a question to the server.
class ClickTargets {
public:
    // What it asks to hear of each child of the root: its focus as well, for whoever watches one of them.
    static constexpr uint32_t topEvents =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;

    // A window a click gives the keyboard to.
    struct Client {
        xcb_window_t window = XCB_NONE;
        bool input = true;
        bool takesFocus = false;
    };

    // Interns the atoms and asks for the events it learns from; learnAll() then learns the windows there are.
    ClickTargets(xcb_connection_t* server, xcb_window_t root);
    void learnAll();
    // Called before each question sent and each wait for an answer, so that a click that came meanwhile is
    // not held behind them.
    void beforeEachWait(std::function<void()> call) { beforeWait = std::move(call); }
    // Takes in an event of the connection; what it leaves to learn waits for refresh().
    void take(const xcb_generic_event_t& event);
    bool stale() const { return activeStale || checkStale || !staleTops.isEmpty(); }
    // Asks the server what the events taken since said has changed.
    void refresh();

    // The client a click on that child of the root gives the keyboard to; none for the desktop's own, and for
    // the root itself.
    std::optional<Client> clientAt(xcb_window_t top) const;
    // The window the window manager names active; none when it names none.
    xcb_window_t active() const { return activeWindow; }
    // Whether the window, a child of the root or a client, can take the focus; none when it is not known.
    std::optional<bool> viewable(xcb_window_t window) const;
    xcb_atom_t protocolsAtom() const { return atoms[protocols]; }
    xcb_atom_t takeFocusAtom() const { return atoms[takeFocus]; }

private:
    enum Atom { wmState, protocols, takeFocus, activeAtom, wmCheck, windowType, dock, desktop, atomCount };
    struct Top {
        bool overrideRedirect = false;
        // The window WM_STATE names a client, at or below the top; none when no window manager manages it.
        xcb_window_t client = XCB_NONE;
        // Of the client, or of the top itself where it has none.
        bool viewable = false;
        bool input = true;
        bool takesFocus = false;
        bool desktopsOwn = false;
    };

    void scan(xcb_window_t top);
    std::optional<Top> shapeOf(xcb_window_t top);
    void learnClient(Top& top, xcb_window_t subject);
    void watch(xcb_window_t window, xcb_window_t top, uint32_t events);
    void forget(xcb_window_t top);
    void readActive();
    void readCheck();
    void changed(xcb_window_t window);
    template <typename Answer, typename Cookie>
    Reply<Answer> answer(Answer* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        if (beforeWait) beforeWait();
        return Reply<Answer>(read(server, cookie, nullptr));
    }
    xcb_get_property_cookie_t ask(xcb_window_t window, xcb_atom_t property, uint32_t most);
    QList<uint32_t> values(xcb_get_property_cookie_t cookie);
    xcb_window_t firstWindow(xcb_get_property_cookie_t cookie) { return values(cookie).value(0, XCB_NONE); }

    xcb_connection_t* server;
    xcb_window_t root;
    xcb_atom_t atoms[atomCount] = {};
    QHash<xcb_window_t, Top> tops;
    // Each window watched below the root, with the top it lies in.
    QHash<xcb_window_t, xcb_window_t> topOf;
    QSet<xcb_window_t> staleTops;
    bool activeStale = true;
    bool checkStale = true;
    xcb_window_t activeWindow = XCB_NONE;
    xcb_window_t checkWindow = XCB_NONE;
    bool managed = false;
    std::function<void()> beforeWait;
};

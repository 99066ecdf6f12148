/*
 * Keeps in `tops` what a click on each child of the root would mean, so that clientAt() answers
 * from memory. Events go to take(), which asks the server nothing and only marks what may have
 * changed; refresh() then reads the marked root properties and scans each marked top anew. The
 * constructor asks for the root's events before learnAll() lists the children, so a window made in
 * between is not missed. `topOf` leads from a watched inner window to its top, so that an event
 * deep in a frame marks the right one.
 */
#include "platform/x11/ClickTargets.h"

#include "platform/x11/XcbHandles.h"

#include <cstring>
#include <utility>

namespace {

// How far below a window manager's frame its client lies.
constexpr int frameDepth = 3;
// WM_HINTS' flag that its input field is set.
constexpr uint32_t inputHint = 1;
// For windows inside a top: children that come or go can change which window is the client, and
// properties can change what it accepts.
constexpr uint32_t innerEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// Indexed by the enum Atom, so both must keep the same order: index 2 is takeFocus there and
// "WM_TAKE_FOCUS" here.
constexpr const char* atomNames[] = {"WM_STATE",
                                     "WM_PROTOCOLS",
                                     "WM_TAKE_FOCUS",
                                     "_NET_ACTIVE_WINDOW",
                                     "_NET_SUPPORTING_WM_CHECK",
                                     "_NET_WM_WINDOW_TYPE",
                                     "_NET_WM_WINDOW_TYPE_DOCK",
                                     "_NET_WM_WINDOW_TYPE_DESKTOP"};

} // namespace

// `most` counts 32-bit words, not bytes: 1 is enough for a window, 2 for the flags and input field
// of WM_HINTS.
xcb_get_property_cookie_t ClickTargets::ask(xcb_window_t window, xcb_atom_t property, uint32_t most) {
    // A press already come goes on before another question is sent.
    if (beforeWait) beforeWait();
    return xcb_get_property(server, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, most);
}

// The 32-bit values of the property asked for; empty when the window has none or is gone.
QList<uint32_t> ClickTargets::values(xcb_get_property_cookie_t cookie) {
    const Reply<xcb_get_property_reply_t> reply = answer(xcb_get_property_reply, cookie);
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 8 bytes make two values.
    return QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

ClickTargets::ClickTargets(xcb_connection_t* server, xcb_window_t root)
    : server(server)
    , root(root) {
    // All eight requests go out before the first answer is read, which costs about one round trip
    // instead of eight.
    xcb_intern_atom_cookie_t cookies[atomCount];
    for (int i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(server, 0, uint16_t(std::strlen(atomNames[i])), atomNames[i]);
    for (int i = 0; i < atomCount; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply = answer(xcb_intern_atom_reply, cookies[i]);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(server, root, XCB_CW_EVENT_MASK, &rootEvents);
}

void ClickTargets::learnAll() {
    // The events asked for above come for every top listed here, and for those made since.
    const Reply<xcb_query_tree_reply_t> tree = answer(xcb_query_tree_reply, xcb_query_tree(server, root));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            changed(children[i]);
    }
    refresh();
}

void ClickTargets::take(const xcb_generic_event_t& event) {
    switch (event.response_type & eventTypeMask) {
    case XCB_CREATE_NOTIFY: {
        const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        // The new window has no entry in `topOf` yet, so below the root its parent is marked
        // instead; marking the window itself would take it for a top.
        changed(created.parent == root ? created.window : created.parent);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        // The window manager may have quit, so refresh() must find out again whether there is one.
        if (destroyed.window == checkWindow) checkStale = true;
        // A destroyed top has nothing left to scan. For a deeper window the event names the parent
        // that reported it, which leads to the top to scan again.
        if (tops.contains(destroyed.window))
            forget(destroyed.window);
        else
            changed(destroyed.event);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& moved = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        // When a window manager frames a window, that window stops being a top: its entry goes,
        // and the frame that now holds it is marked below.
        if (moved.parent == root)
            changed(moved.window);
        else if (tops.contains(moved.window))
            forget(moved.window);
        changed(moved.parent);
        changed(moved.event);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        // The first window is where the event was asked for, often the root, which changed()
        // ignores. Mapping matters because `viewable` is stored with the top.
        changed(mapped.event);
        changed(mapped.window);
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto& unmapped = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        changed(unmapped.event);
        changed(unmapped.window);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (property.window == root) {
            // The old mark is kept, so that a later, unrelated property does not undo it before
            // refresh() has run.
            activeStale = activeStale || property.atom == atoms[activeAtom];
            checkStale = checkStale || property.atom == atoms[wmCheck];
        } else if (property.atom == atoms[wmState] || property.atom == XCB_ATOM_WM_HINTS ||
                   property.atom == atoms[protocols] || property.atom == atoms[windowType]) {
            changed(property.window);
        }
        break;
    }
    default:
        break;
    }
}

// Marks the top a window lies in. A burst of events inside one frame adds the same top repeatedly,
// and the set reduces that to one scan.
void ClickTargets::changed(xcb_window_t window) {
    if (window == root || window == XCB_NONE) return;
    // A window unknown yet lies in the top it is reported for, or is one.
    staleTops.insert(topOf.value(window, window));
}

void ClickTargets::refresh() {
    if (activeStale) readActive();
    if (checkStale) readCheck();
    // The set is emptied before the scans, since forget() removes from it and `beforeWait` runs
    // during them: marks made meanwhile wait for the next refresh() and leave the loop's own set
    // untouched.
    const QSet<xcb_window_t> due = std::exchange(staleTops, {});
    for (const xcb_window_t top : due)
        scan(top);
}

void ClickTargets::readActive() {
    // Cleared before asking, so that a change taken in during the wait marks it stale again.
    activeStale = false;
    activeWindow = firstWindow(ask(root, atoms[activeAtom], 1));
}

void ClickTargets::readCheck() {
    checkStale = false;
    checkWindow = firstWindow(ask(root, atoms[wmCheck], 1));
    // A window manager names a window of its own that names itself; one that quit left a name of a window
    // that is gone.
    managed = checkWindow != XCB_NONE && firstWindow(ask(checkWindow, atoms[wmCheck], 1)) == checkWindow;
}

// Removes the top from all three tables. `topOf` is keyed by the inner window, so its entries have
// to be found by value.
void ClickTargets::forget(xcb_window_t top) {
    tops.remove(top);
    staleTops.remove(top);
    topOf.removeIf([top](const auto& entry) { return entry.value() == top; });
}

void ClickTargets::scan(xcb_window_t top) {
    const Reply<xcb_query_tree_reply_t> tree = answer(xcb_query_tree_reply, xcb_query_tree(server, top));
    // A window that is gone, or has been moved into another, is no longer a top.
    if (!tree || tree->parent != root) return forget(top);
    topOf.removeIf([top](const auto& entry) { return entry.value() == top; });
    // Events are asked for before anything is read, so a change after the reading arrives as an
    // event and is not lost.
    watch(top, top, topEvents);
    if (const std::optional<Top> shape = shapeOf(top))
        tops.insert(top, *shape);
    else
        forget(top);
}

std::optional<ClickTargets::Top> ClickTargets::shapeOf(xcb_window_t top) {
    const Reply<xcb_get_window_attributes_reply_t> attributes =
        answer(xcb_get_window_attributes_reply, xcb_get_window_attributes(server, top));
    if (!attributes) return std::nullopt;
    Top shape;
    shape.overrideRedirect = attributes->override_redirect;
    // Level by level, each level's questions sent together.
    QList<xcb_window_t> level{top};
    // Depth 0 is the top itself, so up to four levels are read. A client found at depth 1 ends the
    // search after that level, whose children are still watched but not read.
    for (int depth = 0; depth <= frameDepth && !level.isEmpty() && shape.client == XCB_NONE; ++depth) {
        QList<xcb_get_property_cookie_t> states;
        QList<xcb_query_tree_cookie_t> trees;
        for (const xcb_window_t window : level) {
            // Asks for no data, because the type in the reply already tells whether the property
            // is set.
            states << xcb_get_property(server, 0, window, atoms[wmState], atoms[wmState], 0, 0);
            trees << xcb_query_tree(server, window);
        }
        QList<xcb_window_t> below;
        for (qsizetype i = 0; i < level.size(); ++i) {
            const Reply<xcb_get_property_reply_t> state = answer(xcb_get_property_reply, states[i]);
            const Reply<xcb_query_tree_reply_t> tree = answer(xcb_query_tree_reply, trees[i]);
            // The first match in the level wins. The loop still goes on, to collect the remaining
            // answers and watch the remaining children.
            if (state && state->type == atoms[wmState] && shape.client == XCB_NONE) shape.client = level[i];
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int child = 0; child < xcb_query_tree_children_length(tree.get()); ++child) {
                below << children[child];
                watch(children[child], top, innerEvents);
            }
        }
        level = below;
    }
    // Without a client, the top's own properties decide, which is how an unmanaged dock is still
    // recognized.
    learnClient(shape, shape.client != XCB_NONE ? shape.client : top);
    return shape;
}

// All four questions are sent before the first answer is awaited.
void ClickTargets::learnClient(Top& top, xcb_window_t subject) {
    const auto attributes = xcb_get_window_attributes(server, subject);
    const auto hintsAsked = ask(subject, XCB_ATOM_WM_HINTS, 2);
    const auto protocolsAsked = ask(subject, atoms[protocols], 64);
    const auto typeAsked = ask(subject, atoms[windowType], 16);
    const Reply<xcb_get_window_attributes_reply_t> state =
        answer(xcb_get_window_attributes_reply, attributes);
    // Viewable means that every ancestor is mapped too; a mapped client in an unmapped frame does
    // not count.
    top.viewable = state && state->map_state == XCB_MAP_STATE_VIEWABLE;
    // As the conventions between clients say: a window without WM_HINTS' input field takes input.
    const QList<uint32_t> hints = values(hintsAsked);
    // Flags 1 with input 0 refuse the keyboard; flags 2 with input 0 accept it, as the field is
    // not marked as set; a missing property accepts it too.
    top.input = hints.size() < 2 || !(hints[0] & inputHint) || hints[1] != 0;
    top.takesFocus = values(protocolsAsked).contains(atoms[takeFocus]);
    const QList<uint32_t> types = values(typeAsked);
    top.desktopsOwn = types.contains(atoms[dock]) || types.contains(atoms[desktop]);
}

// The event mask belongs to this connection and replaces what it asked for on that window before,
// so a top needs `topEvents` here or its focus events stop.
void ClickTargets::watch(xcb_window_t window, xcb_window_t top, uint32_t events) {
    topOf.insert(window, top);
    xcb_change_window_attributes(server, window, XCB_CW_EVENT_MASK, &events);
}

// Uses only what the last scans stored; marks that refresh() has not worked off yet do not show in
// the answer.
std::optional<ClickTargets::Client> ClickTargets::clientAt(xcb_window_t top) const {
    // X names no child window when the click hits the root itself.
    if (top == XCB_NONE) return std::nullopt;
    const auto found = tops.constFind(top);
    // Not learnt yet: only its own window manager would know better.
    if (found == tops.constEnd()) return managed ? std::nullopt : std::optional(Client{top});
    // Tested before the client, because a dock can carry WM_STATE as well and would otherwise be
    // given the keyboard.
    if (found->desktopsOwn) return std::nullopt;
    // With a window manager, a window of its own (a taskbar) or one it does not manage is the desktop's;
    // without one, the window clicked is the client.
    if (found->client == XCB_NONE && managed) return std::nullopt;
    return Client{found->client != XCB_NONE ? found->client : top, found->input, found->takesFocus};
}

// `tops` is keyed by top, so a client inside a frame has to be searched for by value.
std::optional<bool> ClickTargets::viewable(xcb_window_t window) const {
    for (auto top = tops.constBegin(); top != tops.constEnd(); ++top)
        if (window == (top->client != XCB_NONE ? top->client : top.key())) return top->viewable;
    return std::nullopt;
}

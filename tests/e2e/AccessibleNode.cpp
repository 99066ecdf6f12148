// libatspi first: its GLib headers use names that Qt defines as macros.
#include "e2e/AccessibleNode.h"

#include "common/EventLoopWait.h"

#include <atspi/atspi.h>

namespace {
// Clears the error, if any, and says whether the call succeeded.
bool succeeded(GError*& error) {
    if (!error) return true;
    g_error_free(error);
    // Callers such as range() and doAction() pass the same variable to their next call, and GLib
    // expects an error pointer to be null on entry.
    error = nullptr;
    return false;
}

// Takes ownership of a string libatspi returned.
QString adoptString(gchar* text) {
    // A null text, as a failed call returns, becomes an empty QString, and g_free accepts null.
    // Callers can therefore adopt first and check the error afterwards without leaking the string.
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// D-Bus arguments are typed, so the QVariant's own type decides what is sent: an int goes as
// INT32, a uint as UINT32. A type without a case goes as its string form, so callers must pass
// exactly the type the method expects.
void append(DBusMessageIter& into, const QVariant& argument) {
    switch (argument.typeId()) {
    case QMetaType::Int: {
        const dbus_int32_t value = argument.toInt();
        dbus_message_iter_append_basic(&into, DBUS_TYPE_INT32, &value);
        return;
    }
    case QMetaType::UInt: {
        const dbus_uint32_t value = argument.toUInt();
        dbus_message_iter_append_basic(&into, DBUS_TYPE_UINT32, &value);
        return;
    }
    case QMetaType::Bool: {
        // libdbus reads a full dbus_bool_t, 32 bits wide, through the address it is given, so the
        // address of a C++ bool would not do.
        const dbus_bool_t value = argument.toBool();
        dbus_message_iter_append_basic(&into, DBUS_TYPE_BOOLEAN, &value);
        return;
    }
    default: {
        // The bytes need a name of their own because the pointer below refers to them until
        // libdbus has copied the string. For strings the append call takes the address of that
        // pointer, not the characters.
        const QByteArray text = argument.toString().toUtf8();
        const char* value = text.constData();
        dbus_message_iter_append_basic(&into, DBUS_TYPE_STRING, &value);
    }
    }
}

// The plain values of a reply, a variant's content in its place; containers are left out.
void collectValues(DBusMessageIter& from, QVariantList& into) {
    // The body runs before any check for a next value, so the iterator must already stand on one.
    // ask() sees to that by skipping this call for a reply without arguments.
    do {
        switch (dbus_message_iter_get_arg_type(&from)) {
        case DBUS_TYPE_VARIANT: {
            // A variant is opened and its content appended at the same place, however deeply
            // variants are nested: a variant holding INT32 5 adds a plain int 5.
            DBusMessageIter inner;
            dbus_message_iter_recurse(&from, &inner);
            collectValues(inner, into);
            break;
        }
        case DBUS_TYPE_INT32: {
            dbus_int32_t value = 0;
            dbus_message_iter_get_basic(&from, &value);
            into << int(value);
            break;
        }
        case DBUS_TYPE_UINT32: {
            dbus_uint32_t value = 0;
            dbus_message_iter_get_basic(&from, &value);
            into << uint(value);
            break;
        }
        case DBUS_TYPE_BOOLEAN: {
            dbus_bool_t value = 0;
            dbus_message_iter_get_basic(&from, &value);
            into << bool(value);
            break;
        }
        case DBUS_TYPE_DOUBLE: {
            double value = 0;
            dbus_message_iter_get_basic(&from, &value);
            into << value;
            break;
        }
        case DBUS_TYPE_STRING: {
            const char* value = nullptr;
            dbus_message_iter_get_basic(&from, &value);
            into << QString::fromUtf8(value);
            break;
        }
        // Basic types without a case, such as 64-bit integers and object paths, are dropped too.
        // Positions in the list count only the values kept: a string, an array and an INT32 give
        // two entries, with the integer at index 1.
        default:
            break;
        }
    } while (dbus_message_iter_next(&from));
}

// The first element of a process said to take the focus.
struct FocusWait {
    qint64 processId;
    // Holds a reference of its own once set, which focusedDuring() hands on to the node it
    // returns.
    AtspiAccessible* found = nullptr;
    bool timedOut = false;
};

// Runs from the main loop for focus changes in every program on the desktop. A detail1 of 1 means
// the state was gained and 0 that it was lost, so only gains count, and after the first match
// later events are ignored.
void noteFocus(AtspiEvent* event, void* data) {
    auto* wait = static_cast<FocusWait*>(data);
    if (!wait->found && event->source && event->detail1 == 1) {
        GError* error = nullptr;
        const guint id = atspi_accessible_get_process_id(event->source, &error);
        if (succeeded(error) && qint64(id) == wait->processId)
            wait->found = static_cast<AtspiAccessible*>(g_object_ref(event->source));
    }
    // The listener owns the event it receives, so it is freed whether or not it matched. The
    // source outlives it only through the reference taken above.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// The static initialiser runs once in the process, so a failure is remembered as well: every later
// call answers false without another attempt.
bool ensureInitialised() {
    // atspi_init answers 1 when already initialised, which is as good.
    static const bool initialised = [] {
        if (atspi_init() < 0) return false;
        // libatspi gives up on a call after 800 ms (15 s in a program's first 15 s): a pane built for the
        // first time by a press, on a machine busy with builds, takes longer than that to answer.
        atspi_set_timeout(stretchedDeadline(800), stretchedDeadline(15000));
        return true;
    }();
    return initialised;
}
} // namespace

// Takes over one reference the caller already holds and adds none; the deleter gives it back. A
// borrowed pointer must be referenced before it is passed here, as noteFocus() does.
AccessibleNode::AccessibleNode(AtspiAccessible* adopted)
    : object(adopted, [](AtspiAccessible* accessible) { g_object_unref(accessible); }) {}

std::optional<AccessibleNode> AccessibleNode::application(const QString& name, qint64 processId) {
    if (!ensureInitialised()) return std::nullopt;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop) return std::nullopt;
    AccessibleNode root(desktop);
    // Without caching, each question goes to the program again. Callers that poll a node until a
    // state or name changes would otherwise risk seeing an earlier answer repeated.
    atspi_accessible_set_cache_mask(desktop, ATSPI_CACHE_NONE);
    for (const AccessibleNode& app : root.children()) {
        // Both must match, since another process may carry the same name. A failed processId() is
        // -1, which matches no real process.
        if (app.name() != name || app.processId() != processId) continue;
        atspi_accessible_set_cache_mask(app.object.get(), ATSPI_CACHE_NONE);
        return app;
    }
    return std::nullopt;
}

std::optional<AccessibleNode> AccessibleNode::focusedDuring(const std::function<void()>& action,
                                                            qint64 processId, int timeoutMs) {
    if (!ensureInitialised()) return std::nullopt;
    FocusWait wait{processId};
    // The listener is registered before the action runs, so a focus change the action causes at
    // once is not missed.
    AtspiEventListener* listener = atspi_event_listener_new(noteFocus, &wait, nullptr);
    const char* const event = "object:state-changed:focused";
    atspi_event_listener_register(listener, event, nullptr);
    action();
    // The clock starts only when the action has returned, so the time the action takes is not part
    // of timeoutMs. The timer also wakes the blocking loop below when no event arrives.
    const guint timeout = g_timeout_add(
        guint(timeoutMs),
        [](gpointer data) {
            static_cast<FocusWait*>(data)->timedOut = true;
            return gboolean(G_SOURCE_REMOVE);
        },
        &wait);
    while (!wait.found && !wait.timedOut)
        g_main_context_iteration(nullptr, TRUE);
    // A timer that fired has removed itself, and removing it twice makes GLib warn. One that has
    // not fired must go, because it points at a local variable of this function, as the listener
    // does.
    if (!wait.timedOut) g_source_remove(timeout);
    atspi_event_listener_deregister(listener, event, nullptr);
    g_object_unref(listener);
    if (!wait.found) return std::nullopt;
    atspi_accessible_set_cache_mask(wait.found, ATSPI_CACHE_NONE);
    // The reference taken in noteFocus() passes to the node, so none is added or dropped here.
    return AccessibleNode(wait.found);
}

std::optional<AccessibleNode> AccessibleNode::parent() const {
    GError* error = nullptr;
    AtspiAccessible* parent = atspi_accessible_get_parent(object.get(), &error);
    // A failed call and an element with no parent give the same empty answer.
    if (!succeeded(error) || !parent) return std::nullopt;
    return AccessibleNode(parent);
}

QString AccessibleNode::name() const {
    GError* error = nullptr;
    QString result = adoptString(atspi_accessible_get_name(object.get(), &error));
    return succeeded(error) ? result : QString();
}

qint64 AccessibleNode::processId() const {
    GError* error = nullptr;
    const guint id = atspi_accessible_get_process_id(object.get(), &error);
    // -1 stands for a failed call, since no process has that id.
    return succeeded(error) ? qint64(id) : -1;
}

QString AccessibleNode::description() const {
    GError* error = nullptr;
    QString result = adoptString(atspi_accessible_get_description(object.get(), &error));
    return succeeded(error) ? result : QString();
}

QString AccessibleNode::role() const {
    GError* error = nullptr;
    QString result = adoptString(atspi_accessible_get_role_name(object.get(), &error));
    return succeeded(error) ? result : QString();
}

bool AccessibleNode::hasState(const char* state) const {
    GEnumClass* names = static_cast<GEnumClass*>(g_type_class_ref(atspi_state_type_get_type()));
    // States are named by their libatspi nicks, such as "showing" or "checked". An unknown nick
    // gives null here and so a plain false, the same answer as for a state that is not set.
    const GEnumValue* value = g_enum_get_value_by_nick(names, state);
    g_type_class_unref(names);
    AtspiStateSet* states = atspi_accessible_get_state_set(object.get());
    if (!states) return false;
    const bool found = value && atspi_state_set_contains(states, static_cast<AtspiStateType>(value->value));
    g_object_unref(states);
    return found;
}

QStringList AccessibleNode::states() const {
    QStringList names;
    AtspiStateSet* set = atspi_accessible_get_state_set(object.get());
    if (!set) return names;
    GArray* held = atspi_state_set_get_states(set);
    GEnumClass* known = static_cast<GEnumClass*>(g_type_class_ref(atspi_state_type_get_type()));
    // A state number for which libatspi has no name is left out.
    for (guint i = 0; i < held->len; ++i)
        if (const GEnumValue* value = g_enum_get_value(known, g_array_index(held, AtspiStateType, i)))
            names << QString::fromUtf8(value->value_nick);
    g_type_class_unref(known);
    g_array_free(held, TRUE);
    g_object_unref(set);
    // Sorted by name, so that the result does not depend on the order in which libatspi lists the
    // states.
    names.sort();
    return names;
}

QRect AccessibleNode::extents() const {
    AtspiComponent* component = atspi_accessible_get_component_iface(object.get());
    if (!component) return {};
    GError* error = nullptr;
    // Screen coordinates, so the rectangle can be compared with window positions or used to grab
    // pixels. An element without a component interface, or a failed call, gives a null rectangle.
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    if (!succeeded(error) || !rect) return {};
    const QRect result(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return result;
}

QString AccessibleNode::text() const {
    AtspiText* text = atspi_accessible_get_text_iface(object.get());
    if (!text) return {};
    GError* error = nullptr;
    // An end offset of -1 means up to the end of the text.
    QString result = adoptString(atspi_text_get_text(text, 0, -1, &error));
    g_object_unref(text);
    return succeeded(error) ? result : QString();
}

std::optional<AccessibleNode::Range> AccessibleNode::range() const {
    AtspiValue* value = atspi_accessible_get_value_iface(object.get());
    if (!value) return std::nullopt;
    GError* error = nullptr;
    Range result{};
    result.current = atspi_value_get_current_value(value, &error);
    bool answered = succeeded(error);
    result.minimum = atspi_value_get_minimum_value(value, &error);
    // succeeded() stands first so that it runs even when an earlier call failed: it must clear the
    // error before the variable is used again. One failure among the three leaves no range at all.
    answered = succeeded(error) && answered;
    result.maximum = atspi_value_get_maximum_value(value, &error);
    answered = succeeded(error) && answered;
    g_object_unref(value);
    if (!answered) return std::nullopt;
    return result;
}

std::vector<AccessibleNode> AccessibleNode::children() const {
    std::vector<AccessibleNode> result;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object.get(), &error);
    if (!succeeded(error)) return result;
    // The count is read once, and a child that is gone by the time it is asked for is skipped. The
    // result can then be shorter than the count: if child 1 of three fails, result[1] is child 2.
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object.get(), i, &error);
        if (succeeded(error) && child) result.push_back(AccessibleNode(child));
    }
    return result;
}

int AccessibleNode::indexInParent() const {
    GError* error = nullptr;
    const gint index = atspi_accessible_get_index_in_parent(object.get(), &error);
    return succeeded(error) ? index : -1;
}

bool AccessibleNode::listedByParent() const {
    const std::optional<AccessibleNode> above = parent();
    // Without a parent that can be reached there is no list to be missing from, so the answer is
    // true.
    if (!above) return true;
    // Goes up and back down: an element that says it stands at index 2 must be what its parent
    // returns for child 2.
    const std::optional<AccessibleNode> listed = above->child(indexInParent());
    return listed && *listed == *this;
}

int AccessibleNode::childCount() const {
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object.get(), &error);
    // -1 keeps a failed call apart from an element that has no children, which children() does
    // not.
    return succeeded(error) ? count : -1;
}

std::optional<AccessibleNode> AccessibleNode::child(int index) const {
    GError* error = nullptr;
    AtspiAccessible* found = atspi_accessible_get_child_at_index(object.get(), index, &error);
    if (!succeeded(error) || !found) return std::nullopt;
    return AccessibleNode(found);
}

int AccessibleNode::rowCount() const {
    AtspiTable* table = atspi_accessible_get_table_iface(object.get());
    // -1 means that the element is no table or did not answer, while 0 is a table without rows.
    if (!table) return -1;
    GError* error = nullptr;
    const gint rows = atspi_table_get_n_rows(table, &error);
    g_object_unref(table);
    return succeeded(error) ? rows : -1;
}

std::optional<bool> AccessibleNode::cellSelected(int row, int column) const {
    AtspiTable* table = atspi_accessible_get_table_iface(object.get());
    if (!table) return std::nullopt;
    GError* error = nullptr;
    const gboolean selected = atspi_table_is_selected(table, row, column, &error);
    g_object_unref(table);
    // An empty answer means the question failed, which differs from a cell that is not selected.
    if (!succeeded(error)) return std::nullopt;
    return selected != FALSE;
}

std::optional<AccessibleNode> AccessibleNode::find(const QString& role, const QString& name) const {
    // Searches depth first, starting with this node itself. An empty role matches any role, but
    // the name must match exactly, and an empty name finds only elements whose name reads as
    // empty.
    if ((role.isEmpty() || this->role() == role) && this->name() == name) return *this;
    for (const AccessibleNode& child : children())
        if (std::optional<AccessibleNode> found = child.find(role, name)) return found;
    return std::nullopt;
}

std::vector<AccessibleNode> AccessibleNode::descendants() const {
    std::vector<AccessibleNode> result;
    collect(result, false);
    return result;
}

std::vector<AccessibleNode> AccessibleNode::shownInReadingOrder() const {
    std::vector<AccessibleNode> result;
    collect(result, true);
    return result;
}

// Lists each child before its own descendants and leaves out the node it starts from. With
// shownOnly, a child that is not showing is dropped with everything below it, even descendants
// that claim to be showing; shownInsideHidden() finds those.
void AccessibleNode::collect(std::vector<AccessibleNode>& into, bool shownOnly) const {
    for (const AccessibleNode& child : children()) {
        if (shownOnly && !child.hasState("showing")) continue;
        into.push_back(child);
        child.collect(into, shownOnly);
    }
}

std::vector<std::pair<AccessibleNode, AccessibleNode>> AccessibleNode::shownInsideHidden() const {
    std::vector<std::pair<AccessibleNode, AccessibleNode>> result;
    // The starting node counts as a hidden ancestor too if it is not showing itself.
    collectShownInsideHidden(hasState("showing") ? std::nullopt : std::optional(*this), result);
    return result;
}

void AccessibleNode::collectShownInsideHidden(
    const std::optional<AccessibleNode>& hidden,
    std::vector<std::pair<AccessibleNode, AccessibleNode>>& into) const {
    for (const AccessibleNode& child : children()) {
        const bool showing = child.hasState("showing");
        if (hidden && showing) into.emplace_back(child, *hidden);
        // Passes down the nearest ancestor that is not showing, and keeps it through showing
        // levels. With A hidden, B showing inside A and C showing inside B, the pairs are (B, A)
        // and (C, A); were B hidden instead, the only pair would be (C, B).
        child.collectShownInsideHidden(showing ? hidden : std::optional(child), into);
    }
}

std::string AccessibleNode::described() const {
    return (role() + " \"" + name() + "\"").toStdString();
}

bool AccessibleNode::doAction(const QString& action) const {
    AtspiAction* actions = atspi_accessible_get_action_iface(object.get());
    if (!actions) return false;
    GError* error = nullptr;
    const gint count = atspi_action_get_n_actions(actions, &error);
    bool done = false;
    // On the first pass succeeded() judges the count, so a failed count runs no pass. An action
    // whose name cannot be read is skipped and its error cleared, and the search goes on.
    for (gint i = 0; succeeded(error) && i < count; ++i) {
        const QString name = adoptString(atspi_action_get_action_name(actions, i, &error));
        if (!succeeded(error) || name.compare(action, Qt::CaseInsensitive) != 0) continue;
        done = atspi_action_do_action(actions, i, &error);
        // The error is looked at first so that it is cleared even when the action reported false.
        done = succeeded(error) && done;
        break;
    }
    g_object_unref(actions);
    return done;
}

bool AccessibleNode::grabFocus() const {
    AtspiComponent* component = atspi_accessible_get_component_iface(object.get());
    if (!component) return false;
    GError* error = nullptr;
    const bool done = atspi_component_grab_focus(component, &error) && succeeded(error);
    g_object_unref(component);
    return done;
}

// Sends a D-Bus call straight to the element, for methods and arguments of the caller's choosing.
// The reply keeps apart a program that stayed silent and one that answered with an error.
AccessibleNode::Reply AccessibleNode::ask(const QString& interface, const QString& method,
                                          const QVariantList& arguments, int timeoutMs) const {
    Reply reply;
    const AtspiObject& element = object->parent;
    // Prefers the connection libatspi holds for this application and falls back on the shared
    // accessibility bus. The application record is needed in either case, for the bus name the
    // call is addressed to.
    DBusConnection* bus = element.app && element.app->bus ? element.app->bus : atspi_get_a11y_bus();
    if (!bus || !element.app) return reply;
    DBusMessage* call = dbus_message_new_method_call(
        element.app->bus_name, element.path, interface.toUtf8().constData(), method.toUtf8().constData());
    DBusMessageIter in;
    dbus_message_iter_init_append(call, &in);
    for (const QVariant& argument : arguments)
        append(in, argument);
    DBusError error;
    dbus_error_init(&error);
    // Blocks this thread for up to timeoutMs and does not run the GLib main loop meanwhile.
    DBusMessage* answer = dbus_connection_send_with_reply_and_block(bus, call, timeoutMs, &error);
    dbus_message_unref(call);
    if (!answer) {
        // Only these three names count as silence. An unknown method, for example, gives answered
        // and error both true, while a timeout gives answered false and error true.
        reply.answered = !dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) &&
                         !dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT) &&
                         !dbus_error_has_name(&error, DBUS_ERROR_TIMED_OUT);
        reply.error = true;
        dbus_error_free(&error);
        return reply;
    }
    reply.answered = true;
    DBusMessageIter out;
    // The init call returns false for a reply without arguments, which leaves the values empty.
    if (dbus_message_iter_init(answer, &out)) collectValues(out, reply.values);
    dbus_message_unref(answer);
    return reply;
}

bool AccessibleNode::setCurrentValue(double value) const {
    AtspiValue* ranged = atspi_accessible_get_value_iface(object.get());
    if (!ranged) return false;
    GError* error = nullptr;
    const bool done = atspi_value_set_current_value(ranged, value, &error) && succeeded(error);
    g_object_unref(ranged);
    return done;
}

bool AccessibleNode::setText(const QString& text) const {
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(object.get());
    if (!editable) return false;
    GError* error = nullptr;
    // Replaces the whole contents. The temporary UTF-8 bytes live until the end of the full
    // expression, so the pointer stays valid throughout the call.
    const bool done = atspi_editable_text_set_text_contents(editable, text.toUtf8().constData(), &error) &&
                      succeeded(error);
    g_object_unref(editable);
    return done;
}

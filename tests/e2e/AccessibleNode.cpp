// libatspi first: its GLib headers use names that Qt defines as macros.
#include "e2e/AccessibleNode.h"

#include <atspi/atspi.h>

namespace {
// Clears the error, if any, and says whether the call succeeded.
bool succeeded(GError*& error) {
    if (!error) return true;
    g_error_free(error);
    error = nullptr;
    return false;
}

// Takes ownership of a string libatspi returned.
QString adoptString(gchar* text) {
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

bool ensureInitialised() {
    // atspi_init answers 1 when already initialised, which is as good.
    static const bool initialised = atspi_init() >= 0;
    return initialised;
}
} // namespace

AccessibleNode::AccessibleNode(AtspiAccessible* adopted)
    : object(adopted, [](AtspiAccessible* accessible) { g_object_unref(accessible); }) {}

std::optional<AccessibleNode> AccessibleNode::application(const QString& name, qint64 processId) {
    if (!ensureInitialised()) return std::nullopt;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop) return std::nullopt;
    AccessibleNode root(desktop);
    atspi_accessible_set_cache_mask(desktop, ATSPI_CACHE_NONE);
    for (const AccessibleNode& app : root.children()) {
        if (app.name() != name || app.processId() != processId) continue;
        atspi_accessible_set_cache_mask(app.object.get(), ATSPI_CACHE_NONE);
        return app;
    }
    return std::nullopt;
}

QString AccessibleNode::name() const {
    GError* error = nullptr;
    QString result = adoptString(atspi_accessible_get_name(object.get(), &error));
    return succeeded(error) ? result : QString();
}

qint64 AccessibleNode::processId() const {
    GError* error = nullptr;
    const guint id = atspi_accessible_get_process_id(object.get(), &error);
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
    const GEnumValue* value = g_enum_get_value_by_nick(names, state);
    g_type_class_unref(names);
    AtspiStateSet* states = atspi_accessible_get_state_set(object.get());
    if (!states) return false;
    const bool found = value && atspi_state_set_contains(states, static_cast<AtspiStateType>(value->value));
    g_object_unref(states);
    return found;
}

QRect AccessibleNode::extents() const {
    AtspiComponent* component = atspi_accessible_get_component_iface(object.get());
    if (!component) return {};
    GError* error = nullptr;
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
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object.get(), i, &error);
        if (succeeded(error) && child) result.push_back(AccessibleNode(child));
    }
    return result;
}

int AccessibleNode::childCount() const {
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object.get(), &error);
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
    if (!succeeded(error)) return std::nullopt;
    return selected != FALSE;
}

std::optional<AccessibleNode> AccessibleNode::find(const QString& role, const QString& name) const {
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

void AccessibleNode::collect(std::vector<AccessibleNode>& into, bool shownOnly) const {
    for (const AccessibleNode& child : children()) {
        if (shownOnly && !child.hasState("showing")) continue;
        into.push_back(child);
        child.collect(into, shownOnly);
    }
}

std::vector<std::pair<AccessibleNode, AccessibleNode>> AccessibleNode::shownInsideHidden() const {
    std::vector<std::pair<AccessibleNode, AccessibleNode>> result;
    collectShownInsideHidden(hasState("showing") ? std::nullopt : std::optional(*this), result);
    return result;
}

void AccessibleNode::collectShownInsideHidden(
    const std::optional<AccessibleNode>& hidden,
    std::vector<std::pair<AccessibleNode, AccessibleNode>>& into) const {
    for (const AccessibleNode& child : children()) {
        const bool showing = child.hasState("showing");
        if (hidden && showing) into.emplace_back(child, *hidden);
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
    for (gint i = 0; succeeded(error) && i < count; ++i) {
        const QString name = adoptString(atspi_action_get_action_name(actions, i, &error));
        if (!succeeded(error) || name.compare(action, Qt::CaseInsensitive) != 0) continue;
        done = atspi_action_do_action(actions, i, &error);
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

bool AccessibleNode::setText(const QString& text) const {
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(object.get());
    if (!editable) return false;
    GError* error = nullptr;
    const bool done = atspi_editable_text_set_text_contents(editable, text.toUtf8().constData(), &error) &&
                      succeeded(error);
    g_object_unref(editable);
    return done;
}

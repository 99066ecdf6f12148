#include "platform/common/AccessibilityBusGuard.h"

#include "platform/common/RefusedEntry.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>
#include <cmath>

namespace {
// Where Qt's bridge serves every element, each at its interface's id below this path.
const QString elementsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString tableInterface = QStringLiteral("org.a11y.atspi.Table");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The element a message is about; none for the application's root or a path that names none.
QAccessibleInterface* elementAt(const QString& path) {
    if (!path.startsWith(elementsPath + u'/')) return nullptr;
    bool isId = false;
    const QAccessible::Id id = QStringView(path).mid(elementsPath.size() + 1).toUInt(&isId);
    return isId ? QAccessible::accessibleInterface(id) : nullptr;
}

// The AT-SPI interface a message asks about: a property's is named in its first argument.
QString askedInterface(const QDBusMessage& message) {
    if (message.interface() == propertiesInterface && !message.arguments().isEmpty())
        return message.arguments().constFirst().toString();
    return message.interface();
}

// Qt 6.4's bridge lets a table question through for an element with a table cell but no table (a row of
// a list) and then reads the table it does not have.
bool readsMissingTable(const QDBusMessage& message) {
    if (askedInterface(message) != tableInterface) return false;
    QAccessibleInterface* const element = elementAt(message.path());
    return element && !element->tableInterface();
}

// Qt 6.4's bridge reads a property's name from a message without checking that it has one: asked for all
// of an interface's properties at once, it reads past the message's arguments.
bool lacksPropertyName(const QDBusMessage& message) {
    return message.interface() == propertiesInterface && message.arguments().size() < 2;
}

// Qt 6.4's bridge joins the rectangles of every character of a range, however far past the text it runs,
// which to the ends of the numbers takes hours.
bool runsPastText(const QDBusMessage& message) {
    if (message.interface() != u"org.a11y.atspi.Text" || message.member() != u"GetRangeExtents" ||
        message.arguments().size() < 2)
        return false;
    QAccessibleInterface* const element = elementAt(message.path());
    QAccessibleTextInterface* const text = element ? element->textInterface() : nullptr;
    if (!text) return false;
    const int start = message.arguments().at(0).toInt();
    const int end = message.arguments().at(1).toInt();
    // To AT-SPI, an end of -1 is the end of the text.
    return start < 0 || end < -1 || end > text->characterCount();
}

// Qt 6.4's bridge answers the text's ranges within a rectangle with a list it cannot send, so the reader
// would wait for an answer that never comes.
bool hasNoAnswer(const QDBusMessage& message) {
    return message.interface() == u"org.a11y.atspi.Text" && message.member() == u"GetBoundedRanges";
}

// A value that is no number (NaN or an infinity) set by a reader: Qt's sliders and scroll bars would take it
// as their minimum.
bool setsNoNumber(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (message.interface() != propertiesInterface || message.member() != u"Set" || arguments.size() < 3 ||
        arguments.at(0).toString() != u"org.a11y.atspi.Value" ||
        arguments.at(1).toString() != u"CurrentValue")
        return false;
    const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble());
}

// AT-SPI's numbers of the states Qt 6.4's bridge tells, and of the two it leaves out (checkable,
// invalid entry).
enum SpiState : int {
    active = 1,
    busy = 3,
    checked = 4,
    collapsed = 5,
    editable = 7,
    enabled = 8,
    expandable = 9,
    expanded = 10,
    focusable = 11,
    focused = 12,
    modal = 16,
    multiLine = 17,
    multiSelectable = 18,
    pressed = 20,
    resizable = 21,
    selectable = 22,
    selected = 23,
    sensitive = 24,
    showing = 25,
    transient = 28,
    visible = 30,
    managesDescendants = 31,
    indeterminate = 32,
    animated = 35,
    invalidEntry = 36,
    isDefault = 39,
    visited = 40,
    checkable = 41,
    readOnly = 43,
};

// A list's row that can be ticked. Qt 6.4's bridge leaves the checkable state out of every element's
// states, so such a row would not be read as a check box until ticked (this can go with a bridge that
// tells it).
bool isCheckableRow(const QAccessibleInterface& element) {
    const QAccessible::Role role = element.role();
    return element.state().checkable && (role == QAccessible::ListItem || role == QAccessible::Cell);
}

// An element whose states the bridge would tell short: a row that can be ticked, or a refused field.
QAccessibleInterface* toldShortAsked(const QDBusMessage& message) {
    if (message.interface() != u"org.a11y.atspi.Accessible" || message.member() != u"GetState")
        return nullptr;
    QAccessibleInterface* const element = elementAt(message.path());
    if (!element || !element->isValid()) return nullptr;
    return isCheckableRow(*element) || RefusedEntry::isMarked(element->object()) ? element : nullptr;
}

// The element's states as Qt's bridge tells them, with the ones it leaves out.
QList<uint> fullStates(QAccessibleInterface& element) {
    const QAccessible::State state = element.state();
    const QAccessible::Role role = element.role();
    const bool shown = !state.invisible && !state.offscreen;
    const std::pair<bool, SpiState> told[] = {
        {bool(state.active), active},
        {bool(state.busy), busy},
        {bool(state.checked), checked},
        {bool(state.collapsed), collapsed},
        {bool(state.editable), editable},
        {!state.disabled, enabled},
        {bool(state.expandable), expandable},
        {bool(state.expanded), expanded},
        {bool(state.focusable), focusable},
        {bool(state.focused), focused},
        {bool(state.modal), modal},
        {bool(state.multiLine), multiLine},
        {bool(state.multiSelectable), multiSelectable},
        {bool(state.pressed), pressed},
        {bool(state.sizeable), resizable},
        {state.selectable || state.extSelectable, selectable},
        {bool(state.selected), selected},
        {!state.disabled, sensitive},
        {shown, showing},
        // The bridge keeps readers from holding on to a list's rows, which it renumbers.
        {role == QAccessible::ListItem || role == QAccessible::TreeItem, transient},
        {shown, visible},
        {element.tableInterface() != nullptr, managesDescendants},
        {bool(state.checkStateMixed), indeterminate},
        {state.marqueed || state.animated, animated},
        {RefusedEntry::isMarked(element.object()), invalidEntry},
        {bool(state.defaultButton), isDefault},
        {bool(state.traversed), visited},
        {isCheckableRow(element), checkable},
        {bool(state.readOnly), readOnly},
    };
    quint64 bits = 0;
    for (const auto& [on, bit] : told)
        if (on) bits |= quint64(1) << bit;
    return {uint(bits & 0xffffffffu), uint(bits >> 32)};
}
} // namespace

AccessibilityBusGuard::AccessibilityBusGuard(QDBusVirtualObject* bridge)
    : QDBusVirtualObject(bridge)
    , bridge(bridge) {}

void AccessibilityBusGuard::install() {
    static const bool installed = [] {
        static Watcher watcher;
        QAccessible::installActivationObserver(&watcher);
        return true;
    }();
    Q_UNUSED(installed);
    takeOver();
}

void AccessibilityBusGuard::Watcher::accessibilityActiveChanged(bool active) {
    // Qt registers its bridge on the bus just after it reports the change.
    if (active) QTimer::singleShot(0, &AccessibilityBusGuard::takeOver);
}

void AccessibilityBusGuard::takeOver() {
    // The name Qt gives its connection to the accessibility bus.
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return;
    QObject* const registered = bus.objectRegisteredAt(elementsPath);
    auto* const bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (!bridge || dynamic_cast<AccessibilityBusGuard*>(bridge)) return;
    bus.unregisterObject(elementsPath, QDBusConnection::UnregisterTree);
    bus.registerVirtualObject(elementsPath, new AccessibilityBusGuard(bridge), QDBusConnection::SubPath);
}

QString AccessibilityBusGuard::introspect(const QString& path) const {
    return bridge->introspect(path);
}

bool AccessibilityBusGuard::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (lacksPropertyName(message) || readsMissingTable(message) || runsPastText(message) ||
        hasNoAnswer(message))
        return false;
    // Answered as done, with nothing done: a reader's library (libatspi 2.46) brings its program down on an
    // error answer to a value it set.
    if (setsNoNumber(message)) return connection.send(message.createReply());
    if (QAccessibleInterface* element = toldShortAsked(message))
        return connection.send(message.createReply(QVariant::fromValue(fullStates(*element))));
    return bridge->handleMessage(message, connection);
}

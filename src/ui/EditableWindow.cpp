#include "ui/EditableWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
const char* editingCommand(int key) {
    switch (key) {
    case Qt::Key_V:
        return "paste";
    case Qt::Key_C:
        return "copy";
    case Qt::Key_X:
        return "cut";
    case Qt::Key_A:
        return "selectAll";
    default:
        return nullptr;
    }
}
} // namespace

EditableWindow::EditableWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window) {
    // Key presses go to the focused child, not the window, so the window looks at them on their way.
    qApp->installEventFilter(this);
}

EditableWindow::~EditableWindow() = default;

bool EditableWindow::performKeyEquivalent(const QKeyEvent& event) {
    if (!event.modifiers().testFlag(Qt::ControlModifier)) return false;
    const char* command = editingCommand(event.key());
    QWidget* focus = QApplication::focusWidget();
    if (!command || !focus || focus->window() != this) return false;
    return QMetaObject::invokeMethod(focus, command);
}

bool EditableWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keyEvent || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that it arrives as a key press rather than as some shortcut.
        if (key->modifiers().testFlag(Qt::ControlModifier) && editingCommand(key->key())) key->accept();
        return false;
    }
    return performKeyEquivalent(*key);
}

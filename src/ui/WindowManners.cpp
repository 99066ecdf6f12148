#include "ui/WindowManners.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

void WindowManners::closeWithKeys(QWidget* window) {
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // The style's own Close keys too; one shortcut per key, as two for the same key would cancel out.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(key)) keys << key;
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

bool WindowManners::moveByBackground(QWidget* window, const QMouseEvent& press) {
    if (press.button() != Qt::LeftButton || !window->windowHandle()) return false;
    return window->windowHandle()->startSystemMove();
}

#include "ui/WindowManners.h"

#include "ui/BackgroundDrag.h"
#include "ui/PopupEscape.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void WindowManners::closeWithKeys(QWidget* window) {
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // The style's own Close keys too; one shortcut per key, as two for the same key would cancel out.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(key)) keys << key;
    PopupEscape::install();
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        // Escape on an open list or menu was for the list.
        QObject::connect(shortcut, &QShortcut::activated, window, [window] {
            if (!PopupEscape::closedPopup()) window->close();
        });
    }
}

void WindowManners::moveByBackground(QWidget* window) {
    new BackgroundDrag(window);
}

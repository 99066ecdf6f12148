#include "platform/common/WindowSizeHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace {

class BaseSizeSetter : public QObject {
public:
    using QObject::QObject;

    // Qt sends a window's hints again as it maps it, with the base size its QWindow holds then; it makes a
    // window anew when it is shown again after some changes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window->isTopLevel() && window->baseSize() != QSize(0, 0))
            window->setBaseSize(QSize(0, 0));
        return false;
    }
};

} // namespace

void WindowSizeHints::install() {
    if (qGuiApp) qGuiApp->installEventFilter(new BaseSizeSetter(qGuiApp));
}

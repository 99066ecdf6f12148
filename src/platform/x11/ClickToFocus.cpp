#include "platform/x11/ClickToFocus.h"

#include "platform/x11/ClickWatcher.h"

#include <QGuiApplication>

ClickToFocus::ClickToFocus() = default;

ClickToFocus::~ClickToFocus() = default;

void ClickToFocus::watch(quint32 own, quint32 before) {
    // Started at the first watch, and kept: it learns the desktop's windows once.
    if (!watcher && qGuiApp && qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        watcher = ClickWatcher::start();
    if (watcher) watcher->arm(own, before);
}

void ClickToFocus::stop() {
    if (watcher) watcher->disarm();
}

#include "platform/x11/ClickToFocus.h"

#include "platform/x11/ClickWatcher.h"

#include <QGuiApplication>

ClickToFocus::ClickToFocus() = default;

ClickToFocus::~ClickToFocus() = default;

void ClickToFocus::prepare() {
    // Started once and kept: it learns the desktop's windows once and keeps them current.
    if (!watcher && qGuiApp && qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        watcher = ClickWatcher::start();
}

void ClickToFocus::watch(quint32 own, quint32 before) {
    prepare();
    if (watcher) watcher->arm(own, before);
}

void ClickToFocus::stop() {
    if (watcher) watcher->disarm();
}

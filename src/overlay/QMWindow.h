#pragma once

#include "platform/NotificationCenter.h"

#include <QWidget>

// Borderless floating window of ours that never takes keyboard focus.
class QMWindow : public QWidget {
    Q_OBJECT
public:
    explicit QMWindow(Qt::WindowFlags flags = Qt::Tool);

    // X11 cannot keep a window out of screen captures; the setting is honoured where it can be.
    static void applySharingType();

private:
    NotificationCenter::Token screenshotsObserver;
};

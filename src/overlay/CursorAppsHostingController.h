#pragma once

#include "overlay/HoverView.h"
#include "platform/NotificationCenter.h"

#include <QObject>

class CursorAppsVC;
class CursorAppsWindow;
class ViewModel;

// Draws the view model's content into the overlay window and keeps the container sized to it.
class CursorAppsHostingController : public QObject {
    Q_OBJECT
public:
    CursorAppsHostingController(ViewModel& model, CursorAppsVC& parent, CursorAppsWindow& window);

    void viewWillAppear();
    // Measures the content; a new size re-places the container on the next turn of the event loop.
    void updateContainerSize();
    void applyLayoutSettings();

private:
    void render();
    void setContainerSize(QSizeF size);

    ViewModel& model;
    CursorAppsVC& parent;
    CursorAppsWindow& window;
    HoverView view;
    NotificationCenter::Token layoutObserver;
    NotificationCenter::Token timerObserver;
};

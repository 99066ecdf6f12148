#pragma once

#include "overlay/HoverView.h"
#include "platform/common/NotificationCenter.h"

#include <QObject>
#include <QTimer>
#include <optional>

class CursorAppsVC;
class CursorAppsWindow;
class ViewModel;

// Draws the view model's content into the overlay window and keeps the container sized to it. While
// a timer pulses and the window is on screen it draws new frames; otherwise only a change redraws.
class CursorAppsHostingController : public QObject {
    Q_OBJECT
public:
    CursorAppsHostingController(ViewModel& model, CursorAppsVC& parent, CursorAppsWindow& window);

    void viewWillAppear();
    // Measures the content; a new size re-places the container on the next turn of the event loop.
    void updateContainerSize();
    void applyLayoutSettings();

    bool animating() const { return frames.isActive(); }
    int frameInterval() const { return frames.interval(); }

private:
    void render();
    bool onlyArcCentreMoved(const HoverView::Layout& laid) const;
    void drawFrame();
    void updateAnimation();
    void setContainerSize(QSizeF size);

    ViewModel& model;
    CursorAppsVC& parent;
    CursorAppsWindow& window;
    HoverView view;
    // The content as last laid out; frames of a pulse redraw it without laying it out again.
    HoverView::Layout current;
    // What the last drawn picture shows.
    std::optional<OverlayState> drawnState;
    TimerEntries drawnTimers;
    QTimer frames;
    NotificationCenter::Token layoutObserver;
    NotificationCenter::Token timerObserver;
};

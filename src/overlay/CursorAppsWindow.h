#pragma once

#include "overlay/QMWindow.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>

// The click-through window that carries the items beside the pointer. It is only as large as the
// items and is moved with the pointer; moving never repaints it.
class CursorAppsWindow : public QMWindow {
    Q_OBJECT
public:
    CursorAppsWindow();

    // The items' rectangle in global coordinates, clipped to the visible frame of the pointer's screen.
    void setContainerGeometry(const QRect& container, const QRect& visibleFrame);
    void setContent(const QImage& image);
    // 0 is fully transparent. Without a compositor the window can only be shown or hidden.
    void setContainerOpacity(double opacity);
    double containerOpacity() const { return opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyShape();
    void applyVisibility();

    QImage content;
    QRect container;
    QRect shown;
    double opacity = 1;
    // Windows mapped later stack above ours; moving keeps reclaiming the top now and then.
    QElapsedTimer sinceRaise;
};

#pragma once

#include <QObject>
#include <memory>

class QWindow;

// Tells when the window manager changes the frame it puts around a window of ours. Qt learns of the change
// but tells no window of it; a window fitted to a screen with the old frame may then stand past its edge.
class FrameExtentsWatch : public QObject {
    Q_OBJECT
public:
    // Watches Qt's own X connection from the first call on; signals nothing without one.
    static FrameExtentsWatch& shared();
    ~FrameExtentsWatch() override;

signals:
    // After Qt has taken the new frame, from the event loop.
    void changed(QWindow* window);

private:
    FrameExtentsWatch();
    class Filter;
    std::unique_ptr<Filter> filter;
};

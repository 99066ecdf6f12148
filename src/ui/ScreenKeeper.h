#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Keeps a framed window of ours wholly on a screen at the two moments its size on the screen changes
// without our asking: when the window manager has put its frame around it (whose size Qt learns only
// then), and when it has come onto a monitor of another scale (Qt keeps its size in its own units, so it
// takes another number of pixels there); then once the window has stopped moving, as it comes there by a
// drag. A move by the user alone is left as it is.
class ScreenKeeper : public QObject {
    Q_OBJECT
public:
    // Watches the window from now on; once per window.
    static void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScreenKeeper(QWidget* window);
    void keepSoon();
    void keepFramed();

    QWidget* window;
    bool framed = false;
    // Runs once the window has come onto another screen and then not moved for a while.
    QTimer settled;
};

#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;

// Places a box of ours as it is shown (an answer the program gives, a question over one of its windows):
// centred over the window it was asked from while that shows, else on the pointer's monitor, else the
// nearest, in that monitor's scale and at that place from its first frame. Left alone, Qt makes such a window
// on the first monitor, in its scale, and leaves its place to the window manager, which may put it in that
// monitor's corner. Until the window is shown there, its place and size are this placement's alone; then it
// goes to a ScreenKeeper, and stays where the user or the window manager puts it.
class DialogPlacement : public QObject {
    Q_OBJECT
public:
    // Before the window is first shown; from may be null.
    static void place(QWidget* window, QWidget* from);
    // The window is being placed still: nothing else is to move or size it.
    static bool placing(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogPlacement(QWidget* window, QWidget* from);
    static bool shows(const QWidget* window);
    QPoint centre() const;
    QMargins expectedFrame() const;
    bool standsAsked() const;
    QPoint ownCornerTaken() const;
    bool standsAt(QPoint place) const;
    // Asks for the frame's place further in by lag, and by that much from then on.
    void putInPlace(QPoint lag = {});
    void putOwnCornerRight();
    void putRightAsShown();
    bool onMonitorAsked() const;
    void handOver();
    void finish();

    QWidget* window;
    QPointer<QWidget> from;
    static constexpr int maximumPutBacks = 5;
    int putBacks = 0;
    // While putting: the moves and resizes that causes are the placement's own.
    bool putting = false;
    // The window's own size as it is shown, in Qt's units.
    QSize own;
    // Where the window itself was put last, and the place sent for its frame.
    QPoint asked;
    QPoint sent;
    // How far in the frame is asked for once the window manager has been seen to stand the window itself
    // where its frame was asked.
    QPoint cornerLag;
    // Shown and with its keeper, the window is only looked at for a put-back the window manager takes late.
    bool handedOver = false;
};

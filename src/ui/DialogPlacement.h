#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;

// Places a window of ours that has no parent window (an answer the program gives) as it is shown: centred
// over the window it was asked from while that shows, else on the pointer's monitor, in that monitor's
// scale and at that place from its first frame. Left alone, Qt makes such a window on the first monitor,
// in its scale, and leaves its place to the window manager, which may put it in that monitor's corner.
// Once shown, the window stays where the user or the window manager puts it.
class DialogPlacement : public QObject {
    Q_OBJECT
public:
    // Before the window is first shown; from may be null.
    static void place(QWidget* window, QWidget* from);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogPlacement(QWidget* window, QWidget* from);
    QPoint centre() const;
    QMargins expectedFrame() const;
    QSize sizeAt(QPoint point) const;
    void putInPlace();

    QWidget* window;
    QPointer<QWidget> from;
    static constexpr int maximumPutBacks = 3;
    int putBacks = 0;
    // Where the window itself was put last.
    QPoint asked;
};

#pragma once

#include "ui/PlaceDecision.h"
#include "ui/WindowPlacement.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <optional>
#include <utility>

class QScreen;
class QWidget;

// Keeps a window of ours wholly on a screen at the two moments its size on the screen changes without our
// asking: when the window manager has put its frame around it (whose size Qt learns only then), and when it
// has come onto a monitor of another scale; then once the window has stopped moving, as it comes there by a
// drag, and the pointer's button that held it is let go. On a monitor of another scale the window first takes
// its size and size limits again in that monitor's units: Qt on X11 keeps its pixels and the limits it gave
// the window manager in the old units. A window cut to fit a short monitor takes its own size and limits back
// on the next monitor it comes to, or when its monitor grows, unless its size changed meanwhile; a monitor
// that changes its size under the window keeps the window on it in the same way. A window the window manager
// draws another frame around later (another theme, a resize handle) is brought back wholly onto its screen
// when that frame stands past the screen's edge and the one before did not. Where a drop or a move that has
// stopped leaves the window is PlaceDecision's to say, from what this keeper reports in X pixels (the
// monitors, the frame before and after, the pointer as the drag was let go), and so is the size a window
// takes coming onto a monitor of another scale (back on a monitor it was on, the size it had there, unless
// its own code sized it since); the keeper moves and sizes the window as told. A window another program
// destroys is closed, as if the user had closed it.
class ScreenKeeper : public QObject {
    Q_OBJECT
public:
    // Watches the window from now on, as it stands when already shown; once per window, later calls return
    // the same keeper.
    static ScreenKeeper* watch(QWidget* window);
    // Before the window is shown: where it stands, it is brought wholly onto its screen in the frame the
    // window manager will likely put around it, as far as that frame is known beforehand, which its resizes
    // leave room for until the window manager has framed it; its place is asked for the window itself, not
    // its frame.
    void fitBeforeShown();

signals:
    // The window has settled on a monitor of another scale and taken its old size in that monitor's units,
    // or the room on its monitor has changed (the screen resized, a panel come or gone) and the window has
    // taken the size it had before it was cut to fit: a window whose own code chooses its size from the
    // room it has may choose it again, as on opening there (it is kept on the monitor after).
    void mayChooseSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's size in Qt's units and the scale it had before it changed screens.
    struct Extent {
        QSize size;
        qreal scale;
    };
    // A window's size and size limits, in Qt's units.
    struct Limits {
        QSize size, minimum, maximum;
    };
    // What the window had before it was cut to fit a screen, and the size it was cut to.
    struct Cut {
        Limits own;
        QSize to;
    };

    explicit ScreenKeeper(QWidget* window);
    // As the window is shown, or taken over once shown.
    void shown();
    void placeByOwnCorner();
    void screenChanged();
    void watchScreen(QScreen* screen);
    void roomChanged();
    void watchFrame();
    void closeGone();
    void frameChanged();
    void takeFrame(const QMargins& now);
    void keepReframed();
    std::optional<QPoint> heldByTitleBar() const;
    bool buttonHeld() const;
    bool dragGoesOn(QTimer& timer);
    std::optional<QPoint> heldAt() const;
    WindowPlacement::Desktop desktopNow() const;
    static bool liesOnScreen(const QRect& outer, const WindowPlacement::Desktop& desktop);
    QMargins roundingSlack() const;
    QMargins frameNow() const;
    void keepSoon();
    void keepFramed();
    void keep();
    bool framedOtherThanExpected();
    void confirmSoon();
    void confirmKept();
    std::optional<QSize> sizeHadHere() const;
    void rememberSize();
    std::optional<QPoint> arrivalHere();
    QSize ownSize(QSize now) const;
    void arrive(QSize left, std::optional<QPoint> at);
    void takeSizeHadHere(QSize size, std::optional<QPoint> at);
    void takeOwnSize(QSize left, QSize size, std::optional<QPoint> at);
    void resizeOnScreen(QSize size, std::optional<QPoint> at = std::nullopt);
    void moveFirst(QPoint to, const WindowPlacement::Desktop& desktop);
    void fit();
    void keepDropped();
    PlaceDecision::Situation situationAt(const QRect& outer, const QMargins& around,
                                         const QList<ScreenInfo>& screens);

    QWidget* window;
    bool framed = false;
    // Runs once the window has come onto another screen and then not moved for a while.
    QTimer settled;
    // Runs once the window manager has changed the frame and the window has kept still for a while: it
    // changes the frame before it moves or resizes the window.
    QTimer reframed;
    // Runs once the window has kept still after a move: a drop may leave it where Qt takes no other screen
    // for it.
    QTimer dropped;
    // Runs once the window has kept still after it was kept on its screen: a window manager still moving the
    // window (xfwm4, while its title bar is held) takes the size it is given but keeps the window where the
    // drag has it. Again, a few times at most, while the window is found off its screen.
    QTimer confirm;
    static constexpr int maximumConfirms = 10;
    int confirmsLeft = 0;
    // Where the X server had the window, in X pixels, at the last confirm that found Qt holding it elsewhere.
    std::optional<QPoint> apartAt;
    // The frame the window manager last announced, and the one before it, in Qt's units.
    QMargins frame, frameBefore;
    // The scale of the screen the window was last shown or kept on.
    qreal scale = 1;
    // Taken as the window leaves that screen.
    std::optional<Extent> before;
    std::optional<Cut> cut;
    // The screen whose room is watched, and whether that room changed since the window was last kept.
    QPointer<QScreen> screen;
    bool roomChangedSinceKept = false;
    // The frame, in X pixels, the window was sized for before it was shown, until it has been framed.
    std::optional<QMargins> expected;
    // Whether the pointer held the window by its title bar at a move since the last drop was kept.
    bool dragged = false;
    // The window's frame, in X pixels, where the last move that stopped left it, or where it was kept.
    QRect lastKept;
    // Where the last drop onto another monitor is to leave the window once it has its size there: the
    // top-left of the window itself, in that monitor's Qt units, with the monitor's name.
    std::optional<std::pair<QString, QPoint>> arrival;
    // The window's size on each monitor it settled on (by the screen's name), in that monitor's units.
    QHash<QString, QSize> sizesHad;
};

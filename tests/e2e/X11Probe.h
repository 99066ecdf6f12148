#pragma once

#include "common/EventLoopWait.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

typedef struct _XDisplay Display;

// A second X client that looks at the desktop the way a person would: where windows are, whether
// they are shown, what the screen shows. Input is injected with xdotool (XTest).
class X11Probe {
public:
    X11Probe();
    ~X11Probe();
    bool ok() const { return display != nullptr; }

    // The top-level window with this title, as placed on the screen; none when absent or unmapped.
    std::optional<QRect> shownWindow(const QString& title) const;
    // The same once it has kept its place and size for longer than a move or resize takes (which may not
    // have begun at the first look); none when that never comes.
    std::optional<QRect> settledWindow(const QString& title, CallSite where = {}) const;
    // The same window with the frame the window manager put around it (its ancestor below the root).
    std::optional<QRect> framedWindow(const QString& title) const;
    // From now on the X server reports each place and size the frame of the shown window with this title is
    // given, so that one it holds only between two looks is seen too; false when there is no such window.
    bool followFrame(const QString& title);
    // The frames given since followFrame() or the last call, in order.
    QList<QRect> followedFrames();
    // From now on the X server reports each window put below the root (a window manager's frame, or a window
    // it does not frame) and each place it is given, so that a place held only for a moment is seen too.
    void followNewWindows();
    // The places the frame of the shown window with this title stood at while mapped, since
    // followNewWindows(), in order.
    QList<QRect> shownPlaces(const QString& title);
    // Asks the shown window with this title to close, as its title bar's close button does; false
    // when there is no such window.
    bool closeWindow(const QString& title) const;
    // Sends the key's press and release to the shown window with this title as another program does
    // (XSendEvent, marked as sent), leaving the server's own keyboard as it was; false when there is no
    // such window.
    bool sendKey(const QString& title, const char* keysymName) const;
    // Presses the keys in order and lets them go in reverse through the server's keyboard, all sent at once
    // as a program typing them sends them; false for a key the keyboard lacks.
    bool pressTogether(std::initializer_list<const char*> keysymNames) const;
    // Minimises the shown window with this title, as its title bar's button does.
    bool minimize(const QString& title) const;
    // Asks the window manager to bring the managed window with this title forward (restoring it when
    // minimised), as a taskbar does.
    bool activate(const QString& title) const;
    // The title of the window the window manager marks active; empty when none.
    QString activeWindowTitle() const;
    // The title of the top-level window that holds the keyboard focus as the X server has it (with no window
    // manager to mark one active); empty when none does.
    QString focusedWindowTitle() const;
    // The shown window with this title holds the keyboard focus as the X server has it.
    bool hasInputFocus(const QString& title) const;
    // The titles of the managed windows from the bottom of the stack to the top, as their frames are
    // stacked; an untitled window's is empty.
    QStringList stackedTitles() const;
    // What the shown window of that title tells the desktop about itself: the class taskbars group by
    // (WM_CLASS), the width of the first icon it carries (_NET_WM_ICON; 0 for none), and the actions the
    // window manager allows on it (_NET_WM_ALLOWED_ACTIONS, as atom names).
    QString windowClass(const QString& title) const;
    int iconWidth(const QString& title) const;
    QStringList allowedActions(const QString& title) const;
    // The smallest and largest size the shown window of that title asks the window manager for
    // (WM_NORMAL_HINTS), in X pixels; none when it sets neither.
    struct SizeLimits {
        QSize minimum;
        QSize maximum;
    };
    std::optional<SizeLimits> sizeLimits(const QString& title) const;
    // Where the whole content of that window lies on the screen, from the window's _QUILLMERE_CONTENT
    // property (the window itself may cover only the drawn part of it).
    std::optional<QRectF> contentOf(const QString& title) const;
    // A viewable window of the given class embedded somewhere inside a window of the tray's class, in
    // root coordinates, once it lies wholly inside that window: a tray icon where the tray shows it, not
    // where it stands while a busy tray has yet to fit itself to it.
    std::optional<QRect> embeddedWindow(const QString& windowClass, const QString& trayClass) const;
    // The viewable windows of that class (WM_CLASS), wherever they are in the tree.
    QSet<unsigned long> shownWindowsOfClass(const QString& windowClass) const;
    // Some client owns the selection, as a tray host owns _NET_SYSTEM_TRAY_S0.
    bool selectionOwned(const char* selection) const;
    QPoint pointer() const;
    QImage grab(const QRect& area) const;
    // Takes a key combination for this client, as another program holding a global shortcut would
    // (Super and Shift with the named key).
    bool grabSuperShiftKey(const char* keysymName);
    // Nobody holds Super and Shift with the named key: a grab of it by another connection succeeds (and is
    // let go at once).
    bool superShiftKeyFree(const char* keysymName) const;
    // Takes Super with the left button on the root for this client, as a program's mouse binding does.
    bool grabSuperButton();
    // Nobody holds the left button on the root with Shift, Control, Mod3 and Super together, which no window
    // manager binds: a grab of every combination of it would.
    bool rootButtonFree() const;

    // Presses the left button there, moves the pointer by that much in six steps and lets go, as a person
    // dragging does.
    static void drag(QPoint from, QPoint by);
    // Runs xdotool with the given arguments and waits for it.
    static bool xdotool(const QStringList& arguments);
    // Moves the shown window with this title there (xdotool's windowmove), asking again while there is no
    // such window or xdotool failed on another window that went away during its search; false when it
    // never could.
    static bool moveShownWindow(const QString& title, QPoint to);
    // Another client holds the keyboard, as an open menu does once it takes the keys.
    static bool keyboardGrabbedElsewhere();
    // Replaces the display's X resources, as a desktop's settings daemon would; empty removes them.
    static bool setResources(const QByteArray& resources);
    // Polls until check() holds or timeoutMs passes, letting the event loop run. The deadline is what a
    // quiet machine needs; it is stretched for a loaded one (stretchedDeadline).
    static bool waitFor(const std::function<bool()>& check, int timeoutMs = 3000, CallSite where = {});
    // True when check() never holds during the whole of ms, letting the event loop run: for what must not
    // happen. Not stretched, as it always takes the whole time.
    static bool staysFalse(const std::function<bool()>& check, int ms);

private:
    std::optional<std::pair<unsigned long, QRect>> findNamed(unsigned long under, const QString& title,
                                                             int depth) const;
    QString classOf(unsigned long window) const;
    // The window's nearest ancestor of that class, where it lies on the screen.
    std::optional<QRect> ancestorOfClass(unsigned long window, const QString& windowClass) const;
    // Where the window lies on the screen; none once it is gone.
    std::optional<QRect> placeOf(unsigned long window) const;
    void collectOfClass(unsigned long under, const QString& windowClass, QSet<unsigned long>& into) const;
    // The window's frame (its ancestor that is a child of the root), or the window itself when it has none.
    unsigned long topLevelOf(unsigned long window) const;
    std::optional<QRect> findEmbedded(unsigned long under, const QString& windowClass,
                                      const QString& trayClass) const;
    std::optional<std::pair<unsigned long, QRect>> shownWindowId(const QString& title) const;
    // A window the window manager lists as a client, shown or not.
    std::optional<unsigned long> managedWindow(const QString& title) const;
    QString titleOf(unsigned long window) const;
    // A property of 32-bit items (windows, atoms, cardinals) of that type; empty when absent or of another.
    QList<unsigned long> longs(unsigned long window, const char* name, unsigned long type, long length) const;
    bool sendToRoot(unsigned long window, const char* messageType, long data0) const;
    Display* display = nullptr;
    unsigned long followed = 0;
    // What the X server reported of the root's children since followNewWindows(), in order.
    enum class Change { made, moved, mapped, unmapped };
    struct Placed {
        unsigned long window;
        Change change;
        QRect place;
    };
    QList<Placed> placed;
};

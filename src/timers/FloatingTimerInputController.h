#pragma once

#include "platform/x11/ClickToFocus.h"
#include "timers/TimerInputField.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <QtGlobal>
#include <functional>

class QLabel;
class TimerCreator;

// The small floating panel beside the pointer in which the user types a duration for a new timer.
class FloatingTimerInputController : public QObject {
    Q_OBJECT
public:
    using EventRecorder = std::function<void(const QString& event, const QVariantMap& properties)>;
    using PointerLocation = std::function<QPoint()>;

    FloatingTimerInputController(TimerCreator& creator, EventRecorder record, PointerLocation pointer);
    ~FloatingTimerInputController() override;

    // Starts timers on TimerCreator::shared() and records through QMAnalytics::shared().
    static FloatingTimerInputController& shared();

    // Opens the panel at the pointer, or closes it (dropping the typed text) when it is open.
    void toggle();
    // Starts a timer for a valid duration and closes; otherwise flashes the field, says why above it until
    // the text changes, and stays open.
    void commit(const QString& text);
    void close();

    // Both set while the panel is open, both null while it is closed.
    QWidget* panel() const { return openPanel; }
    TimerInputField* textField() const { return field; }

    // Whether any controller's panel is open; posted on the default notification centre as
    // panelOpenedOrClosed each time that changes.
    static bool anyPanelOpen() { return openPanels > 0; }
    static inline const QString panelOpenedOrClosed = QStringLiteral("timerInputPanelOpenedOrClosed");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    // Gives the panel the keyboard, noting which window had it for the close to give it back to.
    void takeKeyboard();
    void flashInvalid();
    // Says why the text was refused, or stops saying it.
    void showRefusal(bool refused);
    void setOpen(bool open);

    TimerCreator& creator;
    EventRecorder record;
    PointerLocation pointer;
    QPointer<QWidget> openPanel;
    QPointer<TimerInputField> field;
    QPointer<QLabel> refusal;
    // The X window that had the keyboard before the panel last took it.
    quint32 focusBefore = 0;
    ClickToFocus clickAway;
    bool isOpen = false;
    static inline int openPanels = 0;
};
